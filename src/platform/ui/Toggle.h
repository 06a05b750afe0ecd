// Toggle: a switch flipped by a click; `graphic` (the check mark) shows while it is on.
#pragma once

#include "platform/ui/Selectable.h"

namespace pellora {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Graphic* checkmark = nullptr;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void Start() override;

private:
    void showCheck();
    bool isOn_ = false;
};

} // namespace pellora
