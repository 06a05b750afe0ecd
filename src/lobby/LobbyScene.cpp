/*
 * Builds and runs the screen between two runs. `build` creates the object tree, stores the
 * components in the public pointers and names the objects after the eGO, eImg and eTmp entries.
 * `Start` then binds those entries through SetContent, hands the panels their hooks and lets the
 * last run's rewards fly. From there `Update` polls the clock and the keys, while presses and
 * panel hooks call the open, close and refresh methods. isLobby drops while the quest, ranking or
 * mailbox panel is open, and leaving_ ends the polling once a run starts.
 */
#include "lobby/LobbyScene.h"

#include "lobby/lobbyLink.h"
#include "lobby/nickChangePopup.h"
#include "lobby/optionComp.h"
#include "lobby/postComp.h"
#include "lobby/questComp.h"
#include "lobby/rankComp.h"
#include "lobby/snowmanComp.h"
#include "lobby/storeComp.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/OnlineServices.h"
#include "foundation/ServiceSlot.h"
#include "foundation/SoundManager.h"
#include "foundation/UiParts.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/coingenerator.h"
#include "lobby/NestedScrollManager.h"
#include "lobby/ScrollScript.h"
#include "lobby/lobbyComp.h"
#include "online/AuthManager.h"
#include "online/BackendManager.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/particles/Snowfall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace pellora {

namespace {

const Color kSky = Color::hex(0xbcd9f0);
// Coin and gem amounts are drawn in their colours darkened until they read on the white bar.
const Color kCoinText = Color::hex(0x7a5200);
const Color kGemText = Color::hex(0xa3175c);

constexpr float kTopBar = 260;
constexpr float kTabBar = 330;
// The layout in `build` runs downward from the top edge: the top bar's centre lies at 130, the tab
// bar's at kReferenceHeight - 165. The pages take what is left between the bars, kReferenceHeight
// - 590, so changing either bar resizes the pages too.
constexpr float kPageHeight = kReferenceHeight - kTopBar - kTabBar;
// How much longer than its page the store's list is.
constexpr float kStoreOverflow = 420;

// UiParts::label takes no position, so the text is placed afterwards by its centre, in its
// parent's coordinates. `name` has to match an eTmp entry when the scene writes to the label
// later, as with CoinTxt or nickName.
Text* label(const std::string& name, GameObject* parent, Vector2 center, Vector2 size,
            const std::string& text, float fontSize, FontFace face = FontFace::RoundBold,
            Color color = UiParts::ink) {
    Text* t = UiParts::label(parent, name, text, face, fontSize, color);
    UiParts::placeCentre(t->gameObject(), center, size);
    return t;
}

// `size` is the box the sprite is fitted into, not its drawn size: preserveAspect keeps the
// sprite's own proportions, so a wide sprite in a square box leaves room above and below.
Image* picture(const std::string& name, GameObject* parent, Vector2 center, Vector2 size,
               const std::string& sprite) {
    auto* img = UiParts::box(parent, name, center, size)->AddComponent<Image>();
    img->sprite = Resources::LoadSprite(sprite);
    img->preserveAspect = true;
    return img;
}

Image* panel(const std::string& name, GameObject* parent, Vector2 center, Vector2 size) {
    return UiParts::image(parent, name, "ui/panel", center, size, true);
}

Button* button(const std::string& name, GameObject* parent, Vector2 center, Vector2 size,
               const std::string& text, float fontSize, std::function<void()> onClick) {
    Button* b = UiParts::yellowButton(parent, name, text, fontSize);
    UiParts::placeCentre(b->gameObject(), center, size);
    b->onClick.AddListener(std::move(onClick));
    return b;
}

std::string wealthText(int amount) {
    return fmt::format("{}", amount);
}

} // namespace

