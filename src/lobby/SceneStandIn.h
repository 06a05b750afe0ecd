// SceneStandIn: the screen a content scene shows until its own objects are built — its name, a
// status line and "tap to go on". A tap (or Space/Enter) changes to the next scene through the
// application controller, exactly as the real scene's own control will.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <string>

namespace pellora {

class Scene;

class SceneStandIn : public Behaviour {
public:
    SceneNum self = SceneNum::LogoScene;
    SceneNum next = SceneNum::LobbyScene;
    void Update() override;

    // Places a camera and the stand-in's texts in `scene`.
    static void build(Scene& scene, SceneNum self, SceneNum next, const std::string& status);

private:
    bool asked_ = false;
};

} // namespace pellora
