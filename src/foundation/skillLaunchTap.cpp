/*
 * Looks up lines and boxes by enumerator name, so those names must match the objects.
 */
#include "foundation/skillLaunchTap.h"

#include "platform/ui/Image.h"

namespace pellora {

void skillLaunchTap::OtherSetContent() {
    mLines = SetComponent<Image>(EnumNames::of<e_Line>());
    mBoxes = SetComponent<GameObject>(EnumNames::of<e_box>());
}

} // namespace pellora