// A record of 0 is taken as no record and gives a fixed line of text; other values are formatted
// as a time by getLifeTime.
std::string LobbyScene::recordText(int seasonRecord) {
    if (seasonRecord == 0) return "응애 나 아기눈사람";
    return UserGameData::getLifeTime(static_cast<float>(seasonRecord), false);
}

// wirePanels leaves a hook holding a plain pointer to the quest panel on the AuthManager. It is
// cleared here so that a new day found after the lobby is gone does not call into a destroyed
// panel.
void LobbyScene::OnDestroy() {
    if (AuthManager* auth = ServiceSlot<AuthManager>::get()) auth->WhenTomorrow = nullptr;
}

void LobbyScene::Start() {
    // SetContent comes first because the rest of the setup, and `Update` as well, reach objects
    // through mGos, mImgs and mTxts. Without a profile the setup stops right after it, with no
    // panel wired.
    SetContent();
    UserGameData* user = BaseManager::userGameData.get();
    if (!user) {
        Log::error("LobbyScene: no profile");
        return;
    }
    // followCoin and followGem are the amounts on display, which may trail the real totals while
    // rewards fly in. A coin amount of 0 counts as not yet set, and both then start from the real
    // totals.
    if (user->followCoin == 0) {
        user->followCoin = user->Coin();
        user->followGem = user->Gem();
    }
    WindowManager* windows = WindowManager::instance();
    // The coin generator redraws the wealth through this hook, which shows the trailing amounts
    // rather than the real totals.
    if (windows && windows->Win_coinGenerator)
        windows->Win_coinGenerator->RefreshFollowCost = [this] { refreshFollowCost(); };

    if (BackendManager* backend = BackendManager::instance()) {
        // The handler captures nothing and looks the profile up again when the reply arrives, so
        // it does not depend on this scene still being open. A reply without a whole-number
        // "ranking" leaves preRank as it was.
        backend->getPreSeasonRankingPersonal([](const nlohmann::json& reply) {
            UserGameData* u = BaseManager::userGameData.get();
            if (u && reply.is_object() && reply.contains("ranking") && reply["ranking"].is_number_integer())
                u->preRank = reply["ranking"].get<int>();
            else
                Log::info("랭킹데이터 없음");
        });
    }
    if (lobbyCmp) lobbyCmp->Init();
    wirePanels();

    mTxts[toInt(eTmp::CoinTxt)]->setText(wealthText(user->followCoin));
    mTxts[toInt(eTmp::GemTxt)]->setText(wealthText(user->followGem));
    isLobby = true;
    allClose();
    // Hidden before the patch test further down, which may show it again through openUpdate; in
    // the other order the notice would vanish at once.
    mGos[toInt(eGO::updatePanel)]->SetActive(false);
    setStage();

    startDayCheck();
    // The check just started also counts for the current ten-minute mark. A lobby opened at 12:30
    // therefore does not check again in `Update` during that minute; the flag drops at 12:31 and
    // the next check comes at 12:40.
    chkTomorrow = true;

    if (SoundManager* sound = SoundManager::instance()) sound->PlayBGM(BGM::Lobby);
    refreshSnowImg();
    if (snow) snow->setIntensities(0.5f, 0.5f, 0, 0);

    flyRewards();
    if (BaseManager::NeedPatch && AuthManager::instance()) openUpdate(AuthManager::instance()->Version());
    refreshCost();
    if (user->RemoveAd()) user->AddMulCoinList(mulCoinChkList::removeAD);
    if (user->MulCoin3p()) user->AddMulCoinList(mulCoinChkList::mul_1st_3p);
    if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
    // A new profile names its snowman before anything else.
    if (!user->FreeNichkChange() && nickPanel) nickPanel->open();
}

