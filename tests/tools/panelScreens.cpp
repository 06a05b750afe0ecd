// The lobby panels' pictures, with real server data: a pellora-server of the job's own
// (support/ServerProcess.h) on a free loopback port with a throwaway SQLite file, the game started headless
// against it and signed in, and the operator's admin API filling the mailbox, a coupon and two boards of 30
// other players. Each panel is then built as the lobby builds it and drawn once its data has arrived.
#include "app/SceneList.h"
#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "lobby/couponComp.h"
#include "lobby/nickChangePopup.h"
#include "lobby/optionComp.h"
#include "lobby/postBoxScript.h"
#include "lobby/postComp.h"
#include "lobby/questComp.h"
#include "lobby/rankComp.h"
#include "online/AuthManager.h"
#include "online/BackendManager.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "support/ServerProcess.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace pellora {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Goes both into the server's settings and into the header of each operator request, so the two
// match.
const std::string kAdminKey = "screens-admin-key-0123456789";

// Holds what one set of pictures needs: the scratch folder, the server, the engine and the canvas
// on show. The panel functions borrow it, and its destructor cleans up on whichever return
// lobbyPanels takes.
struct Job {
    fs::path folder;
    std::unique_ptr<test::ServerProcess> server;
    std::unique_ptr<Engine> engine;
    GameObject* canvas = nullptr;

    // The scenes are unloaded while the engine still exists, and the profile and the store are
    // released before the folder that holds store.db is removed.
    ~Job() {
        if (engine) engine->scenes().unloadAll();
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::setStore(nullptr);
        fs::remove_all(folder);
    }
    // Asks the job's server, as a player (`token`) or as the operator.
    json call(const std::string& method, const std::string& path, const json& body,
              const std::string& token = "", bool admin = false) const {
        const std::string text = body.is_null() ? "" : body.dump();
        // At most 100 tries with 250 ms between them, so a call gives up after about 25 s of
        // refusals and returns null.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const test::Call c =
                test::request(server->url(), method, path, text, token, admin ? kAdminKey : "");
            // Sign-ins are rate-limited: wait for the bucket to refill.
            if (c.status == 429) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                continue;
            }
            // Any status but 429 ends the loop, errors included, and no answer gives a null body.
            // Callers therefore test for a field they need, such as "token" or "sent"; contains()
            // is false on null.
            return c.body;
        }
        return json{};
    }
    // The limit is in real time, not in frames: the server answers by the wall clock, however fast
    // the fixed steps run. Returns false when the time runs out.
    bool stepUntil(const std::function<bool()>& done, double seconds = 60) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine->step();
            // Leaves the server and the network time to work between steps.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }
    bool save(const fs::path& dir, const std::string& name) {
        const std::string path = (dir / name).string();
        if (!engine->renderer() || !engine->renderer()->saveScreenshot(path)) {
            std::fprintf(stderr, "screens: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s\n", path.c_str());
        return true;
    }
    // A fresh canvas for the next panel, the previous one hidden.
    GameObject& freshCanvas() {
        // The old canvas is only made inactive, so its panel still exists but stays out of the
        // next picture.
        if (canvas) canvas->SetActive(false);
        canvas = GameObject::Create("lobbyCanvas");
        canvas->AddComponent<Canvas>()->setSortingOrder(50);
        return *canvas;
    }
};

// Returns false so that a caller can report and give up in one statement.
bool fail(const char* what) {
    std::fprintf(stderr, "screens: %s\n", what);
    return false;
}

