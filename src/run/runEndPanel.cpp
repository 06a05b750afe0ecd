// runEndPanel: the totals of the run and the way back to the lobby.
#include "run/runEndPanel.h"

#include "foundation/BaseManager.h"
#include "foundation/SoundManager.h"
#include "foundation/UserGameData.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace pellora {

void runEndPanel::resultInit(float time, int coin, int gem, int ap, int mob, int boss, int arti) {
    gameObject().SetActive(true);
    leaving = false;
    if (!totals) return;
    totals->setText(fmt::format("기  록\n{}\n\n코인 {}\n젬 {}\nap {}\n처치 {}  보스 {}  유물 {}",
                                UserGameData::getLifeTime(time, false), coin, gem, ap, mob, boss, arti));
}

const std::string& runEndPanel::Totals() const {
    static const std::string none;
    return totals ? totals->text() : none;
}

void runEndPanel::goHome() {
    if (leaving) return;
    if (!BaseManager::instance()) {
        Log::warn("runEndPanel: no application controller to change scenes");
        return;
    }
    leaving = true;
    // The lobby plays its own music; a playing track would otherwise carry on.
    if (SoundManager::instance()) SoundManager::instance()->StopBGM();
    BaseManager::instance()->convertScene("GameScene", SceneNum::LobbyScene);
}

void runEndPanel::Update() {
    if (Engine::get().input().GetKeyDown(Key::Return)) goHome();
}

} // namespace pellora
