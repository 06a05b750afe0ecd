// Skeleton: one posed instance of a rig: the bones' current local values and world transforms, the
// slots' current attachment and colour, the chosen skin and a tint over the whole rig.
//
// Owned by a SkeletonAnimation (or a test); it shares the immutable SkeletonData. AnimationState
// writes the pose each frame starting from the setup pose, then updateWorldTransform composes the
// bones from the root down (parents come first in the data, so one pass suffices). World here
// means the rig's own space in world units, before the object's transform.
#pragma once

#include "Affine2.h"
#include "SkeletonData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace pellora {

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    // Chooses the skin by name; false (logged, skin unchanged) when the rig has no such skin.
    // Attachments missing from the chosen skin come from the "default" skin.
    bool setSkin(std::string_view name);
    const SkinData* skin() const { return skin_; }

    // Bones and slots back to the values in the file.
    void setToSetupPose();
    BonePose& bone(int index) { return bones_[static_cast<std::size_t>(index)]; }
    const BonePose& bone(int index) const { return bones_[static_cast<std::size_t>(index)]; }
    void updateWorldTransform();
    const Affine2& boneWorld(int index) const { return world_[static_cast<std::size_t>(index)]; }

    // Slot state. The name points into the rig data (setup or timeline key); nullptr for none.
    void setAttachment(int slot, const std::string* name);
    const std::string* attachmentName(int slot) const { return slots_[static_cast<std::size_t>(slot)].name; }
    // The attachment the slot shows through the current skin; nullptr for none.
    const AttachmentData* attachment(int slot) const;
    Color& slotColor(int slot) { return slots_[static_cast<std::size_t>(slot)].color; }
    Color slotColor(int slot) const { return slots_[static_cast<std::size_t>(slot)].color; }

    // Multiplies every slot's colour when drawn (the hit flash).
    Color tint = Color::white();

private:
    struct SlotState {
        const std::string* name = nullptr;
        Color color;
        mutable const AttachmentData* resolved = nullptr;
        mutable bool resolvedValid = false;
    };
    std::shared_ptr<const SkeletonData> data_;
    const SkinData* skin_ = nullptr;
    const SkinData* defaultSkin_ = nullptr;
    std::vector<BonePose> bones_;
    std::vector<Affine2> world_;
    std::vector<SlotState> slots_;
};

} // namespace pellora
