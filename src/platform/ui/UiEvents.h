// Pointer events of the UI and the small event type widgets expose (onClick, onValueChanged).
//
// The event system (EventSystem.h) finds the topmost UI graphic under a touch and sends the
// events to the first component up the hierarchy that handles each kind, the way the game's
// panels expect: a button inside a scroll list takes the press, the list takes the drag.
// Components opt in by deriving from the handler interfaces below.
#pragma once

#include "platform/Math.h"

#include <functional>
#include <utility>
#include <vector>

namespace pellora {

class GameObject;

struct PointerEventData {
    int fingerId = 0;
    Vector2 position;                   // reference pixels
    Vector2 delta;                      // movement since the last event of this touch
    Vector2 pressPosition;              // where the touch began
    GameObject* pointerPress = nullptr; // the object that took the press, if any
    GameObject* pointerDrag = nullptr;  // the object that takes the drag, if any
    bool dragging = false;
    bool eligibleForClick = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Sent to the drag receiver when the touch begins, before any drag (scroll views stop gliding).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A list of callbacks run in the order added. Listeners may add or clear listeners while it runs;
// changes apply from the next Invoke.
template <typename... Args> class UiEvent {
public:
    void AddListener(std::function<void(Args...)> f) {
        if (f) listeners_.push_back(std::move(f));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& f : copy)
            f(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

} // namespace pellora
