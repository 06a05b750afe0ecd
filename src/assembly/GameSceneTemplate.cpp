// The game scene's template. World objects are placed in world units (the camera shows 18 units of
// height, about 8.8 of width on a portrait phone); screen objects in reference pixels (1440 x 2960,
// origin top left). Draw order among screen objects: night, heads-up display, panels; the snowfall
// is world weather above the field.
#include "assembly/GameSceneTemplate.h"

#include "assembly/RunRecorder.h"

#include "enemies/EnemyProjManager.h"
#include "enemies/enemyManager.h"
#include "enemies/enemyTemplates.h"
#include "foundation/BaseManager.h"
#include "foundation/FieldLayers.h"
#include "foundation/UiParts.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/Snowfall.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Tags.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/BuffParticleManager.h"
#include "player/PlayerCtrl.h"
#include "player/playerShotTemplates.h"
#include "player/playerSkillManager.h"
#include "player/playerTemplates.h"
#include "run/GameScene.h"
#include "run/adRebirthPopup.h"
#include "run/clockManager.h"
#include "run/dmgFontManager.h"
#include "run/effManager.h"
#include "run/followCamera.h"
#include "run/nightDarkCtrl.h"
#include "run/pausePopup.h"
#include "run/resultPopup.h"
#include "run/runPopupTemplates.h"
#include "run/runTemplates.h"
#include "run/upgradePanelTemplate.h"
#include "run/upgradePopup.h"
#include "world/MapManager.h"
#include "world/ObstacleManager.h"
#include "world/landTemplates.h"
#include "world/tileBase.h"

#include <string>

namespace pellora {

namespace {

constexpr float cameraSize = 9.f;
// Canvases: the heads-up display with the stick under it, then the panels.
constexpr int hudOrder = 10;
constexpr int panelOrder = 100;
// The height of the heads-up band at the top of the screen (reference pixels): the level, the
// wealth rows, the clock and the season picture.
constexpr float hudBandHeight = 540;
// The gem's pink is lightened (from #F758A6) to read on the currency rows' dark back.
constexpr Color coinColor = Color::hex(0xffc52c), gemColor = Color::hex(0xffb3da),
                apColor = Color::hex(0x38ddb2);

SpriteRenderer* sprite(GameObject* parent, const std::string& name, const std::string& path, Vector3 at,
                       int order, DrawSpace space = DrawSpace::world) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(path);
    r->setSortingOrder(order);
    r->setSpace(space);
    return r;
}

SpriteRenderer* screenSprite(GameObject* parent, const std::string& name, const std::string& path, Vector2 at,
                             int order) {
    SpriteRenderer* r = sprite(parent, name, path, Vector3{at}, order, DrawSpace::screen);
    // In screen space a size is in reference pixels: the SVG's own size.
    if (r->sprite) r->size = {r->sprite->width, r->sprite->height};
    return r;
}

// The heads-up display's pictures stretch whole (no slicing) and catch touches.
Image* uiImage(GameObject* parent, const std::string& name, const std::string& path, Vector2 centre,
               Vector2 size) {
    Image* img = UiParts::image(parent, name, path, centre, size, true);
    img->type = Image::Type::Simple;
    return img;
}

// A text in a box of `size` centred on `centre`: numbers in the rounded face, as all the run's texts.
Text* uiText(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size, float fontSize,
             Color color, TextAnchor alignment, std::string text = {}) {
    Text* t = UiParts::text(parent, name, centre, size, fontSize, color, std::move(text));
    t->alignment = alignment;
    return t;
}

// A panel on its own canvas above the heads-up display: a navy dim over the whole screen that
// takes every touch (the stick below never feels them) and a white rounded panel; answers the
// root. What the panel holds may still draw as screen sprites above it (orders 101 and up).
GameObject* panel(const std::string& name, float height) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<Canvas>()->setSortingOrder(panelOrder);
    UiParts::dim(root, "dim", UiParts::windowDim);
    uiImage(root, "panel", "sprite/hud/panel", {720, 1480}, {1100, height});
    return root;
}

