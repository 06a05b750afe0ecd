// pellora-screens: draws the pictures of docs/screens headless, through the offscreen renderer the
// game's --screenshot uses. Each picture set is one job: a small scene (the sample rig, the
// snowfall, the shared windows over a stand-in lobby), the game from its logo into the lobby, or a whole run
// stepped frame by frame at a fixed 60 frames a second, so the same code gives the same pixels.
// scripts/screens runs every job in a process of its own, so no job sees what another left in the engine's
// shared state.
//   pellora-screens --list        the jobs, one a line
//   pellora-screens JOB OUT_DIR   draws the job's pictures into OUT_DIR
#include "app/SceneList.h"
#include "assembly/GameSceneTemplate.h"
#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "enemies/bossControl.h"
#include "enemies/bossFlowerControl.h"
#include "enemies/enemyManager.h"
#include "enemies/skeletonBossControl.h"
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/coingenerator.h"
#include "foundation/poolingObject.h"
#include "lobby/LobbyScene.h"
#include "lobby/LogoScene.h"
#include "lobby/NestedScrollManager.h"
#include "lobby/skillTreeComp.h"
#include "lobby/snowmanComp.h"
#include "lobby/storeComp.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/particles/Snowfall.h"
#include "platform/skeleton/RigLibrary.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/store/PurchaseService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/adRebirthPopup.h"
#include "run/clockManager.h"
#include "run/pausePopup.h"
#include "run/resultPopup.h"
#include "run/stickThumb.h"
#include "run/upBtn_instance.h"
#include "run/upgradePopup.h"
#include "world/LandObject.h"
#include "world/MapManager.h"
#include "world/ObstacleManager.h"
#include "world/ruinTraps.h"
#include "world/seasonly.h"
#include "world/tileBase.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

using namespace pellora;

namespace pellora {
// The lobby panels over a real server's data (panelScreens.cpp).
bool lobbyPanels(const std::string& outDir);
} // namespace pellora

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWidth = 720;
constexpr int kHeight = 1480;

// Where the pictures go; save() reports each one it wrote.
struct Output {
    std::filesystem::path dir;
    bool save(Engine& engine, const std::string& name) const {
        const std::string path = (dir / name).string();
        if (!engine.renderer() || !engine.renderer()->saveScreenshot(path)) {
            std::fprintf(stderr, "screens: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s\n", path.c_str());
        return true;
    }
};

void frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i)
        engine.step();
}

// A picture that would not show what its name says is not written.
bool expect(bool shown, const char* what) {
    if (!shown) std::fprintf(stderr, "screens: %s\n", what);
    return shown;
}

// --- Engine pictures: one scene with a camera ------------------------------------------------

// The sample rig at rest and in the middle of its attack, mirrored and in its other skin.
bool rigPoses(const Output& out) {
    Engine engine(makeHeadlessBackend(kWidth, kHeight), EngineOptions{kFrame});
    engine.scenes().registerScene(0, "Screens", [](Scene&) {
        auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
        camera->orthographicSize = 6.5f;
        camera->backgroundColor = Color::hex(0xbcd9f0);
        for (int side : {-1, 1}) {
            GameObject* o = GameObject::Create(side < 0 ? "rest" : "attack");
            o->transform().setPosition({side * 1.45f, -2.6f});
            o->transform().setLocalScale({side < 0 ? 0.8f : -0.8f, 0.8f, 1});
            auto* rig = o->AddComponent<SkeletonAnimation>();
            if (!rig->Load("sample")) return;
            if (side > 0) {
                rig->SetSkin("beanie");
                rig->SetAnimation(0, "attack", false);
            } else {
                rig->SetAnimation(0, "idle", true);
            }
        }
    });
    engine.scenes().LoadScene(0);
    engine.step();
    frames(engine, 18); // 0.3 s: the arm is up
    const bool saved = out.save(engine, "rig_poses.png");
    RigLibrary::clear();
    return saved;
}

// The snowfall at full intensity.
bool snowfall(const Output& out) {
    Engine engine(makeHeadlessBackend(kWidth, kHeight), EngineOptions{kFrame});
    engine.scenes().registerScene(0, "Screens", [](Scene&) {
        auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
        camera->backgroundColor = Color::hex(0x5b7a9e);
        GameObject::Create("snow")->AddComponent<Snowfall>()->setIntensities(1, 1, 1, 1);
    });
    engine.scenes().LoadScene(0);
    frames(engine, 120);
    return out.save(engine, "snowfall.png");
}

// --- The shared windows over a stand-in lobby ------------------------------------------------

