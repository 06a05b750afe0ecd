/*
 * Moves a content rectangle against a view rectangle by dragging, gliding, springing back or
 * setting a normalised position. A drag places the content from the pointer's travel, while
 * LateUpdate samples the velocity during the drag and spends it afterwards. Both ask outside() how
 * far a planned move would overshoot, correct it as the movement type demands, and pass it to
 * moveContent. The end of LateUpdate refreshes the bars and reports a changed position, so
 * listeners hear of a change there and not from the setters.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace pellora {

namespace {
// Stretch of an elastic pull: the further past the edge, the less the content follows.
float rubber(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result stays below viewSize however long the pull. A pull of 100 in a view of 200 gives
    // (1 - 1 / 1.275) * 200, about 43.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
           (overStretch < 0 ? -1.f : 1.f);
}
} // namespace

RectTransform& ScrollRect::view() const {
    return viewport ? *viewport : rectOf(gameObject());
}

// Dereferences content, so callers check it for null first.
ScrollRect::Bounds ScrollRect::bounds() const {
    return {view().screenRect(), content->screenRect()};
}

// The result is signed so that subtracting it brings the content back: a gap of 10 at the start
// gives 10, a gap of 15 at the end gives -15. An axis that does not scroll stays 0.
Vector2 ScrollRect::outside(Vector2 delta) const {
    Bounds b = bounds();
    Rect c = b.content;
    c.x += delta.x;
    c.y += delta.y;
    Vector2 out{};
    auto axis = [](float viewMin, float viewSize, float cMin, float cSize) {
        // Content smaller than the view sticks to the view's start (left, top).
        if (cSize <= viewSize) return cMin - viewMin;
        if (cMin > viewMin) return cMin - viewMin;
        if (cMin + cSize < viewMin + viewSize) return cMin + cSize - (viewMin + viewSize);
        return 0.f;
    };
    if (horizontal) out.x = axis(b.view.x, b.view.w, c.x, c.w);
    if (vertical) out.y = axis(b.view.y, b.view.h, c.y, c.h);
    return out;
}

void ScrollRect::moveContent(Vector2 delta) {
    if (!content || (delta.x == 0 && delta.y == 0)) return;
    content->setAnchoredPosition(content->anchoredPosition() + delta);
}

float ScrollRect::horizontalNormalizedPosition() const {
    if (!content) return 0;
    Bounds b = bounds();
    float hidden = b.content.w - b.view.w;
    // Content that fits has no range to divide by, so the answer is one end or the other.
    if (hidden <= 0) return b.view.x > b.content.x ? 1.f : 0.f;
    return (b.view.x - b.content.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!content) return 0;
    Bounds b = bounds();
    float hidden = b.content.h - b.view.h;
    if (hidden <= 0) return b.view.y > b.content.y ? 0.f : 1.f;
    return 1 - (b.view.y - b.content.y) / hidden;
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    if (!content) return;
    Bounds b = bounds();
    float hidden = std::max(0.f, b.content.w - b.view.w);
    // Content 300 wide in a view of 100 hides 200, so v = 0.25 puts its left edge 50 before the
    // view's. If nothing is hidden, the two starts are aligned.
    float wantX = b.view.x - v * hidden;
    moveContent({wantX - b.content.x, 0});
    refreshBars();
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    if (!content) return;
    Bounds b = bounds();
    float hidden = std::max(0.f, b.content.h - b.view.h);
    // Uses 1 - v because y grows downwards while 1 means the top.
    float wantY = b.view.y - (1 - v) * hidden;
    moveContent({0, wantY - b.content.y});
    refreshBars();
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* bar) {
    hBar_ = bar;
    if (bar) bar->onValueChanged.AddListener([this](float v) { setHorizontalNormalizedPosition(v); });
    refreshBars();
}

void ScrollRect::setVerticalScrollbar(Scrollbar* bar) {
    vBar_ = bar;
    if (bar) bar->onValueChanged.AddListener([this](float v) { setVerticalNormalizedPosition(v); });
    refreshBars();
}

// Sets the bars without notifying. Otherwise their listeners would call the position setters,
// which call this again.
void ScrollRect::refreshBars() {
    if (!content) return;
    Bounds b = bounds();
    if (hBar_) {
        // A view of 100 over content of 400 gives a handle of 0.25; content without width gives a
        // full bar.
        hBar_->setSize(b.content.w > 0 ? clamp01(b.view.w / b.content.w) : 1);
        hBar_->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (vBar_) {
        vBar_->setSize(b.content.h > 0 ? clamp01(b.view.h / b.content.h) : 1);
        vBar_->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    pointerStart_ = e.pressPosition; // the content follows the finger from where it landed
    contentStart_ = content->anchoredPosition();
    lastPosition_ = contentStart_;
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!content || !dragging_) return;
    Vector2 travel = e.position - pointerStart_;
    // Counted from the drag's start rather than added up per event, so travel lost at an edge does
    // not build up an offset from the finger. A locked axis keeps its current position.
    Vector2 want{horizontal ? contentStart_.x + travel.x : content->anchoredPosition().x,
                 vertical ? contentStart_.y + travel.y : content->anchoredPosition().y};
    Vector2 delta = want - content->anchoredPosition();
    Vector2 out = outside(delta);
    if (movementType == MovementType::Clamped) delta -= out;
    if (movementType == MovementType::Elastic) {
        Bounds b = bounds();
        // Swaps the real overshoot for the damped one: with out = 100 in a view of 200, delta
        // loses about 57 and the content rests 43 past the edge.
        if (out.x != 0) delta.x -= out.x - rubber(out.x, b.view.w);
        if (out.y != 0) delta.y -= out.y - rubber(out.y, b.view.h);
    }
    moveContent(delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    Vector2 position = content->anchoredPosition();
    if (dragging_) {
        if (dt > 0) {
            Vector2 v = (position - lastPosition_) / dt;
            // Blends in the newest speed, a fifth of it for a 0.02 s frame, so one uneven frame
            // does not decide the glide and a finger held still lets the velocity fade.
            velocity_ = Vector2::lerp(velocity_, v, std::min(1.f, dt * 10));
        }
    } else if (dt > 0) {
        Vector2 out = outside({0, 0});
        Vector2 move{};
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float o = axis == 0 ? out.x : out.y;
            float& m = axis == 0 ? move.x : move.y;
            if (movementType == MovementType::Elastic && o != 0) {
                // Spring back: most of the way within `elasticity` seconds.
                v = 0;
                // The exponential covers the same distance in a given time at any frame rate; the
                // lower limit avoids dividing by zero.
                float k = 1 - std::exp(-dt / std::max(0.01f, elasticity * 0.33f));
                // An exponential approach never quite arrives, so the last half unit is closed at
                // once.
                m = std::fabs(o) < 0.5f ? -o : -o * k;
            } else if (inertia) {
                // The rate is per second: at 0.135, two frames of half a second slow the content
                // as much as one of a full second.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                m = v * dt;
            } else {
                v = 0;
            }
        }
        // A move of 30 with only 10 left before the edge is 20 outside, so 10 remains.
        if (movementType == MovementType::Clamped) move -= outside(move);
        moveContent(move);
    }
    lastPosition_ = content->anchoredPosition();
    Vector2 n = normalizedPosition();
    refreshBars();
    if (!(n == lastNormalized_)) {
        // Stored before the call, so if a listener moves the content, the next LateUpdate sees the
        // difference and reports it.
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

} // namespace pellora
