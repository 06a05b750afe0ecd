/*
 * Fills the mailbox panel from the backend's list and pays out claims made for the whole list.
 * Opening sends a waiting claim again, then asks for the list; showList clears the entries and
 * hands them to the items through freeBox. Claim-all and a resumed claim both end in grantClaimed,
 * which adds the server's items to the profile, clears the matching entries and saves. Replies can
 * come after the panel is destroyed, so callbacks that use it test the shared alive_ flag first.
 * The templates at the end build the panel and its entries.
 */
#include "lobby/postComp.h"

#include "foundation/BaseManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UiParts.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "lobby/panelParts.h"
#include "lobby/postBoxScript.h"
#include "online/BackendManager.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <memory>

namespace pellora {

using namespace panelParts;

// ---- The panel ----------------------------------------------------------------------------------

void postComp::Init(const lobbyLink& lobby, std::function<void(bool)> exclamation) {
    lobby_ = lobby;
    exclamation_ = std::move(exclamation);
    boxies.clear();
    // The callback holds a copy of the badge function and not the panel, so it needs no alive_
    // test.
    if (BackendManager* backend = ServiceSlot<BackendManager>::get())
        backend->getPostCount([badge = exclamation_](bool any) {
            if (badge) badge(any);
        });
    resumeClaim();
    close();
}

void postComp::open() {
    gameObject().SetActive(true);
    BackendManager* backend = ServiceSlot<BackendManager>::get();
    if (!backend) return;
    resumeClaim();
    backend->getPostboxList([alive = alive_, this](const nlohmann::json& reply) {
        if (*alive) showList(reply);
    });
}

void postComp::close() {
    bool any = false;
    for (postBoxScript* b : boxies)
        any = any || b->IsUsed();
    // The badge is set only once the panel has been filled, so that closing it at the lobby's
    // start does not put out what the server's count lit.
    if (exclamation_ && filled_) exclamation_(any);
    gameObject().SetActive(false);
}

void postComp::OnDestroy() {
    *alive_ = false;
}

// Answers the first cleared entry, or makes one and keeps it in boxies. Null means that the
// template or its parent is not set, or that the template made nothing; showList then passes over
// the item.
postBoxScript* postComp::freeBox() {
    for (postBoxScript* b : boxies)
        if (!b->IsUsed()) return b;
    if (!postBoxFab || !contents) return nullptr;
    postBoxScript* made = postBoxFab(*contents);
    if (!made) return nullptr;
    // Set once, when the entry is made: reuse hands out the same object, so showList need not set
    // it again.
    made->resumeWaiting = [this] { resumeClaim(); };
    boxies.push_back(made);
    return made;
}

// Clears every entry before the first setBox, so that freeBox hands them out from the front and
// the items keep the reply's order. With three entries and five items, three are reused and two
// are made.
void postComp::showList(const nlohmann::json& reply) {
    // Set even when the reply has no item array: the emptied panel then puts the badge out when it
    // closes.
    filled_ = true;
    for (postBoxScript* b : boxies)
        b->clear();
    auto items = reply.find("item");
    if (items == reply.end() || !items->is_array()) return;
    for (const nlohmann::json& item : *items)
        if (item.is_object())
            if (postBoxScript* b = freeBox()) b->setBox(item, lobby_);
}

void postComp::requestAllPost() {
    std::vector<std::string> ids;
    // Cleared entries stay in boxies for reuse, so they have to be left out here.
    for (postBoxScript* b : boxies)
        if (b->IsUsed()) ids.push_back(b->PostId());
    BackendManager* backend = ServiceSlot<BackendManager>::get();
    if (ids.empty() || !backend) {
        if (WindowManager* windows = ServiceSlot<WindowManager>::get())
            windows->showMessage("남은 택배가 없어요!");
        return;
    }
    // While an earlier claim waits, this tap only sends that one again; the items now shown need
    // another tap.
    if (backend->postClaimWaiting()) {
        resumeClaim();
        return;
    }
    // Granted in the reply, from the items the server used (each by the same rule as a single
    // claim), so a panel closed meanwhile still pays what the server has marked used.
    backend->PostboxMultiItemUse(ids, [alive = alive_, this, lobby = lobby_](const nlohmann::json& reply) {
        // grantClaimed is static so that it can run without the panel. The captured this may
        // dangle by then and is followed only while *alive holds.
        grantClaimed(reply, alive, this, lobby);
    });
}

void postComp::resumeClaim() {
    BackendManager* backend = ServiceSlot<BackendManager>::get();
    if (!backend) return;
    backend->resumePostClaim([alive = alive_, this, lobby = lobby_](const nlohmann::json& reply) {
        grantClaimed(reply, alive, this, lobby);
    });
}

// Skins are applied item by item, while amounts are summed and added once, so that each currency
// takes one flight for the whole claim. A grant of 500 coins and one of 100 coins with 3 gems add
// 600 coins and 3 gems in one step.
void postComp::grantClaimed(const nlohmann::json& reply, const std::shared_ptr<bool>& alive, postComp* panel,
                            const lobbyLink& lobby) {
    postGrant sum;
    UserGameData* profile = BaseManager::userGameData.get();
    std::vector<std::string> granted;
    for (const nlohmann::json& item : reply.value("item", nlohmann::json::array())) {
        postGrant g = postBoxScript::grantOf(item);
        // The amounts are zeroed because they go in with the sum below; passing g whole would pay
        // them twice.
        if (profile) postBoxScript::apply({g.kind, 0, 0, 0, g.skin, {}}, *profile);
        sum.coin += g.coin;
        sum.gem += g.gem;
        sum.ap += g.ap;
        // The ids serve only to find the entries to clear; an item without a text uid is granted
        // all the same.
        if (item.contains("uid") && item["uid"].is_string())
            granted.push_back(item["uid"].get<std::string>());
    }
    // Applied as a pack, the kind that carries all three amounts; skin -1 stands for no skin.
    if (profile) postBoxScript::apply({backendPost::pack, sum.coin, sum.gem, sum.ap, -1, {}}, *profile);
    Vector3 from = *alive ? panel->transform().position() : Vector3{};
    flyCurrency(lobby, currency::gem, sum.gem, from);
    flyCurrency(lobby, currency::coin, sum.coin, from);
    flyCurrency(lobby, currency::ap, sum.ap, from);
    if (sum.ap > 0) lobby.redrawAp();
    if (*alive)
        for (postBoxScript* b : panel->boxies)
            if (b->IsUsed() && std::find(granted.begin(), granted.end(), b->PostId()) != granted.end())
                b->clear();
    // Comes last, so that the save holds everything added above.
    if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
}

// ---- Templates ----------------------------------------------------------------------------------

namespace {

// The view's width of 1220 less the list's padding of 30 on both sides.
constexpr float entryWidth = 1160;

postBoxScript* postEntry(GameObject& contents) {
    GameObject* entry = CreateUiObject("postBox", &contents);
    rectOf(*entry).setSize({entryWidth, postBoxScript::baseHeight});
    auto* back = entry->AddComponent<Image>();
    back->sprite = Resources::LoadSprite("ui/box");
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    auto* post = entry->AddComponent<postBoxScript>();
    post->postSize = &rectOf(*entry);
    post->postImg = UiParts::image(entry, "postImg", "ui/coin", {95, 102}, {130, 130});
    post->postImg->type = Image::Type::Simple;
    post->postImg->preserveAspect = true;
    post->postHead = UiParts::text(entry, "postHead", {470, 52}, {560, 80}, 54, UiParts::ink);
    post->postHead->alignment = TextAnchor::MiddleLeft;
    post->postExpire = UiParts::text(entry, "postExpire", {1080, 52}, {140, 70}, 44, Color::hex(0x7a869e));
    // The three lines sit at 140, 250 and 360. The step equals postBoxScript::lineHeight, so
    // change the two together.
    for (int j = 0; j < 3; ++j) {
        GameObject* line =
            UiParts::box(entry, "postMsgBox" + std::to_string(j), {470, 140 + 110.0f * j}, {560, 96});
        post->postMsgBox[j] = line;
        post->postMsg[j] = UiParts::text(line, "postMsg", {280, 48}, {560, 96}, 44, UiParts::ink);
        post->postMsg[j]->alignment = TextAnchor::MiddleLeft;
    }
    UiParts::button(entry, "postGet", "sprite/hud/button", {1000, 140}, {240, 110}, "받기",
                    [post] { post->requestPost(); });
    entry->SetActive(false);
    return post;
}

} // namespace

GameObject* buildPostPanel(GameObject& parent) {
    GameObject* root = popupRoot(parent, "postComp");
    auto* panel = root->AddComponent<postComp>();
    GameObject* p = page(root, "postPage", {720, 1480}, {1300, 2200}, "우편함");

    GameObject* view = UiParts::box(p, "postView", {650, 1040}, {1220, 1560});
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* contents = CreateUiObject("contents", view);
    RectTransform& c = rectOf(*contents);
    // Anchors from 0 to 1 across with a size delta of 0 give the contents the viewport's width;
    // their height comes from the fitter below.
    c.setAnchors({0, 0}, {1, 0});
    c.setPivot({0.5f, 0});
    c.setSizeDelta({0, 0});
    c.setAnchoredPosition({0, 0});
    auto* list = contents->AddComponent<VerticalLayoutGroup>();
    list->padding = {30, 30, 10, 10};
    list->spacing = 24;
    list->childAlignment = TextAnchor::UpperCenter;
    contents->AddComponent<ContentSizeFitter>()->fitHeight = true;
    scroll->content = &c;
    scroll->viewport = &rectOf(*view);
    scroll->horizontal = false;

    // Both have to be set before the first list arrives, as freeBox cannot make an entry without
    // them.
    panel->contents = contents;
    panel->postBoxFab = postEntry;
    UiParts::button(p, "postGetAll", "sprite/hud/button_blue", {400, 2000}, {520, 160}, "모두 받기",
                    [panel] { panel->requestAllPost(); });
    UiParts::button(p, "postClose", "sprite/hud/button", {900, 2000}, {520, 160}, "닫기",
                    [panel] { panel->close(); });
    root->SetActive(false);
    return root;
}

} // namespace pellora
