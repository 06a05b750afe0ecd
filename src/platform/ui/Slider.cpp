/*
 * Maps a value between two limits to a share of a track and back. Pointer input becomes a share in
 * setFromPointer and passes through setNormalizedValue and setValue, which clamp it, redraw the
 * fill and handle, and notify if the value changed.
 */
#include "platform/ui/Slider.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace pellora {

float Slider::clampValue(float v) const {
    // The limits may be given in reverse, so they are sorted before clamping.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = v < lo ? lo : (v > hi ? hi : v);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: from 10 to 0, a value of 7.5 gives
    // -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0.f : clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float n) {
    setValue(minValue + (maxValue - minValue) * clamp01(n));
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    float old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::Start() {
    updateVisuals();
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool horizontal =
        direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft;
    // Shares measured from the track's top left (y down), whatever the slide direction.
    const float at =
        direction == SlideDirection::LeftToRight || direction == SlideDirection::TopToBottom ? n : 1 - n;
    if (fillRect) {
        const bool fromStart =
            direction == SlideDirection::LeftToRight || direction == SlideDirection::TopToBottom;
        // The fill grows from the end where the slide begins: BottomToTop at 0.25 has at = 0.75
        // and fills 0.75 to 1, the lowest quarter.
        float a = fromStart ? 0 : at, b = fromStart ? at : 1;
        if (horizontal)
            fillRect->setAnchors({a, 0}, {b, 1});
        else
            fillRect->setAnchors({0, a}, {1, b});
    }
    if (handleRect) {
        if (horizontal)
            handleRect->setAnchors({at, 0}, {at, 1});
        else
            handleRect->setAnchors({0, at}, {1, at});
    }
}

void Slider::setFromPointer(Vector2 point) {
    // Prefers the handle's parent, then the fill's, so the pointer is measured against the same
    // rectangle the anchors refer to.
    RectTransform* track = handleRect && handleRect->parentRect() ? handleRect->parentRect()
                           : fillRect && fillRect->parentRect()   ? fillRect->parentRect()
                                                                  : &rectOf(gameObject());
    Rect r = track->rect();
    Vector2 local = track->screenToLocal(point);
    float n = 0;
    switch (direction) {
    case SlideDirection::LeftToRight:
        n = r.w > 0 ? (local.x - r.x) / r.w : 0;
        break;
    case SlideDirection::RightToLeft:
        n = r.w > 0 ? 1 - (local.x - r.x) / r.w : 0;
        break;
    case SlideDirection::TopToBottom:
        n = r.h > 0 ? (local.y - r.y) / r.h : 0;
        break;
    case SlideDirection::BottomToTop:
        // On a track 200 high, a point 50 below its top gives 1 - 0.25 = 0.75.
        n = r.h > 0 ? 1 - (local.y - r.y) / r.h : 0;
        break;
    }
    // Points beyond the track give shares outside 0 to 1, which are clamped there.
    setNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base class records the press for the tint; the slider then jumps to the touched point
    // without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) setFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) setFromPointer(e.position);
}

} // namespace pellora
