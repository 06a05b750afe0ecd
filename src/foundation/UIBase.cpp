/*
 * Fills the arrays of bound children for those kinds whose getter names an enumeration, leaves the
 * other arrays as they were, and runs OtherSetContent last, when the slots are filled.
 */
#include "foundation/UIBase.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pellora {

void UIBase::SetContent() {
    if (auto e = GetEnumTransform()) mTrs = SetComponent<Transform>(*e);
    if (auto e = GetEnumText()) mTxts = SetComponent<Text>(*e);
    if (auto e = GetEnumImage()) mImgs = SetComponent<Image>(*e);
    if (auto e = GetEnumButton()) mBtns = SetComponent<Button>(*e);
    if (auto e = GetEnumObject()) mGos = SetComponent<GameObject>(*e);
    OtherSetContent();
}

} // namespace pellora
