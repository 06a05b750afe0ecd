// Fixture of the lobby panel tests: a headless engine with the shipped tables, catalogs and shared
// windows, a fresh profile, and a canvas to build a page on.
#pragma once

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/messagePopup.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace pellora::test {

class LobbyPanel : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(makeHeadlessBackend(0, 0), EngineOptions{1.0 / 60});
        Resources::clear();
        Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
        registerWindowTemplates();
        engine->scenes().registerScene(0, "Lobby", nullptr);
        engine->scenes().LoadScene(0);
        engine->step();
        ASSERT_TRUE(DataManager::LoadTableData());
        DataManager::loadCatalogs();
        BaseManager::userGameData = std::make_unique<UserGameData>();
        WindowManager::instance()->LoadWin();
        canvas = CreateUiObject("canvas", nullptr);
        canvas->AddComponent<Canvas>();
        rectOf(*canvas).stretch();
    }
    void TearDown() override {
        engine.reset();
        BaseManager::userGameData.reset();
        DataManager::clear();
        Resources::clear();
    }
    UserGameData& profile() { return *BaseManager::userGameData; }
    // The text of the message window, or "" while it is hidden.
    std::string message() const {
        messagePopup* m = WindowManager::instance()->Win_message;
        return m && m->gameObject().activeSelf() ? m->msg->text() : "";
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }

    std::unique_ptr<Engine> engine;
    GameObject* canvas = nullptr;
};

} // namespace pellora::test
