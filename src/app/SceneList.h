// The game's scenes by build index: the base scene with the application controller, then the
// logo, lobby and game scenes.
#pragma once

namespace pellora {

class SceneManager;

void registerGameScenes(SceneManager& scenes);

} // namespace pellora
