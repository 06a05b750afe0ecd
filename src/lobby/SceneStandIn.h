// SceneStandIn: the screen the logo and lobby scenes show until their own objects are built — the
// scene's name, a status line and "tap to go on". A tap (or Space/Enter) changes to the next scene
// through the application controller, exactly as the real scene's own control will.
//
// Standing in for the logo scene it also does the offline half of the start-up, so that a run can
// be played: it loads the tables and catalogs, the options, and the device profile (or makes a
// new one). Standing in for the lobby it applies the status levels before a run starts.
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
    void Start() override;
    void Update() override;

    // Places a camera and the stand-in's texts in `scene`.
    static void build(Scene& scene, SceneNum self, SceneNum next, const std::string& status);

private:
    bool asked_ = false;
};

} // namespace pellora
