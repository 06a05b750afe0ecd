/*
 * Runs the page on which ap raise permanent stats and skins are equipped, and builds its object
 * tree. buildSnowmanPage creates the widgets, keeps some in fields of the component and gives the
 * rest object names equal to the entries of snowmanText and snowmanImage, the enums that text()
 * and image() index by. Init must follow: it fills the stat rows, makes the skin tiles, equips the
 * stored skin and picks the face to show. From then on each tap changes the profile and the
 * widgets are redrawn from it. selectStat and upgradePrice carry the choice from opening the
 * dialog to pressing its button.
 */
#include "lobby/snowmanComp.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/UiParts.h"
#include "foundation/WindowManager.h"
#include "foundation/gameValues.h"
#include "lobby/lobbyParts.h"
#include "lobby/skinBox.h"
#include "lobby/statusButton.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace pellora {

namespace {

constexpr Color kUpgradeColor = Color(0.78f, 0.13f, 0.3f);
// Inclusive bound of the tile loop in skinStart. A skin placed after this one in SkinKeyList gets
// no tile until the bound moves.
constexpr int kLastSkin = toInt(SkinKeyList::dragonman);

// Dereferences without a check, so the profile has to exist before Init or any handler of the page
// runs.
UserGameData& profile() {
    return *BaseManager::userGameData;
}

// The stat is the column here and the kind of value the row, so cost and costTerm each hold one
// cell per stat.
int statusCell(statusKeyList row, StatusData s) {
    return DataManager::GetTable<int>(DataTable::status, EnumHelper::EnumToString(row),
                                      EnumHelper::EnumToString(s));
}

// Without a registered save service this does nothing, and callers carry on as if it had run.
void saveToCloud() {
    if (auto* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
}

// Keeps the grey tint and the button's state in step. The Button must sit on the same object as
// the image; otherwise only the colour changes.
void setTappable(Image* img, bool on) {
    if (!img) return;
    img->color = on ? Color::white() : kLobbyGray;
    if (auto* b = img->gameObject().GetComponent<Button>()) b->setInteractable(on);
}

std::string bonusPart(float value, float m, const char* format) {
    const float f = m > 0 ? m - 1 : 0;
    return fmt::format(fmt::runtime(format), f * value);
}

} // namespace

// With cost 2 and costTerm 10, levels 0 to 9 cost 2 each and level 10 costs 2 * (10 / 10 + 1) = 4.
// The test for 0 also guards the division.
int snowmanComp::upgradePriceFor(int cost, int costTerm, int level) {
    if (costTerm == 0) return cost;
    return cost * (level / costTerm + 1);
}

// The level passed on is the one already owned, so the result is what the next level costs.
int snowmanComp::priceOf(const UserGameData& p, StatusData s) {
    return upgradePriceFor(statusCell(statusKeyList::cost, s), statusCell(statusKeyList::costTerm, s),
                           p.StatusLevel(s));
}

int snowmanComp::levelCap(StatusData s) {
    return DataManager::GetTable<int>(DataTable::status, "max", EnumHelper::EnumToString(s));
}

// A stat without a case gets an empty name and no log entry, unlike in getExplain.
std::string snowmanComp::getStatName(StatusData s) {
    switch (s) {
    case StatusData::hp:
        return "체력";
    case StatusData::att:
        return "공격력";
    case StatusData::def:
        return "방어력";
    case StatusData::hpgen:
        return "초당 회복량";
    case StatusData::cool:
        return "공격속도";
    case StatusData::exp:
        return "경험치";
    case StatusData::coin:
        return "코인";
    case StatusData::skin:
        return "스킨 강화율";
    default:
        return "";
    }
}

// Formats by the way each stat is stored: hp, attack and regeneration as plain numbers, defence
// and cool as fractions shown in percent, exp and coin as factors around 1. The row shows the text
// with next false, and the dialog sets both forms side by side.
std::string snowmanComp::getExplain(const UserGameData& p, StatusData s, bool next) {
    const float add = next ? p.getAddit(s) : 0.f;
    switch (s) {
    case StatusData::hp:
        return fmt::format("체 {:.0f}", p.o_Hp + add);
    case StatusData::att:
        return fmt::format("공 {:.0f}", p.o_Att + add);
    case StatusData::def:
        return fmt::format("{:.1f}% 감소", (p.o_Def + add) * 100);
    case StatusData::hpgen:
        return fmt::format("{:.1f}/초", p.o_Hpgen + add);
    case StatusData::cool:
        return fmt::format("{:.2f}% 감소", (p.o_Cool + add) * 100);
    case StatusData::exp:
        // The factor includes the base, so 1.25 becomes 125 - 100 and reads +25.0%.
        return fmt::format("+{:.1f}%", (p.o_ExpFactor + add) * 100 - 100);
    case StatusData::coin:
        return fmt::format("+{:.1f}%", (p.o_CoinFactor + add) * 100 - 100);
    case StatusData::skin:
        // The skin stat counts enhancement steps, so its preview adds exactly one and leaves the
        // getAddit value unused.
        return fmt::format("{:.0f}강", p.SkinEnhance() + (next ? 1.f : 0.f));
    default:
        Log::error("잘못된 능력치 요청 : {}", toInt(s));
        return "";
    }
}

void snowmanComp::Init(std::function<void()> costRefreshCb, std::function<void()> skinRefreshCb,
                       std::function<void()> refreshExclaCb) {
    costRefresh = std::move(costRefreshCb);
    skinRefresh = std::move(skinRefreshCb);
    refreshExcla = std::move(refreshExclaCb);
    statusStart();
    skinStart();
    // OnClickChangeBtn flips isStat, so false here makes the page open on the status face, also
    // when Init is called again.
    isStat = false;
    OnClickChangeBtn();
}

void snowmanComp::statusStart() {
    UserGameData& p = profile();
    // Levels are applied before the rows are filled, because the rows print values read from the
    // profile.
    p.applyLevel();
    for (auto s : EnumHelper::getEnumType<StatusData>()) {
        // StatusData::max only closes the enum and has no row. A stat whose row was not built is
        // skipped too.
        if (s == StatusData::max || !btns[s]) continue;
        btns[s]->setInit(getStatName(s), statImg[s]);
    }
    statusBtnRefresh();
    apPurchaseBtnRefresh();
    if (upGradePanel) upGradePanel->SetActive(false);
}

void snowmanComp::statusBtnRefresh() {
    const UserGameData& p = profile();
    for (auto s : EnumHelper::getEnumType<StatusData>())
        if (s != StatusData::max && btns[s])
            btns[s]->setData(p.StatusLevel(s), getExplain(p, s, false), priceOf(p, s));
}

void snowmanComp::openUpgradePanel(StatusData n) {
    // Set first, because refreshUpgradePanel and pressUpgradeBtn both act on selectStat rather
    // than on an argument.
    selectStat = n;
    const int cap = levelCap(n);
    // The test for -1 has to come first: every level is at or above -1, so an uncapped stat would
    // otherwise count as full.
    if (cap != -1 && profile().StatusLevel(n) >= cap) {
        WindowManager::instance()->showMessage("강화 한도에 도달했습니다.");
        return;
    }
    refreshUpgradePanel();
    if (upGradePanel) upGradePanel->SetActive(true);
}

void snowmanComp::refreshUpgradePanel() {
    const UserGameData& p = profile();
    // This stored price is also the one pressUpgradeBtn charges, so the panel must be refreshed
    // after each change of level or of selectStat.
    upgradePrice = priceOf(p, selectStat);
    const int lvl = p.StatusLevel(selectStat);
    if (Text* t = text(snowmanText::upgradePrice)) t->setText(fmt::format("{}", upgradePrice));
    if (Image* i = image(snowmanImage::statImg)) i->sprite = statImg[selectStat];
    if (Text* t = text(snowmanText::prevVal)) t->setText(getExplain(p, selectStat, false));
    if (Text* t = text(snowmanText::nextVal)) t->setText(getExplain(p, selectStat, true));
    if (Text* t = text(snowmanText::prevLvl)) t->setText(fmt::format("Lv.{}", lvl));
    if (Text* t = text(snowmanText::nextLvl)) t->setText(fmt::format("Lv.{}", lvl + 1));
    // Only the colour tells that ap are short. The button still takes taps, and pressUpgradeBtn
    // tests the ap itself.
    if (Image* i = image(snowmanImage::upgradeBtn))
        i->color = p.Ap() < upgradePrice ? kLobbyGray : kUpgradeColor;
}

// Pays the price shown in the panel, raises the stat, records the upgrade for the quests, saves,
// and then redraws all that depends on level or ap. The panel stays open for further presses until
// the cap is reached.
void snowmanComp::pressUpgradeBtn() {
    UserGameData& p = profile();
    if (p.Ap() < upgradePrice) {
        Log::info("AP가 모자릅니다.");
        return;
    }
    p.Ap(p.Ap() - upgradePrice);
    p.statusLevelUp(selectStat);
    p.ReinRecord(p.ReinRecord() + 1);
    // The daily mark only moves from 0 to 1; a mark with another value is left alone.
    if (p.DayQuestRein() == 0) p.DayQuestRein(1);
    // Saving waits until payment, level and quest records are all written, so one save covers the
    // whole upgrade.
    saveToCloud();
    if (apText) apText->setText(fmt::format("{}", p.Ap()));
    statusBtnRefresh();
    // Works out the price of the level after this one; without it the next press would pay the old
    // price.
    refreshUpgradePanel();
    if (refreshExcla) refreshExcla();
    showSnowmanInfo();
    // The cap is tested after the upgrade, and closing the panel here is what stops a further
    // press, since the start of this method looks at ap alone. Reopening is refused by
    // openUpgradePanel.
    const int cap = levelCap(selectStat);
    if (cap != -1 && p.StatusLevel(selectStat) >= cap) {
        if (upGradePanel) upGradePanel->SetActive(false);
        WindowManager::instance()->showMessage("강화 한도에 도달했습니다.");
    }
}

void snowmanComp::closeUpgradePanel() {
    saveToCloud();
    if (upGradePanel) upGradePanel->SetActive(false);
}

void snowmanComp::purchaseAp() {
    UserGameData& p = profile();
    // purchaseBtnRefresh has normally disabled the button by now; this test keeps the coins from
    // going below zero whatever the button shows.
    if (p.Coin() < gameValues::apPrice) return;
    p.Coin(p.Coin() - gameValues::apPrice);
    p.Ap(p.Ap() + 1);
    apPurchaseBtnRefresh();
    if (costRefresh) costRefresh();
    saveToCloud();
}

void snowmanComp::purchaseApMax() {
    UserGameData& p = profile();
    if (p.Coin() < gameValues::apPrice) return;
    // Rounds down: at a price of 1000, 3700 coins buy 3 ap and leave 700.
    const int n = p.Coin() / gameValues::apPrice;
    p.Coin(p.Coin() - n * gameValues::apPrice);
    p.Ap(p.Ap() + n);
    apPurchaseBtnRefresh();
    if (costRefresh) costRefresh();
    saveToCloud();
}

void snowmanComp::apPurchaseBtnRefresh() {
    const UserGameData& p = profile();
    if (apText) apText->setText(fmt::format("{}", p.Ap()));
    // Shows what purchaseApMax would charge, not the coins owned: 3700 coins at a price of 1000
    // show 3000, and 0 appears when not even one can be bought.
    if (Text* t = text(snowmanText::apPriceMax))
        t->setText(fmt::format("{}", gameValues::apPrice * (p.Coin() / gameValues::apPrice)));
    purchaseBtnRefresh();
}

void snowmanComp::purchaseBtnRefresh() {
    // One test serves both buttons, because the largest purchase also needs coins for at least one
    // ap.
    const bool enough = profile().Coin() >= gameValues::apPrice;
    setTappable(image(snowmanImage::purchaseBtn), enough);
    setTappable(image(snowmanImage::purchaseBtnMax), enough);
}

void snowmanComp::showSnowmanInfo() {
    const UserGameData& p = profile();
    if (snowman) {
        auto it = DataManager::SkinSprite().find(selectSkin);
        // A skin without an entry in the sprite map leaves the former picture in place.
        if (it != DataManager::SkinSprite().end()) snowman->sprite = it->second;
    }
    const auto m = p.AddStats();
    // The skin's share is shown apart from the base value: with o_Att 80 and a multiplier of 1.25
    // the attack line reads 80 and + 20. A multiplier of 0 means no bonus, as in bonusPart.
    const float hpBonus = (m[skinStat::hp] > 0 ? m[skinStat::hp] - 1 : 0) * p.o_Hp;
    const float attBonus = (m[skinStat::att] > 0 ? m[skinStat::att] - 1 : 0) * p.o_Att;
    if (hpTxt)
        hpTxt->setText(fmt::format("{} (<color=green>+ {}</color>)", p.o_Hp.get(), std::nearbyint(hpBonus)));
    if (attTxt)
        attTxt->setText(
            fmt::format("{} (<color=green>+ {}</color>)", p.o_Att.get(), std::nearbyint(attBonus)));
    // Defence is a fraction, so both halves are scaled by 100: 0.125 with a multiplier of 1.2
    // gives 12.50 and + 2.50. The second format begins with the unit that closes the first number.
    if (defTxt)
        defTxt->setText(fmt::format("{:.2f}", p.o_Def * 100) +
                        bonusPart(p.o_Def * 100, m[skinStat::def], "% (<color=green>+ {:.2f}%</color>)"));
    if (hpgenTxt)
        hpgenTxt->setText(fmt::format("{:.1f}", p.o_Hpgen.get()) +
                          bonusPart(p.o_Hpgen, m[skinStat::hpgen], "/초 (<color=green>+ {:.1f}</color>)"));
    if (effTxt) effTxt->setText(p.getSkinExplain(selectSkin, true));
}

void snowmanComp::OnClickChangeBtn() {
    isStat = !isStat;
    if (statusPanel) statusPanel->SetActive(isStat);
    if (skinPanel) skinPanel->SetActive(!isStat);
    // The label names the face the next tap leads to, not the one on show.
    if (changeText) changeText->setText(isStat ? "스킨" : "능력");
    // Tiles are checked whenever their face comes up, since the profile may have changed while it
    // was hidden.
    if (!isStat)
        for (auto& [k, box] : skinBoxies)
            box->chkState();
}

void snowmanComp::skinStart() {
    UserGameData& p = profile();
    selectSkin = static_cast<SkinKeyList>(p.Skin());
    showSnowmanInfo();
    // Tiles are made once; a second Init finds the map filled and only equips the skin again.
    if (skinBoxParent && skinBoxies.empty()) {
        for (int k = 0; k <= kLastSkin; ++k) {
            const auto skin = static_cast<SkinKeyList>(k);
            // A skin the table disables gets no tile, so skinBoxies need not hold every key.
            if (!DataManager::GetTable<bool>(DataTable::skin, EnumHelper::EnumToString(skin), "enable"))
                continue;
            skinBox* box = buildSkinBox(*skinBoxParent);
            box->setSkinBox(skin);
            // The callbacks read the members at the moment of the tap instead of copying them, so
            // functions given by a later Init are used and unset ones are skipped.
            box->setAction([this](SkinKeyList s) { changeSkin(s); },
                           [this] {
                               if (costRefresh) costRefresh();
                           },
                           [this] {
                               if (skinRefresh) skinRefresh();
                           });
            skinBoxies[skin] = box;
        }
    }
    // Runs after the tiles exist, so that the skin's name, its effect on the stats and the state
    // of each tile are all set from the stored skin.
    changeSkin(selectSkin);
}

void snowmanComp::changeSkin(SkinKeyList skin) {
    UserGameData& p = profile();
    selectSkin = skin;
    if (Text* t = text(snowmanText::nowSkinName))
        t->setText(
            DataManager::GetTable<std::string>(DataTable::skin, EnumHelper::EnumToString(skin), "skinname"));
    // The order matters: applySkin works on the profile, so the new skin is stored first, and the
    // summary is drawn only after the stats have been applied.
    p.Skin(toInt(skin));
    p.applySkin();
    showSnowmanInfo();
    // All tiles are checked, because the skin just taken off changes its look as well as the new
    // one.
    for (auto& [k, box] : skinBoxies)
        box->chkState();
}

GameObject* buildSnowmanPage(GameObject& parent) {
    GameObject* root = CreateUiObject("snowmanComp", &parent);
    rectOf(*root).stretch();
    auto* comp = root->AddComponent<snowmanComp>();

    // The summary.
    lobbyImage(root, "summary", "ui/panel", Color::white(), {0, 820}, {1360, 620});
    comp->snowman = lobbyImage(root, "snowman", "", Color::white(), {-420, 860}, {400, 400});
    comp->snowman->preserveAspect = true;
    lobbyLabel(root, "nowSkinName", "", 54, UiParts::ink, {-420, 600}, {460, 80});
    // icons, lines and names are parallel: the same index must mean the same stat in all three,
    // and the loop's 4 is their length.
    const char* icons[] = {"sprite/statIcons/hp", "sprite/statIcons/att", "sprite/statIcons/def",
                           "sprite/statIcons/hpgen"};
    Text** lines[] = {&comp->hpTxt, &comp->attTxt, &comp->defTxt, &comp->hpgenTxt};
    const char* names[] = {"hpTxt", "attTxt", "defTxt", "hpgenTxt"};
    for (int i = 0; i < 4; ++i) {
        const float y = 1040 - i * 95.f;
        lobbyImage(root, "summaryIcon", icons[i], Color::white(), {-60, y}, {70, 70})->preserveAspect = true;
        *lines[i] = lobbyLabel(root, names[i], "", 46, UiParts::ink, {300, y}, {640, 80}, FontFace::Gothic);
        (*lines[i])->alignment = TextAnchor::MiddleLeft;
        rectOf((*lines[i])->gameObject()).setAnchoredPosition({350, -y});
    }
    comp->effTxt =
        lobbyLabel(root, "effTxt", "", 38, Color::hex(0x6b7a95), {250, 620}, {760, 200}, FontFace::Gothic);

    // The face swap, the ap and the ap purchases.
    Button* change = lobbyButton(root, "changeBtn", "스킨", {-480, 420}, {380, 140});
    // Relies on lobbyButton making its label as the button's first child.
    comp->changeText = change->gameObject().transform().children().front()->gameObject().GetComponent<Text>();
    change->onClick.AddListener([comp] { comp->OnClickChangeBtn(); });
    Image* apPlate = lobbyImage(root, "apPlate", "ui/box", Color::white(), {180, 420}, {820, 140});
    lobbyImage(&apPlate->gameObject(), "apIcon", "ui/ap", Color::white(), {-340, 0}, {90, 90});
    lobbyLabel(&apPlate->gameObject(), "apCaption", "보유 AP", 46, UiParts::ink, {-170, 0}, {220, 100});
    comp->apText = lobbyLabel(&apPlate->gameObject(), "apText", "0", 60, UiParts::ink, {180, 0}, {420, 100});
    // This name and purchaseBtnMax match entries of snowmanImage, and image and Button share one
    // object, as setTappable needs.
    Button* buy = lobbyButton(root, "purchaseBtn", "", {-340, 260}, {640, 140});
    // The 1000 is plain text, while purchaseAp charges gameValues::apPrice; the two have to be
    // changed together.
    lobbyLabel(&buy->gameObject(), "caption", "AP 1개 · 1000", 50, UiParts::ink, {20, 0}, {560, 100});
    lobbyImage(&buy->gameObject(), "coin", "ui/coin", Color::white(), {-260, 0}, {70, 70});
    buy->onClick.AddListener([comp] { comp->purchaseAp(); });
    Button* buyMax = lobbyButton(root, "purchaseBtnMax", "", {340, 260}, {640, 140});
    lobbyLabel(&buyMax->gameObject(), "caption", "최대 구매", 46, UiParts::ink, {-110, 0}, {260, 100});
    lobbyImage(&buyMax->gameObject(), "coin", "ui/coin", Color::white(), {60, 0}, {70, 70});
    lobbyLabel(&buyMax->gameObject(), "apPriceMax", "0", 50, UiParts::ink, {200, 0}, {220, 100});
    buyMax->onClick.AddListener([comp] { comp->purchaseApMax(); });

    // The status face: one row per stat.
    comp->statusPanel = CreateUiObject("statusPanel", root);
    rectOf(*comp->statusPanel).stretch();
    for (auto s : EnumHelper::getEnumType<StatusData>()) {
        if (s == StatusData::max) continue;
        const std::string rowName = "stat_" + std::string(EnumHelper::EnumToString(s));
        // Rows follow the enum's order: value 0 sits at 90, value 1 at -75. A step of 165 leaves a
        // gap of 15 between rows 150 high.
        statusButton* row = buildStatusButton(*comp->statusPanel, rowName.c_str(), 90 - toInt(s) * 165.f);
        row->button->onClick.AddListener([comp, s] { comp->openUpgradePanel(s); });
        comp->btns[s] = row;
        auto it = DataManager::Statusicon().find(s);
        // A stat without an icon keeps an empty sprite, which statusStart then passes to the row.
        if (it != DataManager::Statusicon().end()) comp->statImg[s] = it->second;
    }

    // The skin face: the tiles are made by Init, five to a row.
    comp->skinPanel = CreateUiObject("skinPanel", root);
    rectOf(*comp->skinPanel).stretch();
    comp->skinBoxParent = CreateUiObject("skinBoxParent", comp->skinPanel);
    RectTransform& grid = rectOf(*comp->skinBoxParent);
    grid.setAnchor({0.5f, 0.5f});
    grid.setPivot({0.5f, 0});
    grid.setSize({1390, 1600});
    grid.setAnchoredPosition({0, -170});
    comp->skinBoxParent->transform().setLocalScale({0.86f, 0.86f, 1});
    auto* layout = comp->skinBoxParent->AddComponent<GridLayoutGroup>();
    // Five cells and four gaps take 5 * 260 + 4 * 17 = 1368, which fits the grid's width of 1390.
    // A wider cell or gap has to respect that sum.
    layout->cellSize = {260, 380};
    layout->spacing = {17, 16};
    layout->constraintCount = 5;

    // The upgrade dialog over the page.
    comp->upGradePanel = CreateUiObject("upGradePanel", root);
    rectOf(*comp->upGradePanel).stretch();
    comp->upGradePanel->AddComponent<Image>()->color = Color::hex(0x2b3a55, 0.6f);
    GameObject* dialog =
        &lobbyImage(comp->upGradePanel, "dialog", "ui/panel", Color::white(), {0, 0}, {1100, 1150})
             ->gameObject();
    lobbyLabel(dialog, "title", "능력 강화", 66, UiParts::ink, {0, 460}, {800, 100});
    lobbyImage(dialog, "statImg", "", Color::white(), {0, 280}, {200, 200})->preserveAspect = true;
    lobbyLabel(dialog, "prevLvl", "", 50, Color::hex(0x6b7a95), {-260, 110}, {420, 80});
    lobbyLabel(dialog, "nextLvl", "", 50, kUpgradeColor, {260, 110}, {420, 80});
    lobbyLabel(dialog, "arrow", "▶", 60, UiParts::ink, {0, 60}, {100, 100});
    lobbyLabel(dialog, "prevVal", "", 54, UiParts::ink, {-260, 10}, {440, 90}, FontFace::Gothic);
    lobbyLabel(dialog, "nextVal", "", 54, kUpgradeColor, {260, 10}, {440, 90}, FontFace::Gothic);
    Image* up = lobbyImage(dialog, "upgradeBtn", "ui/box", kUpgradeColor, {0, -220}, {620, 170});
    lobbyImage(&up->gameObject(), "ap", "ui/ap", Color::white(), {-150, 0}, {90, 90});
    lobbyLabel(&up->gameObject(), "upgradePrice", "", 64, Color::white(), {60, 0}, {300, 120});
    up->gameObject().AddComponent<Button>()->onClick.AddListener([comp] { comp->pressUpgradeBtn(); });
    lobbyButton(dialog, "closeBtn", "닫기", {0, -430}, {420, 140})->onClick.AddListener([comp] {
        comp->closeUpgradePanel();
    });
    comp->upGradePanel->SetActive(false);

    // Comes last, once every named text and image exists. While the lists of UIBase are empty,
    // text() and image() answer null and the refresh methods skip those widgets.
    comp->SetContent();
    return root;
}

} // namespace pellora
