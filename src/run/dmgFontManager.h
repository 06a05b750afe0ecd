// dmgFontManager: the pool of floating numbers. Numbers are off in every run until the pause
// panel's switch turns them on (`Toggle`); texts sent with `force` (pick-up bonuses) always show.
#pragma once

#include "foundation/Enums.h"
#include "foundation/Pool.h"
#include "platform/Component.h"

#include <string>
#include <vector>

namespace pellora {

class Transform;
class dmgFontControl;

class dmgFontManager : public Behaviour {
public:
    static constexpr const char* textTemplate = "prefabs/effect/dmgFont";

    void Init();
    void getText(const Transform& target, std::string val, dmgTxtType type, bool force);

    bool Toggle() const { return toggle; }
    void Toggle(bool v) { toggle = v; }
    const std::vector<dmgFontControl*>& Texts() const { return texts.items(); }

private:
    Pool<dmgFontControl> texts;
    bool toggle = false;
};

} // namespace pellora
