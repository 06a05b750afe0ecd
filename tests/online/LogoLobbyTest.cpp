// The logo and the lobby signed in, against a scripted server on loopback: the published version
// gates the start-up or only offers the update, and an unreadable device profile gives way to the
// account's cloud copy with the player told and the unreadable text kept.
#include "OnlineFixture.h"

#include "foundation/UserEntity.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/gameValues.h"
#include "foundation/messagePopup.h"
#include "lobby/LobbyScene.h"
#include "lobby/LogoScene.h"
#include "online/NotificationPopup.h"
#include "platform/Application.h"
#include "platform/ui/Text.h"

namespace pellora::test {
namespace {

// The uid is the one ScriptedServer's fixed sign-in answer hands out, so this is the path the
// signed-in game asks for.
const std::string kRecord = "/v1/records/User/scripted01";

// There is no SetUp() here: each test queues its answers first and then starts the game, because
// the start-up asks for the version and the record while it is being stepped.
class LogoLobby : public GameFixture {
protected:
    // Looked up anew on each call and null once the logo scene is gone, so callers inside a wait
    // test it before use.
    LogoScene* logo() {
        GameObject* o = GameObject::Find("LogoScene");
        return o ? o->GetComponent<LogoScene>() : nullptr;
    }
    void publish(const std::string& version) {
        server.script(
            "GET /v1/records/Profile/version",
            {200, R"({"path":"Profile/version","exists":true,"children":0,"value":")" + version + "\"}"});
    }
    // Two answers are queued for the same request and used in order: the first says only that the
    // record exists, the second carries its value. A third read would fall through to the scripted
    // server's 404.
    void cloudRecordWithCoins(int coins) {
        server.script("GET " + kRecord, {200, R"({"path":"User/scripted01","exists":true,"children":7})"});
        server.script("GET " + kRecord, {200, R"({"path":"User/scripted01","exists":true,"children":7,
            "value":{"_property":{"_currency":[)" +
                                                  std::to_string(coins) + ",1,1]}}}"});
    }
    ScriptedServer server;
};

// The game's own version is Application::version(); the published one is a newer minor or patch.
std::string bumped(int position) {
    std::string own = Application::version();
    // Starts at zero, so a part missing from the version text counts as 0.
    int parts[3] = {};
    std::sscanf(own.c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    parts[position] += 1;
    for (int i = position + 1; i < 3; ++i)
        parts[i] = 0;
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

TEST_F(LogoLobby, ANewerMinorVersionStopsOnTheUpdateNoticeAndNeverOffersTheStart) {
    publish(bumped(1));
    startGame(server.url());
    // Passes through stopped(), the other way startedUp() can end; ConnectComplete() stays false
    // in this test.
    ASSERT_TRUE(startedUp());
    EXPECT_TRUE(startUp()->stopped());
    ASSERT_NE(startUp()->notif(), nullptr);
    EXPECT_TRUE(startUp()->notif()->gameObject().activeSelf());
    EXPECT_EQ(startUp()->notif()->ptype, NotificationPopup::pType::notif);
    EXPECT_EQ(startUp()->notif()->title->text(), "업데이트");
    // Nothing to wait for when something must not happen, so the game is given 300 more frames in
    // which a late load or connection would show.
    frames(300);
    ASSERT_NE(logo(), nullptr);
    EXPECT_FALSE(logo()->loadCompleted());
    EXPECT_FALSE(logo()->ConnectComplete());
    EXPECT_EQ(server.count("GET " + kRecord), 0) << "the start-up goes no further";
}

TEST_F(LogoLobby, ANewerPatchOpensTheLobbyWithTheUpdateNotice) {
    const std::string published = bumped(2);
    publish(published);
    cloudRecordWithCoins(777);
    startGame(server.url());
    ASSERT_TRUE(startedUp());
    ASSERT_TRUE(startUp()->ConnectComplete());
    EXPECT_TRUE(BaseManager::NeedPatch);
    // Being connected is not enough to leave the logo: its loading ends separately, and
    // StartGame() is called only after both.
    ASSERT_TRUE(stepUntil([&] { return logo() && logo()->loadCompleted(); }));
    logo()->StartGame();
    LobbyScene* lobby = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        GameObject* o = GameObject::Find("LobbyScene");
        lobby = o ? o->GetComponent<LobbyScene>() : nullptr;
        // The lobby object can be found before its lists are filled; indexing mGos too early would
        // read past the end.
        return lobby && !lobby->mGos.empty();
    }));
    EXPECT_TRUE(lobby->mGos[toInt(LobbyScene::eGO::updatePanel)]->activeSelf());
    EXPECT_EQ(lobby->mTxts[toInt(LobbyScene::eTmp::upVersion)]->text(),
              published + " 버전이 출시되었습니다.\n업데이트 해도 되고 안해도 되고요.");
    // 777 comes from the scripted record, which shows that the cloud profile reached the lobby and
    // not a default one.
    EXPECT_EQ(lobby->mTxts[toInt(LobbyScene::eTmp::CoinTxt)]->text(), "777");
}

TEST_F(LogoLobby, AnUnreadableDeviceProfileTakesTheCloudCopyAndKeepsTheText) {
    cloudRecordWithCoins(777);
    startGame(server.url());
    const std::string broken = R"({"_property":{"_currency":[52000,)";
    // Must stand between startGame(), which opens the store, and the first stepped frame, after
    // which the start-up may already have read the profile. The text is cut off in the middle of
    // an array, so it cannot be parsed.
    BaseManager::store()->setString(std::string(gameValues::offlineKey), broken);
    ASSERT_TRUE(startedUp());
    ASSERT_TRUE(startUp()->ConnectComplete());
    ASSERT_TRUE(stepUntil([&] { return logo() && logo()->ConnectComplete(); }));
    EXPECT_TRUE(logo()->deviceProfileUnreadable());
    EXPECT_EQ(profile().Coin(), 777);
    // count() compares the complete path, so this covers writes of the whole record and not those
    // of single values below it.
    EXPECT_EQ(server.count("PUT " + kRecord), 0) << "nothing fresh is written to the cloud";
    messagePopup* message = WindowManager::instance()->Win_message;
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->gameObject().activeSelf());
    EXPECT_EQ(message->msg->text(), LogoScene::unreadableCloudNotice);
    KeyValueStore& store = *BaseManager::store();
    // This key holds the name of another key, and the unreadable text lies under that one; hence
    // the two lookups.
    const auto copyKey = store.getString(std::string(UserGameData::unreadableLatestKey));
    ASSERT_TRUE(copyKey);
    EXPECT_EQ(store.getString(*copyKey), broken);

    message->okButton();
    // The load is awaited only after the message has been confirmed with okButton().
    ASSERT_TRUE(stepUntil([&] { return logo()->loadCompleted(); }));
    auto device = store.getString(std::string(gameValues::offlineKey));
    ASSERT_TRUE(device);
    auto entity = UserEntity::loadData(*device);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->property._currency[0], 777) << "the device holds the cloud copy";
    // Checked again because the device profile has been overwritten by now; the kept text must not
    // go with it.
    EXPECT_EQ(store.getString(*copyKey), broken);
}

} // namespace
} // namespace pellora::test