// Has to run after SetContent, because the badge hooks capture the objects mGos holds at this
// moment. Each panel pointer is tested first, so a missing panel just goes without its hooks.
void LobbyScene::wirePanels() {
    GameObject* postBadge = mGos[toInt(eGO::postExcla)];
    if (store) {
        store->refreshFollowCost = [this] { refreshFollowCost(); };
        // The position is read when the store asks for it, not stored now, so it is right even if
        // the layout has moved since.
        store->coinPosition = [this] { return mImgs[toInt(eImg::Coin)]->transform().position(); };
        store->gemPosition = [this] { return mImgs[toInt(eImg::Gem)]->transform().position(); };
        // Currency bought in the store arrives in the mailbox, whose badge lights.
        store->Init([postBadge](bool on) { postBadge->SetActive(on); });
    }
    // The three hooks redraw the wealth, redraw the snowman's picture and let the quests look
    // again at their progress. `quest` is tested when the hook runs, since it is read through the
    // scene.
    if (snowman)
        snowman->Init([this] { refreshCost(); }, [this] { refreshSnowImg(); },
                      [this] {
                          if (quest) quest->refreshCheckQuest();
                      });
    lobbyLink link;
    link.coinPlace = [this] { return mImgs[toInt(eImg::Coin)]->transform().position(); };
    link.gemPlace = [this] { return mImgs[toInt(eImg::Gem)]->transform().position(); };
    // Both refresh hooks lead to refreshCost: besides the coins and gems it also refreshes the
    // snowman page's ap purchase button, so one call covers either change.
    link.refreshAp = [this] { refreshCost(); };
    link.refreshCost = [this] { refreshCost(); };
    GameObject* questBadge = mGos[toInt(eGO::questExcla)];
    if (quest) {
        quest->Init(link, [questBadge](bool on) { questBadge->SetActive(on); });
        // The AuthManager calls this when its check finds a new day. It captures the panel itself
        // and not the scene, and OnDestroy takes it away again.
        if (AuthManager* auth = AuthManager::instance())
            auth->WhenTomorrow = [q = quest] { q->setNextDay(); };
    }
    if (rank) rank->Init();
    if (post) post->Init(link, [postBadge](bool on) { postBadge->SetActive(on); });
    // Pressed for the nickname: the options close before the popup opens, so the two do not lie
    // over each other.
    if (option)
        option->Init(link, [this] {
            if (option) option->close();
            if (nickPanel) nickPanel->open();
        });
    // After a change the new name is drawn by setStage and the wealth is redrawn from the real
    // totals.
    if (nickPanel)
        nickPanel->completeChange = [this] {
            setStage();
            refreshCost();
        };
}

// Closes what may lie over the lobby page before another panel opens. It does not touch isLobby,
// so callers set that themselves, and it runs `close` on the nickname popup just when that is
// showing.
void LobbyScene::allClose() {
    if (quest) quest->close();
    if (rank) rank->close();
    if (option) option->close();
    if (nickPanel && nickPanel->gameObject().activeSelf()) nickPanel->close();
}

// Clearing isLobby is what turns the next openOption call, from the button or from Esc, into a way
// back to the lobby page. openRank and openPost work the same way.
void LobbyScene::openQuest() {
    isLobby = false;
    allClose();
    if (quest) quest->open();
}

void LobbyScene::openRank() {
    isLobby = false;
    allClose();
    if (rank) rank->open();
}

void LobbyScene::openPost() {
    isLobby = false;
    allClose();
    if (post) post->open();
}

// One method serves as options button and as way back. With the quest panel open isLobby is false,
// so the first call closes the panel and returns; a second call finds isLobby true and opens the
// options. Opening the options leaves isLobby true, which is why `Update` tests for an open
// options panel separately.
void LobbyScene::openOption() {
    if (!isLobby) {
        isLobby = true;
        allClose();
        // allClose leaves the mailbox as it is, so it is closed here on its own.
        if (post) post->close();
        refreshSnowImg();
        return;
    }
    if (option) option->open();
}

