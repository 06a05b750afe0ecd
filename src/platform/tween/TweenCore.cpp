// TweenCore: advancing, seeking, killing and completing a tween; the sequence timeline.
#include "TweenCore.h"

#include <algorithm>

namespace pellora {

TweenCore& TweenCore::root() {
    TweenCore* c = this;
    while (c->parent)
        c = c->parent;
    return *c;
}

bool TweenCore::advance(double dt) {
    if (killed || completed) return true;
    if (delayLeft > 0) {
        delayLeft -= static_cast<float>(dt);
        if (delayLeft > 0) return false;
        dt = -delayLeft;
        delayLeft = 0;
    }
    seek(elapsed + dt);
    return killed || completed;
}

void TweenCore::seek(double time) {
    if (killed || completed) return;
    if (!started) {
        started = true;
        begin();
    }
    const double len = length();
    elapsed = std::clamp(time, 0.0, std::max(len, 0.0));
    // Frame times summed in floats fall a hair short of round lengths; that counts as the end.
    const bool done = len <= 0 || elapsed >= len - 1e-6;
    apply(done ? 1.f : evaluateEase(ease, static_cast<float>(elapsed / len)));
    if (done && !killed) finish();
}

void TweenCore::finish() {
    if (completed) return;
    completed = true;
    if (auto callback = std::move(onComplete)) callback();
}

void TweenCore::kill(bool complete) {
    TweenCore& r = root();
    if (r.killed || r.completed) return;
    if (complete) {
        r.delayLeft = 0;
        r.seek(r.length());
        if (r.completed) return;
    }
    r.killed = true;
    r.onComplete = nullptr;
}

SequenceCore::~SequenceCore() {
    // Handles may outlive the sequence: its children then read as killed, not as free tweens.
    for (Item& item : items)
        if (item.tween) {
            item.tween->parent = nullptr;
            if (!item.tween->completed) item.tween->killed = true;
        }
}

float SequenceCore::length() const {
    double end = 0;
    for (const Item& item : items)
        end = std::max(end, item.end);
    return static_cast<float>(end);
}

void SequenceCore::add(Item item) {
    // Kept in start order so that a child starts after the ones before it have set their values.
    auto at = std::upper_bound(items.begin(), items.end(), item.start,
                               [](double start, const Item& other) { return start < other.start; });
    items.insert(at, std::move(item));
}

void SequenceCore::apply(float progress) {
    // The sequence's ease bends the timeline; curves that overshoot are held inside it.
    const double len = length();
    const double time = std::clamp(static_cast<double>(progress), 0.0, 1.0) * len;
    const bool atEnd = elapsed >= len - 1e-6;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        const double local = atEnd ? item.end - item.start : time - item.start;
        if (local < 0) continue;
        if (item.tween) {
            std::shared_ptr<TweenCore> child = item.tween; // a callback may clear the sequence
            child->seek(atEnd ? child->length() : local);
        } else if (item.callback && !item.called) {
            item.called = true;
            item.callback();
        }
        if (killed) return;
    }
}

} // namespace pellora
