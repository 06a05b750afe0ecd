// hudPauseButton: opens the pause panel while the run plays.
#include "run/hudPauseButton.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "run/GameScene.h"

namespace pellora {

void hudPauseButton::Update() {
    if (!gs || gs->Pause() || !gs->StagePlay()) return;
    const Input& in = Engine::get().input();
    bool pressed = in.GetKeyDown(Key::Escape);
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began && area.contains(t.position)) pressed = true;
    if (pressed) gs->openPause();
}

} // namespace pellora
