// SkeletonData: the immutable description of a rig, read from data/rigs/<name>.json (the format is
// documented in docs/rigs.md): bones, slots in draw order, skins of sprite attachments, named
// events and named animations.
//
// Shared by every instance of the rig (std::shared_ptr<const SkeletonData>); Skeleton and
// AnimationState only point into it. Indices (bone, slot, event) are positions in these vectors and
// are checked when the file is read, so the runtime never looks a name up per frame.
//
// Rig space is y up, rotations are degrees counter-clockwise and lengths are rig units (the SVG
// pixels the art is drawn in); `scale` turns rig units into world units (0.01 by default, the same
// 100 per unit as a SpriteRenderer).
#pragma once

#include "../Math.h"
#include "../Sprite.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pellora {

struct BoneData {
    std::string name;
    int parent = -1; // index of the parent bone, always lower than this bone's; -1 for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment; // shown in the setup pose; empty for none
    Color color = Color::white();
};

// A sprite placed in its bone's space.
struct AttachmentData {
    std::string name;
    Sprite sprite;
    float x = 0, y = 0, rotation = 0;
    float width = 0, height = 0; // rig units (the sprite's natural size unless given)
    Vector2 pivot{0.5f, 0.5f};   // the point placed at (x, y), as a share of the size, (0,0) bottom left
};

// A skin maps each slot to the attachments it can show, by attachment name.
struct SkinData {
    std::string name;
    std::vector<std::unordered_map<std::string, AttachmentData>> slots; // indexed by slot
    const AttachmentData* find(int slot, const std::string& attachment) const;
};

enum class CurveType { linear, stepped };

template <typename T> struct TimelineKey {
    float time = 0;
    T value{};
    CurveType curve = CurveType::linear; // how the value moves to the next key
};

// Bone keys are relative to the setup pose: rotation and translation are added, scale multiplies.
struct BoneTimeline {
    int bone = 0;
    std::vector<TimelineKey<float>> rotate;
    std::vector<TimelineKey<Vector2>> translate;
    std::vector<TimelineKey<Vector2>> scale;
};

// Slot keys replace the setup values: the attachment (empty for none, always stepped) and colour.
struct SlotTimeline {
    int slot = 0;
    std::vector<TimelineKey<std::string>> attachment;
    std::vector<TimelineKey<Color>> color;
};

struct EventKey {
    float time = 0;
    int event = 0; // index into SkeletonData::events
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events; // sorted by time
};

struct SkeletonData {
    std::string name;
    float scale = 0.01f;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots; // draw order, back to front
    std::vector<SkinData> skins; // "default" first when present
    std::vector<std::string> events;
    std::vector<AnimationData> animations;

    int findBone(std::string_view bone) const;
    int findSlot(std::string_view slot) const;
    int findEvent(std::string_view event) const;
    const SkinData* findSkin(std::string_view skin) const;
    const AnimationData* findAnimation(std::string_view animation) const;
};

} // namespace pellora
