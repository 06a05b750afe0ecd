// Resources: object templates and sprites found by resource path.
//
// A template is a factory function registered under a path such as "prefabs/enemy/mop/mob_fire" or
// "Windows/win_message"; Instantiate builds a new object from it (in the active scene, or under a
// parent). A missing template answers nullptr, as the game expects, and logs a warning.
// Sprite folders ("sprite/skills") are folders of SVG files under data/art; a folder's sprites come
// back sorted by file name, and each sprite file is read once and then shared.
#pragma once

#include "Sprite.h"

#include <functional>
#include <string>
#include <vector>

namespace pellora {

class GameObject;

class Resources {
public:
    using Factory = std::function<GameObject*(GameObject* parent)>;

    // Folder that holds art/, rigs/, tables/ and audio/. Set once at start.
    static void setDataDir(const std::string& dir);
    static const std::string& dataDir();

    static void registerTemplate(const std::string& path, Factory factory);
    static bool hasTemplate(const std::string& path);
    // Every registered template's path, in order.
    static std::vector<std::string> templatePaths();
    // Builds the template at `path`; nullptr when there is none.
    static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);

    // The sprite at "folder/name" (data/art/folder/name.svg), or an empty sprite when missing.
    static Sprite LoadSprite(const std::string& path);
    // All sprites of a folder, sorted by name; empty when the folder is missing.
    static std::vector<Sprite> LoadAllSprites(const std::string& folder);

    // Drops every registered template and cached sprite (tests start clean with this).
    static void clear();
};

} // namespace pellora