// The shared windows loaded over a stand-in lobby (a title and the wealth line on the lobby's
// colour), so dimming and toasts read against something.
std::unique_ptr<Engine> windowsOverALobby() {
    auto engine = std::make_unique<Engine>(makeHeadlessBackend(kWidth, kHeight), EngineOptions{kFrame});
    Resources::clear();
    registerWindowTemplates();
    engine->scenes().registerScene(0, "Base", nullptr);
    engine->scenes().LoadScene(0);
    engine->step();
    GameObject* lobby = GameObject::Create("lobby");
    lobby->AddComponent<Canvas>();
    GameObject* bg = CreateUiObject("bg", lobby);
    rectOf(*bg).stretch();
    bg->AddComponent<Image>()->color = Color::hex(0xbcd9f0);
    GameObject* title = CreateUiObject("title", lobby);
    rectOf(*title).setAnchor({0.5f, 0});
    rectOf(*title).setSize({1300, 200});
    rectOf(*title).setAnchoredPosition({0, 260});
    auto* t = title->AddComponent<Text>();
    t->font = FontFace::RoundBold;
    t->fontSize = 110;
    t->color = Color::hex(0x2b3a55);
    t->alignment = TextAnchor::MiddleCenter;
    t->setText("PELLORA");
    GameObject* wealth = CreateUiObject("wealth", lobby);
    rectOf(*wealth).setAnchor({0, 0});
    rectOf(*wealth).setSize({1300, 120});
    rectOf(*wealth).setAnchoredPosition({720, 110});
    auto* w = wealth->AddComponent<Text>();
    w->fontSize = 64;
    w->font = FontFace::RoundBold;
    w->alignment = TextAnchor::MiddleCenter;
    w->color = Color::hex(0x2b3a55);
    w->setText("<color=#FFC52C>● 1,250</color>   <color=#F758A6>◆ 35</color>   <color=#38DDB2>12 AP</color>");
    WindowManager::instance()->LoadWin();
    return engine;
}

// Draws `name` after `show` has opened something over the lobby and `settle` frames have passed.
bool windowPicture(const Output& out, const std::string& name, int settle,
                   const std::function<void(Engine&)>& show) {
    auto engine = windowsOverALobby();
    show(*engine);
    frames(*engine, settle);
    const bool saved = out.save(*engine, name);
    engine.reset();
    BaseManager::userGameData.reset();
    Resources::clear();
    return saved;
}

bool actionMessage(const Output& out) {
    return windowPicture(out, "message_action.png", 2, [](Engine&) {
        WindowManager::instance()->showActMessage(
            "<color=#FFC52C>1000코인</color>을 받았습니다.\n우편함에서 나머지 선물도 확인하세요!", [] {});
    });
}

bool toast(const Output& out) {
    return windowPicture(out, "message_toast.png", 20,
                         [](Engine&) { WindowManager::instance()->showMessage("닉네임이 변경되었습니다."); });
}

bool flyingCoins(const Output& out) {
    return windowPicture(out, "coins_flying.png", 55, [](Engine&) {
        coingenerator* coins = WindowManager::instance()->Win_coinGenerator;
        coins->getWealth2Point({720, 1700, 0}, {400, 110, 0}, currency::coin, 23, 3, 0);
        coins->getWealth2Point({720, 1700, 0}, {900, 110, 0}, currency::gem, 7, 2, 0);
    });
}

// The run's stick above the windows, held by a thumb dragged right and up the screen.
bool stick(const Output& out) {
    return windowPicture(out, "stick.png", 2, [](Engine& engine) {
        GameObject* run = GameObject::Create("run");
        run->AddComponent<Canvas>()->setSortingOrder(1);
        GameObject* area = CreateUiObject("stick", run);
        rectOf(*area).stretch();
        area->AddComponent<FloatingJoystick>();
        frames(engine, 1);
        engine.input().touchDown(0, {720, 2200});
        frames(engine, 1);
        engine.input().touchMove(0, {860, 2080});
    });
}

// --- Runs ------------------------------------------------------------------------------------

// A whole run scene, headless; `prepare` may change the new profile before the scene starts.
struct Run {
    std::unique_ptr<Engine> engine;
    GameScene* gs = nullptr;

    Run(std::uint64_t seed, const std::function<void(UserGameData&)>& prepare) {
        engine = std::make_unique<Engine>(makeHeadlessBackend(kWidth, kHeight), EngineOptions{kFrame, seed});
        Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
        if (!DataManager::LoadTableData()) return;
        DataManager::loadCatalogs();
        // A run's end saves the profile: into a store of this picture's own, never the user's.
        BaseManager::setStore(KeyValueStore::open(":memory:"));
        BaseManager::userGameData = std::make_unique<UserGameData>();
        prepare(*BaseManager::userGameData);
        engine->scenes().registerScene(3, "GameScene", buildGameScene);
        engine->scenes().LoadScene(3);
        engine->step();
        GameObject* holder = GameObject::Find("GameScene");
        GameScene* scene = holder ? holder->GetComponent<GameScene>() : nullptr;
        if (scene && scene->StagePlay()) gs = scene;
    }
    ~Run() {
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::setStore(nullptr);
        Resources::clear();
        DataManager::clear();
    }
    explicit operator bool() const {
        if (!gs) std::fprintf(stderr, "screens: the run did not start\n");
        return gs != nullptr;
    }
    void seconds(double s) { frames(*engine, static_cast<int>(s / kFrame + 0.5)); }
};

