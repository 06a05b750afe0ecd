// skillBase, ability, skill: the run-time records of the 27 upgrade keys. Keys 0..8 are abilities
// (passive stat changes), 9..26 skills (they fire on their own). PlayerCtrl keeps them in its two
// maps; the level-up panel reads `Lvl` and `max_lvl`.
//
// The table reads, the per-level factors and the cool-down tests are filled in together with the
// firing sequence (PlayerCtrl::skillSequence); until then a record only counts its levels.
#pragma once

#include "foundation/Enums.h"

#include <functional>
#include <string>

namespace pellora {

class skillBase {
public:
    virtual ~skillBase() = default;
    virtual void Init(int i);
    virtual void skillUp();

    SkillKeyList type = SkillKeyList::hp;
    int lvl = 0;
    int max_lvl = 0;
    std::string explain, information;
    bool upGrade = false;

    int Lvl() const { return lvl; }
    bool chk_lvl() const { return lvl < max_lvl; }
    bool active() const { return lvl > 0; }
};

class ability : public skillBase {
public:
    float val = 0;
    std::function<void(SkillKeyList)> skUp;
};

class skill : public skillBase {
public:
    float att = 0, delay = 0, keep = 0;
    int count = 0;
    float size = 1, range = 0;
    float timer = 0, rangeDelay = 0;
};

} // namespace pellora
