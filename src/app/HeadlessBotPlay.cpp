// HeadlessBotPlay: the screens of a session in the order a player meets them.
#include "app/HeadlessBotPlay.h"

#include "assembly/runBot.h"
#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/messagePopup.h"
#include "lobby/LobbyScene.h"
#include "lobby/nickChangePopup.h"
#include "lobby/postBoxScript.h"
#include "lobby/postComp.h"
#include "online/AuthManager.h"
#include "online/BackendManager.h"
#include "online/OnlineStartUp.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "run/GameScene.h"
#include "run/adRebirthPopup.h"
#include "run/resultPopup.h"
#include "run/stickThumb.h"
#include "run/upBtn_instance.h"
#include "run/upgradePopup.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <thread>

namespace pellora {

namespace {

// The finger the session taps with (the stick's thumb is stickThumb::fingerId).
constexpr int tapFinger = 0;
// Game frames a screen may take to lead on (logo animations, scene loads, count-ups): 2 minutes.
constexpr long screenFrames = 60L * 120;
// Game frames a player looks at the result before tapping on: a second and a half.
constexpr int readingFrames = 90;
// A run longer than 3 hours of game time is taken as stuck.
constexpr long runFrames = 60L * 60 * 60 * 3;
// The name a new profile's snowman gets.
constexpr const char* botNickname = "눈사람봇";

// Forwards to the headless backend, but hands the engine its renderer only for the frames asked
// for: a frame without a renderer is not drawn.
class DrawnOnRequest : public Backend {
public:
    explicit DrawnOnRequest(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
    bool pollEvents(Input& input) override { return inner_->pollEvents(input); }
    Renderer* renderer() override { return drawNext_ ? inner_->renderer() : nullptr; }
    void present() override { inner_->present(); }
    double clock() override { return inner_->clock(); }
    bool openURL(const std::string& url) override { return inner_->openURL(url); }
    bool headless() const override { return true; }

    void drawNext(bool on) { drawNext_ = on; }
    Renderer* offscreen() { return inner_->renderer(); }

private:
    std::unique_ptr<Backend> inner_;
    bool drawNext_ = false;
};

bool shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}

// The message window while it shows, or nullptr.
messagePopup* shownMessage() {
    WindowManager* windows = WindowManager::instance();
    messagePopup* m = windows ? windows->Win_message : nullptr;
    return m && shown(&m->gameObject()) ? m : nullptr;
}

int usedEntries(const postComp& post) {
    int n = 0;
    for (const postBoxScript* b : post.boxies)
        n += b->IsUsed();
    return n;
}

} // namespace

std::unique_ptr<Backend> HeadlessBotPlay::makeBackend(int width, int height) {
    return std::make_unique<DrawnOnRequest>(makeHeadlessBackend(width, height));
}

HeadlessBotPlay::HeadlessBotPlay(Engine& engine, int runs, std::string screenshot)
    : engine_(engine), runs_(runs), screenshot_(std::move(screenshot)) {
    const Settings& s = Settings::current();
    // Long enough for a call that times out twice over (a sign-in refresh ahead of it).
    serverWait_ = 2.0 * (s.connectTimeoutMs + s.requestTimeoutMs) / 1000.0 + 5;
}

// ---- Frames and touches --------------------------------------------------------------------------

void HeadlessBotPlay::step(bool idle) {
    if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine_.step();
}

bool HeadlessBotPlay::stepUntil(const std::function<bool()>& done, long frames, double seconds, bool idle) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (long i = 0; !done(); ++i) {
        if (i >= frames || std::chrono::steady_clock::now() > until) return false;
        step(idle);
    }
    return true;
}

bool HeadlessBotPlay::awaitServer(const std::function<bool()>& done, double calls) {
    return stepUntil(done, std::numeric_limits<long>::max(), serverWait_ * calls, true);
}

void HeadlessBotPlay::tap(Vector2 at) {
    engine_.input().touchDown(tapFinger, at);
    step();
    engine_.input().touchUp(tapFinger, at);
    step();
}

void HeadlessBotPlay::tap(GameObject& object) {
    tap(rectOf(object).screenRect().center());
}

bool HeadlessBotPlay::acknowledgeMessage() {
    if (!shownMessage()) return false;
    if (GameObject* ok = GameObject::Find("okButton")) tap(*ok);
    return true;
}

bool HeadlessBotPlay::fail(const std::string& where) {
    failure_ = where;
    return false;
}

GameScene* HeadlessBotPlay::runningScene() const {
    GameObject* holder = GameObject::Find("GameScene");
    return holder ? holder->GetComponent<GameScene>() : nullptr;
}

bool HeadlessBotPlay::inScene(const char* name) const {
    BaseManager* base = BaseManager::instance();
    return engine_.scenes().GetSceneByName(name) && base && !base->converting();
}

// ---- The session ---------------------------------------------------------------------------------