// The snowman on a winter field by day and by night with the heads-up display, and a spring field
// after the ground's cross-fade.
bool seasons(const Output& out) {
    Run run(11, [](UserGameData&) {});
    if (!run) return false;
    stickThumb(*run.gs->stick).setDirection({0.6f, -0.5f});
    run.seconds(1.5);
    stickThumb(*run.gs->stick).setDirection({});
    run.gs->getCoin(12, false);
    frames(*run.engine, 2);
    bool saved = out.save(*run.engine, "run_winter_day.png");

    clockManager& clock = *run.gs->ClockMng();
    clock.accTime(91);
    run.seconds(1.5);
    if (!expect(clock.IsNight(), "91 s into the first day is not night")) return false;
    saved = out.save(*run.engine, "run_winter_night.png") && saved;

    for (int i = 0; i < 270; ++i)
        clock.accTime(1);
    if (!expect(clock.Season() == season::spring, "three days on, the season is not spring")) return false;
    run.seconds(1.2);
    return out.save(*run.engine, "run_spring.png") && saved;
}

// The snowman's shots in flight among the monsters (a three-ball fan, icicles, a snow bomb's burst,
// a poison pool), then the level-up panel with its three choices.
bool skills(const Output& out) {
    Run run(5, [](UserGameData& u) {
        u.Skin(toInt(SkinKeyList::spiderman)); // three snowballs a throw
        u.applySkin();
    });
    if (!run) return false;
    PlayerCtrl& player = *run.gs->Player();
    for (SkillKeyList k : {SkillKeyList::icicle, SkillKeyList::halficicle, SkillKeyList::halficicle,
                           SkillKeyList::halficicle, SkillKeyList::snowbomb, SkillKeyList::poison})
        player.getSkill(k);
    player.IsInvinc(true);
    for (int f = 0; f < 14 * 60; ++f) {
        if (run.gs->upgrade->gameObject().activeSelf()) run.gs->upgrade->choose(0);
        frames(*run.engine, 1);
    }
    const bool saved = out.save(*run.engine, "run_shots.png");
    run.gs->getEquip();
    frames(*run.engine, 2);
    return out.save(*run.engine, "run_levelup.png") && saved;
}

// The pause menu, its sound options (the music turned down to its muted handle) and the list of
// learned skills, over a run eight seconds in.
bool pause(const Output& out) {
    Run run(4, [](UserGameData&) {});
    if (!run) return false;
    PlayerCtrl& player = *run.gs->Player();
    player.IsInvinc(true);
    run.seconds(8);
    pausePopup& panel = *run.gs->pause_;
    run.gs->openPause();
    frames(*run.engine, 2);
    bool saved = out.save(*run.engine, "run_pause.png");
    panel.optionOpen();
    panel.bgmSlider->setValue(0.05f);
    frames(*run.engine, 2);
    saved = out.save(*run.engine, "run_pause_options.png") && saved;
    panel.optionClose();
    for (SkillKeyList k : {SkillKeyList::att, SkillKeyList::icicle, SkillKeyList::poison, SkillKeyList::hp,
                           SkillKeyList::snowbomb, SkillKeyList::att})
        player.getSkill(k);
    panel.chkSkillOpen();
    frames(*run.engine, 2);
    if (!expect(panel.SkillList().size() == 6, "the skill page does not list the six learned keys"))
        return false;
    return out.save(*run.engine, "run_pause_skills.png") && saved;
}

// A death past the revival threshold: the snowman falling where it died, the revival offer with
// its bar running down, and the revival's glow after paying the gems.
bool revival(const Output& out) {
    Run run(4, [](UserGameData& u) { u.Gem(12); });
    if (!run) return false;
    run.seconds(8);
    run.gs->ClockMng()->RecordTime(500);
    run.gs->Player()->getDamaged(1e7f, true);
    run.seconds(0.3);
    bool saved = out.save(*run.engine, "run_death.png");
    run.seconds(2);
    if (!expect(run.gs->rebirthPopup->gameObject().activeSelf(), "the revival is not offered")) return false;
    saved = out.save(*run.engine, "run_revival.png") && saved;
    run.gs->rebirthPopup->payGem();
    run.seconds(0.6);
    return out.save(*run.engine, "run_rebirth.png") && saved;
}

