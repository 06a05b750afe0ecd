/*
 * Derives rectangles from anchors, pivot and size delta, and keeps local positions in step when a
 * parent changes. lastReference_ holds the point the local position was measured from, and
 * lastParent_ the parent it was taken under; when the point moves, syncAgainst moves the position
 * by the same shift. Setters that change the rectangle then walk down the children. Screen queries
 * go through the Transform, so its rotation and scale count.
 */
#include "platform/ui/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/SceneChanges.h"

#include <algorithm>

namespace pellora {

namespace {
Vector2 mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
} // namespace

// Looks at the direct parent alone: below a plain object the reference canvas size applies, even
// if a rectangle sits higher up.
RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::parentSize() const {
    RectTransform* parent = parentRect();
    return parent ? parent->size() : Vector2{kReferenceWidth, kReferenceHeight};
}

Vector2 RectTransform::size() const {
    // Anchors 0 to 1 under a 400 wide parent with delta -40 give 360; equal anchors span 0,
    // leaving the delta alone.
    return mul(anchorMax_ - anchorMin_, parentSize()) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::anchorReference() const {
    RectTransform* parent = parentRect();
    Vector2 ps = parentSize();
    // A parent without a rectangle is treated as the reference canvas with its origin at the top left.
    Vector2 parentTopLeft = parent ? Vector2{parent->rect().x, parent->rect().y} : Vector2{};
    Vector2 share = anchorMin_ + mul(anchorMax_ - anchorMin_, pivot_);
    return parentTopLeft + mul(share, ps);
}

void RectTransform::sync() {
    syncAgainst(anchorReference());
}

void RectTransform::syncAgainst(Vector2 reference) {
    const void* parent = transform().parent();
    // After re-parenting or an anchor or pivot change the old point is not comparable, so the
    // local position stands and the new point is just recorded.
    if (referenceKnown_ && parent == lastParent_ && !(reference == lastReference_)) {
        Vector3 p = transform().localPosition();
        Vector2 shift = reference - lastReference_;
        transform().setLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
    }
    lastReference_ = reference;
    lastParent_ = parent;
    referenceKnown_ = true;
}

void RectTransform::syncChildren() {
    for (Transform* child : transform().children())
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->syncTree();
}

void RectTransform::syncTree() {
    syncTreeWithin(parentRect(), parentSize());
}

void RectTransform::syncTreeWithin(const RectTransform* parent, Vector2 parentSize) {
    // The parent's size and corner come down the walk, so each rectangle costs the same whatever
    // its depth; the arithmetic is anchorReference's and size()'s, so the results are the same.
    const Vector2 parentTopLeft =
        parent ? Vector2{-parent->pivot_.x * parentSize.x, -parent->pivot_.y * parentSize.y} : Vector2{};
    const Vector2 share = anchorMin_ + mul(anchorMax_ - anchorMin_, pivot_);
    syncAgainst(parentTopLeft + mul(share, parentSize));
    const Vector2 own = mul(anchorMax_ - anchorMin_, parentSize) + sizeDelta_;
    for (Transform* child : transform().children())
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->syncTreeWithin(this, own);
}

Vector2 RectTransform::anchoredPosition() const {
    // Prefers the recorded point, because a parent resized around the setters moves the fresh one
    // before the local position has followed, and mixing them would report a false offset.
    Vector2 reference =
        referenceKnown_ && transform().parent() == lastParent_ ? lastReference_ : anchorReference();
    return transform().localPosition().xy() - reference;
}

void RectTransform::setAnchoredPosition(Vector2 position) {
    sync();
    Vector3 p = transform().localPosition();
    transform().setLocalPosition({lastReference_.x + position.x, lastReference_.y + position.y, p.z});
}

void RectTransform::setAnchors(Vector2 min, Vector2 max) {
    if (!(min == anchorMin_ && max == anchorMax_)) SceneChanges::note();
    Vector2 keep = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    // Makes the next sync record the new point without shifting; the position is then written from
    // keep, read before the anchors changed.
    referenceKnown_ = false;
    setAnchoredPosition(keep);
    syncChildren();
}

void RectTransform::setPivot(Vector2 pivot) {
    if (!(pivot == pivot_)) SceneChanges::note();
    Vector2 keep = anchoredPosition();
    pivot_ = pivot;
    referenceKnown_ = false;
    setAnchoredPosition(keep);
    // Children measure from this rectangle's top left corner, which the pivot moves in local
    // space: at width 200, going from 0.5 to 0 takes it from -100 to 0.
    syncChildren();
}

void RectTransform::setSizeDelta(Vector2 delta) {
    sync();
    if (!(delta == sizeDelta_)) SceneChanges::note();
    sizeDelta_ = delta;
    syncChildren();
}

void RectTransform::setSize(Vector2 size) {
    // Takes off the anchors' span: size 300 stretched across a 400 wide parent needs delta -100.
    setSizeDelta(size - mul(anchorMax_ - anchorMin_, parentSize()));
}

void RectTransform::stretch() {
    setAnchors({0, 0}, {1, 1});
    setSizeDelta({0, 0});
    setAnchoredPosition({0, 0});
}

Vector2 RectTransform::localToScreen(Vector2 local) const {
    return transform().TransformPoint(local).xy();
}

Vector2 RectTransform::screenToLocal(Vector2 screenPoint) const {
    return transform().InverseTransformPoint(screenPoint).xy();
}

Rect RectTransform::screenRect() const {
    Rect r = rect();
    // Under rotation a different corner can be outermost, so all four are measured: a 100 x 100
    // square turned 45 degrees has bounds about 141 wide.
    Vector2 corners[4] = {localToScreen({r.x, r.y}), localToScreen({r.x + r.w, r.y}),
                          localToScreen({r.x, r.y + r.h}), localToScreen({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vector2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::contains(Vector2 screenPoint) const {
    Vector3 s = transform().lossyScale();
    // A zero scale flattens the rectangle and has no inverse, so this must come before
    // screenToLocal.
    if (s.x == 0 || s.y == 0) return false;
    return rect().contains(screenToLocal(screenPoint));
}

} // namespace pellora
