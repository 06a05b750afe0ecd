// TweenCore: the state of one tween, owned by the TweenSystem and pointed at by handles.
//
// Engine side of Tween.h. A core has a length, a delay, an ease and two hooks: begin() reads
// the start value when the tween starts and apply(p) sets the value for eased progress p.
// Sequences are cores whose apply() places their children on a timeline. A nested core has a
// parent and is driven only through it; killing it kills the outermost sequence. Cores and the
// timelines of sequences live in the BlockPool, so tweens made on every hit reuse the memory of
// finished ones.
#pragma once

#include "Ease.h"
#include "platform/BlockPool.h"

#include <functional>
#include <memory>
#include <vector>

namespace pellora {

class GameObject;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::outQuad;
    bool unscaled = false;
    std::function<void()> onComplete;
    GameObject* owner = nullptr; // hiding it kills the tween
    const void* target = nullptr;

    // State.
    double elapsed = 0;
    float delayLeft = 0;
    bool started = false;
    bool killed = false;
    bool completed = false;
    TweenCore* parent = nullptr;

    virtual void begin() {}
    virtual void apply(float progress) = 0;
    virtual float length() const { return duration; }

    TweenCore& root();
    // Plays `dt` seconds; true when finished (completed or killed).
    bool advance(double dt);
    // Shows the state at `time` seconds into the tween (no delay), starting it when first
    // reached; completes it when `time` reaches its length.
    void seek(double time);
    // Stops; with `complete` jumps to the end and calls the callback first.
    void kill(bool complete);
    void finish();
};

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double start;
        double end;
        std::shared_ptr<TweenCore> tween; // null for an interval or a callback
        std::function<void()> callback;   // for a callback item
        bool called = false;
    };
    std::vector<Item, PoolAllocator<Item>> items;
    double lastStart = 0;

    SequenceCore() { ease = Ease::linear; }
    ~SequenceCore() override;
    void apply(float progress) override;
    float length() const override;
    void add(Item item);
};

} // namespace pellora