int HeadlessBotPlay::play() {
    bool going = reachLobby();
    for (int run = 1; going && run <= runs_; ++run) {
        going = claimMail() && startRun();
        GameScene* scene = going ? runningScene() : nullptr;
        if (going && !scene) going = fail("the game scene has no GameScene");
        if (!going) break;
        const UserGameData& profile = *BaseManager::userGameData;
        const int coinsBefore = profile.Coin(), gemsBefore = profile.Gem(), apBefore = profile.Ap();
        going = playRun(*scene);
        if (!going) break;
        // In whole seconds as the records and the leaderboard score keep them (nearest, halves to even).
        const int seconds = static_cast<int>(std::nearbyint(scene->RecordTime()));
        const nlohmann::json line = {{"run", run},
                                     {"seconds", seconds},
                                     {"level", scene->Lvl()},
                                     {"kills", scene->MobKill()},
                                     {"boss_kills", scene->BossKill()},
                                     {"score", BackendManager::rankScore(scene->BossKill(), seconds)}};
        going = leaveResult(*scene, run == runs_);
        if (!going) break;
        nlohmann::json banked = line;
        banked["coins_banked"] = profile.Coin() - coinsBefore;
        banked["gems_banked"] = profile.Gem() - gemsBefore;
        banked["ap_banked"] = profile.Ap() - apBefore;
        std::printf("%s\n", banked.dump().c_str());
        std::fflush(stdout);
    }
    if (!going) {
        std::fprintf(stderr, "pellora: bot stopped: %s\n", failure_.c_str());
        return stuck;
    }
    return finish();
}

bool HeadlessBotPlay::reachLobby() {
    // The logo: its press-to-start control shows once the start-up has settled. A notice that
    // stops the start-up (a required update) ends the session; a message is acknowledged.
    auto ready = [this] {
        if (acknowledgeMessage()) return false;
        GameObject* logo = GameObject::Find("LogoScene");
        OnlineStartUp* startUp = logo ? logo->GetComponent<OnlineStartUp>() : nullptr;
        if (startUp && startUp->stopped()) return true;
        return shown(GameObject::Find("pressButton"));
    };
    if (!awaitServer(ready, 4)) return fail("the logo never offered the start");
    if (!shown(GameObject::Find("pressButton")))
        return fail("the start-up stopped behind a notice (a required update, or no server)");
    tap(*GameObject::Find("pressButton"));
    if (!stepUntil([this] { return inScene("LobbyScene") && GameObject::Find("startBtn"); }, screenFrames,
                   60))
        return fail("the logo's start did not open the lobby");

    // A new profile names its snowman first: typed into the popup and confirmed; the change is
    // told in a message.
    GameObject* popup = GameObject::Find("nicChangePanel");
    step();
    if (!shown(popup)) return true;
    popup->GetComponent<nickChangePopup>()->field->setText(botNickname);
    tap(*GameObject::Find("nickConfirm"));
    if (!awaitServer([] { return shownMessage() != nullptr; }))
        return fail("the nickname change was never confirmed");
    acknowledgeMessage();
    return stepUntil([popup] { return !shown(popup) && !shownMessage(); }, screenFrames, 30) ||
           fail("the nickname popup did not close");
}

bool HeadlessBotPlay::claimMail() {
    BackendManager* backend = BackendManager::instance();
    AuthManager* auth = AuthManager::instance();
    if (!backend || !auth || !auth->isLoginFb()) return true;
    // Asked the way the lobby's badge is lit; a call that fails is never answered, so the wait ends
    // at the time-outs and the mail waits for the next visit.
    std::optional<bool> any;
    backend->getPostCount([&any](bool waiting) { any = waiting; });
    awaitServer([&any] { return any.has_value(); });
    GameObject* button = GameObject::Find("postBtn");
    if (!any.value_or(false) || !button) return true;
    tap(*button);
    GameObject* holder = GameObject::Find("LobbyScene");
    LobbyScene* lobby = holder ? holder->GetComponent<LobbyScene>() : nullptr;
    postComp* post = lobby ? lobby->post : nullptr;
    if (!post) return fail("the mailbox did not open");
    if (!awaitServer([post] { return usedEntries(*post) > 0; }))
        return fail("the mailbox listed nothing though mail waits");
    const int listed = usedEntries(*post);
    tap(*GameObject::Find("postGetAll"));
    const bool claimed = awaitServer([post] { return usedEntries(*post) == 0; });
    acknowledgeMessage();
    if (GameObject* close = GameObject::Find("postClose")) tap(*close);
    step();
    if (!claimed) return fail("claiming the mailbox's " + std::to_string(listed) + " entries got no answer");
    std::printf("%s\n", nlohmann::json{{"mail_claimed", listed}}.dump().c_str());
    std::fflush(stdout);
    return true;
}

