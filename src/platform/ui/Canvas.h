// Canvas: a screen-space drawable that draws a UI tree on the 1440 x 2960 reference canvas.
//
// The canvas's object is the tree's root; its rectangle is the whole reference canvas with the
// origin at the top left, so anchored children follow the screen's edges and world positions
// below it are reference pixels. The backend scales the reference canvas to the window
// (letterboxed), so the UI keeps its proportions on every screen.
//
// Drawing goes depth first in hierarchy order; opacity groups multiply on the way down, masks
// clip, a hidden object hides its subtree, and a canvas nested inside another draws itself (by
// its own sorting order), which is how popups sit above the panels under them. Canvases draw in
// sorting order, then in the order they were made; touches go to them in the opposite order.
#pragma once

#include "platform/Drawable.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pellora {

class Graphic;
struct UiRenderContext;

class Canvas : public Drawable {
public:
    Canvas();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void draw(DrawContext& context) override;

    // The topmost graphic of this canvas under a point that catches touches, or nullptr.
    Graphic* raycast(Vector2 screenPoint);

    // Enabled canvases of active objects, topmost first (what touches try first). The list itself
    // changes when a canvas is shown, hidden or re-ordered: copy it to walk it across such changes.
    static const std::vector<Canvas*>& canvasesTopFirst();
    std::uint64_t creationOrder() const { return order_; }

    // Re-lays the tree: keeps anchored positions after size changes and runs layout groups and
    // fitters. Touch routing does this once a frame and drawing again only when the scene changed
    // since (SceneChanges); call it after building a panel to read final positions at once.
    void layoutNow();

private:
    void drawNode(GameObject& object, UiRenderContext& context, bool root);
    Graphic* raycastNode(GameObject& object, Vector2 point, bool root);

    std::uint64_t order_;
    bool registered_ = false;
    // The frame and the scene's change count of the last layout, read when it was done.
    std::uint64_t laidOutFrame_ = ~std::uint64_t{0};
    std::uint64_t laidOutChanges_ = 0;
};

} // namespace pellora
