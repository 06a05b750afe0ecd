// A run played as a person plays it, from the lobby of the game signed in to a real pellora-server
// on loopback: a thumb on the stick steers the snowman (the bot's thumb), level-ups are taken with
// a number key, Escape pauses and resumes, and the revival offered at the death is answered with
// one of its three buttons (the advertisement, whose overlay stops the game's time; the gems; giving
// up). The game keeps the run's replay in its folder and sends it with the new record; the server
// replays it and ranks the score. The kept file replays in the simulator to the run the game
// showed, headless and in an SDL window alike, and a copy with one step, the seed, the score or the
// profile changed is refused.
#include "OnlineFixture.h"

#include "assembly/RunRecorder.h"
#include "assembly/RunReplay.h"
#include "assembly/runBot.h"
#include "assembly/runSimulator.h"
#include "foundation/UserGameData.h"
#include "lobby/LobbyScene.h"
#include "lobby/LogoScene.h"
#include "online/BackendManager.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "run/GameScene.h"
#include "run/adRebirthPopup.h"
#include "run/stickThumb.h"
#include "run/upgradePopup.h"

#include <cmath>
#include <fstream>
#include <functional>

namespace pellora::test {
namespace {

std::int64_t scoreOf(const RunOutcome& o) {
    return 1000 * static_cast<std::int64_t>(std::nearbyint(o.survivalSeconds)) + o.bossKills;
}

// What the game showed at the run's end.
struct Shown {
    double seconds = 0;
    int level = 0, kills = 0, bossKills = 0, coins = 0, gems = 0;
};

struct Answer {
    const char* name;
    const char* button; // of the revival popup
};

constexpr std::uint64_t kSeed = 2;

class VerifiedRun : public GameFixture, public ::testing::WithParamInterface<Answer> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        RunRecorder::keepIn(replays.string());
        startGame(server.url());
        ASSERT_TRUE(startedUp());
        ASSERT_TRUE(startUp()->ConnectComplete());
    }
    void TearDown() override {
        RunRecorder::keepIn("");
        GameFixture::TearDown();
    }
    GameScene* run() const {
        GameObject* o = GameObject::Find("GameScene");
        return o ? o->GetComponent<GameScene>() : nullptr;
    }
    void press(Key key) {
        engine_->input().keyDown(key);
        engine_->step();
        engine_->input().keyUp(key);
        engine_->step();
    }
    static GameObject* below(const Transform& from, std::string_view name) {
        for (Transform* child : from.children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
            if (GameObject* found = below(*child, name)) return found;
        }
        return nullptr;
    }
    // Taps the object `name` of the revival popup (or, without a run, a loaded root).
    bool tap(std::string_view name) {
        GameScene* gs = run();
        GameObject* o = gs && gs->rebirthPopup ? below(gs->rebirthPopup->transform(), name) : nullptr;
        if (!o) o = GameObject::Find(name);
        if (!o || !o->activeInHierarchy()) return false;
        const Vector2 at = rectOf(*o).screenRect().center();
        engine_->input().touchDown(0, at);
        engine_->step();
        engine_->input().touchUp(0, at);
        engine_->step();
        return true;
    }
    // Plays until `done` or the run's end, the bot's thumb on the stick, taking each level-up's first
    // offer with its key.
    bool playUntil(const std::function<bool()>& done, int maxSteps = 60 * 60 * 20) {
        // The careful player, whose runs end within minutes (the good player's may outlast the limit).
        const runBot bot = runBot::of(botSkill::careful);
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            GameScene* gs = run();
            if (!gs || gs->GameOver()) return false;
            if (gs->upgrade && gs->upgrade->gameObject().activeSelf() && !gs->upgrade->Offered().empty()) {
                ++picks;
                press(Key::Num1);
                continue;
            }
            if (gs->stick && !gs->Pause()) stickThumb(*gs->stick).setDirection(bot.steer(*gs));
            engine_->step();
        }
        return done();
    }
    bool revivalOffered() const {
        GameScene* gs = run();
        return gs && gs->rebirthPopup && gs->rebirthPopup->gameObject().activeSelf();
    }

    // A production server: the unchecked score route answers 426, so only the replay can record.
    ServerProcess server{freshFolder("server"), [] {
                             auto settings = testServerSettings();
                             settings["unchecked_scores"] = false;
                             return settings;
                         }()};
    fs::path replays = folder_ / "replays";
    int picks = 0;
};

