/*
 * Looks for signs of a sound output in the environment and the file system, opening no device; the
 * first sign found settles the answer, and ALSA's card list decides last.
 */
#include "app/SoundOutput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace pellora {

bool soundOutputPresent() {
    namespace fs = std::filesystem;
    // With an error code, exists() answers false on failure instead of throwing.
    std::error_code ec;
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
    if (const char* pulse = std::getenv("PULSE_SERVER"); pulse && *pulse) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const fs::path dir(runtime);
        if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec)) return true;
    }
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos &&
           !first.empty();
}

} // namespace pellora