// Thirty other players on both boards, and the player itself ranked among them.
bool fillBoards(Job& job) {
    BackendManager& backend = *BackendManager::instance();
    const char* names[] = {"눈사람대장", "겨울왕자",  "snowfox",  "얼음공주",  "펭귄",     "하얀토끼",
                           "눈꽃",       "cold_brew", "북극곰",   "설국열차",  "귤까먹자", "호빵맨",
                           "스키장",     "썰매개",    "frosty",   "눈싸움왕",  "이글루",   "붕어빵",
                           "폭설주의",   "눈오리",    "겨울잠",   "hailstorm", "첫눈",     "눈보라",
                           "군고구마",   "목도리",    "장갑한짝", "눈송이",    "blizzard", "한파특보"};
    // Everything about a player follows from i, so each run fills the boards alike. The names
    // above have to number at least as many as the loop's turns.
    for (int i = 0; i < 30; ++i) {
        json signin = job.call("POST", "/v1/auth/signin",
                               json{{"device_id", "screens-device-" + std::to_string(i)},
                                    {"device_secret", "screens-secret-" + std::to_string(i)}});
        if (!signin.contains("token")) return fail("a board player could not sign in");
        const std::string token = signin["token"];
        job.call("PUT", "/v1/identity", {{"nickname", names[i]}, {"language", "ko"}}, token);
        // Every third player, from 0 on, has the older version, and the skins spread over 0 to 18:
        // player 3 gets 21 % 19 = 2.
        const json data = {{"_version", i % 3 ? "1.0.2" : "1.0.1"}, {"_skin", (i * 7) % 19}};
        // The second argument falls from 1500 for player 0 to 1500 - 37 * 29 = 427 for player 29,
        // while the first cycles through 0 to 5, so the ranking is not simply the order of
        // creation.
        job.call("POST", "/v1/leaderboards/" + backend.getRANK_CODE() + "/scores",
                 {{"score", BackendManager::rankScore(i % 6, 1500 - 37 * i)}, {"data", data}}, token);
        job.call("POST", "/v1/leaderboards/" + backend.static_RANK_CODE() + "/scores",
                 {{"score", BackendManager::rankScore((i + 2) % 7, 4200 - 101 * i)}, {"data", data}}, token);
    }
    // The player's own records, as runs of 640 s and 1900 s made them.
    UserGameData& p = *BaseManager::userGameData;
    p.setNewSeasonRecord(640);
    p.setNewAllRecord(1900);
    // The requests here need a token of their own. Signing in with the credential the game stored
    // on this device gives one for the same player, not for a new account.
    const auto credential = BaseManager::store()->getString(AuthManager::credentialKey);
    if (!credential) return fail("the player has no device credential");
    const json own = json::parse(*credential);
    const json signin = job.call("POST", "/v1/auth/signin",
                                 {{"device_id", own["device_id"]}, {"device_secret", own["device_secret"]}});
    if (!signin.contains("token")) return fail("the player could not sign in");
    const std::string token = signin["token"];
    // getRankData gives JSON as text; parsed, it nests in the request as an object, as the other
    // players' data does, rather than as a string.
    const json data = json::parse(p.getRankData(p.RecordSeasonSkin()));
    job.call("POST", "/v1/leaderboards/" + backend.getRANK_CODE() + "/scores",
             {{"score", BackendManager::rankScore(2, 640)}, {"data", data}}, token);
    job.call("POST", "/v1/leaderboards/" + backend.static_RANK_CODE() + "/scores",
             {{"score", BackendManager::rankScore(4, 1900)}, {"data", data}}, token);
    return true;
}

bool mailbox(Job& job, const fs::path& out) {
    const std::string uid = AuthManager::instance()->Uid();
    // A message is an id, a title and then amounts of coins, gems and ap: 330 gems read 0/330/0
    // and 5 ap read 0/0/5. The pack carries all three in its message, with an item_count of 0.
    const json gifts[] = {
        {{"item_code", "gem"}, {"item_count", 330}, {"message", "op000001/보석 뭉치/0/330/0"}},
        {{"item_code", "pack"}, {"item_count", 0}, {"message", "op000002/스타팅팩/6000/60/3"}},
        {{"item_code", "coin"}, {"item_count", 3000}, {"message", "op000003/점검 보상/3000/0/0"}},
        {{"item_code", "skin"}, {"item_count", 13}, {"message", "op000004/크리스마스 선물/0/0/0"}},
        {{"item_code", "ap"}, {"item_count", 5}, {"message", "op000005/출석 보상/0/0/5"}},
    };
    // Taken by copy, because the receiver is added to it.
    for (json g : gifts) {
        g["to"] = uid;
        if (!job.call("POST", "/v1/admin/gifts", g, "", true).contains("sent"))
            return fail("a gift was refused");
    }
    auto* panel = buildPostPanel(job.freshCanvas())->GetComponent<postComp>();
    panel->Init(lobbyLink{}, nullptr);
    panel->open();
    auto used = [panel] {
        int n = 0;
        for (postBoxScript* b : panel->boxies)
            n += b->IsUsed() ? 1 : 0;
        return n;
    };
    // The 5 is the number of gifts above and has to change with it; the test is for equality, so
    // it also counts on a mailbox that was empty before.
    if (!job.stepUntil([&] { return used() == 5; })) return fail("the mailbox did not fill");
    job.frames(30);
    return job.save(out, "lobby_mailbox.png");
}

// Draws the options, the coupon window with a code typed in, and the window after the reward has
// arrived.
bool coupon(Job& job, const fs::path& out) {
    auto* options = buildOptionPanel(job.freshCanvas())->GetComponent<optionComp>();
    options->Init(lobbyLink{}, nullptr);
    options->open();
    job.frames(5);
    bool saved = job.save(out, "lobby_options.png");
    options->openCredit();
    options->coupon->input->setText("snow2026");
    job.frames(5);
    // The picture is drawn before the && looks at saved, so one that fails does not keep the later
    // ones from being tried.
    saved = job.save(out, "lobby_coupon.png") && saved;
    // The coupon has to exist before useCoupon() below. It is made in capitals while the field
    // holds "snow2026", so the reward comes only if case does not matter on the way.
    job.call("POST", "/v1/admin/coupons", {{"code", "SNOW2026"}, {"item_code", "gem"}, {"item_count", 100}},
             "", true);
    // Read before the coupon is used: the wait below looks for exactly this amount plus the
    // coupon's 100 gems.
    const int gem = BaseManager::userGameData->Gem();
    options->coupon->useCoupon();
    if (!job.stepUntil([&] { return BaseManager::userGameData->Gem() == gem + 100; }))
        return fail("no coupon reply");
    job.frames(90);
    return job.save(out, "lobby_coupon_redeemed.png") && saved;
}

