/*
 * Runs a skin tile from its look to its purchase. setAction and setSkinBox prepare a tile made by
 * buildSkinBox; chkState then works out ownership, currency and price and redraws it. A tap enters
 * selectSkin, which equips an owned skin, asks before selling an affordable one, or shows a
 * message. A confirmed payment leads to purchaseSkin, which records ownership, redraws and saves.
 * Tiles share the profile, but currency and price are each tile's own copies from chkState.
 */
#include "lobby/skinBox.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/UiParts.h"
#include "foundation/WindowManager.h"
#include "foundation/celebrationEffect.h"
#include "foundation/messagePopup.h"
#include "foundation/purchasePopup.h"
#include "lobby/lobbyParts.h"
#include "online/AuthManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace pellora {

namespace {

UserGameData& profile() {
    // The profile must exist before a tile is drawn or tapped, as it is dereferenced here.
    return *BaseManager::userGameData;
}

std::string skinCell(SkinKeyList k, SkinValData column) {
    return DataManager::GetTable<std::string>(DataTable::skin, EnumHelper::EnumToString(k),
                                              EnumHelper::EnumToString(column));
}

Sprite skinSprite(SkinKeyList k) {
    auto it = DataManager::SkinSprite().find(k);
    return it == DataManager::SkinSprite().end() ? Sprite{} : it->second;
}

void saveToCloud() {
    if (auto* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
}

} // namespace

void skinBox::setAction(std::function<void(SkinKeyList)> select, std::function<void()> costRefresh,
                        std::function<void()> skinRefresh) {
    whenSkinSelect = std::move(select);
    refreshCost = std::move(costRefresh);
    skinrefresh = std::move(skinRefresh);
}

void skinBox::setSkinBox(SkinKeyList k) {
    skin = k;
    skinName = skinCell(k, SkinValData::skinname);
    if (skinNameTxt) skinNameTxt->setText(skinName);
    if (skinImg) skinImg->sprite = skinSprite(k);
    chkState();
}

void skinBox::chkState() {
    const UserGameData& p = profile();
    // HasSkin is a bit set indexed by the key's value: 5 is binary 101, so skins 0 and 2 are
    // owned. Changing key values would change what an existing set means.
    const bool owned = (p.HasSkin() >> toInt(skin) & 1) != 0;
    // An owned skin skips the lookup and keeps older values in currency and price; forSale and
    // earned both require !owned, so the drawing below does not depend on them.
    if (!owned) {
        currency = EnumHelper::StringToEnum<cur>(skinCell(skin, SkinValData::currency));
        price = DataManager::GetTable<int>(DataTable::skin, EnumHelper::EnumToString(skin),
                                           EnumHelper::EnumToString(SkinValData::price));
    }
    const bool forSale = !owned && (currency == cur::gold || currency == cur::gem);
    const bool earned = !owned && currency == cur::quest;
    const bool locked = forSale || earned;
    if (caseImg) caseImg->color = locked ? kLockedFrame : kOwnedFrame;
    if (bg) bg->color = locked ? kLockedBg : kOwnedBg;
    if (block) block->SetActive(locked);
    if (skinNameTxt) skinNameTxt->color = locked ? Color::white() : UiParts::ink;
    if (priceSize) {
        // For a sale the plate becomes 60 narrower and moves 30 to the right, giving up its left
        // end to curIcon.
        priceSize->setAnchoredPosition({forSale ? 30.f : 0.f, priceSize->anchoredPosition().y});
        priceSize->setWidth(forSale ? 200.f : 260.f);
    }
    if (priceBox) priceBox->color = forSale ? Color::white() : earned ? kLobbyGray : kOwnedFrame;
    if (curIcon) {
        curIcon->gameObject().SetActive(forSale);
        if (forSale) curIcon->sprite = curImg[currency == cur::gem ? 1 : 0];
    }
    if (priceTxt) {
        if (owned && p.Skin() == toInt(skin))
            priceTxt->setText("장착중");
        else if (forSale)
            priceTxt->setText(fmt::format("{}", price));
        else if (earned)
            priceTxt->setText("구매불가");
        else
            priceTxt->setText("선택가능");
    }
}

void skinBox::selectSkin() {
    UserGameData& p = profile();
    const bool owned = (p.HasSkin() >> toInt(skin) & 1) != 0;
    WindowManager* wm = WindowManager::instance();
    if (owned) {
        // Only this callback receives the key, and it runs first; the refresh, applySkin and
        // saveSelectSkin take no argument.
        if (whenSkinSelect) whenSkinSelect(skin);
        if (skinrefresh) skinrefresh();
        p.applySkin();
        if (auto* auth = ServiceSlot<AuthManager>::get()) auth->saveSelectSkin();
        return;
    }
    // Uses the values of the last chkState. An exact match is enough: 300 coins buy a price of
    // 300. Quest and standard skins are never affordable and fall through to the last message.
    const bool affordable =
        (currency == cur::gem && p.Gem() >= price) || (currency == cur::gold && p.Coin() >= price);
    if (affordable) {
        // Nothing is charged here; payment happens in the callback passed along. Without a message
        // window the tap ends with no purchase.
        if (wm->Win_message)
            wm->Win_message->showPresentAct(
                skinName + "을 구매하시겠습눈?", skinSprite(skin),
                [this] {
                    UserGameData& q = profile();
                    // The price is checked again: coins may have been
                    // spent elsewhere while the question was open.
                    if (currency == cur::gem && q.Gem() >= price)
                        q.Gem(q.Gem() - price);
                    else if (currency == cur::gold && q.Coin() >= price)
                        q.Coin(q.Coin() - price);
                    else
                        return;
                    // Reached only once the price has been taken, since the else branch above
                    // returns: 500 coins at a price of 300 leave 200.
                    purchaseSkin();
                },
                p.getSkinExplain(skin, false));
        return;
    }
    if (currency == cur::gem)
        wm->showMessage("보석이 부족해요");
    else if (currency == cur::gold)
        wm->showMessage("코인이 부족해요");
    else
        wm->showMessage("아직 얻지 못했어요");
}

void skinBox::purchaseSkin() {
    UserGameData& p = profile();
    // << binds tighter than |, so this adds one bit: 5 | 1 << 1 gives 7. Setting it again changes
    // nothing, and the worn skin is left alone.
    p.HasSkin(p.HasSkin() | 1 << toInt(skin));
    WindowManager* wm = WindowManager::instance();
    if (wm->Win_celebrate) wm->Win_celebrate->whenPurchase();
    if (wm->Win_purchase) {
        wm->Win_purchase->setOpen(skinSprite(skin), skinName, nullptr);
        wm->Win_purchase->skinNotice();
        wm->Win_purchase->setImgSize(true);
    }
    // Must follow the new ownership bit, or the tile would still be drawn as locked.
    chkState();
    if (refreshCost) refreshCost();
    // Comes last so that the save follows both the payment and the ownership bit.
    saveToCloud();
}

// Lays out the widgets and the tap handler only; the caller supplies the skin and the callbacks
// through setSkinBox and setAction.
skinBox* buildSkinBox(GameObject& parent) {
    GameObject* go = CreateUiObject("skinBox", &parent);
    rectOf(*go).setSize({260, 380});
    auto* box = go->AddComponent<skinBox>();
    box->caseImg = lobbyImage(go, "case", "ui/panel", skinBox::kOwnedFrame, {0, 0}, {260, 380});
    box->bg = lobbyImage(go, "bg", "ui/box", skinBox::kOwnedBg, {0, 20}, {230, 320});
    box->skinImg = lobbyImage(go, "skinImg", "", Color::white(), {0, 60}, {200, 200});
    box->skinImg->preserveAspect = true;
    Image* block = lobbyImage(go, "block", "ui/box", Color(0, 0, 0, 0.45f), {0, 20}, {230, 320});
    block->raycastTarget = false;
    box->block = &block->gameObject();
    box->skinNameTxt = lobbyLabel(go, "skinNameTxt", "", 36, UiParts::ink, {0, -75}, {250, 60});
    GameObject* plate = CreateUiObject("priceSize", go);
    box->priceSize = &rectOf(*plate);
    box->priceSize->setAnchor({0.5f, 0.5f});
    box->priceSize->setSize({260, 80});
    box->priceSize->setAnchoredPosition({0, 150});
    box->priceBox = plate->AddComponent<Image>();
    box->priceBox->sprite = Resources::LoadSprite("ui/box");
    box->priceBox->type = Image::Type::Sliced;
    box->priceBox->raycastTarget = false;
    box->priceTxt = lobbyLabel(plate, "priceTxt", "", 40, UiParts::ink, {0, 0}, {200, 70});
    // Stretched over the plate, the text follows the width of 200 or 260 that chkState sets.
    rectOf(box->priceTxt->gameObject()).stretch();
    box->curIcon = lobbyImage(go, "curIcon", "", Color::white(), {-100, -150}, {70, 70});
    box->curIcon->raycastTarget = false;
    box->curImg = {Resources::LoadSprite("ui/coin"), Resources::LoadSprite("ui/gem")};
    box->button = go->AddComponent<Button>();
    box->button->targetGraphic = box->caseImg;
    box->button->onClick.AddListener([box] { box->selectSkin(); });
    return box;
}

} // namespace pellora