// The result of a new season and all-time record with three bought multipliers counted up.
// The level-up panel with the mine card first, whose explanation runs to three lines, and the
// second card highlighted by the arrow keys.
bool levelUpCards(const Output& out) {
    Run run(5, [](UserGameData&) {});
    if (!run) return false;
    run.gs->levelUp();
    frames(*run.engine, 2);
    upgradePopup& panel = *run.gs->upgrade;
    if (!expect(panel.gameObject().activeSelf(), "the level-up panel did not open")) return false;
    panel.upBtns[0]->setBtn(
        SkillKeyList::mine, 2, [](SkillKeyList) {}, [] {});
    run.engine->input().keyDown(Key::Right);
    frames(*run.engine, 1);
    run.engine->input().keyUp(Key::Right);
    run.engine->input().keyDown(Key::Right);
    frames(*run.engine, 1);
    run.engine->input().keyUp(Key::Right);
    frames(*run.engine, 10);
    return out.save(*run.engine, "run_levelup_cards.png");
}

bool result(const Output& out) {
    Run run(4, [](UserGameData& u) {
        u.setNewSeasonRecord(200);
        u.setNewAllRecord(300);
        for (mulCoinChkList m :
             {mulCoinChkList::mul_1st_10p, mulCoinChkList::mul_1st_5p, mulCoinChkList::mul_1st_3p})
            u.AddMulCoinList(m);
    });
    if (!run) return false;
    for (int g = 0; g < 4; ++g)
        run.gs->getGem();
    run.gs->ClockMng()->RecordTime(405.6);
    run.gs->getCoin(186 / run.gs->Player()->Coin(), false);
    run.gs->gameOver();
    run.seconds(12);
    if (!expect(run.gs->result->IsNewRecord() == 2, "the result does not show a new record")) return false;
    return out.save(*run.engine, "run_result.png");
}

// Each special skill in action among the monsters of a winter day.
bool specials(const Output& out) {
    struct Shot {
        const char* file;
        SkillKeyList key;
        int levels;
        double before; // seconds of play before the cast, so that monsters gather
        int after;     // frames from the cast to the picture
    };
    const Shot shots[] = {
        {"special_hail.png", SkillKeyList::hail, 3, 5, 56},
        {"special_iceage.png", SkillKeyList::iceage, 1, 6, 20},
        {"special_blizzard.png", SkillKeyList::blizzard, 1, 6, 90},
        {"special_iceshield.png", SkillKeyList::iceshield, 1, 5, 10},
        {"special_icetornado.png", SkillKeyList::icetornado, 3, 6, 30},
        {"special_pet.png", SkillKeyList::pet, 3, 6, 20},
    };
    bool saved = true;
    for (const Shot& s : shots) {
        Run run(11, [](UserGameData&) {});
        if (!run) return false;
        PlayerCtrl& player = *run.gs->Player();
        for (int i = 0; i < s.levels; ++i)
            player.getSkill(s.key);
        // The snowman strolls so that the pet has someone to follow.
        stickThumb(*run.gs->stick).setDirection({0.35f, 0.2f});
        run.seconds(s.before);
        stickThumb(*run.gs->stick).setDirection({});
        skill& cast = player.Skills()[s.key];
        // A gentler ice age than the real one, so that the frozen monsters stay in the picture.
        if (s.key == SkillKeyList::iceage) cast.att = 0.05f;
        cast.timer = 1000;
        frames(*run.engine, s.after);
        saved = out.save(*run.engine, s.file) && saved;
    }
    return saved;
}

// The gold skin's invulnerability aura, at its first window (30 s of play).
bool invincibleAura(const Output& out) {
    Run run(12, [](UserGameData& u) {
        u.Skin(toInt(SkinKeyList::goldman));
        u.applySkin();
    });
    if (!run) return false;
    PlayerCtrl& player = *run.gs->Player();
    for (int f = 0; f < 40 * 60 && !player.IsInvinc(); ++f) {
        if (run.gs->upgrade->gameObject().activeSelf()) run.gs->upgrade->choose(0);
        frames(*run.engine, 1);
    }
    frames(*run.engine, 30);
    if (!expect(player.IsInvinc(), "the gold skin is not invulnerable after 30 s")) return false;
    return out.save(*run.engine, "skin_invincible.png");
}

// A piece of land that owns bosses, as the map's boss zone does.
struct PictureZone : poolingObject {
    void Destroy() override { preDestroy(); }
    void onPause(bool) override {}
};

// Steps frames until `done` holds, at most `limit` seconds; answers whether it came.
bool until(Engine& engine, const std::function<bool()>& done, double limit) {
    for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
        if (done()) return true;
        frames(engine, 1);
    }
    return done();
}

