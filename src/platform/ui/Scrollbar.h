// Scrollbar: a position from 0 to 1 with a handle whose length is `size` of the track. Scroll
// views drive it and listen to it; a pager can also set it directly (setValue scrolls the view).
// Vertical bars count from the bottom (1 is the top), as scroll views do.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace pellora {

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    RectTransform* handleRect = nullptr;
    SlideDirection direction = SlideDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);

    void Start() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void updateVisuals();
    float value_ = 0, size_ = 0.2f;
    float dragStartValue_ = 0;
};

} // namespace pellora
