// skillTreeComp and skillBox: the skill tree display — one tab per kind of skill, each a grid of
// the skills of that kind (icon, name, highest level). A tab is hidden until openTap shows it;
// tabs shown earlier stay shown. skillBox's frame colour tells a point count against a goal.
#pragma once

#include "foundation/EnumHelper.h"
#include "foundation/Enums.h"
#include "platform/Component.h"

#include <array>

namespace pellora {

class GameObject;
class Image;

PELLORA_ENUM(skillType, launch, range, rush, shield, environment, summon)

class skillBox : public Behaviour {
public:
    Image* frame = nullptr;
    void Init() {}
    // Gray when point < end, yellow when equal, red when above.
    void colorSetting(int point, int end);
};

class skillTreeComp : public Behaviour {
public:
    std::array<GameObject*, 6> taps{};
    void Awake() override;
    void openTap(skillType type);
};

// The skills of a kind, as the tree groups them.
const std::vector<SkillKeyList>& skillsOf(skillType type);

// Makes the skill tree display under `parent` (stretched over it) with a button per tab.
GameObject* buildSkillTreePage(GameObject& parent);

} // namespace pellora
