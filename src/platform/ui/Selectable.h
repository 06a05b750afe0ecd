// Selectable: the shared part of widgets that take touches (buttons, toggles, sliders, text
// fields): the interactable switch, and the looks of the normal, pressed and disabled states,
// drawn by tinting the target graphic. A widget is disabled when it is switched off or when an
// opacity group above it is not interactable.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvents.h"

namespace pellora {

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    // The graphic tinted by the state; the Graphic on the same object when not set.
    Graphic* targetGraphic = nullptr;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.7f};

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Switched on, and no opacity group above forbids touches.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

protected:
    Graphic* graphic();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace pellora
