// Application: the running program — its version, the folder of the player's saved files,
// opening an address in the system browser, and quitting.
#pragma once

#include <string>

namespace pellora {

class Application {
public:
    // Three dot-separated integers, from the build ("0.1.0").
    static const char* version();
    // Folder for the device store and the log; created on first use.
    static const std::string& persistentDataPath();
    static void setPersistentDataPath(const std::string& path);
    static bool OpenURL(const std::string& url);
    static void Quit();
};

} // namespace pellora
