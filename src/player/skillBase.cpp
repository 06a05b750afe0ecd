// skillBase: level counting shared by abilities and skills.
#include "player/skillBase.h"

namespace pellora {

void skillBase::Init(int i) {
    // Seam: the table reads (max_level, texts, values and per-level factors) are added with the
    // firing sequence.
    type = static_cast<SkillKeyList>(i);
    lvl = 0;
    upGrade = false;
}

void skillBase::skillUp() {
    // Seam: the per-level effects (ability callback, skill factors) are added with the firing
    // sequence.
    lvl += 1;
}

} // namespace pellora
