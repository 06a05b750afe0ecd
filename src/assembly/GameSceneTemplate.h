// The game scene's template: every object of a run, wired as the scene controller expects.
#pragma once

namespace pellora {

class Scene;

// Places the run's objects in `scene` (build index 3, "GameScene").
void buildGameScene(Scene& scene);

} // namespace pellora
