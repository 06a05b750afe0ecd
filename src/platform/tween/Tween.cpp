// Tween and Sequence handles: settings and sequence building over the shared core.
#include "Tween.h"

#include "Log.h"
#include "TweenCore.h"

#include <algorithm>

namespace pellora {

// Allowed while the tween runs: the next seek uses the new curve at the same elapsed time, so the
// value may jump.
Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Insert reads delay and advance counts delayLeft down, so both are set. A delay meant for a
    // sequence must be set before the tween joins it.
    if (core_ && !core_->started) core_->delay = core_->delayLeft = std::max(seconds, 0.f);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // finish() has already moved the callback out by the time a tween is completed, so one set
    // later would never be called.
    if (core_ && !core_->completed && !core_->killed) core_->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    // The core passes this to its root, so killing a nested tween ends the whole sequence around
    // it.
    if (core_) core_->kill(complete);
}

bool Tween::IsActive() const {
    if (!core_) return false;
    const TweenCore& r = core_->root();
    // The tween's own flags count too, because a child can be complete while its sequence plays
    // on.
    return !r.killed && !r.completed && !core_->killed && !core_->completed;
}

bool Tween::IsComplete() const {
    return core_ && core_->completed;
}
float Tween::Duration() const {
    return core_ ? core_->length() : 0.f;
}
float Tween::Elapsed() const {
    return core_ ? static_cast<float>(core_->elapsed) : 0.f;
}

// ---- Sequence -----------------------------------------------------------------------------

namespace {

// Gives a borrowed pointer, or null when the handle is empty, holds another kind of core, or the
// sequence has started or ended. Callers then leave the timeline as it was.
SequenceCore* openSequence(const std::shared_ptr<TweenCore>& core) {
    auto* seq = dynamic_cast<SequenceCore*>(core.get());
    if (!seq) return nullptr;
    if (seq->started || seq->killed || seq->completed) {
        Log::warn("a sequence can only be filled before it starts");
        return nullptr;
    }
    return seq;
}

bool adoptable(const SequenceCore& seq, const Tween& tween, const std::shared_ptr<TweenCore>& core) {
    if (!core) return false;
    // A sequence inside itself would be its own parent, and root() would loop forever.
    if (core.get() == &seq || core->parent || core->started || !tween.IsActive()) {
        Log::warn("a tween that is nested, playing or finished cannot join a sequence");
        return false;
    }
    return true;
}

} // namespace

Sequence& Sequence::Insert(float seconds, Tween tween) {
    SequenceCore* seq = openSequence(core_);
    if (!seq || !adoptable(*seq, tween, tween.core_)) return *this;
    const std::shared_ptr<TweenCore>& child = tween.core_;
    // The child's delay becomes part of its place: Insert(1, tween) with delay 0.5 and length 2
    // gives an item from 1.5 to 3.5. lastStart stays 1, so a joined tween does not inherit that
    // delay.
    const double start = std::max(seconds, 0.f) + child->delay;
    // From here the system's step skips the child and only the sequence's apply() moves it.
    child->parent = seq;
    child->delayLeft = 0;
    seq->lastStart = std::max(seconds, 0.f);
    // The end is fixed from the child's present length, so fill a nested sequence before inserting
    // it.
    seq->add({start, start + child->length(), child, nullptr});
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    SequenceCore* seq = openSequence(core_);
    if (!seq) return *this;
    return Insert(seq->length(), std::move(tween));
}

Sequence& Sequence::Join(Tween tween) {
    SequenceCore* seq = openSequence(core_);
    if (!seq) return *this;
    return Insert(static_cast<float>(seq->lastStart), std::move(tween));
}

Sequence& Sequence::AppendInterval(float seconds) {
    SequenceCore* seq = openSequence(core_);
    if (!seq) return *this;
    const double start = seq->length();
    // A Join after an interval starts together with the interval, not after it.
    seq->lastStart = start;
    seq->add({start, start + std::max(seconds, 0.f), nullptr, nullptr});
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    SequenceCore* seq = openSequence(core_);
    if (!seq || !callback) return *this;
    const double start = seq->length();
    seq->lastStart = start;
    // An item of no length. Items with equal starts keep their insertion order, so the callback
    // runs before a tween appended after it.
    seq->add({start, start, nullptr, std::move(callback)});
    return *this;
}

} // namespace pellora
