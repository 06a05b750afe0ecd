#include "Input.h"

#include <algorithm>

namespace pellora {

void Input::beginFrame() {
    // Ended touches are reported for one frame, then dropped; the rest become stationary.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    down_.fill(false);
    up_.fill(false);
    text_.clear();
}

Touch* Input::find(int fingerId) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

void Input::touchDown(int fingerId, Vector2 position) {
    if (Touch* t = find(fingerId)) {
        t->position = position;
        t->phase = TouchPhase::Began;
        return;
    }
    touches_.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
}

void Input::touchMove(int fingerId, Vector2 position) {
    Touch* t = find(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchUp(int fingerId, Vector2 position) {
    Touch* t = find(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void Input::keyDown(Key key) {
    if (!held_[idx(key)]) down_[idx(key)] = true;
    held_[idx(key)] = true;
}

void Input::keyUp(Key key) {
    if (held_[idx(key)]) up_[idx(key)] = true;
    held_[idx(key)] = false;
}

} // namespace pellora
