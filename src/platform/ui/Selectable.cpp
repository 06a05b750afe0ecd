/*
 * Remembers whether the widget is held and recomputes its graphic's tint in LateUpdate, with
 * disabled taking precedence over pressed.
 */
#include "platform/ui/Selectable.h"

#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace pellora {

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::interactableAt(gameObject());
}

Graphic* Selectable::graphic() {
    // The result is kept, but while nothing is found each call searches again.
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    return targetGraphic;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

void Selectable::OnDisable() {
    pressed_ = false;
    // Puts the plain look back here, so no pressed or disabled tint lingers.
    if (Graphic* g = graphic()) g->stateTint = Color::white();
}

void Selectable::LateUpdate() {
    Graphic* g = graphic();
    if (!g) return;
    g->stateTint = !IsInteractable() ? disabledTint : pressed_ ? pressedTint : Color::white();
}

} // namespace pellora
