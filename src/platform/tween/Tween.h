// Tween and Sequence: handles to running animations of a value over time.
//
// The TweenSystem owns every tween; a handle only points at one and stays safe after the tween
// ends (its calls then do nothing and IsActive() is false). Tweens are made by the functions of
// Tweens (Tweens.h) and configured by chaining:
//     Tweens::Scale(t, 1, 0.3f).SetEase(Ease::outBack).SetUnscaled().OnComplete([&] { ... });
// A tween starts in the tweens phase of the frame it is made in (or the next frame when made
// after that phase), reads its start value when its delay has passed, and on its last frame sets
// the end value exactly, then calls its completion callback once. Killing never calls it, unless
// killed with `complete`, which jumps to the end first. A tween whose target object is hidden or
// destroyed is killed.
//
// A Sequence plays tweens one after another (Append), together (Join), at a given time (Insert),
// with pauses and callbacks in between; its own ease shapes the time of the whole timeline. A
// tween put into a sequence is driven by it and may no longer be played on its own.
#pragma once

#include "Ease.h"

#include <functional>
#include <memory>

namespace pellora {

class TweenCore;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    // Default ease: outQuad (shakes: linear).
    Tween& SetEase(Ease ease);
    // Seconds to wait before starting (scaled or unscaled like the tween).
    Tween& SetDelay(float seconds);
    // Run on unscaled time: the tween goes on while the time scale is 0.
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween where it is; with `complete`, sets the end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const;
    bool IsComplete() const;
    // Total length without the delay, in seconds.
    float Duration() const;
    // Seconds played so far, without the delay.
    float Elapsed() const;

    explicit operator bool() const { return core_ != nullptr; }

protected:
    friend class Sequence;
    std::shared_ptr<TweenCore> core_;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

    // After everything so far.
    Sequence& Append(Tween tween);
    // At the start of the last appended (or inserted) item.
    Sequence& Join(Tween tween);
    // At `seconds` from the start of the sequence.
    Sequence& Insert(float seconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
};

} // namespace pellora
