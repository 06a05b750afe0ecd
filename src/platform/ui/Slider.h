// Slider: a value between `minValue` and `maxValue` set by touching or dragging along its track
// (the handle's parent, else the fill's parent, else the slider itself). The fill rectangle and
// the handle follow the value through their anchors, so they work at any size. `onValueChanged`
// runs when the value changes by touch or by setValue, never by SetValueWithoutNotify.
#pragma once

#include "platform/ui/Selectable.h"

namespace pellora {

class RectTransform;

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    SlideDirection direction = SlideDirection::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void Start() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}

private:
    float clampValue(float v) const;
    void updateVisuals();
    void setFromPointer(Vector2 screenPoint);
    float value_ = 0;
};

} // namespace pellora
