// Fuzz target: the profile JSON of the device store and the cloud (UserEntity::loadData). Any text
// must give a profile or an error, never a crash or an exception; a profile read back must write.
#include "foundation/UserEntity.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto profile =
        pellora::UserEntity::loadData(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (profile) (void)profile->saveData();
    return 0;
}
