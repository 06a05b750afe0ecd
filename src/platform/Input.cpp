/*
 * Turns pointer and key events into the state one frame reads. Each touch in touches_ has a flag
 * at the same index of seen_, so the two vectors must grow and shrink together. A change clears
 * the flag, endFrame sets it, and beginFrame settles flagged touches before new events arrive. Key
 * edges and typed text last until endFrame, while held keys stay until keyUp.
 */
#include "Input.h"

#include <algorithm>

namespace pellora {

void Input::beginFrame() {
    // Seen ended touches are dropped and seen ones become stationary; touches changed since the
    // last frame keep their phase for this one.
    for (std::size_t i = touches_.size(); i-- > 0;) {
        if (!seen_[i]) continue;
        Touch& t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            seen_.erase(seen_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::endFrame() {
    std::fill(seen_.begin(), seen_.end(), true);
    down_.fill(false);
    up_.fill(false);
    text_.clear();
}

Touch* Input::current(int fingerId) {
    Touch* t = find(fingerId);
    if (!t) return nullptr;
    const auto i = static_cast<std::size_t>(t - touches_.data());
    if (seen_[i]) {
        // What a frame has seen is settled first, as the next beginFrame would.
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            seen_.erase(seen_.begin() + static_cast<std::ptrdiff_t>(i));
            return nullptr;
        }
        t->phase = TouchPhase::Stationary;
        t->deltaPosition = {};
    }
    // With the flag cleared, beginFrame leaves this change alone until a frame has run. The
    // returned pointer lasts only until touches_ grows or loses an entry.
    seen_[i] = false;
    return t;
}

Touch* Input::find(int fingerId) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

void Input::touchDown(int fingerId, Vector2 position) {
    if (Touch* t = current(fingerId)) {
        t->position = position;
        t->deltaPosition = {};
        t->phase = TouchPhase::Began;
        return;
    }
    touches_.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
    seen_.push_back(false);
}

void Input::touchMove(int fingerId, Vector2 position) {
    Touch* t = current(fingerId);
    if (!t) return;
    // Moves fed between two frames add up: from x 10 to 15 and then 22 gives a delta of 12.
    t->deltaPosition += position - t->position;
    t->position = position;
    // A touch that lands and moves before a frame sees it stays Began, so the press is not lost.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchUp(int fingerId, Vector2 position) {
    Touch* t = current(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void Input::keyDown(Key key) {
    // Repeated keyDown calls while the key is held raise no new press.
    if (!held_[idx(key)]) down_[idx(key)] = true;
    held_[idx(key)] = true;
}

void Input::keyUp(Key key) {
    if (held_[idx(key)]) up_[idx(key)] = true;
    held_[idx(key)] = false;
}

} // namespace pellora
