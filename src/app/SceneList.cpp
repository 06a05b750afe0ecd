/*
 * Registers the window templates, then gives the scene manager a builder for the base, logo, lobby
 * and game scenes, each keyed by its enum value and named after it. Main calls this once the
 * engine exists and before it loads scene 0, which has to be registered by then.
 */
#include "app/SceneList.h"

#include "assembly/GameSceneTemplate.h"
#include "foundation/BaseManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/SoundManager.h"
#include "foundation/WindowManager.h"
#include "foundation/touchManager.h"
#include "lobby/LobbyScene.h"
#include "lobby/LogoScene.h"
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
        // The three components share one object, so they are created and destroyed together.
        GameObject* base = GameObject::Create("BaseManager");
        base->AddComponent<BaseManager>();
        base->AddComponent<SoundManager>();
        base->AddComponent<touchManager>();
    });
    scenes.registerScene(toInt(SceneNum::LogoScene), nameOf(SceneNum::LogoScene), LogoScene::build);
    scenes.registerScene(toInt(SceneNum::LobbyScene), nameOf(SceneNum::LobbyScene), LobbyScene::build);
    scenes.registerScene(toInt(SceneNum::GameScene), nameOf(SceneNum::GameScene), buildGameScene);
}

} // namespace pellora