bool HeadlessBotPlay::startRun() {
    // A window left in front (a message, a panel the lobby opened) would take the tap: each try
    // clears messages first, and the button is tapped again until the game scene loads.
    for (int attempt = 0; attempt < 10; ++attempt) {
        for (int i = 0; i < 5 && acknowledgeMessage(); ++i) {
        }
        GameObject* start = GameObject::Find("startBtn");
        if (!start) return fail("the lobby has no start button");
        tap(*start);
        if (stepUntil(
                [this] { return inScene("GameScene") && runningScene() && runningScene()->StagePlay(); }, 120,
                30))
            return true;
    }
    return fail("the lobby's start button did not start a run");
}

bool HeadlessBotPlay::playRun(GameScene& run) {
    const runBot bot;
    for (long frame = 0; frame < runFrames; ++frame) {
        if (run.GameOver()) return true;
        upgradePopup* panel = run.upgrade;
        if (panel && panel->gameObject().activeSelf()) {
            // The thumb leaves the stick to tap the card the bot takes.
            if (run.stick) stickThumb(*run.stick).setDirection({});
            const std::size_t pick = bot.pick(run, *panel);
            if (pick < panel->upBtns.size() && panel->upBtns[pick]) tap(panel->upBtns[pick]->gameObject());
            continue;
        }
        if (run.rebirthPopup && shown(&run.rebirthPopup->gameObject())) {
            if (run.stick) stickThumb(*run.stick).setDirection({});
            if (GameObject* giveUp = GameObject::Find("cancelButton")) tap(*giveUp);
            continue;
        }
        if (run.stick && !run.Pause()) stickThumb(*run.stick).setDirection(bot.steer(run));
        step();
    }
    return fail("the run did not end within three hours of game time");
}

bool HeadlessBotPlay::leaveResult(GameScene& run, bool last) {
    resultPopup* result = run.result;
    if (run.stick) stickThumb(*run.stick).setDirection({});
    auto settled = [result] {
        return result && shown(&result->gameObject()) && result->lobbyButton &&
               result->lobbyButton->raycastTarget && !result->Counting();
    };
    if (!stepUntil(settled, screenFrames, 60))
        return fail("the result screen never offered the lobby button");
    // The player reads the result before the tap (the last texts finish popping in meanwhile).
    for (int i = 0; i < readingFrames; ++i)
        step();
    if (last && !screenshot_.empty()) {
        auto& backend = static_cast<DrawnOnRequest&>(engine_.backend());
        backend.drawNext(true);
        step();
        backend.drawNext(false);
        if (!backend.offscreen() || !backend.offscreen()->saveScreenshot(screenshot_))
            return fail("the result screen could not be written to " + screenshot_);
        Log::info("result screen written to {}", screenshot_);
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        tap(result->lobbyButton->gameObject());
        if (stepUntil([this] { return inScene("LobbyScene") && GameObject::Find("startBtn"); }, 120, 30))
            return true;
    }
    return fail("the result's lobby button did not lead home");
}

int HeadlessBotPlay::finish() {
    UserGameData& profile = *BaseManager::userGameData;
    AuthManager* auth = AuthManager::instance();
    const bool online = auth && auth->isLoginFb();
    nlohmann::json summary = {{"runs", runs_},
                              {"online", online},
                              {"uid", auth ? auth->Uid() : std::string(AuthManager::offlineUid)},
                              {"nickname", profile.NickName()},
                              {"coins", profile.Coin()},
                              {"gems", profile.Gem()},
                              {"ap", profile.Ap()},
                              {"play_count", profile.PlayCount()}};
    int code = played;
    if (Settings::current().serverUrl.empty()) {
        summary["cloud"] = "no server configured";
    } else if (!online) {
        summary["cloud"] = "offline: the server did not answer";
        code = notInCloud;
    } else {
        // One more whole save, then the record read back through the game's own session: the
        // session's calls run in order, so every earlier save has been answered by then too.
        bool saved = false;
        std::optional<ApiReply> record;
        auto saveAndRead = [&]() -> Routine {
            co_await auth->saveDataToFB(false);
            saved = true;
            auth->link()->call("GET", "/v1/records/User/" + ServerLink::segment(auth->Uid()), nullptr,
                               [&record](const ApiReply& r) { record = r; });
        };
        auth->StartCoroutine(saveAndRead());
        awaitServer([&] { return saved && record.has_value(); }, 2);
        const nlohmann::json* value = record && record->ok() ? member(record->body, "value") : nullptr;
        const nlohmann::json* property = value ? member(*value, "_property") : nullptr;
        const nlohmann::json* statistics = value ? member(*value, "_statistics") : nullptr;
        const bool holds = property && statistics &&
                           property->value("_currency", nlohmann::json()) ==
                               nlohmann::json{profile.Coin(), profile.Gem(), profile.Ap()} &&
                           statistics->value("_playCount", -1) == profile.PlayCount();
        summary["cloud"] = holds ? "saved" : record ? "the record differs from the profile" : "not answered";
        if (!holds) code = notInCloud;
    }
    std::printf("%s\n", summary.dump().c_str());
    std::fflush(stdout);
    return code;
}

} // namespace pellora
