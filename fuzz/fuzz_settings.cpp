// Fuzz target: the settings file (Settings::parse).
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The string is built with its size, so zero bytes inside the input reach the parser.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)pellora::Settings::parse(std::string(reinterpret_cast<const char*>(data), size), error);
    // Rejected text also ends here as a normal run.
    return 0;
}
