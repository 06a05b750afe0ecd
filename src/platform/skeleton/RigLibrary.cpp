// RigLibrary: the name-to-rig cache; see RigLibrary.h.
#include "RigLibrary.h"

#include "ReadFaults.h"
#include "Resources.h"
#include "SkeletonJson.h"

#include <unordered_map>

namespace pellora {

namespace {
std::unordered_map<std::string, std::shared_ptr<const SkeletonData>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> rigs;
    return rigs;
}
} // namespace

std::shared_ptr<const SkeletonData> RigLibrary::Load(const std::string& name) {
    auto& rigs = cache();
    if (auto it = rigs.find(name); it != rigs.end()) return it->second;
    SkeletonLoadResult result = readSkeletonFile(Resources::dataDir() + "/rigs/" + name + ".json");
    if (!result) ReadFaults::report(result.error);
    rigs[name] = result.data;
    return result.data;
}

void RigLibrary::clear() {
    cache().clear();
}

} // namespace pellora