// Sends the last run's rewards flying from the middle of the lobby page to the wealth display. The
// profile must exist: `Start`, the caller, has returned before this point when there is none.
void LobbyScene::flyRewards() {
    UserGameData* user = BaseManager::userGameData.get();
    auto reward = user->GameReward();
    if (!reward) return;
    // The reward is taken out of the profile before anything flies, so opening the lobby again
    // does not play the same reward twice.
    user->GameReward(std::nullopt);
    WindowManager* windows = WindowManager::instance();
    coingenerator* coins = windows ? windows->Win_coinGenerator : nullptr;
    if (!coins) {
        // Without the flying icons the display shows the amounts at once.
        user->followCoin = user->Coin();
        user->followGem = user->Gem();
        return;
    }
    Vector3 from = mImgs[toInt(eImg::stageImage)]->transform().position();
    Vector3 coin = mImgs[toInt(eImg::Coin)]->transform().position();
    Vector3 gem = mImgs[toInt(eImg::Gem)]->transform().position();
    // The entries are coins, gems and ap in that order, and an entry of 0 sends nothing. A reward
    // of {120, 0, 5} flies 120 coins and 5 ap, both to the coin icon, as ap has no icon of its own
    // in the top bar.
    if ((*reward)[0] > 0) coins->getWealth2Point(from, coin, currency::coin, (*reward)[0], 1, 0);
    if ((*reward)[1] > 0) coins->getWealth2Point(from, gem, currency::gem, (*reward)[1], 2, 0);
    if ((*reward)[2] > 0) coins->getWealth2Point(from, coin, currency::ap, (*reward)[2], 3, 0);
}

// The count goes up even when there is no AuthManager to do the check. The coroutine is started on
// the AuthManager, not on this scene.
void LobbyScene::startDayCheck() {
    ++dayChecks_;
    if (AuthManager* auth = AuthManager::instance()) auth->StartCoroutine(auth->checkNextDay(false));
}

// `Update` calls this every frame, so chkTomorrow lets one check through per mark. At 10:20:00 the
// flag is down and a check starts; for the rest of 10:20 the flag blocks it; at 10:21 it drops,
// ready for 10:30. Minute 0 counts as a mark too.
bool LobbyScene::dayCheck(const std::tm& now) {
    if (now.tm_min % 10 != 0) {
        chkTomorrow = false;
        return false;
    }
    if (chkTomorrow) return false;
    chkTomorrow = true;
    startDayCheck();
    return true;
}

void LobbyScene::Update() {
    if (leaving_) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    dayCheck(local);
    const Input& input = Engine::get().input();
    // Esc undoes one layer per press, topmost first: the update notice, then a quest, ranking or
    // mailbox panel, then the options, then a pager that is not on page 2, the lobby page. With
    // none of these it does nothing.
    if (input.GetKeyDown(Key::Escape)) {
        if (mGos[toInt(eGO::updatePanel)]->activeSelf())
            closeUpdate();
        else if (!isLobby)
            openOption();
        else if (option && option->gameObject().activeSelf())
            option->close();
        else if (pager && pager->targetIndex != 2)
            pager->TapClick(2);
    } else if (input.GetKeyDown(Key::Return) && pager && pager->targetIndex == 2 &&
               !mGos[toInt(eGO::updatePanel)]->activeSelf()) {
        PlayGame();
    }
}

// Reached from the start button and from Return. A press is ignored while a scene change is under
// way or once leaving_ is set; without a BaseManager it returns before setting the flag, so a
// later press can still work.
void LobbyScene::PlayGame() {
    BaseManager* base = BaseManager::instance();
    if (leaving_ || !base || base->converting()) return;
    leaving_ = true;
    // The level is applied to the profile before the scene change is asked for, so the run finds
    // it in place.
    if (BaseManager::userGameData) BaseManager::userGameData->applyLevel();
    // The run plays every clip; those still being made behind the start-up are waited for here.
    if (SoundManager* sound = SoundManager::instance()) {
        sound->StopBGM();
        sound->finishClips();
    }
    base->convertScene(std::string(EnumHelper::EnumToString(SceneNum::LobbyScene)), SceneNum::GameScene);
}

