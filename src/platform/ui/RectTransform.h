// RectTransform: the rectangle of a UI object, laid out against its parent's rectangle.
//
// UI space is the reference canvas (1440 x 2960 pixels, origin top left, y down), the same space
// as touches and the renderer. A rectangle is given by anchors (shares of the parent's rectangle,
// (0,0) its top left and (1,1) its bottom right), a pivot (a share of the own rectangle, the local
// origin), a size delta (the size beyond the anchors' span) and an anchored position (the pivot's
// offset from the anchors' reference point).
//
// The object's Transform stays the truth for where it is: the anchored position is derived from
// the local position, so tweens and game code that move transforms move UI objects too. When a
// parent's size changes, children keep their anchored positions (their local positions follow);
// setters do this at once, and the canvas re-checks the whole tree every frame for changes made
// around the setters (re-parenting, direct writes). A canvas's object sits at the world origin,
// so world positions of UI objects are reference pixels.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace pellora {

class RectTransform final : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    // Anchors and pivot keep the anchored position; sizes keep the children's anchored positions.
    void setAnchors(Vector2 min, Vector2 max);
    void setAnchor(Vector2 both) { setAnchors(both, both); }
    void setPivot(Vector2 pivot);
    void setSizeDelta(Vector2 delta);
    // Sets the size delta so that the rectangle gets `size`.
    void setSize(Vector2 size);
    void setWidth(float w) { setSize({w, size().y}); }
    void setHeight(float h) { setSize({size().x, h}); }

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 position);

    // Fills the parent: anchors (0,0)-(1,1), size delta 0, anchored position 0.
    void stretch();

    // The rectangle's size and its rectangle in local space (the pivot at the origin).
    Vector2 size() const;
    Rect rect() const;
    // The size of the parent's rectangle (the reference canvas for a top object).
    Vector2 parentSize() const;
    RectTransform* parentRect() const;

    // Axis-aligned bounds in reference pixels (world space).
    Rect screenRect() const;
    // Whether a point in reference pixels lies inside the rectangle (rotation and scale included).
    bool contains(Vector2 screenPoint) const;
    Vector2 screenToLocal(Vector2 screenPoint) const;
    Vector2 localToScreen(Vector2 local) const;

    // Keeps the anchored positions of this rectangle and all below it after outside changes.
    void syncTree();

private:
    Vector2 anchorReference() const;
    void sync();
    void syncAgainst(Vector2 reference);
    void syncTreeWithin(const RectTransform* parent, Vector2 parentSize);
    void syncChildren();

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    // The anchor reference point the local position was last measured against, and its parent.
    Vector2 lastReference_{};
    const void* lastParent_ = nullptr;
    bool referenceKnown_ = false;
};

} // namespace pellora