// A boss of `kind` in the middle of each of its two skills, `into0` and `into1` seconds after the
// skill began, beside the snowman.
bool bossSkills(const Output& out, Boss kind, float into0, float into1) {
    Run run(7, [](UserGameData&) {});
    if (!run) return false;
    PlayerCtrl& player = *run.gs->Player();
    player.IsInvinc(true);
    enemyManager& enemies = *run.gs->EnemyMng();
    enemies.stageEnemyAmount = 0;
    enemies.allDestroy();
    auto* zone = GameObject::Create("zone")->AddComponent<PictureZone>();
    zone->preInit();
    GameObject* point = GameObject::Create("bossPoint", &zone->gameObject());
    point->transform().setPosition(player.transform().position() + Vector3{1.5f, 2.5f, 0});
    bossControl* b = enemies.makeBoss(kind, *zone, point->transform());
    if (!expect(b != nullptr, "no boss template")) return false;
    b->PlayObject();
    auto* rigged = dynamic_cast<skeletonBossControl*>(b);
    auto* flower = dynamic_cast<bossFlowerControl*>(b);
    const auto tinted = [&] {
        if (rigged) return !(rigged->skeleton->color() == Color::white());
        return flower && !(flower->head->color == Color::white());
    };
    std::set<bossControl::stat> done;
    bool saved = true;
    while (done.size() < 2) {
        const bool casting = until(
            *run.engine,
            [&] {
                const auto s = b->Stat();
                return (s == bossControl::stat::skill0 || s == bossControl::stat::skill1) &&
                       !done.contains(s);
            },
            80);
        if (!expect(casting, "the boss never cast its skills")) return false;
        const bossControl::stat skill = b->Stat();
        run.seconds(skill == bossControl::stat::skill0 ? into0 : into1);
        // The snowman steps aside so that both show, and the picture waits out a hit flash.
        // (The flower is the tallest: its head stands high over its foot.)
        player.transform().setPosition(b->transform().position() + Vector3{1.2f, flower ? -1.2f : -3.4f, 0});
        frames(*run.engine, 1);
        until(
            *run.engine, [&] { return !tinted(); }, 0.4);
        const std::string name =
            std::string(EnumHelper::EnumToString(kind)) + "_" + std::string(statName(skill));
        saved = out.save(*run.engine, name + ".png") && saved;
        done.insert(skill);
        // Back within the boss's reach of home, so that it comes for the snowman again.
        player.transform().setPosition(b->HomePos() + Vector3{0, -3, 0});
    }
    return saved;
}

bool bosses(const Output& out) {
    bool saved = bossSkills(out, Boss::boss_butterfly, 1.2f, 0.5f);
    saved = bossSkills(out, Boss::boss_flower, 0.7f, 0.6f) && saved;
    saved = bossSkills(out, Boss::boss_scarecrow, 1.1f, 1.4f) && saved;
    saved = bossSkills(out, Boss::boss_owl, 0.75f, 0.6f) && saved;
    return bossSkills(out, Boss::boss_bear, 1.0f, 0.5f) && saved;
}

// --- The lobby's pages, each alone on a canvas -----------------------------------------------

// A page built by `build` on a canvas over the lobby's colour, with the shipped tables and a
// profile that `prepare` sets up; `show` then acts on the page before `name` is drawn.
bool lobbyPage(const Output& out, const std::string& name, const std::function<void(UserGameData&)>& prepare,
               const std::function<GameObject*(GameObject&)>& build,
               const std::function<void(GameObject&)>& show) {
    auto engine = std::make_unique<Engine>(makeHeadlessBackend(kWidth, kHeight), EngineOptions{kFrame});
    Resources::clear();
    registerWindowTemplates();
    engine->scenes().registerScene(0, "Base", nullptr);
    engine->scenes().LoadScene(0);
    engine->step();
    if (!expect(DataManager::LoadTableData(), "the tables did not load")) return false;
    DataManager::loadCatalogs();
    BaseManager::userGameData = std::make_unique<UserGameData>();
    prepare(*BaseManager::userGameData);
    GameObject* canvas = GameObject::Create("lobby");
    canvas->AddComponent<Canvas>();
    rectOf(*canvas).stretch();
    GameObject* bg = CreateUiObject("bg", canvas);
    rectOf(*bg).stretch();
    bg->AddComponent<Image>()->color = Color::hex(0xbcd9f0);
    WindowManager::instance()->LoadWin();
    GameObject* page = build(*canvas);
    show(*page);
    frames(*engine, 40); // windows that open with a tween have settled
    const bool saved = out.save(*engine, name);
    engine.reset();
    BaseManager::userGameData.reset();
    DataManager::clear();
    Resources::clear();
    return saved;
}

