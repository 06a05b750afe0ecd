/*
 * Runs the application's start-up and its scene changes, and keeps the options in the device
 * store. Start resets the options, sets up the play-time component and starts the routine that
 * loads the logo scene; later changes go through convertScene, whose routine unloads, loads and
 * activates in that order between two callbacks. The store sits in a file-local slot filled by
 * setStore or on first use, and saveOption and loadOption both reach it through store(), coping
 * with there being none.
 */
#include "foundation/BaseManager.h"

#include "foundation/EnumHelper.h"
#include "foundation/PlayTimeManager.h"
#include "foundation/UserGameData.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <filesystem>

namespace pellora {

namespace {
std::unique_ptr<KeyValueStore>& storeSlot() {
    static std::unique_ptr<KeyValueStore> slot;
    return slot;
}
} // namespace

KeyValueStore* BaseManager::store() {
    auto& slot = storeSlot();
    // An open that yields nothing leaves the slot empty, so the next call tries again.
    if (!slot) {
        std::string path = (std::filesystem::path(Application::persistentDataPath()) / "store.db").string();
        slot = KeyValueStore::openOrSetAside(path, storeSetAside);
    }
    return slot.get();
}

void BaseManager::setStore(std::unique_ptr<KeyValueStore> store) {
    // Destroys any store held before, so pointers from earlier store() calls die with it.
    storeSlot() = std::move(store);
}

BaseManager::~BaseManager() {
    ServiceSlot<BaseManager>::release(this);
}

void BaseManager::OnDestroy() {
    ServiceSlot<BaseManager>::release(this);
}

void BaseManager::Start() {
    main = Camera::main();
    Log::info("베이스 스타트");
    ServiceSlot<BaseManager>::bind(this);
    option = Option{};
    PlayTimeMng = gameObject().AddComponent<PlayTimeManager>();
    PlayTimeMng->Init();
    StartCoroutine(launch());
}

Routine BaseManager::launch() {
    auto op = Engine::get().scenes().LoadSceneAsync(EnumHelper::EnumToString(SceneNum::LogoScene));
    if (!op) co_return;
    // The base scene stays the active one; the logo scene builds its own objects.
    while (!op->isDone)
        co_await WaitForSeconds{0.3f};
}

void BaseManager::convertScene(const std::string& close, SceneNum open) {
    StartCoroutine(convert(close, open));
}

// Takes `close` by value because the routine outlives the string its caller passed by reference.
Routine BaseManager::convert(std::string close, SceneNum open) {
    converting_ = true;
    if (SceneLoadStart) SceneLoadStart();
    co_await WaitForSeconds{0.2f};
    auto& scenes = Engine::get().scenes();
    if (!close.empty()) {
        if (auto unload = scenes.UnloadSceneAsync(close)) {
            while (!unload->isDone)
                co_await NextFrame{};
        }
    }
    if (auto load = scenes.LoadSceneAsync(toInt(open))) {
        while (!load->isDone)
            co_await NextFrame{};
    }
    // The new content scene is second in the list, after the base scene.
    if (Scene* content = scenes.GetSceneAt(1)) scenes.SetActiveScene(content);
    // Runs while converting() is still true; the flag drops 0.2 seconds later.
    if (SceneLoadComplete) SceneLoadComplete();
    co_await WaitForSeconds{0.2f};
    converting_ = false;
}

void BaseManager::saveOption() {
    KeyValueStore* kv = store();
    if (!kv) {
        Log::error("options not saved: no device store");
        return;
    }
    kv->setString(std::string(Option::storeKey), option.saveData());
}

void BaseManager::loadOption() {
    KeyValueStore* kv = store();
    if (!kv) return;
    auto text = kv->getString(std::string(Option::storeKey));
    // With no store or no saved text the current options stay as they are.
    if (!text) return;
    if (auto loaded = Option::loadData(*text))
        option = *loaded;
    else
        Log::warn("stored options unreadable; keeping the defaults");
}

} // namespace pellora
