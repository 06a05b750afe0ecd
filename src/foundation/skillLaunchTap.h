// skillLaunchTap: the skill tree's tab of launched skills. It binds its connecting lines and its
// skill boxes by the names of its two enumerations and does nothing else; the skill tree panel
// drives the boxes.
#pragma once

#include "foundation/EnumInfo.h"
#include "foundation/UIBase.h"

namespace pellora {

class skillLaunchTap : public UIBase {
public:
    PELLORA_NESTED_ENUM(e_Line, l_fromball, l_toUp, l_toSpear, l_toFist, l_toHalf, l_toHM, l_toDrill,
                        l_toKnuckle, l_toDart, l_toGiga, l_toRico)
    PELLORA_NESTED_ENUM(e_box, b_launchBase, b_launchUp, b_Spear, b_Fist, b_Half, b_Hammer, b_Drill,
                        b_Knuckle, b_Dart, b_Giga, b_Rico)

    std::vector<Image*> mLines;
    std::vector<GameObject*> mBoxes;

    void OtherSetContent() override;
};

} // namespace pellora