// A profile some way into the game: coins, ap, a few levels and skins.
void playedProfile(UserGameData& p) {
    p.Coin(2500);
    p.Gem(180);
    p.Ap(14);
    p.StatusLevel({12, 7, 3, 5, 2, 4, 6, 1});
    p.HasSkin(p.HasSkin() | 1 << toInt(SkinKeyList::fireman) | 1 << toInt(SkinKeyList::citrusman));
    p.Skin(toInt(SkinKeyList::fireman));
}

snowmanComp* initSnowman(GameObject& page) {
    auto* comp = page.GetComponent<snowmanComp>();
    comp->Init([] {}, [] {}, [] {});
    return comp;
}

bool snowmanPage(const Output& out) {
    bool saved = lobbyPage(out, "snowman_status.png", playedProfile, buildSnowmanPage,
                           [](GameObject& page) { initSnowman(page); });
    saved = lobbyPage(out, "snowman_upgrade.png", playedProfile, buildSnowmanPage,
                      [](GameObject& page) { initSnowman(page)->openUpgradePanel(StatusData::att); }) &&
            saved;
    saved = lobbyPage(out, "snowman_skins.png", playedProfile, buildSnowmanPage,
                      [](GameObject& page) { initSnowman(page)->OnClickChangeBtn(); }) &&
            saved;
    return lobbyPage(out, "skill_tree.png", playedProfile, buildSkillTreePage,
                     [](GameObject& page) {
                         auto* tree = page.GetComponent<skillTreeComp>();
                         for (auto t : EnumHelper::getEnumType<skillType>())
                             tree->openTap(t);
                     }) &&
           saved;
}

storeComp* initStore(GameObject& page) {
    auto* comp = page.GetComponent<storeComp>();
    comp->Init([](bool) {});
    return comp;
}

// The store page as a new player and a buyer of everything once see it, the sandbox store's
// dialog over it, and the purchase window of a gem pack.
bool storePage(const Output& out) {
    bool saved =
        lobbyPage(out, "store.png", playedProfile, buildStorePage, [](GameObject& page) { initStore(page); });
    saved = lobbyPage(
                out, "store_sold_out.png",
                [](UserGameData& p) {
                    playedProfile(p);
                    p.RemoveAd(true);
                    p.StartPack(true);
                    p.MulCoin3p(true);
                    p.SkinPack(true);
                },
                buildStorePage, [](GameObject& page) { initStore(page); }) &&
            saved;
    SandboxStore sandbox(
        {"s_gem"}, [](const std::string&, auto) {},
        [](const std::string& key) {
            return DataManager::GetTable<std::string>(DataTable::product, key, "name");
        });
    ServiceSlot<PurchaseService>::bind(&sandbox);
    saved = lobbyPage(out, "store_sandbox.png", playedProfile, buildStorePage,
                      [](GameObject& page) { initStore(page)->buy("s_gem"); }) &&
            saved;
    ServiceSlot<PurchaseService>::release(&sandbox);
    return lobbyPage(out, "store_purchase.png", playedProfile, buildStorePage,
                     [](GameObject& page) { initStore(page)->getMiddleGem("receipt"); }) &&
           saved;
}

// A radar taken in the lobby: the arrow at the screen's edge toward the nearest boss zone.
bool radar(const Output& out) {
    Run run(3, [](UserGameData& u) { u.IsSetRader(true); });
    if (!run) return false;
    run.gs->Player()->IsInvinc(true);
    run.engine->input().keyDown(Key::Right);
    const bool shown = until(
        *run.engine,
        [&] {
            if (run.gs->upgrade->gameObject().activeSelf()) run.gs->upgrade->choose(0);
            return run.gs->raderArrow->gameObject().activeSelf();
        },
        600);
    run.engine->input().keyUp(Key::Right);
    if (!expect(shown, "the radar's arrow never showed")) return false;
    frames(*run.engine, 2);
    return out.save(*run.engine, "run_radar.png");
}

// --- The logo and the lobby --------------------------------------------------------------------

