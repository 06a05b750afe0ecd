/*
 * Turns the frame's touches into pointer events for UI objects. Each step first forgets pointers
 * whose touch is gone, then lays out the canvases, lists the shown objects and takes the touches
 * one by one through begin, move and end. The state of a touch lives in `pointers_` from its first
 * frame until it ends, and the objects it holds are checked against the list before events are
 * sent to them. A touch that begins and ends within one frame goes through all three stages in
 * that step.
 */
#include "platform/ui/EventSystem.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace pellora {

namespace {

// The first enabled component of kind T on `from` or its parents, and the object holding it.
template <typename T> GameObject* findHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (!c->isBehaviour() || !static_cast<Behaviour*>(c.get())->isActiveAndEnabled()) continue;
            if (KindMatch<T>::cast(c.get())) return &t->gameObject();
        }
    }
    return nullptr;
}

// Only the first enabled component of kind T on the object gets the event. There is no climbing
// here: findHandler() has already chosen the object, and one without such a component gets
// nothing.
template <typename T, typename F> void send(GameObject* target, F&& f) {
    if (!target) return;
    for (const auto& c : target->components()) {
        if (!c->isBehaviour() || !static_cast<Behaviour*>(c.get())->isActiveAndEnabled()) continue;
        if (auto* h = KindMatch<T>::cast(c.get())) {
            f(*h);
            return;
        }
    }
}

void collectTree(GameObject& object, std::vector<const GameObject*>& out) {
    if (!object.activeInHierarchy() || object.destroyed()) return;
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        collectTree(child->gameObject(), out);
}

} // namespace

EventSystem* EventSystem::current() {
    return findRunningSystem<EventSystem>();
}

EventSystem* EventSystem::ensure() {
    return runningSystem<EventSystem>();
}

Graphic* EventSystem::raycast(Vector2 point) {
    for (Canvas* canvas : Canvas::canvasesTopFirst()) {
        if (Graphic* hit = canvas->raycast(point)) return hit;
    }
    return nullptr;
}

bool EventSystem::isPointerOverUI(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it != pointers_.end() && it->second.overUi;
}

void EventSystem::collectLive() {
    live_.clear();
    for (Canvas* canvas : Canvas::canvasesTopFirst())
        collectTree(canvas->gameObject(), live_);
    // alive() does a binary search, which needs the addresses in order.
    std::sort(live_.begin(), live_.end());
}

// Compares the address only and does not read through the pointer, which may no longer point to an
// object.
bool EventSystem::alive(GameObject* object) const {
    return object && std::binary_search(live_.begin(), live_.end(), object);
}

void EventSystem::step() {
    Engine* engine = Engine::current();
    if (!engine) return;
    const auto& touches = engine->input().touches();
    // Touches that vanished without ending (a new frame dropped them) end here, unreleased.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool present = std::any_of(touches.begin(), touches.end(),
                                   [&](const Touch& t) { return t.fingerId == it->first; });
        it = present ? std::next(it) : pointers_.erase(it);
    }
    // Layout first, so that rectangles are final for this frame's touches and for game code that
    // reads them, with or without a renderer. Walked by index: the list is the canvases' own, and
    // layout runs components' code.
    const std::vector<Canvas*>& canvases = Canvas::canvasesTopFirst();
    for (std::size_t i = 0; i < canvases.size(); ++i)
        canvases[i]->layoutNow();
    if (touches.empty()) return;
    collectLive();
    if (selected_ && !alive(selected_)) selected_ = nullptr;
    for (const Touch& touch : touches) {
        auto it = pointers_.find(touch.fingerId);
        // A touch first seen in a later phase is begun as well, so `it` is valid below. A Began
        // for a finger still on record replaces the old pointer, and the old widget gets no up
        // event.
        if (touch.phase == TouchPhase::Began || it == pointers_.end()) {
            if (touch.phase == TouchPhase::Began && it != pointers_.end()) pointers_.erase(it);
            begin(touch);
            it = pointers_.find(touch.fingerId);
        }
        Pointer& p = it->second;
        PointerEventData& d = p.data;
        if (d.pointerPress && !alive(d.pointerPress)) d.pointerPress = nullptr;
        if (d.pointerDrag && !alive(d.pointerDrag)) d.pointerDrag = nullptr;
        if (p.clickTarget && !alive(p.clickTarget)) p.clickTarget = nullptr;
        // Runs for an ending touch too, so that its last stretch of movement can still turn it
        // into a drag and cancel the click before end() decides on it.
        move(p, touch);
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            end(p, touch, touch.phase == TouchPhase::Ended);
            // Erased last, because `p` and `d` refer into the map entry.
            pointers_.erase(touch.fingerId);
        }
    }
}

