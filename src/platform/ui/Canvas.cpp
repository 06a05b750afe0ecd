/*
 * Keeps the list of enabled canvases, lays out their trees, draws them and finds the graphic under
 * a point. Enabling puts a canvas on the shared list and disabling or destroying takes it off.
 * Drawing paints an object before its children, first to last, and the raycast walks the same tree
 * backwards, so what was painted last is hit first. The layout, draw and raycast walks all skip
 * inactive objects and stop at nested canvases, which are walked from their own root instead.
 */
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"
#include "platform/SceneChanges.h"
#include "platform/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace pellora {

namespace {

std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

std::uint64_t nextOrder() {
    static std::uint64_t order = 0;
    return ++order;
}

// The size is held at zero when the rectangles do not meet: spans 0..100 and 150..200 give x0 150
// and x1 100, so the width is 0 and not -50.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool enabledHere(const Behaviour* b) {
    return b && b->enabled();
}

void layoutTree(GameObject& object, bool root) {
    if (!object.activeInHierarchy()) return;
    if (!root && object.GetComponent<Canvas>()) return; // a nested canvas lays itself out
    // Children go first, so a controller on this object works with the sizes its children's
    // controllers have just set.
    for (Transform* child : object.transform().children())
        layoutTree(child->gameObject(), false);
    for (const auto& c : object.components())
        if (auto* lc = KindMatch<ILayoutController>::cast(c.get()))
            if (c->isBehaviour() && static_cast<Behaviour*>(c.get())->enabled()) lc->applyLayout();
}

} // namespace

Canvas::Canvas() : order_(nextOrder()) {
    setSpace(DrawSpace::screen);
}

void Canvas::Awake() {
    // The canvas's rectangle is the reference canvas; its object stays where it was put.
    const Vector3 at = transform().localPosition();
    RectTransform& rt = rectOf(gameObject());
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0, 0});
    rt.setSizeDelta({kReferenceWidth, kReferenceHeight});
    // The position read before the anchors, pivot and size were set is put back after them,
    // whatever those calls did to it.
    transform().setLocalPosition(at);
    rt.syncTree();
    EventSystem::ensure();
}

void Canvas::OnEnable() {
    // A repeated call must not list the canvas twice, or it would be laid out twice and be tried
    // twice by touches.
    if (registered_) return;
    registry().push_back(this);
    registered_ = true;
}

void Canvas::OnDisable() {
    std::erase(registry(), this);
    registered_ = false;
}

void Canvas::OnDestroy() {
    OnDisable();
}

const std::vector<Canvas*>& Canvas::canvasesTopFirst() {
    // The registry holds exactly the enabled canvases of active objects (OnEnable adds, OnDisable
    // removes); it is kept in touch order and sorted again only when a canvas came or a sorting
    // order changed, so asking costs one pass and no allocation.
    std::vector<Canvas*>& list = registry();
    auto topFirst = [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() > b->sortingOrder();
        // `order_` is unique, so equal sorting orders still give one fixed result: the canvas made
        // later comes first.
        return a->order_ > b->order_;
    };
    if (!std::is_sorted(list.begin(), list.end(), topFirst)) std::sort(list.begin(), list.end(), topFirst);
    return list;
}

void Canvas::layoutNow() {
    rectOf(gameObject()).syncTree();
    layoutTree(gameObject(), true);
    // Within one pass a parent's controllers run after its children's, so a size the parent gives
    // a child reaches the child's own controllers only in this second pass.
    layoutTree(gameObject(), true);
    laidOutFrame_ = Time::frameCount();
    // Read after both passes, so changes counted during the layout itself do not make draw() lay
    // out again.
    laidOutChanges_ = SceneChanges::count();
}

void Canvas::draw(DrawContext& context) {
    // Laid out already this frame, at the touches, with nothing changed since: a layout now would
    // give the same rectangles.
    if (laidOutFrame_ != Time::frameCount() || laidOutChanges_ != SceneChanges::count()) layoutNow();
    UiRenderContext ui{context.renderer, 1, std::nullopt};
    drawNode(gameObject(), ui, true);
    // Without this the last mask's clip would stay set on the renderer after this canvas is done.
    context.renderer.setClipRect(nullptr);
}

void Canvas::drawNode(GameObject& object, UiRenderContext& context, bool root) {
    if (!object.activeInHierarchy()) return;
    if (!root && object.GetComponent<Canvas>()) return;
    // One context is shared by the whole walk; these copies are put back at the end so that a
    // group or mask here does not leak into the siblings drawn next.
    const float parentAlpha = context.alpha;
    const std::optional<Rect> parentClip = context.clip;
    object.forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
        if (g.enabled()) context.alpha = g.ignoreParentGroups ? g.alpha : context.alpha * g.alpha;
    });
    if (context.alpha > 0) {
        object.forEachComponent<Graphic>([&](Graphic& g) {
            if (!g.enabled()) return;
            context.applyClip();
            g.render(context);
        });
        // The mask is applied after the object's own graphics, so it clips the children and not
        // the object itself. Nested masks narrow each other.
        if (enabledHere(object.GetComponent<RectMask2D>())) {
            Rect r = rectOf(object).screenRect();
            context.clip = context.clip ? intersect(*context.clip, r) : r;
        }
        for (Transform* child : object.transform().children())
            drawNode(child->gameObject(), context, false);
    }
    context.alpha = parentAlpha;
    context.clip = parentClip;
}

Graphic* Canvas::raycast(Vector2 point) {
    return raycastNode(gameObject(), point, true);
}

Graphic* Canvas::raycastNode(GameObject& object, Vector2 point, bool root) {
    if (!object.activeInHierarchy()) return nullptr;
    if (!root && object.GetComponent<Canvas>()) return nullptr;
    // One enabled group with `blocksRaycasts` off takes the object and its whole subtree out of
    // the search.
    for (const auto& c : object.components())
        if (auto* g = KindMatch<CanvasGroup>::cast(c.get()); g && g->enabled() && !g->blocksRaycasts)
            return nullptr;
    // Children clipped away by the mask are not visible at this point, so they must not catch the
    // touch either.
    if (enabledHere(object.GetComponent<RectMask2D>()) && !rectOf(object).contains(point)) return nullptr;
    const auto& children = object.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* hit = raycastNode((*it)->gameObject(), point, false)) return hit;
    const auto& components = object.components();
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if (auto* g = KindMatch<Graphic>::cast(it->get());
            g && g->enabled() && g->raycastTarget && rectOf(object).contains(point))
            return g;
    return nullptr;
}

} // namespace pellora
