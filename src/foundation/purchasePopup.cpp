#include "foundation/purchasePopup.h"

#include "platform/GameObject.h"

namespace pellora {

void purchasePopup::open() {
    gameObject().SetActive(true);
}

void purchasePopup::close() {
    gameObject().SetActive(false);
    if (WhenClose) WhenClose();
    if (after) after();
}

} // namespace pellora
