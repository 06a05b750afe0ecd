/*
 * Measures UI objects and arranges the children of groups. preferredSizeOf is the shared measure:
 * a group's preferredSize may ask it about children, so measuring goes down through nested groups.
 * applyLayout adds up the child or cell sizes, aligns the block inside the padding and writes the
 * rectangles through place. Measuring can have effects, since a vertical group that controls
 * heights resizes its children while it measures them.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace pellora {

// An enabled group's measure replaces that of the graphics, so a panel's background does not count
// beside its content. The LayoutElement comes last and overrides one axis at a time: width 200
// with height -1 keeps the measured height.
Vector2 preferredSizeOf(GameObject& object) {
    Vector2 size{};
    bool fromGroup = false;
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->enabled()) {
        size = group->preferredSize();
        fromGroup = true;
    }
    if (!fromGroup)
        object.forEachComponent<Graphic>([&](Graphic& g) {
            const Vector2 p = g.preferredSize();
            size = {std::max(size.x, p.x), std::max(size.y, p.y)};
        });
    if (auto* e = object.GetComponent<LayoutElement>(); e && e->enabled()) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return size;
}

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        if (auto* e = go.GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
        if (auto* rt = go.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

void LayoutGroup::place(RectTransform& child, Rect r) const {
    // With both anchors in one corner the size delta is the whole size. The anchored position
    // belongs to the pivot, hence the added share: x 10, width 100 and pivot 0.5 give 60.
    child.setAnchors({0, 0}, {0, 0});
    child.setSizeDelta({r.w, r.h});
    Vector2 pivot = child.pivot();
    // Anchored at the group's top left corner.
    child.setAnchoredPosition({r.x + pivot.x * r.w, r.y + pivot.y * r.h});
}

// Across the group, expanding wins over the preferred size; along it, just the control flag is
// read. An axis with neither keeps the child's present size.
Vector2 HorizontalOrVerticalLayoutGroup::childSize(RectTransform& child, Vector2 inner) {
    Vector2 size = child.size();
    if (vertical_) {
        if (childForceExpandWidth)
            size.x = inner.x;
        else if (childControlWidth)
            size.x = preferredSizeOf(child.gameObject()).x;
        if (childControlHeight) {
            // A wrapping text measures its height at its new width.
            child.setSize({size.x, size.y});
            size.y = preferredSizeOf(child.gameObject()).y;
        }
    } else {
        if (childForceExpandHeight)
            size.y = inner.y;
        else if (childControlHeight)
            size.y = preferredSizeOf(child.gameObject()).y;
        if (childControlWidth) size.x = preferredSizeOf(child.gameObject()).x;
    }
    return size;
}

Vector2 HorizontalOrVerticalLayoutGroup::preferredSize() {
    // Uses the group's present size, so children that expand across the group report that inner
    // size back.
    Vector2 inner =
        rectOf(gameObject()).size() - Vector2{padding.left + padding.right, padding.top + padding.bottom};
    float along = 0, across = 0;
    auto children = layoutChildren();
    for (RectTransform* child : children) {
        Vector2 s = childSize(*child, inner);
        along += vertical_ ? s.y : s.x;
        across = std::max(across, vertical_ ? s.x : s.y);
    }
    if (children.size() > 1) along += spacing * static_cast<float>(children.size() - 1);
    Vector2 content = vertical_ ? Vector2{across, along} : Vector2{along, across};
    return content + Vector2{padding.left + padding.right, padding.top + padding.bottom};
}

void HorizontalOrVerticalLayoutGroup::applyLayout() {
    Vector2 size = rectOf(gameObject()).size();
    Vector2 inner = size - Vector2{padding.left + padding.right, padding.top + padding.bottom};
    auto children = layoutChildren();
    std::vector<Vector2> sizes;
    float along = 0;
    for (RectTransform* child : children) {
        sizes.push_back(childSize(*child, inner));
        along += vertical_ ? sizes.back().y : sizes.back().x;
    }
    if (children.size() > 1) along += spacing * static_cast<float>(children.size() - 1);
    // The value is read as a cell of a 3 x 3 table: 5 gives column 2 and row 1, so shares 1 and
    // 0.5.
    const int a = static_cast<int>(childAlignment);
    const float colShare = static_cast<float>(a % 3) / 2, rowShare = static_cast<float>(a / 3) / 2;
    // Content longer than the group makes the difference negative: with inner 100, along 140 and
    // share 0.5 it starts 20 before the padding and overhangs equally at the end.
    float cursor =
        vertical_ ? padding.top + (inner.y - along) * rowShare : padding.left + (inner.x - along) * colShare;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 s = sizes[i];
        Rect r;
        if (vertical_)
            r = {padding.left + (inner.x - s.x) * colShare, cursor, s.x, s.y};
        else
            r = {cursor, padding.top + (inner.y - s.y) * rowShare, s.x, s.y};
        place(*children[i], r);
        cursor += (vertical_ ? s.y : s.x) + spacing;
    }
}

int GridLayoutGroup::columns() const {
    if (constraintCount > 0) return constraintCount;
    float inner = rectOf(gameObject()).size().x - padding.left - padding.right;
    // The last column has no gap after it, so one spacing is added before dividing: inner 320,
    // cell 100 and gap 10 give 330 / 110 = 3, where 320 / 110 would give 2.
    int n = static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x)));
    return std::max(1, n);
}

Vector2 GridLayoutGroup::preferredSize() {
    int count = static_cast<int>(layoutChildren().size());
    int cols = std::min(columns(), std::max(1, count));
    // Rounds up, so 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
    int rows = count == 0 ? 0 : (count + columns() - 1) / columns();
    float w = padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
    float h = padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    return {w, h};
}

void GridLayoutGroup::applyLayout() {
    auto children = layoutChildren();
    const int cols = columns();
    const int count = static_cast<int>(children.size());
    // Aligns by the columns in use: 2 children in a 4-column grid are centred as a pair.
    const int usedCols = std::min(cols, std::max(1, count));
    const int rows = count == 0 ? 0 : (count + cols - 1) / cols;
    Vector2 inner =
        rectOf(gameObject()).size() - Vector2{padding.left + padding.right, padding.top + padding.bottom};
    float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    const int a = static_cast<int>(childAlignment);
    float x0 = padding.left + (inner.x - blockW) * static_cast<float>(a % 3) / 2;
    float y0 = padding.top + (inner.y - blockH) * static_cast<float>(a / 3) / 2;
    for (int i = 0; i < count; ++i) {
        int col = i % cols, row = i / cols;
        place(*children[static_cast<std::size_t>(i)],
              {x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x,
               cellSize.y});
    }
}

void ContentSizeFitter::applyLayout() {
    if (!fitWidth && !fitHeight) return;
    RectTransform& rt = rectOf(gameObject());
    Vector2 size = rt.size();
    // The width is written before the height is measured, because wrapped text takes its height
    // from it.
    if (fitWidth) {
        size.x = preferredSizeOf(gameObject()).x;
        rt.setSize(size);
    }
    if (fitHeight) size.y = preferredSizeOf(gameObject()).y;
    rt.setSize(size);
}

} // namespace pellora
