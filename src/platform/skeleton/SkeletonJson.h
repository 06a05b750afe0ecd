// SkeletonJson: reads a rig file (data/rigs/<name>.json, format in docs/rigs.md) into SkeletonData.
//
// Reading is strict, because rigs are written by hand: an unknown field, a bone whose parent is
// not declared before it, a slot, skin, timeline or event naming something that does not exist, a
// missing sprite, or keys out of time order all fail with one message that names the file and the
// place ("rigs/owl.json: animations.walk.bones.wing: no bone \"wing\""). Failures are values; the
// game logs them and goes on without the rig.
#pragma once

#include "SkeletonData.h"

#include <memory>
#include <string>

namespace pellora {

struct SkeletonLoadResult {
    std::shared_ptr<const SkeletonData> data; // null on failure
    std::string error;                        // empty on success
    explicit operator bool() const { return data != nullptr; }
};

// Parses rig JSON text; `source` names it in messages and gives the default rig name.
// Sprites are loaded through Resources (data/art/<path>.svg).
SkeletonLoadResult parseSkeletonJson(const std::string& text, const std::string& source);
// Reads and parses a rig file.
SkeletonLoadResult readSkeletonFile(const std::string& file);

} // namespace pellora
