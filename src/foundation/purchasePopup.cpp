#include "foundation/purchasePopup.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pellora {

namespace {
constexpr float kPictureMaxHeight = 480;
}

void purchasePopup::setOpen(Sprite sprite, const std::string& text, std::function<void()> afterClose) {
    if (title) title->setText(text + "\n구매 완료!");
    if (present) {
        present->sprite = std::move(sprite);
        present->SetNativeSize();
        const Vector2 natural = rectOf(present->gameObject()).size();
        const float scale = natural.x > 300 ? 2.f : 3.f;
        // The window's list lays the picture out: it gets the scaled height (at most what the
        // window holds) and keeps its aspect inside it, instead of a scale the layout cannot see.
        if (auto* slot = present->gameObject().GetComponent<LayoutElement>())
            slot->preferredHeight = std::min(natural.y * scale, kPictureMaxHeight);
        else
            present->gameObject().transform().setLocalScale({scale, scale, 1});
    }
    if (notice) notice->setText("※구매하신 품목은 우편함으로 보내집니다.");
    after = std::move(afterClose);
    open();
}

void purchasePopup::skinNotice() {
    if (notice) notice->setText("※감사합니다!");
}

void purchasePopup::couponNotice(const std::string& text) {
    if (title) title->setText(text);
    if (notice) notice->setText("※감사합니다!");
}

void purchasePopup::setImgSize(bool isBig) {
    if (panel) panel->setSize(isBig ? Vector2{950, 1350} : Vector2{850, 1150});
    // The rect layout counts y down: 75 lower is +75.
    if (present) rectOf(present->gameObject()).setAnchoredPosition(isBig ? Vector2{0, 0} : Vector2{0, 75});
}

void purchasePopup::open() {
    gameObject().SetActive(true);
}

void purchasePopup::close() {
    if (WhenClose) WhenClose();
    if (after) after();
    gameObject().SetActive(false);
}

} // namespace pellora
