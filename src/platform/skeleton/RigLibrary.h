// RigLibrary: the rigs of data/rigs, loaded once by name ("sample" reads data/rigs/sample.json)
// and shared by every SkeletonAnimation that shows them.
//
// Process-wide cache on the main loop. A rig that fails to load is logged once with the reader's
// message and answered as nullptr from then on, so a broken file cannot flood the log per spawn.
#pragma once

#include "SkeletonData.h"

#include <memory>
#include <string>

namespace pellora {

class RigLibrary {
public:
    static std::shared_ptr<const SkeletonData> Load(const std::string& name);
    // Loads every rig of data/rigs (start-up does this, so a damaged rig is reported before play);
    // false when one failed.
    static bool LoadAll();
    // Forgets every rig (tests start clean with this).
    static void clear();
};

} // namespace pellora
