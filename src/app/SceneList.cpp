#include "app/SceneList.h"

#include "assembly/GameSceneTemplate.h"
#include "foundation/BaseManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/SoundManager.h"
#include "foundation/WindowManager.h"
#include "foundation/touchManager.h"
#include "lobby/SceneStandIn.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"

namespace pellora {

namespace {
std::string nameOf(SceneNum s) {
    return std::string(EnumHelper::EnumToString(s));
}
} // namespace

void registerGameScenes(SceneManager& scenes) {
    registerWindowTemplates();
    scenes.registerScene(toInt(SceneNum::BaseScene), nameOf(SceneNum::BaseScene), [](Scene&) {
        GameObject* base = GameObject::Create("BaseManager");
        base->AddComponent<BaseManager>();
        base->AddComponent<SoundManager>();
        base->AddComponent<touchManager>();
    });
    scenes.registerScene(toInt(SceneNum::LogoScene), nameOf(SceneNum::LogoScene), [](Scene& s) {
        SceneStandIn::build(s, SceneNum::LogoScene, SceneNum::LobbyScene, "눈내리는 중..");
    });
    scenes.registerScene(toInt(SceneNum::LobbyScene), nameOf(SceneNum::LobbyScene), [](Scene& s) {
        SceneStandIn::build(s, SceneNum::LobbyScene, SceneNum::GameScene, "로비");
    });
    scenes.registerScene(toInt(SceneNum::GameScene), nameOf(SceneNum::GameScene), buildGameScene);
}

} // namespace pellora
