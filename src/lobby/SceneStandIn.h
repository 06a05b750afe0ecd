// SceneStandIn: the screen the logo and lobby scenes show until their own objects are built — the
// scene's name, a status line and "tap to go on". A tap (or Space/Enter) changes to the next scene
// through the application controller, exactly as the real scene's own control will.
//
// Standing in for the logo scene it also does the start-up, so that a run can be played: it loads
// the tables and catalogs and the options, makes a default profile and hands over to the online
// start-up (OnlineStartUp), which signs in and loads or writes the cloud profile, or takes the
// device profile offline; a tap goes on only once that start-up is complete. Standing in for the
// lobby it applies the status levels before a run starts.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <string>

namespace pellora {

class OnlineStartUp;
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
    // Shows the first damaged file in the message window, whose button quits; start-up goes no further.
    void stopOnDamagedFiles();
    bool asked_ = false;
    OnlineStartUp* startUp_ = nullptr;
};

} // namespace pellora
