/*
 * Answers from process-wide state: the data path is held in a function static, while opening an
 * address and quitting are passed to the current engine and do nothing without one.
 */
#include "Application.h"

#include "Backend.h"
#include "Engine.h"
#include "Log.h"
#include "Version.h"

#include <cstdlib>
#include <filesystem>

namespace pellora {

namespace {
std::string& dataPath() {
    static std::string path;
    return path;
}
} // namespace

const char* Application::version() {
    return PELLORA_VERSION;
}

const std::string& Application::persistentDataPath() {
    std::string& path = dataPath();
    // The first call settles the path unless setPersistentDataPath gave one. An empty variable
    // counts as unset: without XDG_DATA_HOME, a HOME of /home/u gives
    // /home/u/.local/share/pellora.
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::filesystem::path base = xdg && *xdg     ? std::filesystem::path(xdg)
                                     : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                     : std::filesystem::temp_directory_path();
        path = (base / "pellora").string();
    }
    // The error code keeps a failed creation from throwing; the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

void Application::setPersistentDataPath(const std::string& path) {
    dataPath() = path;
}

bool Application::OpenURL(const std::string& url) {
    Engine* engine = Engine::current();
    if (!engine || url.empty()) return false;
    Log::info("opening {}", url);
    return engine->backend().openURL(url);
}

void Application::Quit() {
    if (Engine* engine = Engine::current()) engine->quit();
}

} // namespace pellora
