// getSkillCase: a small cell showing a learned skill with its level (the pause panel lists them):
// the skill's icon and one text, its table name, a line break and "Lvl.<level>".
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

namespace pellora {

class Image;
class Text;

class getSkillCase : public Behaviour {
public:
    // Set by the template.
    Image* icon = nullptr;
    Text* text = nullptr;

    void Init(SkillKeyList skill, int lvl);
};

} // namespace pellora
