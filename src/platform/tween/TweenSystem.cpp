// TweenSystem: the per-frame advance, the kills by target and by hidden owner.
#include "TweenSystem.h"

#include "GameObject.h"
#include "Time.h"
#include "TweenCore.h"
#include "TweenLink.h"

#include <algorithm>

namespace pellora {

namespace {
bool finished(TweenCore& core) {
    const TweenCore& r = core.root();
    return r.killed || r.completed;
}
} // namespace

TweenSystem* TweenSystem::instance() {
    return runningSystem<TweenSystem>();
}

void TweenSystem::add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return;
    if (GameObject* owner = tween->owner; owner && !owner->GetComponent<TweenLink>())
        owner->AddComponent<TweenLink>();
    tweens_.push_back(std::move(tween));
}

void TweenSystem::step() {
    // A target hidden before the tween could be linked to it (or made while hidden) ends here.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenCore& c = *tweens_[i];
        if (c.owner && !c.owner->activeInHierarchy() && !finished(c)) c.kill(false);
    }
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    const std::size_t count = tweens_.size(); // tweens made from here on start next frame
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenCore> c = tweens_[i];
        if (c->parent || c->killed || c->completed) continue;
        c->advance(c->unscaled ? unscaled : scaled);
    }
    // Decide first, erase after: erasing a sequence may free it while its children are read.
    drop_.assign(tweens_.size(), false);
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        drop_[i] = finished(*tweens_[i]);
    std::size_t keep = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (!drop_[i]) tweens_[keep++] = std::move(tweens_[i]);
    tweens_.resize(keep);
}

int TweenSystem::kill(const void* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Completing a tween runs callbacks that may make or kill others: the walk covers the tweens
    // there were when it began (only the step removes any) and holds each while it is killed.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<TweenCore> c = tweens_[i];
        if (finished(*c) || (c->target != target && c->owner != target)) continue;
        c->kill(complete);
        ++killed;
    }
    return killed;
}

void TweenSystem::killAll(bool complete) {
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<TweenCore> c = tweens_[i];
        if (!c->parent) c->kill(complete);
    }
}

std::size_t TweenSystem::activeCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) {
        return !c->parent && !c->killed && !c->completed;
    }));
}

void TweenSystem::ownerGone(const GameObject& object, bool freed) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenCore& c = *tweens_[i];
        if (c.owner != &object) continue;
        if (!finished(c)) c.kill(false);
        // A hidden object keeps nothing pointing at it; a freed one must not.
        c.owner = nullptr;
        if (freed) c.target = nullptr;
    }
}

} // namespace pellora