void LobbyScene::openUpdate(const std::string& published) {
    mTxts[toInt(eTmp::upVersion)]->setText(published +
                                           " 버전이 출시되었습니다.\n업데이트 해도 되고 안해도 되고요.");
    mGos[toInt(eGO::updatePanel)]->SetActive(true);
}

void LobbyScene::closeUpdate() {
    mGos[toInt(eGO::updatePanel)]->SetActive(false);
}

void LobbyScene::connectDownLoadURL() {
    Application::OpenURL(Settings::current().storeUrl);
}

// Shows the real totals at once, without touching followCoin or followGem; refreshFollowCost is
// the one that shows the trailing amounts.
void LobbyScene::refreshCost() {
    UserGameData* user = BaseManager::userGameData.get();
    if (!user) return;
    mTxts[toInt(eTmp::CoinTxt)]->setText(wealthText(user->Coin()));
    mTxts[toInt(eTmp::GemTxt)]->setText(wealthText(user->Gem()));
    if (snowman) snowman->apPurchaseBtnRefresh();
}

void LobbyScene::refreshFollowCost() {
    UserGameData* user = BaseManager::userGameData.get();
    if (!user) return;
    // The display may lag behind the real total but must not exceed it. With followCoin at 500 and
    // 300 coins left after a purchase it drops to 300; with followCoin at 200 and 300 coins owned
    // it stays at 200 until the rewards have landed.
    if (user->followCoin > user->Coin()) user->followCoin = user->Coin();
    if (user->followGem > user->Gem()) user->followGem = user->Gem();
    mTxts[toInt(eTmp::CoinTxt)]->setText(wealthText(user->followCoin));
    mTxts[toInt(eTmp::GemTxt)]->setText(wealthText(user->followGem));
}

void LobbyScene::setStage() {
    UserGameData* user = BaseManager::userGameData.get();
    if (!user) return;
    mTxts[toInt(eTmp::nickName)]->setText(user->NickName());
    mTxts[toInt(eTmp::RecordTxt)]->setText(recordText(user->SeasonTimeRecord()));
}

void LobbyScene::refreshSnowImg() {
    UserGameData* user = BaseManager::userGameData.get();
    if (!user) return;
    const auto& skins = DataManager::SkinSprite();
    auto it = skins.find(static_cast<SkinKeyList>(user->Skin()));
    // A skin number with no entry in the table falls back to the plain snowman, the same sprite
    // `build` starts with.
    Sprite sprite = it != skins.end() ? it->second : Resources::LoadSprite("sprite/snowmans/snowman");
    mImgs[toInt(eImg::snowmanImg)]->sprite = sprite;
}

