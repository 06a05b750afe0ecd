/*
 * Keeps a switch's state and its check mark in step: a click flips it through setIsOn, which
 * updates both before it tells the listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/GameObject.h"

namespace pellora {

void Toggle::showCheck() {
    if (checkmark) checkmark->gameObject().SetActive(isOn_);
}

void Toggle::Start() {
    showCheck();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showCheck();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    setIsOn(!isOn_);
}

} // namespace pellora
