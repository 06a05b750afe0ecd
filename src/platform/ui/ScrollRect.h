// ScrollRect: a scroll view. Dragging moves `content` inside `viewport` (the scroll view's own
// rectangle unless set; give it a RectMask2D to clip), horizontally, vertically or both. After
// the drag the content glides on (`inertia`, slowing by `decelerationRate` per second) and, with
// the elastic movement type, springs back inside its bounds (`elasticity` seconds); clamped keeps
// it inside at all times.
//
// Normalised positions follow the usual convention: horizontal 0 is the left end, vertical 1 is
// the top. Scrollbars attached here show the position and scroll the view when moved. The drag
// handlers are virtual so list views can forward drags (a horizontal drag inside a vertical list
// can go to the pager around it).
#pragma once

#include "platform/ui/UiEvents.h"

#include "platform/Component.h"

namespace pellora {

class RectTransform;
class Scrollbar;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<Vector2> onValueChanged;

    void setHorizontalScrollbar(Scrollbar* bar);
    void setVerticalScrollbar(Scrollbar* bar);

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    void setVerticalNormalizedPosition(float v);
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform& view() const;
    struct Bounds {
        Rect view, content;
    };
    Bounds bounds() const;
    // How far the content lies outside the view's bounds (0 when inside), per axis, if moved by `delta`.
    Vector2 outside(Vector2 delta) const;
    void moveContent(Vector2 delta);
    void refreshBars();

    Scrollbar* hBar_ = nullptr;
    Scrollbar* vBar_ = nullptr;
    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
    Vector2 velocity_, lastPosition_;
    Vector2 lastNormalized_{-1, -1};
};

} // namespace pellora
