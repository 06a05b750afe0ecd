// EventSystem: routes this frame's touches to the UI, before any Update runs.
//
// It is an engine system of the `input` phase, added by the first canvas. For each touch it finds
// the topmost graphic that catches touches (canvases top first, then children over parents) and
// sends the pointer events to the first component up the hierarchy that handles each kind:
// down/up/click to the pressed widget, begin/drag/end to the drag receiver. Once a touch has moved
// `dragThreshold` reference pixels it becomes a drag; if the drag receiver is not the pressed
// widget, the press is released without a click (a list scrolls instead of pressing its button).
// A touch that lands on UI belongs to the UI for its whole life (`isPointerOverUI`); the
// on-screen stick is itself a widget, so touches on buttons never reach it.
//
// Objects that are hidden or destroyed while a touch holds them simply stop getting its events:
// while touches are down, each frame lists the shown objects under the canvases (sorted, in a
// buffer that keeps its capacity) and a held object is checked against that list by address, so
// an object freed since the last frame is never touched.
#pragma once

#include "platform/Engine.h"
#include "platform/ui/UiEvents.h"

#include <unordered_map>
#include <vector>

namespace pellora {

class Graphic;
class GameObject;

class EventSystem : public FrameSystem {
public:
    static constexpr FramePhase phase = FramePhase::input;

    // The running engine's event system (the shorthands of Engine.h): ensure() makes it when
    // missing, current() only finds it; both nullptr without an engine.
    static EventSystem* ensure();
    static EventSystem* current();

    void step() override;

    // The topmost touch-catching graphic under a point, over all canvases.
    static Graphic* raycast(Vector2 screenPoint);
    // Whether the touch `fingerId` began on the UI.
    bool isPointerOverUI(int fingerId) const;

    // The widget that took the last press (text fields keep focus while they are selected).
    GameObject* currentSelectedGameObject() const { return selected_; }
    void SetSelectedGameObject(GameObject* object) { selected_ = object; }

    float dragThreshold = 20;

private:
    struct Pointer {
        PointerEventData data;
        GameObject* clickTarget = nullptr;
        bool overUi = false;
    };
    void begin(const Touch& touch);
    void move(Pointer& p, const Touch& touch);
    void end(Pointer& p, const Touch& touch, bool released);
    bool alive(GameObject* object) const;
    void collectLive();

    std::unordered_map<int, Pointer> pointers_;
    std::vector<const GameObject*> live_; // sorted by address
    GameObject* selected_ = nullptr;
};

} // namespace pellora