// The game from its base scene over a device store of its own in `dir`, offline.
struct WholeGame {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    explicit WholeGame(std::filesystem::path folder) : dir(std::move(folder)) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        BaseManager::setStore(KeyValueStore::open((dir / "store.db").string()));
        engine = std::make_unique<Engine>(makeHeadlessBackend(kWidth, kHeight), EngineOptions{kFrame, 1});
        registerGameScenes(engine->scenes());
        engine->scenes().LoadScene(0);
    }
    ~WholeGame() {
        engine->scenes().unloadAll();
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::setStore(nullptr);
        std::filesystem::remove_all(dir);
    }
    template <typename T> T* find(const char* name) {
        GameObject* o = GameObject::Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // From the logo into the lobby, the pager settled on its lobby page.
    LobbyScene* lobby() {
        if (!until(
                *engine,
                [&] { return find<LogoScene>("LogoScene") && find<LogoScene>("LogoScene")->loadCompleted(); },
                20))
            return nullptr;
        // A returning player: the snowman already has its name, so the lobby opens without asking.
        if (UserGameData* user = BaseManager::userGameData.get()) {
            user->NickName("눈사람");
            user->FreeNichkChange(true);
        }
        find<LogoScene>("LogoScene")->StartGame();
        if (!until(
                *engine,
                [&] { return find<LobbyScene>("LobbyScene") && !BaseManager::instance()->converting(); }, 20))
            return nullptr;
        frames(*engine, 90);
        return find<LobbyScene>("LobbyScene");
    }
};

std::filesystem::path scratch(const char* job) {
    return std::filesystem::temp_directory_path() /
           ("pellora-screens-" + std::string(job) + "-" + std::to_string(::getpid()));
}

// The team's logo, then the game's logo with the bar full and the press-to-start control.
bool logoPictures(const Output& out) {
    WholeGame game(scratch("logo"));
    frames(*game.engine, 30);
    if (!out.save(*game.engine, "logo_team.png")) return false;
    LogoScene* logo = nullptr;
    if (!expect(until(
                    *game.engine,
                    [&] { return (logo = game.find<LogoScene>("LogoScene")) && logo->loadCompleted(); }, 20),
                "the logo scene never offered the start"))
        return false;
    frames(*game.engine, 10);
    return out.save(*game.engine, "logo_ready.png");
}

// The lobby's three pages: lobby, snowman, store, each reached by its tab.
bool lobbyPages(const Output& out) {
    WholeGame game(scratch("lobby"));
    LobbyScene* lobby = game.lobby();
    if (!expect(lobby != nullptr, "the lobby never opened")) return false;
    if (!out.save(*game.engine, "lobby_main.png")) return false;
    lobby->pager->TapClick(1);
    frames(*game.engine, 90);
    if (!out.save(*game.engine, "lobby_snowman.png")) return false;
    lobby->pager->TapClick(0);
    frames(*game.engine, 90);
    return out.save(*game.engine, "lobby_store.png");
}

// The optional update notice over the lobby.
bool lobbyUpdate(const Output& out) {
    WholeGame game(scratch("update"));
    LobbyScene* lobby = game.lobby();
    if (!expect(lobby != nullptr, "the lobby never opened")) return false;
    lobby->openUpdate("1.2.4");
    frames(*game.engine, 5);
    return out.save(*game.engine, "lobby_update.png");
}

// --- The field's obstacles ---------------------------------------------------------------------

// Lays a fresh piece of land of `type` on the middle tile in place of the one there; `want`
// picks among the pieces the kind's template makes (a ruin of the second kind carries crystals or
// spikes).
LandObject* layMiddle(GameScene& gs, mapObstacle type, const std::function<bool(LandObject&)>& want) {
    MapManager& map = *gs.MapMng();
    tileBase* tile = map.tileAt(1, 1).map;
    if (!tile) return nullptr;
    if (tile->reclaim) {
        auto release = std::move(tile->reclaim);
        tile->reclaim = nullptr;
        release();
    }
    const Vector3 at = tile->transform().position();
    std::vector<LandObject*> spare;
    LandObject* land = nullptr;
    for (int i = 0; i < 12 && !land; ++i) {
        LandObject* made = gs.ObtMng()->getObstacle(type, *tile, at);
        if (!made) break;
        if (want(*made))
            land = made;
        else
            spare.push_back(made);
    }
    for (LandObject* other : spare)
        other->Destroy();
    return land;
}

// Each ruin's trap at work with the snowman within reach: the axes turning about the gift, the
// crystals firing lightning (one spent and white), the spikes bursting out around the centre.
bool ruinTraps(const Output& out) {
    struct Shot {
        mapObstacle type;
        const char* name;
        bool (*want)(LandObject&);
        Vector3 stand;
        double wait;
    };
    const Shot shots[] = {
        {mapObstacle::ruin0,
         "ruin_axes.png",
         [](LandObject& l) { return dynamic_cast<axRuinTrap*>(l.trap) != nullptr; },
         {0, -5.5f, 0},
         3.0},
        {mapObstacle::ruin1,
         "ruin_crystals.png",
         [](LandObject& l) { return dynamic_cast<shotRuinTrap*>(l.trap) != nullptr; },
         {-1.5f, -1.5f, 0},
         2.3},
        {mapObstacle::ruin1,
         "ruin_spikes.png",
         [](LandObject& l) { return dynamic_cast<spikeRuinTrap*>(l.trap) != nullptr; },
         {0, -3.6f, 0},
         2.05},
    };
    bool saved = true;
    for (const Shot& shot : shots) {
        Run run(21, [](UserGameData&) {});
        if (!run) return false;
        // Off the gift before the ruin is laid, so that the snowman does not take it.
        PlayerCtrl& player = *run.gs->Player();
        player.transform().setPosition(player.transform().position() + shot.stand);
        LandObject* ruin = layMiddle(*run.gs, shot.type, shot.want);
        if (!expect(ruin != nullptr, "no ruin with the asked trap")) return false;
        run.seconds(shot.wait);
        saved = out.save(*run.engine, shot.name) && saved;
    }
    return saved;
}

