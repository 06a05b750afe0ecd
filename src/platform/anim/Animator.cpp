// Animator: trigger handling, pose application and event delivery; see Animator.h.
#include "Animator.h"

#include "AnimatorSystem.h"
#include "GameObject.h"
#include "Keyframes.h"
#include "Log.h"
#include "SpriteRenderer.h"

#include <algorithm>

namespace pellora {

using keyframes::indexBefore;
using keyframes::sample;

Animator::~Animator() {
    // The system's list holds plain pointers, so an animator still registered has to leave it
    // before its memory goes.
    if (registered_)
        if (auto* system = findRunningSystem<AnimatorSystem>()) system->animators().remove(*this);
}

void Animator::addClip(AnimationClip clip) {
    auto it = std::find_if(clips_.begin(), clips_.end(),
                           [&](const AnimationClip& c) { return c.name == clip.name; });
    // Copied by value before `clips_` changes, because `current_` points into that vector and
    // growing it can move the clips.
    std::string playing = current_ ? current_->name : std::string();
    if (it != clips_.end())
        *it = std::move(clip);
    else
        clips_.push_back(std::move(clip));
    // The vector may have moved: find the playing clip again by name.
    if (!playing.empty()) {
        // The playhead is not restarted: a replaced clip that is playing goes on from the same
        // time with its new keys and duration. `this->` is needed because the parameter hides the
        // method.
        current_ = this->clip(playing);
        duration_ = current_->duration();
    } else if (isActiveAndEnabled() && this->clip(defaultClip_))
        Play(defaultClip_);
}

void Animator::setDefaultClip(std::string name) {
    defaultClip_ = std::move(name);
    if (!current_ && isActiveAndEnabled() && clip(defaultClip_)) Play(defaultClip_);
}

const AnimationClip* Animator::clip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Animator::SetTrigger(std::string_view trigger) {
    const AnimationClip* found = nullptr;
    // When clips share a trigger, the one added first wins.
    for (const auto& c : clips_)
        if (c.triggerName() == trigger) {
            found = &c;
            break;
        }
    if (!found) {
        Log::warn("animator on {}: no clip for trigger \"{}\"", gameObject().name(), trigger);
        return;
    }
    if (!isActiveAndEnabled()) {
        // Only the latest trigger set while hidden is kept; OnEnable plays it.
        pendingTrigger_ = std::string(trigger);
        return;
    }
    start(*found);
}

bool Animator::Play(std::string_view clipName) {
    const AnimationClip* found = clip(clipName);
    if (!found) {
        Log::warn("animator on {}: no clip \"{}\"", gameObject().name(), clipName);
        return false;
    }
    start(*found);
    return true;
}

void Animator::Stop() {
    current_ = nullptr;
    // Tells an advance() that is delivering events to drop the rest.
    ++generation_;
}

void Animator::start(const AnimationClip& clip) {
    current_ = &clip;
    duration_ = clip.duration();
    // Restarted before applyPose(), which reads its time from the playhead.
    playhead_.restart();
    ++generation_;
    applyPose();
}

SpriteRenderer* Animator::target() {
    // The search runs once and a missing renderer is remembered too, so later poses don't repeat
    // it. A renderer given beforehand skips the search.
    if (!target_ && !targetLooked_) {
        target_ = gameObject().GetComponent<SpriteRenderer>();
        targetLooked_ = true;
    }
    return target_;
}

void Animator::applyPose() {
    if (!current_) return;
    const AnimationClip& c = *current_;
    const float t = playhead_.time();
    // The empty checks matter: sample() reads a key without testing for one.
    if (!c.position.empty()) transform().setLocalPosition(sample(c.position, t));
    if (!c.scale.empty()) transform().setLocalScale(sample(c.scale, t));
    // A clip that only moves or scales its object needs no renderer and never looks for one.
    if (c.frames.empty() && c.color.empty() && c.opacity.empty()) return;
    SpriteRenderer* r = target();
    if (!r) return;
    // Sprites are not blended: with keys at 0, 0.125 and 0.25, time 0.2 shows the second.
    if (!c.frames.empty()) r->sprite = c.frames[indexBefore(c.frames, t)].value;
    if (!c.color.empty()) r->color = sample(c.color, t);
    // Comes after the colour, whose alpha it overwrites.
    if (!c.opacity.empty()) r->color.a = sample(c.opacity, t);
}

void Animator::fire(const std::string& eventName) {
    if (onEvent) onEvent(eventName);
    gameObject().forEachComponent<AnimationEventListener>(
        [&](AnimationEventListener& listener) { listener.OnAnimationEvent(eventName); });
}

void Animator::advance(float seconds) {
    if (!current_ || speed_ <= 0) return;
    const AnimationClip& c = *current_;
    // A looping step can cross the end: with length 1, time 0.8 and 0.5 to go, the spans are 0.8
    // to 1 and 0 to 0.3, so an event at 0.9 fires before one at 0.1.
    Playhead::Step step = playhead_.advance(seconds * speed_, duration_, c.loop);
    applyPose();
    const std::uint64_t generation = generation_;
    for (std::size_t s = 0; s < step.spanCount; ++s)
        for (const auto& e : c.events) {
            if (!step.spans[s].contains(e.time)) continue;
            fire(e.name);
            // Checked after each event, because a handler may have started another clip, stopped
            // this one or hidden the object; going on would fire events of a clip no longer
            // playing.
            if (generation_ != generation || !isActiveAndEnabled()) return;
        }
    // Only a one-shot clip finishes. The next clip starts at its time 0, and time left over from
    // this step is not carried into it.
    if (playhead_.finished() && !c.next.empty()) Play(c.next);
}

void Animator::OnEnable() {
    if (auto* system = runningSystem<AnimatorSystem>()) {
        system->animators().add(*this);
        registered_ = true;
    }
    std::string trigger;
    // Empties the stored trigger as it is taken, so it plays for one showing only. It goes before
    // the default clip.
    trigger.swap(pendingTrigger_);
    if (!trigger.empty())
        SetTrigger(trigger);
    else if (!defaultClip_.empty() && clip(defaultClip_))
        Play(defaultClip_);
}

// The current clip and playhead are left alone, so when the object is shown again with neither a
// pending trigger nor a default clip, the clip goes on from where it was.
void Animator::OnDisable() {
    if (registered_)
        if (auto* system = findRunningSystem<AnimatorSystem>()) system->animators().remove(*this);
    registered_ = false;
}

} // namespace pellora
