// Fuzz target: the sound recipe reader (parseSoundRecipe). Recipes are only read, not synthesised:
// the synthesiser's cost is bounded by the reader's ranges and is measured by the benchmarks.
#include "platform/audio/SoundRecipe.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)pellora::parseSoundRecipe(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    return 0;
}