PlayerCtrl* buildPlayer() {
    GameObject* p = GameObject::Create("Player");
    FieldLayers::tagActor(*p, Tags::player);
    auto* body = p->AddComponent<Rigidbody>();
    body->bodyType = BodyType::kinematic;
    p->AddComponent<CircleCollider>()->radius = 0.4f;
    auto* player = p->AddComponent<PlayerCtrl>();

    GameObject* rig = GameObject::Create("skeleton", p);
    rig->transform().setLocalPosition({0, -0.55f, 0});
    rig->transform().setLocalScale({PlayerCtrl::walkScale, PlayerCtrl::walkScale, 1});
    auto* skeleton = rig->AddComponent<SkeletonAnimation>();
    skeleton->Load("snowman");
    skeleton->setSortingOrder(10);
    player->skeleton = skeleton;
    player->SetAnimation("Front-walk", true, 1);

    sprite(p, "hpBack", "sprite/hud/hp_back", {0, -0.75f, 0}, 11);
    SpriteRenderer* hp = sprite(p, "hpbar", "sprite/hud/hp_fill", {-0.57f, -0.75f, 0}, 12);
    hp->pivot = {0, 0.5f};
    player->hpbar = &hp->transform();

    GameObject* almight = GameObject::Create("almightCase", p);
    almight->transform().setLocalPosition({0, -0.92f, 0});
    SpriteRenderer* al = sprite(almight, "albar", "sprite/hud/almight_fill", {-0.57f, 0, 0}, 12);
    al->pivot = {0, 0.5f};
    player->almightCase = almight;
    player->albar = &al->transform();

    GameObject* particles = GameObject::Create("buffParticle", p);
    player->bffParticle = particles->AddComponent<BuffParticleManager>();

    const SpecialObjects specials = buildSpecialObjects(*p);
    player->iceShield = specials.iceShield;
    player->tornado = specials.iceTornado;
    player->pet = specials.pet;
    player->iceage = specials.iceage;
    player->invincield = specials.aura;

    return player;
}

MapManager* buildMap() {
    GameObject* m = GameObject::Create("MapManager");
    auto* map = m->AddComponent<MapManager>();
    m->AddComponent<ObstacleManager>();
    static constexpr const char* seasonNames[] = {"spring", "summer", "fall", "winter"};
    for (std::size_t s = 0; s < 4; ++s)
        map->seasonMaps[s] = Resources::LoadSprite(std::string("sprite/map/ground_") + seasonNames[s]);
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3, col = i % 3;
        GameObject* t = GameObject::Create("tile" + std::to_string(i), m);
        t->transform().setPosition({(col - 1) * MapManager::tileSize, (1 - row) * MapManager::tileSize, 0});
        auto* tile = t->AddComponent<tileBase>();
        tile->mpm = map;
        for (int k = 0; k < 2; ++k) {
            GameObject* g = GameObject::Create(k == 0 ? "fade" : "ground", t);
            auto* r = g->AddComponent<SpriteRenderer>();
            r->size = {MapManager::tileSize, MapManager::tileSize};
            r->setSortingOrder(-100 + k);
            tile->renders[static_cast<std::size_t>(k)] = r;
        }
        map->tiles[static_cast<std::size_t>(i)] = {false, tile, &t->transform()};
    }
    return map;
}

