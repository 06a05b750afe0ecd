// RigLibrary: the name-to-rig cache; see RigLibrary.h.
#include "RigLibrary.h"

#include "ReadFaults.h"
#include "Resources.h"
#include "SkeletonJson.h"

#include <filesystem>
#include <unordered_map>

namespace pellora {

namespace {
// A null value is an answer too: that rig was tried and failed.
std::unordered_map<std::string, std::shared_ptr<const SkeletonData>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> rigs;
    return rigs;
}
} // namespace

// Success and failure are both stored under the name, so a failed rig is read again only after
// clear().
std::shared_ptr<const SkeletonData> RigLibrary::Load(const std::string& name) {
    auto& rigs = cache();
    if (auto it = rigs.find(name); it != rigs.end()) return it->second;
    SkeletonLoadResult result = readSkeletonFile(Resources::dataDir() + "/rigs/" + name + ".json");
    if (!result) ReadFaults::report(result.error);
    rigs[name] = result.data;
    return result.data;
}

bool RigLibrary::LoadAll() {
    namespace fs = std::filesystem;
    // Takes the error of opening the folder in place of an exception; a missing folder gives an
    // empty loop and true.
    std::error_code ec;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(fs::path(Resources::dataDir()) / "rigs", ec))
        if (entry.path().extension() == ".json" && !Load(entry.path().stem().string())) ok = false;
    return ok;
}

// Drops only the cache's references; a Skeleton still holding its rig keeps the data alive.
void RigLibrary::clear() {
    cache().clear();
}

} // namespace pellora
