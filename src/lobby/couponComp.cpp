/*
 * Sends a typed code to the backend and turns the reply into goods. yieldOf reads the reply into
 * amounts and a title without touching the profile; received then adds the amounts, shows them,
 * saves and reports. The reply arrives through a callback, so the shared alive_ flag tells it
 * whether the panel still exists. Init has to supply the lobby link before a coupon is used,
 * because received redraws the lobby through it.
 */
#include "lobby/couponComp.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/OnlineServices.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UiParts.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/purchasePopup.h"
#include "lobby/panelParts.h"
#include "lobby/postBoxScript.h"
#include "online/AnalyticsManager.h"
#include "online/BackendManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace pellora {

using namespace panelParts;

// An empty string counts as blank too, since the search then finds nothing.
bool couponComp::isBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// Fills only the amount that matches the kind; the others keep 0, or -1 for the skin, because 0 is
// a valid skin number. An ap coupon of 5 gives ap 5 and the title "5AP 선물".
couponComp::Yield couponComp::yieldOf(const nlohmann::json& reply) {
    Yield y;
    postGrant g = postBoxScript::grantOf(reply);
    switch (g.kind) {
    case backendPost::ap:
        y.presentSize = productKeyList::m_ap;
        y.ap = g.ap;
        y.title = fmt::format("{0}AP 선물", g.ap);
        break;
    case backendPost::gem:
        y.presentSize = productKeyList::m_gem;
        y.gem = g.gem;
        y.title = fmt::format("보석{0}개 선물", g.gem);
        break;
    case backendPost::coin:
        y.presentSize = productKeyList::m_coin;
        y.coin = g.coin;
        y.title = fmt::format("{0}코인 선물", g.coin);
        break;
    case backendPost::skin:
        y.skin = g.skin;
        // A negative number leaves the title empty, which received reads as nothing granted.
        if (g.skin >= 0)
            y.title = DataManager::GetTable<std::string>(DataTable::skin, static_cast<SkinKeyList>(g.skin),
                                                         SkinValData::skinname) +
                      " 선물";
        break;
    case backendPost::pack:
        // A coupon carries no message, so a pack coupon names no contents to grant.
        break;
    }
    return y;
}

void couponComp::Init(const lobbyLink& lobby, std::function<void()> whenClose) {
    lobby_ = lobby;
    whenClose_ = std::move(whenClose);
}

void couponComp::open() {
    // Clears whatever was typed before the panel was last closed.
    if (input) input->setText("");
    gameObject().SetActive(true);
}

void couponComp::close() {
    gameObject().SetActive(false);
    // Runs after the panel is hidden, and is optional.
    if (whenClose_) whenClose_();
}

// Pending backend callbacks hold their own share of this flag, so they can still read it after the
// panel is gone.
void couponComp::OnDestroy() {
    *alive_ = false;
}

void couponComp::useCoupon() {
    if (!input || isBlank(input->text())) return;
    BackendManager* backend = ServiceSlot<BackendManager>::get();
    if (!backend) return;
    // The flag is captured by value and tested before the bare this pointer is used; without it a
    // late reply would call into a destroyed panel.
    backend->Coupon(input->text(), [alive = alive_, this](const nlohmann::json& reply) {
        if (*alive) received(reply);
    });
}

void couponComp::received(const nlohmann::json& reply) {
    Yield y = yieldOf(reply);
    // The goods go in before anything is shown or saved. They are passed as a pack with all the
    // amounts, so one call serves every kind of coupon.
    if (UserGameData* profile = BaseManager::userGameData.get())
        postBoxScript::apply({backendPost::pack, y.coin, y.gem, y.ap, y.skin, {}}, *profile);
    // An empty title is only logged. A missing purchase window costs the player the display, not
    // the goods, which were added above.
    if (y.title.empty()) {
        Log::info("coupon : {} grants nothing here", reply.value("item_code", std::string{}));
    } else if (WindowManager* windows = ServiceSlot<WindowManager>::get(); windows && windows->Win_purchase) {
        purchasePopup* win = windows->Win_purchase;
        Sprite picture =
            DataManager::GetTable<Sprite>(DataTable::product, y.presentSize, productValData::image);
        // Without a picture in the product table, one is chosen from the amounts. The skin is
        // tested first and with >= 0 so that skin 0 counts; gem is what remains.
        if (!picture)
            picture = Resources::LoadSprite(
                y.skin >= 0 ? "sprite/snowmans/" +
                                  std::string(EnumHelper::EnumToString(static_cast<SkinKeyList>(y.skin)))
                : y.ap > 0   ? "ui/ap"
                : y.coin > 0 ? "ui/coin"
                             : "ui/gem");
        if (win->present) win->present->sprite = picture;
        if (win->title) win->title->setText(y.title);
        if (win->notice) win->notice->setText("");
        win->open();
    }
    Vector3 from = transform().position();
    flyCurrency(lobby_, currency::gem, y.gem, from);
    flyCurrency(lobby_, currency::coin, y.coin, from);
    flyCurrency(lobby_, currency::ap, y.ap, from);
    lobby_.redrawCost();
    // Saved after the grant, so that the cloud record includes it.
    if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
    if (AnalyticsManager* analytics = ServiceSlot<AnalyticsManager>::get()) {
        Context c(AnalyticsManager::getKey(), std::string(EnumHelper::EnumToString(analyticsWhere::store)));
        c.setProduct(
            DataManager::GetTable<std::string>(DataTable::product, y.presentSize, productValData::name), 0, 0,
            0);
        // The product key becomes part of the event name: an ap coupon is sent as coupon_m_ap.
        analytics->Send("coupon_" + std::string(EnumHelper::EnumToString(y.presentSize)), c);
    }
    // With the field empty, another press of the use button sends nothing until a new code is
    // typed.
    if (input) input->setText("");
}

// Builds the panel hidden and not yet linked to a lobby: the caller still has to reach Init, and
// open makes it visible. Both buttons hold the bare panel pointer.
GameObject* buildCouponPanel(GameObject& parent) {
    GameObject* root = popupRoot(parent, "couponComp");
    auto* panel = root->AddComponent<couponComp>();
    GameObject* p = page(root, "couponPage", {720, 1400}, {1200, 900}, "쿠폰 입력");
    panel->input = input(p, "couponInput", {600, 400}, {1000, 170}, "쿠폰 번호를 입력해 주세요");
    UiParts::button(p, "couponUse", "sprite/hud/button", {330, 700}, {460, 160}, "확인",
                    [panel] { panel->useCoupon(); });
    UiParts::button(p, "couponClose", "sprite/hud/button_blue", {870, 700}, {460, 160}, "닫기",
                    [panel] { panel->close(); });
    root->SetActive(false);
    return root;
}

} // namespace pellora