clockManager* buildClock(GameObject& hudCanvas) {
    GameObject* c = GameObject::Create("clockManager");
    auto* clock = c->AddComponent<clockManager>();
    screenSprite(c, "clock", "sprite/hud/clock", {1300, 250}, 10);
    SpriteRenderer* hand = screenSprite(c, "hand", "sprite/hud/hand", {1300, 250}, 11);
    // The hand's picture is drawn in its upper half, so it turns about the picture's centre, which
    // sits on the dial's centre.
    hand->pivot = {0.5f, 0.5f};
    clock->clockHand = &hand->transform();
    clock->seasonPicture = screenSprite(c, "season", "sprite/hud/season_winter", {1140, 200}, 11);
    static constexpr const char* seasonNames[] = {"spring", "summer", "fall", "winter"};
    for (std::size_t s = 0; s < 4; ++s)
        clock->seasons[s] = Resources::LoadSprite(std::string("sprite/hud/season_") + seasonNames[s]);
    clock->timeText =
        uiText(&hudCanvas, "time", {1300, 360}, {300, 70}, 50, UiParts::ink, TextAnchor::MiddleCenter);

    GameObject* night = GameObject::Create("nightDark");
    auto* dark = night->AddComponent<nightDarkCtrl>();
    SpriteRenderer* overlay = screenSprite(night, "overlay", "sprite/hud/night", {720, 1480}, -10);
    overlay->size = {kReferenceWidth, kReferenceHeight};
    dark->overlay = overlay;
    clock->darkCtrl = dark;
    return clock;
}

// The display's canvas, under everything else on the screen but the night; the stick is its first
// child and fills it, so every widget above the stick takes its own touches.
GameObject* buildHudCanvas(GameScene& gs) {
    GameObject* ui = GameObject::Create("hudCanvas");
    ui->AddComponent<Canvas>()->setSortingOrder(hudOrder);
    GameObject* stickArea = CreateUiObject("stick", ui);
    rectOf(*stickArea).stretch();
    gs.stick = stickArea->AddComponent<FloatingJoystick>();
    gs.stick->mode = BaseManager::option.stickMode;
    // The heads-up band at the top takes its own presses, so a press on a picture there (the clock,
    // the season, the level, the wealth) never starts the stick at the field's edge; the buttons
    // above it still take theirs.
    GameObject* band = CreateUiObject("hudBand", ui);
    RectTransform& bandRect = rectOf(*band);
    bandRect.setAnchors({0, 0}, {1, 0});
    bandRect.setPivot({0.5f, 0});
    bandRect.setSizeDelta({0, hudBandHeight});
    bandRect.setAnchoredPosition({0, 0});
    band->AddComponent<Image>()->color = Color::hex(0xffffff, 0.0f);
    return ui;
}

// One currency: its icon and its count in the currency's colour on a dark pill that keeps the
// count readable on every season's ground. The row's object is centred on the icon, so flying
// icons land on it, and showing or hiding it shows or hides the count with it.
GameObject* currencyRow(GameObject* hud, const std::string& name, const std::string& icon, float y,
                        Color color, Text*& text) {
    GameObject* row = UiParts::box(hud, name + "Row", {110, y}, {90, 90});
    // Local places below are from the row's top left corner (x 65, y - 45 on the screen).
    // Dark enough under the currency colours for a contrast of at least 4.5:1 on every season's field.
    uiImage(row, name + "Back", "ui/box", {165, 45}, {300, 92})->color = Color::hex(0x2b3a55, 0.92f);
    uiImage(row, name + "Icon", icon, {45, 45}, {90, 90});
    text = uiText(row, name, {190, 45}, {180, 80}, 60, color, TextAnchor::MiddleLeft, "0");
    return row;
}

