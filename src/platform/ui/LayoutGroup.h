// Layout helpers for lists: vertical, horizontal and grid groups that place their active
// children, LayoutElement to give a child its own preferred size or keep it out of the layout,
// and ContentSizeFitter to size a rectangle to what it holds (a message box around its text, a
// list's content around its rows).
//
// Groups place children from the top left (y down) with padding and spacing; `childAlignment`
// positions the block inside the group when it is smaller. With `childControlWidth`/`Height` a
// child takes its preferred size on that axis; with `childForceExpand...` on the cross axis it
// takes the group's full inner width (vertical groups) or height (horizontal groups). A wrapped
// text's preferred height is measured at the width it was just given.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/Text.h"

#include <vector>

namespace pellora {

class GameObject;
class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1; // < 0: not set
    float preferredHeight = -1;
};

// The preferred size of a UI object: its LayoutElement, else its layout group, else the largest
// preferred size of its graphics.
Vector2 preferredSizeOf(GameObject& object);

class LayoutGroup : public Behaviour, public ILayoutController {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    virtual Vector2 preferredSize() = 0;

protected:
    std::vector<RectTransform*> layoutChildren() const;
    // Puts a child's rectangle at (x, y, w, h) of the group's rectangle (top left origin).
    void place(RectTransform& child, Rect r) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void applyLayout() override;
    Vector2 preferredSize() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    Vector2 childSize(RectTransform& child, Vector2 inner);
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    int constraintCount = 0; // fixed number of columns; 0 fits as many as the width allows

    void applyLayout() override;
    Vector2 preferredSize() override;

private:
    int columns() const;
};

class ContentSizeFitter : public Behaviour, public ILayoutController {
public:
    bool fitWidth = false;  // to the preferred width
    bool fitHeight = false; // to the preferred height
    void applyLayout() override;
};

} // namespace pellora