void EventSystem::begin(const Touch& touch) {
    Pointer p;
    PointerEventData& d = p.data;
    d.fingerId = touch.fingerId;
    // The press happened where the touch is now less what it moved since (a tap within a frame).
    d.pressPosition = touch.position - touch.deltaPosition;
    // Starting at the press point lets the move() of the same step report the touch's movement: a
    // touch now at (100, 50) that moved (0, 30) was pressed at (100, 20) and gets a first delta of
    // (0, 30).
    d.position = d.pressPosition;
    Graphic* hit = raycast(d.pressPosition);
    p.overUi = hit != nullptr;
    GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
    d.pointerPress = findHandler<IPointerDownHandler>(hitObject);
    p.clickTarget = findHandler<IPointerClickHandler>(hitObject);
    // A widget that handles clicks but not presses still counts as pressed, so it is selected and
    // a list's drag can take the press away from it.
    if (!d.pointerPress) d.pointerPress = p.clickTarget;
    d.pointerDrag = findHandler<IDragHandler>(hitObject);
    d.eligibleForClick = true;
    // A press that finds no handler clears the selection.
    selected_ = d.pointerPress;
    send<IPointerDownHandler>(d.pointerPress, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    send<IInitializePotentialDragHandler>(
        d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    // Stored after the handlers ran, so what they wrote into the event data is kept. Until then
    // isPointerOverUI() does not know this touch.
    pointers_[touch.fingerId] = p;
}

void EventSystem::move(Pointer& p, const Touch& touch) {
    PointerEventData& d = p.data;
    d.delta = touch.position - d.position;
    d.position = touch.position;
    if (!d.pointerDrag) return;
    // Measured straight from the press point, not along the path: with a threshold of 20, an
    // offset of (12, 16) is exactly 20 and starts the drag. Moving back does not undo it.
    if (!d.dragging && Vector2::distance(d.position, d.pressPosition) >= dragThreshold) {
        d.dragging = true;
        send<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        if (d.pointerPress && d.pointerPress != d.pointerDrag) {
            send<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // Cleared so that end() does not send a second up event. When the pressed widget is
            // itself the drag receiver, it keeps both its press and its click.
            d.pointerPress = nullptr;
            d.eligibleForClick = false;
        }
    }
    // The frame that begins a drag also sends the first OnDrag; frames without movement send none.
    if (d.dragging && d.pointerDrag && !(d.delta == Vector2{}))
        send<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::end(Pointer& p, const Touch& touch, bool released) {
    PointerEventData& d = p.data;
    d.position = touch.position;
    send<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (released && d.eligibleForClick && p.clickTarget) {
        Graphic* hit = raycast(touch.position);
        // The release may land on a different graphic than the press, as long as both lead up to
        // the same click handler, such as a button's label and its frame. A cancelled touch gets
        // its up event but no click.
        if (findHandler<IPointerClickHandler>(hit ? &hit->gameObject() : nullptr) == p.clickTarget)
            send<IPointerClickHandler>(p.clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging && d.pointerDrag)
        send<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
}

} // namespace pellora
