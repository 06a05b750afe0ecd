// SkeletonData: name look-ups, used when a rig is read and when game code picks a skin or an
// animation (never per frame).
#include "SkeletonData.h"

namespace pellora {

namespace {
// Scans in order and returns the position of the first item with that name, or -1 when none has
// it; the look-ups below pass the -1 on or turn it into null.
template <typename T> int indexByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}
} // namespace

// A slot index outside this skin's slots gives null, just like an attachment the slot lacks, so
// the -1 of a failed findSlot can be passed in.
const AttachmentData* SkinData::find(int slot, const std::string& attachment) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
    const auto& map = slots[static_cast<std::size_t>(slot)];
    auto it = map.find(attachment);
    return it == map.end() ? nullptr : &it->second;
}

int SkeletonData::findBone(std::string_view bone) const {
    return indexByName(bones, bone);
}
int SkeletonData::findSlot(std::string_view slot) const {
    return indexByName(slots, slot);
}

int SkeletonData::findEvent(std::string_view event) const {
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i] == event) return static_cast<int>(i);
    return -1;
}

// The pointer goes into the skins vector, so adding a skin to the data afterwards can leave it
// dangling.
const SkinData* SkeletonData::findSkin(std::string_view skin) const {
    int i = indexByName(skins, skin);
    return i < 0 ? nullptr : &skins[static_cast<std::size_t>(i)];
}

const AnimationData* SkeletonData::findAnimation(std::string_view animation) const {
    int i = indexByName(animations, animation);
    return i < 0 ? nullptr : &animations[static_cast<std::size_t>(i)];
}

} // namespace pellora
