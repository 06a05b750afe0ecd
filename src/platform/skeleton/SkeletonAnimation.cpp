// SkeletonAnimation: the rig component's step and its drawing; see SkeletonAnimation.h.
//
// Drawing composes, per slot, the object's transform, the bone's world transform and the
// attachment's own placement into one affine map, then splits that map into what a sprite draw
// can express: a position, a rotation, a size and a horizontal flip (taken when the map mirrors).
#include "SkeletonAnimation.h"

#include "../anim/AnimationEventListener.h"
#include "GameObject.h"
#include "Log.h"
#include "RigLibrary.h"
#include "SkeletonSystem.h"

#include <cmath>

namespace pellora {

SkeletonAnimation::~SkeletonAnimation() {
    if (registered_)
        if (auto* system = findRunningSystem<SkeletonSystem>()) system->rigs().remove(*this);
}

bool SkeletonAnimation::Load(const std::string& name) {
    auto data = RigLibrary::Load(name);
    if (!data) return false;
    setSkeletonData(std::move(data));
    return true;
}

void SkeletonAnimation::setSkeletonData(std::shared_ptr<const SkeletonData> data) {
    if (!data) {
        Log::warn("{}: no rig given", gameObject().name());
        return;
    }
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(std::move(data));
    state_->addEventHandler([this](TrackEntry&, std::string_view name) { deliverToListeners(name); });
}

TrackEntry* SkeletonAnimation::SetAnimation(int track, std::string_view animation, bool loop) {
    if (!state_) {
        Log::warn("{}: SetAnimation(\"{}\") without a rig", gameObject().name(), animation);
        return nullptr;
    }
    TrackEntry* entry = state_->SetAnimation(track, animation, loop);
    // Pose at once so the new animation's first frame is what the next draw shows.
    if (entry) state_->apply(*skeleton_);
    return entry;
}

bool SkeletonAnimation::SetSkin(std::string_view skin) {
    if (!skeleton_) {
        Log::warn("{}: SetSkin(\"{}\") without a rig", gameObject().name(), skin);
        return false;
    }
    return skeleton_->setSkin(skin);
}

void SkeletonAnimation::setTimeScale(float scale) {
    if (state_) state_->timeScale = scale > 0 ? scale : 0;
}

void SkeletonAnimation::setColor(Color tint) {
    if (skeleton_) skeleton_->tint = tint;
}

void SkeletonAnimation::deliverToListeners(std::string_view eventName) {
    gameObject().forEachComponent<AnimationEventListener>(
        [&](AnimationEventListener& listener) { listener.OnAnimationEvent(eventName); });
}

void SkeletonAnimation::advance(float seconds) {
    if (!state_) return;
    state_->update(seconds);
    state_->apply(*skeleton_);
    // A handler may have replaced the rig or hidden the object; pose only what is still here.
    AnimationState* state = state_.get();
    if (state->dispatch() && state == state_.get()) state_->apply(*skeleton_);
}

void SkeletonAnimation::draw(DrawContext& context) {
    if (!skeleton_ || skeleton_->tint.a <= 0) return;
    const Transform& t = transform();
    Vector3 position = t.position(), scale = t.lossyScale();
    const Affine2 object = Affine2::fromTRS(position.x, position.y, t.rotation(), scale.x, scale.y);
    const float ppu = context.pixelsPerUnit();
    const SkeletonData& data = skeleton_->data();
    for (std::size_t i = 0; i < data.slots.size(); ++i) {
        const int slot = static_cast<int>(i);
        const AttachmentData* a = skeleton_->attachment(slot);
        if (!a || !a->sprite) continue;
        Color tint = skeleton_->tint * skeleton_->slotColor(slot);
        if (tint.a <= 0) continue;
        const Affine2 m = object * skeleton_->boneWorld(data.slots[i].bone) *
                          Affine2::fromTRS(a->x, a->y, a->rotation, a->width, a->height);
        // Split the linear part into rotation x scale, putting a mirror on the x axis.
        const float det = m.determinant();
        float sx = std::hypot(m.a, m.b);
        if (sx <= 0) continue;
        float angle = std::atan2(m.b, m.a);
        if (det < 0) {
            sx = -sx;
            angle = std::atan2(-m.b, -m.a);
        }
        const float sy = det / sx;
        const float w = std::fabs(sx) * ppu, h = std::fabs(sy) * ppu;
        const Vector2 at = context.toScreen(Vector3(m.tx, m.ty, 0));
        // A flipped sprite has its pivot texel on the other side of its rectangle.
        const bool flipX = sx < 0, flipY = sy < 0;
        const Vector2 pivot{flipX ? 1 - a->pivot.x : a->pivot.x, flipY ? a->pivot.y : 1 - a->pivot.y};
        SpriteDraw d;
        d.dst = {at.x - w * pivot.x, at.y - h * pivot.y, w, h};
        d.pivot = pivot;
        d.rotation = angle * kRad2Deg;
        d.flipX = flipX;
        d.flipY = flipY;
        d.tint = tint;
        context.renderer.drawSprite(a->sprite, d);
    }
}

void SkeletonAnimation::OnEnable() {
    if (auto* system = runningSystem<SkeletonSystem>()) {
        system->rigs().add(*this);
        registered_ = true;
    }
}

void SkeletonAnimation::OnDisable() {
    if (registered_)
        if (auto* system = findRunningSystem<SkeletonSystem>()) system->rigs().remove(*this);
    registered_ = false;
}

} // namespace pellora
