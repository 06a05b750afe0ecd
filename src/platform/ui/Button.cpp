/*
 * Drops clicks while the button is not interactable, then runs `onClick`.
 */
#include "platform/ui/Button.h"

namespace pellora {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

} // namespace pellora