// Needs nothing from the server: the progress is written straight into the profile before the
// panel is built, so a few frames are enough before the picture.
bool quests(Job& job, const fs::path& out) {
    UserGameData& p = *BaseManager::userGameData;
    p.DayQuest({1, 0, 2});
    p.AdRecord(7);
    p.ReinRecord(3);
    p.BossRecord(1);
    p.GetBossReward(1);
    p.GetTimeReward(1800);
    auto* panel = buildQuestPanel(job.freshCanvas())->GetComponent<questComp>();
    panel->Init(lobbyLink{}, nullptr);
    panel->open();
    job.frames(5);
    return job.save(out, "lobby_quests.png");
}

bool rankings(Job& job, const fs::path& out) {
    auto* panel = buildRankPanel(job.freshCanvas())->GetComponent<rankComp>();
    BaseManager::userGameData->preRank = 12;
    panel->open();
    // Counts the rows that are switched on, which is how the panel shows that its data has come.
    auto shown = [panel] {
        int n = 0;
        for (rankBox* b : panel->boxes)
            n += b->gameObject().activeSelf() ? 1 : 0;
        return n;
    };
    // Each board has 31 players, the thirty made above and the player; the wait is content with 28
    // rows.
    if (!job.stepUntil([&] { return shown() >= 28; })) return fail("the season board did not fill");
    job.frames(2);
    bool saved = job.save(out, "lobby_ranking_season.png");
    panel->changeRankType();
    // The switch hides the rows and fills them again from the top.
    job.frames(2);
    // Without the two frames before it, this wait could be met at once by the season's rows still
    // on show.
    if (!job.stepUntil([&] { return shown() >= 28; })) return fail("the all-time board did not fill");
    job.frames(2);
    return job.save(out, "lobby_ranking_all.png") && saved;
}

// The new name is only typed into the field and never submitted, so the picture leaves the
// player's name as it was.
bool nickname(Job& job, const fs::path& out) {
    auto* popup = buildNickChangePopup(job.freshCanvas())->GetComponent<nickChangePopup>();
    BaseManager::userGameData->FreeNichkChange(true);
    popup->open();
    popup->field->setText("새눈사람");
    job.frames(5);
    return job.save(out, "lobby_nickname.png");
}

} // namespace

// The order matters: the server must be up before its address goes into the settings, and the
// settings and the store must be in place before the first scene loads. The panels follow once the
// game is signed in and the boards are filled.
bool lobbyPanels(const std::string& outDir) {
    Job job;
    // The process id keeps jobs that run side by side apart; a folder left under the same id is
    // removed first, so the database and the store start empty.
    job.folder = fs::temp_directory_path() / ("pellora-screens-panels-" + std::to_string(::getpid()));
    fs::remove_all(job.folder);
    fs::create_directories(job.folder);
    // The low iteration count keeps the many sign-ins of fillBoards cheap. The scores it posts
    // have no run behind them.
    job.server = std::make_unique<test::ServerProcess>(
        job.folder, json{{"kdf_iterations", 1000}, {"admin_key", kAdminKey}, {"unchecked_scores", true}});
    if (!job.server->start()) return fail("pellora-server did not start");
    Settings s;
    s.serverUrl = job.server->url();
    s.reachabilityIntervalMs = 200;
    Settings::setCurrent(s);
    // A store in the job's folder keeps the pictures away from the user's own profile and gives
    // the game a new device to sign in with.
    BaseManager::setStore(KeyValueStore::open((job.folder / "store.db").string()));
    job.engine = std::make_unique<Engine>(makeHeadlessBackend(720, 1480), EngineOptions{1.0 / 60, 1});
    registerGameScenes(job.engine->scenes());
    job.engine->scenes().LoadScene(0);
    // The service slot can be empty in the first frames, so it is tested before use. The profile
    // has to be there as well, since the panel functions dereference it without a check.
    if (!job.stepUntil([] {
            AuthManager* auth = ServiceSlot<AuthManager>::get();
            return auth && auth->isLogin() && auth->networkCheck() && BaseManager::userGameData;
        }))
        return fail("the game did not sign in");
    job.frames(30);
    // A failure here ends the job, while a panel that fails below still lets the others be drawn.
    if (!fillBoards(job)) return false;
    const fs::path out = outDir;
    bool saved = mailbox(job, out);
    saved = quests(job, out) && saved;
    saved = rankings(job, out) && saved;
    saved = nickname(job, out) && saved;
    return coupon(job, out) && saved;
}

} // namespace pellora
