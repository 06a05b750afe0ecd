/*
 * Requests two ranking boards and the player's own entries, then shows one board at a time as a
 * column of reused rows. open starts setRankBoxes, which calls getRankData and waits until
 * arrived() holds; showView then sets the title and arrows and starts setting, which fills the
 * rows. Replies are turned into rankData by listOf and ownOf and kept in members, so switching
 * boards sends no new request. setAni holds the current routine, and showView stops it before
 * starting another.
 */
#include "lobby/rankComp.h"

#include "foundation/BaseManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UiParts.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "lobby/panelParts.h"
#include "online/BackendManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace pellora {

using namespace panelParts;

// ---- Replies ------------------------------------------------------------------------------------

std::vector<rankData> rankComp::listOf(const nlohmann::json& reply) {
    std::vector<rankData> list;
    // find on a reply that is not an object returns end(), so such a reply yields an empty list as
    // well.
    auto items = reply.find("list");
    if (items == reply.end() || !items->is_array()) return list;
    // k advances only for objects, so skipped elements leave no gap: an object, a number and
    // another object give ranks 1 and 2.
    int k = 1;
    for (const nlohmann::json& e : *items) {
        if (!e.is_object()) continue;
        rankData d;
        d.rank = k++;
        d.nick = e.value("nickname", std::string{});
        d.score = e.contains("score") && e["score"].is_number_integer() ? e["score"].get<long long>() : 0;
        d.subdata = rankSubData::from(e.value("data", nlohmann::json{}));
        list.push_back(std::move(d));
    }
    return list;
}

std::optional<rankData> rankComp::ownOf(const nlohmann::json& reply, const std::string& nick) {
    auto r = reply.find("ranking");
    // No number, or -1, means the player is not on the board; nullopt makes setting show the
    // placeholder row through blink.
    if (r == reply.end() || !r->is_number_integer() || r->get<int>() == -1) {
        Log::info("랭킹 미등록");
        return std::nullopt;
    }
    rankData d;
    d.rank = r->get<int>();
    d.nick = nick;
    d.score =
        reply.contains("score") && reply["score"].is_number_integer() ? reply["score"].get<long long>() : 0;
    d.subdata = rankSubData::from(reply.value("data", nlohmann::json{}));
    return d;
}

// ---- The panel ----------------------------------------------------------------------------------

void rankComp::Init() {
    isSeason = true;
    // Drops the pointers only; rows already made would stay under boxParent, so this belongs
    // before the first filling.
    boxes.clear();
    completeRoadMySS = completeRoadSD = completeRoadMyAL = completeRoadAD = false;
}

void rankComp::open() {
    gameObject().SetActive(true);
    setAni = StartCoroutine(setRankBoxes());
}

void rankComp::close() {
    gameObject().SetActive(false);
}

// Pending replies hold their own copy of the shared flag, so it can still be read after the panel
// is gone and stops them before they use this.
void rankComp::OnDestroy() {
    *alive_ = false;
}

void rankComp::getRankData() {
    BackendManager* backend = ServiceSlot<BackendManager>::get();
    if (!backend) return;
    // Two passes with two requests each make the four. Replies only raise the flags and Init
    // lowers them, so arrived() stays true once all four have come in.
    for (bool season : {true, false}) {
        backend->getRankingTotal(season, [alive = alive_, this, season](const nlohmann::json& r) {
            if (!*alive) return;
            (season ? ssData : allData) = listOf(r);
            (season ? completeRoadSD : completeRoadAD) = true;
        });
        backend->getRankingPersonal(season, [alive = alive_, this, season](const nlohmann::json& r) {
            if (!*alive) return;
            UserGameData* p = BaseManager::userGameData.get();
            (season ? mySeason : myAll) = ownOf(r, p ? p->NickName() : "");
            (season ? completeRoadMySS : completeRoadMyAL) = true;
        });
    }
}

Routine rankComp::setRankBoxes() {
    ICloudSave* cloud = ServiceSlot<ICloudSave>::get();
    if (!cloud || !cloud->networkCheck()) {
        if (WindowManager* windows = ServiceSlot<WindowManager>::get())
            windows->showMessage("네트워크가 없어눈~");
        co_return;
    }
    getRankData();
    co_await WaitUntil{[this] { return arrived(); }};
    isSeason = true;
    showView();
}

void rankComp::changeRankType() {
    isSeason = !isSeason;
    showView();
}

void rankComp::showView() {
    // Two fillings running at once would write to the same boxes, so a second tap must end the
    // first one.
    if (setAni) StopCoroutine(setAni);
    if (rankTitle) rankTitle->setText(isSeason ? "시즌 랭-King" : "전체 랭-King");
    if (arrows[0]) arrows[0]->SetActive(isSeason);
    if (arrows[1]) arrows[1]->SetActive(!isSeason);
    setAni = isSeason ? StartCoroutine(setting(mySeason, ssData, true))
                      : StartCoroutine(setting(myAll, allData, false));
}