// Only creates and links objects; texts stay empty or "0" until `Start` fills them. The names
// given here are the keys SetContent looks for, so renaming an object means renaming its enum
// entry. The button listeners hold `lobby` as a plain pointer, which works because the scene
// component sits on the canvas that carries the buttons.
void LobbyScene::build(Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->AddComponent<Camera>()->backgroundColor = kSky;
    auto* snow = GameObject::Create("snow")->AddComponent<Snowfall>();

    GameObject* canvas = GameObject::Create("LobbyScene");
    canvas->AddComponent<Canvas>();
    auto* lobby = canvas->AddComponent<LobbyScene>();
    lobby->snow = snow;

    // The wealth at the top.
    panel("topBar", canvas, {kReferenceWidth / 2, kTopBar / 2}, {kReferenceWidth - 40, kTopBar - 40});
    picture("Coin", canvas, {150, kTopBar / 2}, {130, 130}, "ui/coin");
    label("CoinTxt", canvas, {470, kTopBar / 2}, {480, 130}, "0", 90, FontFace::RoundBold, kCoinText)
        ->alignment = TextAnchor::MiddleLeft;
    picture("Gem", canvas, {800, kTopBar / 2}, {130, 130}, "ui/gem");
    label("GemTxt", canvas, {1110, kTopBar / 2}, {460, 130}, "0", 90, FontFace::RoundBold, kGemText)
        ->alignment = TextAnchor::MiddleLeft;

    // The pager: three pages side by side in a horizontal scroll view.
    GameObject* pagerObject = UiParts::box(canvas, "pager", {kReferenceWidth / 2, kTopBar + kPageHeight / 2},
                                           {kReferenceWidth, kPageHeight});
    // Alpha 0 draws nothing, but unlike the badges and marks below its raycastTarget is not
    // switched off, so touches can land on the empty parts of the pager.
    pagerObject->AddComponent<Image>()->color = Color::hex(0xffffff, 0.0f);
    pagerObject->AddComponent<RectMask2D>();
    auto* nest = pagerObject->AddComponent<NestedScrollManager>();
    auto* view = pagerObject->AddComponent<ScrollRect>();
    view->horizontal = true;
    view->vertical = false;
    // Without inertia the pages do not glide on after a drag, which leaves the settling on a page
    // to NestedScrollManager.
    view->inertia = false;
    nest->view = view;
    lobby->pager = nest;
    GameObject* content = CreateUiObject("pages", pagerObject);
    RectTransform& crt = rectOf(*content);
    crt.setAnchors({0, 0}, {0, 1});
    crt.setPivot({0, 0.5f});
    // The width follows the page count: SIZE pages of one reference width each. A page added below
    // needs SIZE raised with it, or it falls outside the content.
    crt.setSizeDelta({kReferenceWidth * NestedScrollManager::SIZE, 0});
    crt.setAnchoredPosition({0, 0});
    view->content = &crt;
    GameObject* barObject =
        UiParts::box(canvas, "pagerBar", {kReferenceWidth / 2, kTopBar}, {kReferenceWidth, 1});
    auto* bar = barObject->AddComponent<Scrollbar>();
    view->setHorizontalScrollbar(bar);
    nest->scrollbar = bar;

    auto page = [&](const std::string& name, int index, const std::string& title) {
        // Page `index` is centred half a page past its left edge: page 0 at 0.5 widths, page 2 at
        // 2.5. The order here is the one TapClick and targetIndex count in.
        GameObject* p = UiParts::box(content, name, {kReferenceWidth * (index + 0.5f), kPageHeight / 2},
                                     {kReferenceWidth, kPageHeight});
        p->AddComponent<Image>()->color = Color::hex(0xffffff, 0.0f);
        label("title", p, {kReferenceWidth / 2, 150}, {1200, 180}, title, 110);
        return p;
    };

    // The store and the snowman's upgrades and skins, each a page of its own.
    GameObject* storePage = page("Store", 0, "");
    // The store is longer than its page: it scrolls as a vertical list, which hands sideways drags
    // on to the pager.
    GameObject* storeView = UiParts::box(storePage, "storeList", {kReferenceWidth / 2, kPageHeight / 2},
                                         {kReferenceWidth, kPageHeight});
    storeView->AddComponent<Image>()->color = Color::hex(0xffffff, 0.0f);
    storeView->AddComponent<RectMask2D>();
    GameObject* storeContent = CreateUiObject("content", storeView);
    RectTransform& scrt = rectOf(*storeContent);
    scrt.setAnchors({0, 0}, {1, 0});
    scrt.setPivot({0.5f, 0});
    // Width 0 means no more than the anchors give, so the list is as wide as its view; its height
    // is the page plus 420, and that surplus is how far it can scroll.
    scrt.setSizeDelta({0, kPageHeight + kStoreOverflow});
    scrt.setAnchoredPosition({0, 0});
    lobby->store = buildStorePage(*storeContent)->GetComponent<storeComp>();
    auto* storeList = storeView->AddComponent<ScrollScript>();
    storeList->content = &scrt;
    storeList->horizontal = false;
    storeList->vertical = true;
    storeList->nest = nest;
    storeList->rect = view;
    // The slot is the page's index: 0 is the store, the one page with a list of its own.
    nest->scrolls[0] = storeList;
    GameObject* snowmanPage = page("Snowman", 1, "");
    lobby->snowman = buildSnowmanPage(*snowmanPage)->GetComponent<snowmanComp>();

    // The lobby page.
    GameObject* main = page("Lobby", 2, "");
    label("nickName", main, {kReferenceWidth / 2, 150}, {1240, 160}, "", 90);
    label("RecordTxt", main, {kReferenceWidth / 2, 300}, {1240, 140}, "", 72, FontFace::Gothic);
    // Invisible, yet needed: flyRewards takes its position as the point where the rewards start.
    picture("stageImage", main, {kReferenceWidth / 2, 950}, {1100, 1000}, "ui/lobby/game_logo")->color =
        Color::hex(0xffffff, 0.0f);
    picture("snowmanImg", main, {kReferenceWidth / 2, 950}, {700, 700}, "sprite/snowmans/snowman");

    GameObject* radar = UiParts::box(main, "radar", {1180, 1560}, {300, 300});
    auto* radarFace = radar->AddComponent<Image>();
    radarFace->sprite = Resources::LoadSprite("ui/lobby/radar");
    radarFace->preserveAspect = true;
    Image* beam = picture("raderlazer", radar, {150, 150}, {300, 300}, "ui/lobby/radar_beam");
    // The beam, and the mark after it, lie over the radar's own button. Taking them out of the
    // touch test lets a press there reach the radar.
    beam->raycastTarget = false;
    Image* adMark = picture("adImg", radar, {270, 30}, {100, 100}, "sprite/hud/ad");
    adMark->raycastTarget = false;
    auto* comp = main->AddComponent<lobbyComp>();
    comp->raderField = radarFace;
    comp->raderlazer = &beam->gameObject();
    comp->adImg = &adMark->gameObject();
    Text* radarText = label("raderTxt", main, {1180, 1900}, {460, 340}, "", 70);
    radarText->fontSize = 70;
    comp->raderTxt = radarText;
    radar->AddComponent<Button>()->onClick.AddListener([comp] { comp->getRader(); });
    lobby->lobbyCmp = comp;

    button("startBtn", main, {560, 1750}, {760, 300}, "게임 시작", 110, [lobby] { lobby->PlayGame(); });

    // The panels' buttons down the left of the lobby page; the mailbox and quests carry a badge.
    const auto sideButton = [&](const char* name, float y, const char* text, std::function<void()> press) {
        // The buttons are 170 high and set 210 apart (520, 730, 940, 1150), which leaves a gap of
        // 40 between them.
        return button(name, main, {190, y}, {300, 170}, text, 60, std::move(press));
    };
    Button* postBtn = sideButton("postBtn", 520, "우편함", [lobby] { lobby->openPost(); });
    Button* questBtn = sideButton("questBtn", 730, "퀘스트", [lobby] { lobby->openQuest(); });
    sideButton("rankBtn", 940, "랭킹", [lobby] { lobby->openRank(); });
    sideButton("optionBtn", 1150, "옵션", [lobby] { lobby->openOption(); });
    for (auto [btn, badgeName] : {std::pair{postBtn, "postExcla"}, std::pair{questBtn, "questExcla"}}) {
        Image* badge = picture(badgeName, &btn->gameObject(), {285, 155}, {64, 64}, "ui/lobby/badge");
        badge->raycastTarget = false;
        // Badges start dark; the hooks handed out in wirePanels light them when a panel reports
        // something waiting.
        badge->gameObject().SetActive(false);
    }

    // The tabs.
    panel("tabBar", canvas, {kReferenceWidth / 2, kReferenceHeight - kTabBar / 2},
          {kReferenceWidth, kTabBar});
    const char* tabNames[] = {"상점", "눈사람", "로비"};
    const float tabCenters[] = {260, 720, 1180};
    // `i` ties together the tab, its name, its centre and the page it opens, so both arrays need
    // SIZE entries in page order: store, snowman, lobby.
    for (int i = 0; i < NestedScrollManager::SIZE; ++i) {
        Button* tab = button(std::string("tab") + std::to_string(i), canvas,
                             {tabCenters[i], kReferenceHeight - kTabBar / 2 - 20}, {360, 220}, tabNames[i],
                             110, [nest, i] { nest->TapClick(i); });
        nest->btns[i] = &rectOf(tab->gameObject());
        // Relies on the yellow button having its label as first child; another child put before it
        // would leave the pager with the wrong text or none.
        nest->btnTxts[i] = tab->gameObject().transform().children()[0]->gameObject().GetComponent<Text>();
    }
    GameObject* sliderObject = UiParts::box(canvas, "tapSlider", {kReferenceWidth / 2, kReferenceHeight - 30},
                                            {kReferenceWidth - 480, 24});
    auto* slider = sliderObject->AddComponent<Slider>();
    // The slider just marks the current tab. It is moved through nest->tapSlider, and a finger on
    // it must not drag it.
    slider->setInteractable(false);
    GameObject* area = CreateUiObject("handleArea", sliderObject);
    rectOf(*area).stretch();
    GameObject* handle = CreateUiObject("handle", area);
    RectTransform& hrt = rectOf(*handle);
    hrt.setSize({240, 24});
    auto* handleImg = handle->AddComponent<Image>();
    handleImg->sprite = Resources::LoadSprite("ui/lobby/tab_bar");
    handleImg->type = Image::Type::Sliced;
    handleImg->raycastTarget = false;
    slider->handleRect = &hrt;
    nest->tapSlider = slider;

    // The optional update notice.
    GameObject* update = CreateUiObject("updatePanel", canvas);
    // Stretched over the whole canvas, so the dark tint covers the lobby behind the notice.
    rectOf(*update).stretch();
    update->AddComponent<Image>()->color = Color::hex(0x2b3a55, 0.6f);
    panel("box", update, {kReferenceWidth / 2, kReferenceHeight / 2}, {1200, 900});
    label("updateTitle", update, {kReferenceWidth / 2, 1150}, {1100, 160}, "업데이트", 100);
    label("upVersion", update, {kReferenceWidth / 2, 1420}, {1100, 300}, "", 60, FontFace::Gothic);
    button("updateBtn", update, {470, 1720}, {440, 190}, "업데이트", 72,
           [lobby] { lobby->connectDownLoadURL(); });
    button("closeBtn", update, {970, 1720}, {440, 190}, "닫기", 72, [lobby] { lobby->closeUpdate(); });

    // The panels open over the whole lobby; each is found by its name (eGO).
    const auto panelRoot = [&](GameObject* root, const char* name) {
        // The builders' own names are replaced by the eGO spelling, upper and lower case included,
        // as in "option" and "nicChangePanel".
        root->setName(name);
        return root;
    };
    lobby->post = panelRoot(buildPostPanel(*canvas), "Post")->GetComponent<postComp>();
    lobby->quest = panelRoot(buildQuestPanel(*canvas), "Quest")->GetComponent<questComp>();
    lobby->rank = panelRoot(buildRankPanel(*canvas), "Rank")->GetComponent<rankComp>();
    lobby->option = panelRoot(buildOptionPanel(*canvas), "option")->GetComponent<optionComp>();
    lobby->nickPanel =
        panelRoot(buildNickChangePopup(*canvas), "nicChangePanel")->GetComponent<nickChangePopup>();
}

} // namespace pellora
