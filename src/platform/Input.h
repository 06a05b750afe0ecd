// Input: this frame's touches and keys.
//
// Mouse and touch screens both arrive as touches, in reference coordinates (1440 x 2960, origin at
// the top left), so game code handles one kind of pointer. The backend feeds events at the start
// of a frame; tests and the simulator feed them between frames. Either way a frame sees each
// change once: a touch fed as Began, Moved or Ended keeps that phase until a frame has seen it,
// key presses and typed text likewise.
#pragma once

#include "Math.h"

#include <array>
#include <string>
#include <vector>

namespace pellora {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Escape,
    Space,
    Return,
    Backspace,
    Num1,
    Num2,
    Num3,
    count
};

class Input {
public:
    // Game side.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKey(Key key) const { return held_[idx(key)]; }
    bool GetKeyDown(Key key) const { return down_[idx(key)]; }
    bool GetKeyUp(Key key) const { return up_[idx(key)]; }
    // Text typed this frame (UTF-8), including committed IME text.
    const std::string& inputString() const { return text_; }
    // Uncommitted IME composition, shown by text fields while typing.
    const std::string& compositionString() const { return composition_; }

    // Backend side: beginFrame once before the frame's events, then per event; endFrame after the
    // frame has run (what was fed so far has been seen).
    void beginFrame();
    void endFrame();
    void touchDown(int fingerId, Vector2 position);
    void touchMove(int fingerId, Vector2 position);
    void touchUp(int fingerId, Vector2 position);
    void keyDown(Key key);
    void keyUp(Key key);
    void addText(const std::string& utf8) { text_ += utf8; }
    void setComposition(const std::string& utf8) { composition_ = utf8; }

private:
    static size_t idx(Key key) { return static_cast<size_t>(key); }
    Touch* find(int fingerId);
    // The touch about to change: settled first if a frame has seen it; nullptr when gone.
    Touch* current(int fingerId);
    std::vector<Touch> touches_;
    std::vector<bool> seen_; // per touch: a frame has run since its last change
    std::array<bool, static_cast<size_t>(Key::count)> held_{}, down_{}, up_{};
    std::string text_, composition_;
};

} // namespace pellora
