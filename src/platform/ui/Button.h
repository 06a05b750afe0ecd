// Button: runs `onClick` when a touch that began on it is released on it while it is
// interactable. A touch that turns into a drag (inside a scroll list) does not click.
#pragma once

#include "platform/ui/Selectable.h"

namespace pellora {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

} // namespace pellora
