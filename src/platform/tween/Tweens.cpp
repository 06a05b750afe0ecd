// Tweens: the cores behind each kind of tween (value, jump, shake) and their factories.
#include "Tweens.h"

#include "BlockPool.h"
#include "GameObject.h"
#include "Log.h"
#include "Random.h"
#include "SpriteRenderer.h"
#include "TweenCore.h"
#include "TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellora {

namespace {

// Written so that p = 1 gives `b` exactly.
float mix(float a, float b, float p) {
    // p is not limited to [0, 1], so an overshooting curve passes the end: from 0 to 10, p = 1.1
    // gives 11.
    return a * (1 - p) + b * p;
}
Vector3 mix(Vector3 a, Vector3 b, float p) {
    return {mix(a.x, b.x, p), mix(a.y, b.y, p), mix(a.z, b.z, p)};
}
Color mix(Color a, Color b, float p) {
    return {mix(a.r, b.r, p), mix(a.g, b.g, p), mix(a.b, b.b, p), mix(a.a, b.a, p)};
}

// A value read once at the start and set every frame.
template <typename T> class ValueCore final : public TweenCore {
public:
    // The getter is only stored here. It is called in begin(), so a tween that waits starts from
    // the value found then, not from the one at its creation.
    ValueCore(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), to_(end) {}
    void begin() override { from_ = get_(); }
    // Writes an absolute value worked out from from_, so changes made to it elsewhere between
    // frames are overwritten.
    void apply(float p) override { set_(mix(from_, to_, p)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T from_{};
    T to_;
};

class JumpCore final : public TweenCore {
public:
    JumpCore(Transform& t, bool local, Vector3 end, float power, int jumps)
        : t_(t), local_(local), to_(end), power_(power), jumps_(jumps) {}
    // Must read the same space that apply() writes, or the path would start from the wrong point
    // under a moved parent.
    void begin() override { from_ = local_ ? t_.localPosition() : t_.position(); }
    void apply(float p) override {
        Vector3 at = mix(from_, to_, p);
        const float hops = p * static_cast<float>(jumps_);
        // Each hop runs phase from 0 to 1. With two jumps, p = 0.25 is the top of the first hop
        // and p = 0.5 the landing between them. From p = 1 on the arc stays flat, so an
        // overshooting ease cannot begin an extra hop.
        const float phase = p >= 1 ? 0.f : hops - std::floor(hops);
        // The parabola 4 * phase * (1 - phase) peaks at 1 for phase 0.5, so power_ is the height
        // above the straight path.
        at.y += power_ * 4 * phase * (1 - phase);
        local_ ? t_.setLocalPosition(at) : t_.setPosition(at);
    }

private:
    // Held by reference for the core's whole life. play() gets its game object as owner, whose
    // TweenLink kills the tween when the object is freed.
    Transform& t_;
    bool local_;
    Vector3 from_{}, to_;
    float power_;
    int jumps_;
};

// Swings through precomputed offsets, adding each frame's change to the local value.
class ShakeCore final : public TweenCore {
public:
    // At least one swing per second, and a spread of at most half a turn to either side.
    ShakeCore(Transform& t, bool rotation, Vector2 strength, int vibrato, float randomness, bool fadeOut)
        : t_(t), rotation_(rotation), strength_(strength), vibrato_(std::max(vibrato, 1)),
          randomness_(std::clamp(randomness, 0.f, 180.f)), fadeOut_(fadeOut) {
        ease = Ease::linear;
    }
    // The points are built here and not in the constructor because play() sets the duration only
    // after the core is made.
    void begin() override {
        // vibrato_ is swings per second: 10 over 0.5 s gives 5 swings and 6 points. The minimum of
        // 2 leaves at least one point between the two resting ends.
        const int swings = std::max(2, static_cast<int>(std::lround(vibrato_ * duration)));
        // The first and last points stay zero, so the shake starts and ends without an offset.
        points_.assign(static_cast<std::size_t>(swings) + 1, Vector2{});
        float angle = ShowRandom::Range(0.f, 360.f);
        for (int k = 1; k < swings; ++k) {
            // Each point lies roughly opposite the one before. A randomness of 0 swings along one
            // line, 90 turns by 90 to 270 degrees.
            if (k > 1) angle += 180 + ShowRandom::Range(-randomness_, randomness_);
            // With 5 swings the fading amplitudes are 0.8, 0.6, 0.4 and 0.2.
            const float amplitude = fadeOut_ ? 1 - static_cast<float>(k) / static_cast<float>(swings) : 1.f;
            const Vector2 dir = Vector2::rotate({1, 0}, angle);
            points_[static_cast<std::size_t>(k)] = {dir.x * strength_.x * amplitude,
                                                    dir.y * strength_.y * amplitude};
        }
        applied_ = {};
    }
    void apply(float p) override {
        const float along = std::clamp(p, 0.f, 1.f) * static_cast<float>(points_.size() - 1);
        // Keeps k + 1 inside the array. At p = 1 with 6 points, along is 5 and k is held at 4, so
        // the lerp lands fully on the last point.
        const std::size_t k = std::min(static_cast<std::size_t>(along), points_.size() - 2);
        const Vector2 offset = Vector2::lerp(points_[k], points_[k + 1], along - static_cast<float>(k));
        // Adding only the difference lets other code move the object during the shake. Offsets of
        // 0.3 and then 0.1 add 0.3 and then -0.2, and a full run adds up to zero apart from
        // rounding. applied_ must therefore be updated on every call.
        const Vector2 change = offset - applied_;
        applied_ = offset;
        if (rotation_)
            t_.setLocalRotation(t_.localRotation() + change.x);
        else
            t_.setLocalPosition(t_.localPosition() + Vector3(change));
    }

private:
    Transform& t_;
    bool rotation_;
    Vector2 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    std::vector<Vector2, PoolAllocator<Vector2>> points_;
    Vector2 applied_{};
};

// Fills in what the factories share and hands the core to the system. Without an engine the handle
// is empty, and calls chained on it do nothing.
Tween play(std::shared_ptr<TweenCore> core, float duration, GameObject* owner, const void* target) {
    TweenSystem* system = TweenSystem::instance();
    if (!system) {
        Log::error("a tween needs a running engine");
        return {};
    }
    // A length of 0 is allowed: the tween then sets its end value and completes on its first
    // advance.
    core->duration = std::max(duration, 0.f);
    core->owner = owner;
    core->target = target;
    // The system keeps its own reference, so dropping the returned handle does not stop the tween.
    // Adding does not start it, which leaves time for chained settings.
    system->add(core);
    return Tween(std::move(core));
}

Tween moveTween(Transform& t, Vector3 end, float duration, bool local) {
    Transform* p = &t;
    auto get = [p, local] { return local ? p->localPosition() : p->position(); };
    auto set = [p, local](Vector3 v) { local ? p->setLocalPosition(v) : p->setPosition(v); };
    // The owner is the game object and the target is the transform, so a kill by either pointer
    // finds this tween.
    return play(makePooledShared<ValueCore<Vector3>>(get, set, end), duration, &t.gameObject(), &t);
}

Tween rotateTween(Transform& t, float degrees, float duration, bool local) {
    Transform* p = &t;
    auto get = [p, local] { return local ? p->localRotation() : p->rotation(); };
    auto set = [p, local](float v) { local ? p->setLocalRotation(v) : p->setRotation(v); };
    return play(makePooledShared<ValueCore<float>>(get, set, degrees), duration, &t.gameObject(), &t);
}

Tween jumpTween(Transform& t, Vector3 end, float power, int jumps, float duration, bool local) {
    // With 0 hops the phase would stay 0 and the object would slide along a straight line.
    if (jumps < 1) {
        Log::warn("a jump of {} needs at least one hop; making one", t.gameObject().name());
        jumps = 1;
    }
    return play(makePooledShared<JumpCore>(t, local, end, power, jumps), duration, &t.gameObject(), &t);
}

} // namespace

Tween Tweens::Move(Transform& target, Vector3 end, float duration) {
    return moveTween(target, end, duration, false);
}
Tween Tweens::MoveLocal(Transform& target, Vector3 end, float duration) {
    return moveTween(target, end, duration, true);
}

Tween Tweens::Jump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration) {
    return jumpTween(target, end, jumpPower, numJumps, duration, false);
}
Tween Tweens::JumpLocal(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration) {
    return jumpTween(target, end, jumpPower, numJumps, duration, true);
}

Tween Tweens::Scale(Transform& target, Vector3 end, float duration) {
    Transform* p = &target;
    auto core = makePooledShared<ValueCore<Vector3>>([p] { return p->localScale(); },
                                                     [p](Vector3 v) { p->setLocalScale(v); }, end);
    return play(std::move(core), duration, &target.gameObject(), &target);
}
Tween Tweens::Scale(Transform& target, float end, float duration) {
    return Scale(target, Vector3{end, end, end}, duration);
}

Tween Tweens::Rotate(Transform& target, float degrees, float duration) {
    return rotateTween(target, degrees, duration, false);
}
Tween Tweens::RotateLocal(Transform& target, float degrees, float duration) {
    return rotateTween(target, degrees, duration, true);
}

Tween Tweens::ShakePosition(Transform& target, float duration, Vector2 strength, int vibrato,
                            float randomness, bool fadeOut) {
    auto core = makePooledShared<ShakeCore>(target, false, strength, vibrato, randomness, fadeOut);
    return play(std::move(core), duration, &target.gameObject(), &target);
}
Tween Tweens::ShakePosition(Transform& target, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakePosition(target, duration, Vector2{strength, strength}, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& target, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    auto core =
        makePooledShared<ShakeCore>(target, true, Vector2{strength, strength}, vibrato, randomness, fadeOut);
    return play(std::move(core), duration, &target.gameObject(), &target);
}

Tween Tweens::Fade(SpriteRenderer& target, float alpha, float duration) {
    SpriteRenderer* r = &target;
    // Touches alpha alone, so the other channels can change meanwhile. A Tint on the same sprite
    // writes alpha too, and whichever was added later wins each frame.
    auto core = makePooledShared<ValueCore<float>>([r] { return r->color.a; },
                                                   [r](float a) { r->color.a = a; }, alpha);
    return play(std::move(core), duration, &target.gameObject(), &target);
}

Tween Tweens::Tint(SpriteRenderer& target, Color end, float duration) {
    SpriteRenderer* r = &target;
    auto core =
        makePooledShared<ValueCore<Color>>([r] { return r->color; }, [r](Color c) { r->color = c; }, end);
    return play(std::move(core), duration, &target.gameObject(), &target);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                 GameObject* owner, const void* id) {
    // Calling an empty std::function throws, so this is caught before the first step would call
    // it.
    if (!getter || !setter) {
        Log::error("a value tween needs a getter and a setter");
        return {};
    }
    auto core = makePooledShared<ValueCore<float>>(std::move(getter), std::move(setter), end);
    // With a null owner no object's hiding or freeing ends the tween, so whatever the two
    // functions capture must outlive it. With a null id, Kill cannot find it by id.
    return play(std::move(core), duration, owner, id);
}

Sequence Tweens::NewSequence() {
    auto core = makePooledShared<SequenceCore>();
    // The duration of 0 is unused, as a sequence takes its length from its items. It has to be
    // filled before its first advance, since an empty one completes there. The core is passed as a
    // copy because the returned Sequence needs it too.
    return play(core, 0, nullptr, nullptr) ? Sequence(std::move(core)) : Sequence();
}

int Tweens::Kill(const void* target, bool complete) {
    TweenSystem* system = TweenSystem::instance();
    // The children of one sequence count once: the first match kills the root, and the others then
    // read as finished.
    return system ? system->kill(target, complete) : 0;
}
int Tweens::Kill(const GameObject& target, bool complete) {
    // Matches the owner, so the object's transform and sprite tweens both end.
    return Kill(static_cast<const void*>(&target), complete);
}
int Tweens::Kill(const Transform& target, bool complete) {
    // Matches the transform as target, so a separate Fade on the same object plays on.
    return Kill(static_cast<const void*>(&target), complete);
}

void Tweens::KillAll(bool complete) {
    // With complete, callbacks may make new tweens during the walk; those are left running.
    if (TweenSystem* system = TweenSystem::instance()) system->killAll(complete);
}

} // namespace pellora