// own and list are copies held by the coroutine. The filling spans many waits, during which a
// reply may replace ssData or allData; the copy keeps list.size() and the indexes valid.
Routine rankComp::setting(std::optional<rankData> own, std::vector<rankData> list, bool season) {
    co_await WaitUntil{[this] { return arrived(); }};
    if (myRankBox) {
        if (own)
            myRankBox->setRankBox(own->rank, own->nick, own->score, own->subdata);
        else
            myRankBox->blink();
        myRankBox->setBoxType(season);
    }
    // Hiding every row first takes care of a shorter list: after 28 entries, a list of 5 shows
    // rows 0 to 4 again and leaves 23 hidden.
    for (rankBox* b : boxes)
        b->gameObject().SetActive(false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // boxes grows by at most one row per step, so boxes[i] exists after this block. Without a
        // template, parent or new row the filling ends and the rows already shown remain.
        if (i >= boxes.size()) {
            if (!rankBoxFab || !boxParent) co_return;
            rankBox* made = rankBoxFab(*boxParent);
            if (!made) co_return;
            made->transform().setLocalScale({1, 1, 1});
            boxes.push_back(made);
        }
        rankBox* b = boxes[i];
        b->setRankBox(list[i].rank, list[i].nick, list[i].score, list[i].subdata);
        b->setBoxType(season);
        b->gameObject().SetActive(true);
        // With 28 entries the pauses add up to 28 * 0.04 = 1.12 s.
        co_await WaitForSeconds{rowGap};
    }
}

// ---- Templates ----------------------------------------------------------------------------------

namespace {

constexpr float rowWidth = 1180, rowHeight = 170;

// The list rows and the player's own row share this layout, so a change of size or position here
// affects both.
rankBox* rankRow(GameObject& parent, const std::string& name) {
    GameObject* row = CreateUiObject(name, &parent);
    rectOf(*row).setSize({rowWidth, rowHeight});
    auto* back = row->AddComponent<Image>();
    back->sprite = Resources::LoadSprite("ui/box");
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    auto* b = row->AddComponent<rankBox>();
    b->rank = UiParts::text(row, "rank", {95, 85}, {160, 90}, 54, UiParts::ink);
    b->skinIcon = UiParts::image(row, "skinIcon", "", {235, 85}, {120, 120});
    b->skinIcon->type = Image::Type::Simple;
    b->skinIcon->preserveAspect = true;
    b->nickName = UiParts::text(row, "rowNick", {520, 55}, {420, 70}, 50, UiParts::ink);
    b->nickName->alignment = TextAnchor::MiddleLeft;
    b->time = UiParts::text(row, "time", {520, 120}, {420, 60}, 38, Color::hex(0x55627a));
    b->time->alignment = TextAnchor::MiddleLeft;
    b->boss = UiParts::text(row, "boss", {840, 85}, {140, 80}, 50, Color::hex(0xc0392b));
    b->version = UiParts::text(row, "version", {1000, 120}, {160, 50}, 32, Color::hex(0x7a869e));
    b->preRank = UiParts::text(row, "preRank", {1000, 55}, {160, 60}, 40, Color::hex(0x3a7bd5));
    return b;
}

// Rows start hidden, so setting can fill one in before it is seen.
rankBox* listRow(GameObject& parent) {
    rankBox* b = rankRow(parent, "rankBox");
    b->gameObject().SetActive(false);
    return b;
}

} // namespace

GameObject* buildRankPanel(GameObject& parent) {
    GameObject* root = popupRoot(parent, "rankComp");
    auto* panel = root->AddComponent<rankComp>();
    GameObject* p = page(root, "rankPage", {720, 1480}, {1300, 2400}, "시즌 랭-King", &panel->rankTitle);

    // The view switch: a tap on either arrow turns to the other board.
    Image* left = UiParts::button(p, "arrowSeason", "sprite/hud/button_blue", {150, 120}, {150, 120}, "▶",
                                  [panel] { panel->changeRankType(); });
    Image* right = UiParts::button(p, "arrowAll", "sprite/hud/button_blue", {1150, 120}, {150, 120}, "◀",
                                   [panel] { panel->changeRankType(); });
    panel->arrows = {&left->gameObject(), &right->gameObject()};

    GameObject* view = UiParts::box(p, "rankView", {650, 1090}, {1220, 1620});
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* contents = CreateUiObject("boxParent", view);
    RectTransform& c = rectOf(*contents);
    // The contents span the view's width, and padding of 20 on both sides leaves 1220 - 40 = 1180,
    // exactly rowWidth. Height comes from the fitter: 28 rows need 28 * 170 + 27 * 16 + 20 = 5212,
    // more than the view's 1620, hence the scrolling.
    c.setAnchors({0, 0}, {1, 0});
    c.setPivot({0.5f, 0});
    c.setSizeDelta({0, 0});
    auto* list = contents->AddComponent<VerticalLayoutGroup>();
    list->padding = {20, 20, 10, 10};
    list->spacing = 16;
    list->childAlignment = TextAnchor::UpperCenter;
    contents->AddComponent<ContentSizeFitter>()->fitHeight = true;
    scroll->content = &c;
    scroll->viewport = &rectOf(*view);
    scroll->horizontal = false;
    panel->boxParent = contents;
    panel->rankBoxFab = listRow;

    UiParts::text(p, "myRankTitle", {650, 1960}, {1100, 70}, 48, UiParts::ink, "내 기록");
    GameObject* mine = UiParts::box(p, "myRank", {650, 2100}, {rowWidth, rowHeight});
    panel->myRankBox = rankRow(*mine, "myRankBox");
    rectOf(panel->myRankBox->gameObject()).setAnchor({0, 0});
    // The box has the row's own size, so half of each, {590, 85}, puts the row in its middle.
    rectOf(panel->myRankBox->gameObject()).setAnchoredPosition({rowWidth / 2, rowHeight / 2});

    UiParts::button(p, "rankClose", "sprite/hud/button", {650, 2290}, {500, 140}, "닫기",
                    [panel] { panel->close(); });
    panel->Init();
    root->SetActive(false);
    return root;
}

} // namespace pellora