TEST_P(VerifiedRun, ARunPlayedFromTheLobbyIsKeptReplaysToWhatTheGameShowedAndItsRecordIsVerified) {
    // ---- The run, as a person plays it ------------------------------------------------------------
    ASSERT_TRUE(stepUntil([] {
        GameObject* o = GameObject::Find("LogoScene");
        LogoScene* logo = o ? o->GetComponent<LogoScene>() : nullptr;
        return logo && logo->loadCompleted();
    }));
    GameObject::Find("LogoScene")->GetComponent<LogoScene>()->StartGame();
    ASSERT_TRUE(stepUntil([] { return GameObject::Find("LobbyScene") != nullptr; }));
    frames(30);
    // The game draws each kept run's seed from its generator, which the menus' frames (as many as
    // the start-up's network waits take) have moved on by then: the test names its run's seed, one
    // whose run lives past the revival's two minutes.
    RunRecorder::nextRun(kSeed, nullptr);
    GameObject::Find("LobbyScene")->GetComponent<LobbyScene>()->PlayGame();
    ASSERT_TRUE(stepUntil([&] { return run() && run()->StagePlay(); }));

    ASSERT_TRUE(playUntil([&] { return picks > 0; })) << "a level-up within twenty minutes";
    press(Key::Escape);
    ASSERT_TRUE(run()->Pause());
    frames(30);
    press(Key::Escape); // the menu's resume: a countdown, then the run goes on
    ASSERT_TRUE(stepUntil([&] { return !run()->Pause(); }));
    // A step of the walk that follows, for the changed copy below.
    const std::size_t walking = run()->runInput().words().size();

    ASSERT_TRUE(playUntil([&] { return revivalOffered(); })) << "the offer comes after two minutes";
    const std::string button = GetParam().button;
    if (button == "gemButton") {
        ASSERT_GE(profile().Gem(), adRebirthPopup::gemPrice);
    }
    ASSERT_TRUE(tap(button));
    if (button == "adButton") {
        EXPECT_EQ(Time::timeScale(), 0.0f) << "the advertisement stops the game's time";
        ASSERT_TRUE(stepUntil([&] { return !revivalOffered(); }));
        frames(60); // the viewer looks at the paid overlay a while before closing it
        ASSERT_TRUE(tap("adClose"));
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    if (button != "cancelButton") {
        frames(2);
        ASSERT_FALSE(run()->GameOver()) << "revived";
        playUntil([] { return false; });
    }
    ASSERT_TRUE(run()->GameOver());
    const GameScene& gs = *run();
    const Shown shown{std::floor(gs.RecordTime() * 1000 + 0.5) / 1000,
                      gs.Lvl(),
                      gs.MobKill(),
                      gs.BossKill(),
                      static_cast<int>(gs.CoinCount()),
                      gs.GemCount()};

    // ---- The kept replay and the verified record ---------------------------------------------------
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(replays))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].filename().string().starts_with("replay-")) << kept[0];
    ReplayError error = ReplayError::none;
    const auto replay = RunReplay::load(kept[0].string(), error);
    ASSERT_TRUE(replay) << replayErrorCode(error);
    EXPECT_NEAR(replay->outcome.survivalSeconds, shown.seconds, 0.001);
    const std::int64_t score = scoreOf(replay->outcome);

    const std::string board = "/v1/leaderboards/" + BackendManager::instance()->getRANK_CODE();
    const std::string token = accountToken(server.url());
    nlohmann::json me;
    ASSERT_TRUE(stepUntil([&] {
        me = request(server.url(), "GET", board + "/me", "", token).body;
        return me.value("ranking", -1) == 1;
    })) << me.dump();
    EXPECT_EQ(me["score"], score);
    stopGame();

    // ---- The simulator replays it to the run the game showed, headless and in a window --------------
    RunOutcome outcome;
    const SimSummary headless = runSimulator{}.replay(*replay, outcome);
    EXPECT_EQ(outcome, replay->outcome);
    EXPECT_EQ(headless.cause, "death");
    EXPECT_EQ(headless.survivalSeconds, shown.seconds);
    EXPECT_EQ(headless.level, shown.level);
    EXPECT_EQ(headless.kills, shown.kills);
    EXPECT_EQ(headless.bossKills, shown.bossKills);
    EXPECT_EQ(headless.coins, shown.coins);
    EXPECT_EQ(headless.gems, shown.gems);
    // A window paces its frames to the display, so it shows the first five seconds, which must come
    // to what the same steps come to headless.
    const auto firstSeconds = [&replay](std::function<std::unique_ptr<Backend>()> backend) {
        runSimulator sim;
        sim.makeBackend = std::move(backend);
        int steps = 0;
        sim.afterStep = [&steps] { return ++steps < 5 * 60; };
        RunOutcome reached;
        sim.replay(*replay, reached);
        return reached;
    };
    if (auto window = makeSdlBackend(WindowOptions{})) {
        const RunOutcome drawn = firstSeconds([&window] { return std::move(window); });
        EXPECT_EQ(drawn, firstSeconds([] { return makeHeadlessBackend(); }));
    }

    // ---- A changed copy is refused ------------------------------------------------------------------
    struct Change {
        const char* name;
        std::function<void(RunReplay&, std::int64_t&, std::size_t walking)> apply;
        const char* code;
    };
    const Change changes[] = {
        {"one stick step",
         [](RunReplay& r, std::int64_t&, std::size_t walking) {
             std::uint16_t& w = r.steps.at(walking);
             ASSERT_TRUE(ReplayInput::isStick(w));
             w = ReplayInput::stick(-ReplayInput::direction(w) + Vector2{0.5f, 0});
         },
         "replay_mismatch"},
        {"the seed", [](RunReplay& r, std::int64_t&, std::size_t) { r.seed += 1; }, "replay_mismatch"},
        {"the score", [](RunReplay&, std::int64_t& s, std::size_t) { s += 1000; }, "replay_score"},
        {"the profile",
         [](RunReplay& r, std::int64_t&, std::size_t) {
             const std::string from = "\"_statusLevel\":[0,0";
             const auto at = r.profile.find(from);
             ASSERT_NE(at, std::string::npos) << r.profile;
             r.profile.replace(at, from.size(), "\"_statusLevel\":[4,4");
         },
         "replay_mismatch"},
    };
    const std::string other =
        request(server.url(), "POST", "/v1/auth/signin",
                R"({"device_id":"verified-run-forger","device_secret":"verified-run-forger-secret"})")
            .body.value("token", "");
    ASSERT_FALSE(other.empty());
    for (const Change& c : changes) {
        RunReplay changed = *replay;
        std::int64_t claimed = score;
        c.apply(changed, claimed, walking);
        const Call answer = request(server.url(), "POST", board + "/replays",
                                    nlohmann::json{{"score", claimed},
                                                   {"build", replayBuildId()},
                                                   {"replay", BackendManager::base64(changed.encode())},
                                                   {"data", nullptr}}
                                        .dump(),
                                    other);
        EXPECT_EQ(answer.status, 422) << c.name << ": " << answer.body.dump();
        const std::string code = answer.body.contains("error") ? answer.body["error"].value("code", "") : "";
        EXPECT_EQ(code, c.code) << c.name;
    }
    EXPECT_EQ(request(server.url(), "GET", board + "/me", "", other).body.value("ranking", 0), -1);
}

INSTANTIATE_TEST_SUITE_P(Revival, VerifiedRun,
                         ::testing::Values(Answer{"advertisement", "adButton"}, Answer{"gems", "gemButton"},
                                           Answer{"given_up", "cancelButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pellora::test
