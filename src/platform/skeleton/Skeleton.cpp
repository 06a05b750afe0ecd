// Skeleton: setup pose, skins and the world transforms of the bones; see Skeleton.h.
#include "Skeleton.h"

#include "Log.h"

namespace pellora {

// Needs non-null data. The arrays are sized once to match it, and data_ also keeps alive the skins
// and names that the raw pointers here refer to.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones.size());
    world_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    defaultSkin_ = data_->findSkin("default");
    skin_ = defaultSkin_ ? defaultSkin_ : (data_->skins.empty() ? nullptr : &data_->skins.front());
    setToSetupPose();
    updateWorldTransform();
}

bool Skeleton::setSkin(std::string_view name) {
    const SkinData* found = data_->findSkin(name);
    if (!found) {
        Log::warn("rig {}: no skin \"{}\"", data_->name, name);
        return false;
    }
    skin_ = found;
    // The cached attachments belong to the old skin; names stay, so each slot is looked up again
    // on its next attachment() call.
    for (auto& s : slots_)
        s.resolvedValid = false;
    return true;
}

void Skeleton::setToSetupPose() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& b = data_->bones[i];
        bones_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const SlotData& s = data_->slots[i];
        // Going through setAttachment keeps the cached lookup when the name has not changed.
        setAttachment(static_cast<int>(i), s.attachment.empty() ? nullptr : &s.attachment);
        slots_[i].color = s.color;
    }
}

void Skeleton::updateWorldTransform() {
    // The rig's scale enters at the roots only and children inherit it: at scale 0.01, an
    // unrotated root at x 100 lands at 1, its child at x 50 at 1 + 0.5 = 1.5.
    const Affine2 rigToWorld{data_->scale, 0, 0, data_->scale, 0, 0};
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BonePose& p = bones_[i];
        Affine2 local = Affine2::fromTRS(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        int parent = data_->bones[i].parent;
        world_[i] = (parent < 0 ? rigToWorld : world_[static_cast<std::size_t>(parent)]) * local;
    }
}

void Skeleton::setAttachment(int slot, const std::string* name) {
    SlotState& s = slots_[static_cast<std::size_t>(slot)];
    // Equal text from another key keeps the lookup and just takes the new pointer.
    if (s.name == name || (s.name && name && *s.name == *name)) {
        s.name = name;
        return;
    }
    s.name = name;
    s.resolvedValid = false;
}

// Looks up on first use after a change; a null result is cached as well, so a missing attachment
// is not searched for on every draw.
const AttachmentData* Skeleton::attachment(int slot) const {
    const SlotState& s = slots_[static_cast<std::size_t>(slot)];
    if (!s.resolvedValid) {
        s.resolved = nullptr;
        if (s.name) {
            if (skin_) s.resolved = skin_->find(slot, *s.name);
            if (!s.resolved && defaultSkin_ && defaultSkin_ != skin_)
                s.resolved = defaultSkin_->find(slot, *s.name);
        }
        s.resolvedValid = true;
    }
    return s.resolved;
}

} // namespace pellora