void buildHud(GameScene& gs, GameObject& ui) {
    uiImage(&ui, "expBack", "sprite/hud/bar_back", {720, 80}, {1200, 50});
    Image* fill = uiImage(&ui, "expFill", "sprite/hud/exp_fill", {720, 80}, {1190, 40});
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::FillOrigin::Left;
    gs.expFill = fill;
    gs.lvlText = uiText(&ui, "lvl", {330, 150}, {400, 70}, 56, UiParts::ink, TextAnchor::MiddleLeft, "Lvl.1");

    gs.coinIcon = currencyRow(&ui, "coin", "sprite/hud/coin", 250, coinColor, gs.coinText);
    gs.gemIconObj = currencyRow(&ui, "gem", "sprite/hud/gem", 360, gemColor, gs.gemText);
    gs.apIconObj = currencyRow(&ui, "ap", "sprite/hud/ap", 470, apColor, gs.apText);

    Image* mark = uiImage(&ui, "bossMark", "sprite/hud/bossmark", {660, 220}, {120, 70});
    gs.bossMark = &mark->gameObject();
    gs.killText = uiText(gs.bossMark, "kill", {200, 35}, {160, 70}, 60, Color::hex(0x7a3fa0),
                         TextAnchor::MiddleLeft, "0");
    gs.bossMark->SetActive(false);

    Image* rader = uiImage(&ui, "raderArrow", "sprite/hud/rader_arrow", {720, 1480}, {130, 130});
    rader->raycastTarget = false;
    gs.raderArrow = &rectOf(rader->gameObject());
    rader->gameObject().SetActive(false);

    // Thumb-sized: a 160-pixel target under the clock.
    Image* pause = uiImage(&ui, "pause", "sprite/hud/pause", {1320, 520}, {160, 160});
    pause->gameObject().AddComponent<Button>()->onClick.AddListener([&gs] {
        if (gs.StagePlay() && !gs.Pause()) gs.runInput().request(ReplayInput::decision(RunDecision::pause));
    });
}

// The pause, result and revival popups, above the level-up panel in that order of importance: the
// revival and the result can open over a level-up choice left on screen by the death.
void buildRunPopups(GameScene& gs) {
    gs.pause_ = buildPausePopup(panelOrder + 10);
    gs.rebirthPopup = buildAdRebirthPopup(panelOrder + 20);
    gs.result = buildResultPopup(panelOrder + 30);
}

} // namespace

void buildGameScene(Scene&) {
    auto* recorder = GameObject::Create("runRecorder")->AddComponent<RunRecorder>();
    recorder->begin();
    // Every frame system a run steps exists from its start, so none joins the frame order midway.
    runningSystem<EventSystem>();
    runningSystem<TweenSystem>();
    runningSystem<AnimatorSystem>();
    runningSystem<SkeletonSystem>();
    runningSystem<ParticleSystem>();
    FieldLayers::configure(*runningSystem<PhysicsWorld>());

    registerRunTemplates();
    registerPlayerTemplates();
    registerPlayerShotTemplates();
    registerLandTemplates();
    registerEnemyTemplates();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = cameraSize;
    camera->backgroundColor = Color::hex(0xe8f4ff);

    MapManager* map = buildMap();
    PlayerCtrl* player = buildPlayer();
    auto* follow = cam->AddComponent<followCamera>();
    follow->target = &player->transform();

    GameObject* enemies = GameObject::Create("enemyManager");
    auto* enemyMng = enemies->AddComponent<enemyManager>();
    enemies->AddComponent<EnemyProjManager>();
    enemies->AddComponent<effManager>();
    enemies->AddComponent<playerSkillManager>();
    enemies->AddComponent<dmgFontManager>();

    GameObject* sceneObject = GameObject::Create("GameScene");
    auto* gs = sceneObject->AddComponent<GameScene>();
    GameObject* hudCanvas = buildHudCanvas(*gs);
    clockManager* clock = buildClock(*hudCanvas);

    // The weather follows the camera over the field.
    auto* snowfall = GameObject::Create("snowfall")->AddComponent<Snowfall>();

    gs->player = player;
    gs->camFollow = follow;
    gs->snowfall = snowfall;
    gs->mapManager = map;
    gs->enemyMng = enemyMng;
    gs->clock = clock;
    buildHud(*gs, *hudCanvas);

    GameObject* up = panel("upgradePopup", 1580);
    uiText(up, "title", {720, 850}, {900, 130}, 96, UiParts::ink, TextAnchor::MiddleCenter, "레벨 업!");
    gs->upgrade = buildUpgradePage(*up);

    buildRunPopups(*gs);
    recorder->follow(*gs);
}

} // namespace pellora
