// Fuzz target: the skeleton rig reader (parseSkeletonJson).
#include "platform/skeleton/SkeletonJson.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)pellora::parseSkeletonJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    return 0;
}
