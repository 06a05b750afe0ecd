// AnimationState: track switching with the no-restart rule, sampling of the timelines and ordered
// delivery of events; see AnimationState.h.
#include "AnimationState.h"

#include "Log.h"
#include "Skeleton.h"
#include "platform/anim/Keyframes.h"

#include <algorithm>

namespace pellora {

namespace {

using keyframes::indexBefore;

template <typename T> T sample(const std::vector<TimelineKey<T>>& keys, float t) {
    return keyframes::sample(keys, t, [](const TimelineKey<T>& k) { return k.curve == CurveType::stepped; });
}

} // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view animation, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        Log::warn("rig {}: track {} is outside 0..{}", data_->name, track, kMaxTracks - 1);
        return nullptr;
    }
    const AnimationData* found = data_->findAnimation(animation);
    if (!found) {
        Log::warn("rig {}: no animation \"{}\"", data_->name, animation);
        return nullptr;
    }
    if (tracks_.size() <= static_cast<std::size_t>(track))
        tracks_.resize(static_cast<std::size_t>(track) + 1);
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    if (slot && &slot->animation() == found && !slot->isComplete()) return slot.get();
    if (slot && slot.use_count() == 1) {
        // Nothing else holds the old entry (no event of it waits for delivery): it is started
        // over in place, so switching animations on a hit allocates nothing.
        *slot = TrackEntry(track, *found, loop);
    } else {
        // An event of the old entry waits for delivery (an animation switched from its own
        // complete handler): the old entry stays alive for it, and the entry set aside the last
        // time, free again by now, takes its place, so a rig cycling its animations allocates
        // only the first time.
        if (spare_ && spare_.use_count() == 1)
            *spare_ = TrackEntry(track, *found, loop);
        else
            spare_ = std::make_shared<TrackEntry>(track, *found, loop);
        std::swap(slot, spare_);
    }
    tracksChanged_ = true;
    return slot.get();
}

TrackEntry* AnimationState::current(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].get();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    tracks_[static_cast<std::size_t>(track)].reset();
    tracksChanged_ = true;
}

void AnimationState::clearTracks() {
    tracks_.clear();
    tracksChanged_ = true;
}

int AnimationState::addEventHandler(EventHandler handler) {
    eventHandlers_.push_back({nextHandlerId_, std::move(handler)});
    return nextHandlerId_++;
}

int AnimationState::addCompleteHandler(CompleteHandler handler) {
    completeHandlers_.push_back({nextHandlerId_, std::move(handler)});
    return nextHandlerId_++;
}

void AnimationState::removeHandler(int id) {
    // Cleared in place, so a handler may remove itself while the handlers are being called.
    for (auto& h : eventHandlers_)
        if (h.id == id) h.call = nullptr;
    for (auto& h : completeHandlers_)
        if (h.id == id) h.call = nullptr;
}

void AnimationState::update(float delta) {
    pending_.clear();
    if (!(timeScale > 0) || !(delta > 0)) delta = 0;
    for (const auto& entry : tracks_) {
        if (!entry) continue;
        float scale = entry->timeScale > 0 ? entry->timeScale : 0;
        const AnimationData& a = entry->animation();
        Playhead::Step step = entry->playhead_.advance(delta * timeScale * scale, a.duration, entry->loop);
        for (std::size_t s = 0; s < step.spanCount; ++s) {
            for (const EventKey& e : a.events)
                if (step.spans[s].contains(e.time)) pending_.push_back({entry, e.event});
            if (static_cast<int>(s) < step.completedPasses) pending_.push_back({entry, -1});
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    skeleton.setToSetupPose();
    const SkeletonData& data = skeleton.data();
    for (const auto& entry : tracks_) {
        if (!entry) continue;
        const AnimationData& a = entry->animation();
        const float t = entry->trackTime();
        for (const BoneTimeline& tl : a.bones) {
            const BoneData& setup = data.bones[static_cast<std::size_t>(tl.bone)];
            BonePose& pose = skeleton.bone(tl.bone);
            if (!tl.rotate.empty()) pose.rotation = setup.rotation + sample(tl.rotate, t);
            if (!tl.translate.empty()) {
                Vector2 v = sample(tl.translate, t);
                pose.x = setup.x + v.x;
                pose.y = setup.y + v.y;
            }
            if (!tl.scale.empty()) {
                Vector2 v = sample(tl.scale, t);
                pose.scaleX = setup.scaleX * v.x;
                pose.scaleY = setup.scaleY * v.y;
            }
        }
        for (const SlotTimeline& tl : a.slots) {
            if (!tl.attachment.empty()) {
                const std::string& name = tl.attachment[indexBefore(tl.attachment, t)].value;
                skeleton.setAttachment(tl.slot, name.empty() ? nullptr : &name);
            }
            if (!tl.color.empty()) skeleton.slotColor(tl.slot) = sample(tl.color, t);
        }
    }
    skeleton.updateWorldTransform();
}

bool AnimationState::dispatch() {
    tracksChanged_ = false;
    bool changed = false;
    // Handlers may start animations, which refills nothing here: pending_ is only written by update.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        std::shared_ptr<TrackEntry> entry = pending_[i].entry;
        const int event = pending_[i].event;
        if (current(entry->track()) != entry.get()) continue; // replaced by an earlier handler
        if (event >= 0) {
            const std::string& name = data_->events[static_cast<std::size_t>(event)];
            for (std::size_t h = 0; h < eventHandlers_.size(); ++h)
                if (auto call = eventHandlers_[h].call) call(*entry, name);
        } else {
            for (std::size_t h = 0; h < completeHandlers_.size(); ++h)
                if (auto call = completeHandlers_[h].call) call(*entry);
            if (entry->onComplete && current(entry->track()) == entry.get()) entry->onComplete(*entry);
        }
        changed = changed || tracksChanged_;
    }
    pending_.clear();
    std::erase_if(eventHandlers_, [](const auto& h) { return !h.call; });
    std::erase_if(completeHandlers_, [](const auto& h) { return !h.call; });
    return changed;
}

} // namespace pellora
