/*
 * Keeps a clamped value and handle size and shows them through the handle's anchors. Dragging
 * turns pointer travel into a value and goes through setValue, which notifies on a real change; a
 * driving view uses the silent setter.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace pellora {

void Scrollbar::SetValueWithoutNotify(float v) {
    value_ = clamp01(v);
    updateVisuals();
}

void Scrollbar::setValue(float v) {
    float old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Scrollbar::setSize(float s) {
    size_ = clamp01(s);
    updateVisuals();
}

void Scrollbar::Start() {
    updateVisuals();
}

void Scrollbar::updateVisuals() {
    if (!handleRect) return;
    const bool reversed =
        direction == SlideDirection::RightToLeft || direction == SlideDirection::BottomToTop;
    // The handle can only travel over what its size leaves free: size 0.2 and value 0.5 give a
    // start of 0.4 and an end of 0.6.
    float start = (reversed ? 1 - value_ : value_) * (1 - size_);
    if (direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft)
        handleRect->setAnchors({start, 0}, {start + size_, 1});
    else
        handleRect->setAnchors({0, start}, {1, start + size_});
}

void Scrollbar::OnBeginDrag(PointerEventData&) {
    dragStartValue_ = value_;
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    RectTransform& track =
        handleRect && handleRect->parentRect() ? *handleRect->parentRect() : rectOf(gameObject());
    Vector2 travel = e.position - e.pressPosition;
    const bool horizontal =
        direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft;
    // On a track of 200 with size 0.2, the free length is 160, so 80 of travel changes the value
    // by 0.5.
    float length = (horizontal ? track.size().x : track.size().y) * (1 - size_);
    if (length <= 0) return;
    float d = (horizontal ? travel.x : travel.y) / length;
    if (direction == SlideDirection::RightToLeft || direction == SlideDirection::BottomToTop) d = -d;
    setValue(dragStartValue_ + d);
}

} // namespace pellora