// The same piece of land laid out in each of the four seasons, and its tree breaking under a hit.
bool landSeasons(const Output& out) {
    Run run(4, [](UserGameData&) {});
    if (!run) return false;
    PlayerCtrl& player = *run.gs->Player();
    clockManager& clock = *run.gs->ClockMng();
    bool saved = true;
    const std::pair<season, const char*> order[] = {{season::winter, "land_winter.png"},
                                                    {season::spring, "land_spring.png"},
                                                    {season::summer, "land_summer.png"},
                                                    {season::fall, "land_fall.png"}};
    for (const auto& [s, name] : order) {
        for (int i = 0; i < 2000 && run.gs->Season() != s; ++i)
            clock.accTime(1);
        LandObject* land = layMiddle(*run.gs, mapObstacle::map_5, [](LandObject&) { return true; });
        if (!expect(land != nullptr, "no land of the sixth kind")) return false;
        player.transform().setPosition(land->transform().position() + Vector3{0, 0.8f, 0});
        run.seconds(1.5);
        saved = out.save(*run.engine, name) && saved;
        if (s != season::fall) continue;
        for (seasonlyBase* o : land->objs)
            if (auto* tree = dynamic_cast<seasonlySkeleton*>(o)) {
                tree->getDamaged(12, false);
                run.seconds(0.3);
                tree->getDamaged(12, false);
            }
        run.seconds(0.7);
        saved = out.save(*run.engine, "land_tree_break.png") && saved;
    }
    return saved;
}

// --- A replay as pellora --replay shows it --------------------------------------------------------

// A bot run of 12 s recorded, then replayed through the same composition the window shows, drawn
// offscreen: the field 10 s in.
bool replayShown(const Output& out) {
    runSimulator recorder;
    recorder.maxSeconds = 12;
    RunReplay replay;
    recorder.record(3, replay);
    runSimulator shown;
    shown.makeBackend = [] { return makeHeadlessBackend(kWidth, kHeight); };
    int steps = 0;
    bool saved = false;
    shown.afterStep = [&] {
        if (++steps == 600) saved = out.save(Engine::get(), "replay_watched.png");
        return steps < 600;
    };
    RunOutcome outcome;
    shown.replay(replay, outcome);
    return expect(saved, "the replay did not reach 10 s");
}

struct Job {
    const char* name;
    bool (*draw)(const Output&);
};

const std::vector<Job> kJobs = {
    {"rig_poses", rigPoses},
    {"snowfall", snowfall},
    {"message_action", actionMessage},
    {"message_toast", toast},
    {"coins_flying", flyingCoins},
    {"stick", stick},
    {"run_seasons", seasons},
    {"run_skills", skills},
    {"run_specials", specials},
    {"skin_invincible", invincibleAura},
    {"bosses", bosses},
    {"run_pause", pause},
    {"run_revival", revival},
    {"run_result", result},
    {"lobby_snowman", snowmanPage},
    {"lobby_store", storePage},
    {"run_levelup_cards", levelUpCards},
    {"run_radar", radar},
    {"logo", logoPictures},
    {"lobby_pages", lobbyPages},
    {"lobby_update", lobbyUpdate},
    {"ruin_traps", ruinTraps},
    {"land_seasons", landSeasons},
    {"replay_watched", replayShown},
    {"lobby_panels", [](const Output& out) { return lobbyPanels(out.dir.string()); }},
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const Job& job : kJobs)
            std::printf("%s\n", job.name);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s --list | JOB OUT_DIR\n", argv[0]);
        return 2;
    }
    for (const Job& job : kJobs) {
        if (job.name != std::string(argv[1])) continue;
        Log::setConsoleLevel(LogLevel::error);
        Output out{argv[2]};
        std::error_code ec;
        std::filesystem::create_directories(out.dir, ec);
        return job.draw(out) ? 0 : 1;
    }
    std::fprintf(stderr, "screens: no job named %s (see --list)\n", argv[1]);
    return 2;
}
