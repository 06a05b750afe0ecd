#include "foundation/purchasePopup.h"

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pellora {

void purchasePopup::setOpen(Sprite sprite, const std::string& text, std::function<void()> afterClose) {
    if (title) title->setText(text + "\n구매 완료!");
    if (present) {
        present->sprite = std::move(sprite);
        present->SetNativeSize();
        const float scale = rectOf(present->gameObject()).size().x > 300 ? 2.f : 3.f;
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
