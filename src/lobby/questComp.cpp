/*
 * Decides which quests can be claimed, pays their rewards and keeps the panel and the lobby's
 * badge in line with the profile. The rules are static functions on a profile; the panel methods
 * read the profile afresh, apply a rule and redraw. Everything visible goes through
 * refreshCheckQuest, which redraws the daily and the long rows and lights the badge if one of them
 * can be claimed. A claim checks its state, changes the profile, starts the currency's flight,
 * refreshes and then saves. Quests are known by index, so the tables, switches and enum orders
 * here have to agree.
 */
#include "lobby/questComp.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UiParts.h"
#include "foundation/UserGameData.h"
#include "lobby/panelParts.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <vector>

namespace pellora {

using namespace panelParts;

namespace {

// The order is the long quest's index: the switches below, the last four entries of questTmp and
// questImg and the rows of buildQuestPanel follow it, so reorder them together.
constexpr Quest longKeys[4] = {Quest::time, Quest::boss, Quest::ad, Quest::rein};

// Without a cloud service the panel counts as offline, which closes the daily quests.
bool online() {
    ICloudSave* cloud = ServiceSlot<ICloudSave>::get();
    return cloud && cloud->networkCheck();
}

void saveToCloud() {
    if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
}

} // namespace

// ---- The rules ----------------------------------------------------------------------------------

int questComp::questVal(int i) {
    // An index out of range gives 0, which claimable refuses.
    if (i < 0 || i >= 4) return 0;
    return DataManager::GetTable<int>(DataTable::quest, longKeys[i], QuestValData::val);
}

bool questComp::claimable(const UserGameData& p, int i) {
    const int val = questVal(i);
    // A threshold of 0 (a broken table row) would pay on every tap.
    if (val <= 0) return false;
    // Time and boss compare a record with the baseline already paid for; ads and upgrades compare
    // a counter that claims draw down.
    switch (i) {
    case 0:
        return p.AllTimeRecord() - p.GetTimeReward() >= val;
    case 1:
        return p.BossRecord() - p.GetBossReward() >= val;
    case 2:
        return p.AdRecord() >= val;
    case 3:
        return p.ReinRecord() >= val;
    default:
        return false;
    }
}

std::string questComp::questText(const UserGameData& p, int i) {
    switch (i) {
    case 0:
        return UserGameData::getTimeRecordToString(p.GetTimeReward() + 120) + "까지 버티기";
    case 1:
        return fmt::format("한번의 모험에서 보스 {0}마리 처치", p.GetBossReward() + 1);
    case 2:
        // The counter is not capped at the threshold: 7 ads against a threshold of 5 show as 7/5.
        return fmt::format("광고 처치 ({0}/{1}회)", p.AdRecord(), questVal(2));
    case 3:
        return fmt::format("능력치 강화 ({0}/{1}회)", p.ReinRecord(), questVal(3));
    default:
        return {};
    }
}

// Takes one threshold off what has been earned and keeps the rest. With a threshold of 100, a
// record of 250 and a baseline of 100, the claim moves the baseline to 200 and 50 count towards
// the next; a counter of 7 with a threshold of 5 falls to 2. It checks nothing itself, so call it
// only when claimable holds, or a counter could fall below zero.
void questComp::claimStep(UserGameData& p, int i) {
    const int val = questVal(i);
    switch (i) {
    case 0:
        // With an argument GetTimeReward stores the baseline, without one it reads it;
        // GetBossReward works the same way.
        p.GetTimeReward(p.GetTimeReward() + val);
        break;
    case 1:
        p.GetBossReward(p.GetBossReward() + val);
        break;
    case 2:
        p.AdRecord(p.AdRecord() - val);
        break;
    case 3:
        p.ReinRecord(p.ReinRecord() - val);
        break;
    default:
        break;
    }
}

std::string questComp::skinQuestText(int skin) {
    std::string name;
    // An index outside the skin list skips the table lookup and leaves the name empty.
    if (skin >= 0 && skin < EnumHelper::Length<SkinKeyList>())
        name = DataManager::GetTable<std::string>(DataTable::skin, static_cast<SkinKeyList>(skin),
                                                  SkinValData::skinname);
    return name + "으로\n1회 플레이";
}

std::string questComp::dayQuestText(int i, int questSkin) {
    switch (i) {
    case 0:
        return "능력치 1회 강화";
    case 1:
        return skinQuestText(questSkin);
    case 2:
        return "광고 1회 보기";
    default:
        return {};
    }
}

// ---- The panel ----------------------------------------------------------------------------------

void questComp::Init(const lobbyLink& lobby, std::function<void(bool)> exclamation) {
    lobby_ = lobby;
    exclamation_ = std::move(exclamation);
    // Refreshing here sets the badge before the panel is first opened.
    refreshCheckQuest();
}

void questComp::open() {
    // Runs before the panel is shown, so that it appears with the current states.
    refreshCheckQuest();
    gameObject().SetActive(true);
}

void questComp::close() {
    refreshCheckQuest();
    gameObject().SetActive(false);
}

void questComp::refreshCheckQuest() {
    // txt and img index their lists without a bounds check, so the lists have to be filled before
    // a row is redrawn.
    if (mTxts.empty()) SetContent();
    bool any = refreshDayQuest();
    for (int i = 0; i < 4; ++i) {
        // Called apart from the test below, so that all four rows are redrawn even when any is
        // already true.
        refreshQuest(i);
        any = any || getable[i];
    }
    if (exclamation_) exclamation_(any);
}

// Redraws the three daily rows and answers whether one can be claimed. Offline the answer is false
// whatever the states are, so a daily reward does not light the badge then.
bool questComp::refreshDayQuest() {
    UserGameData* p = BaseManager::userGameData.get();
    if (!p) return false;
    const bool net = online();
    const auto states = p->DayQuest();
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        Image* button = img(static_cast<questImg>(i));
        // Covers follow the three buttons in questImg: for i = 1, dqr_black at 3 plus 1 gives
        // dqs_black.
        Image* cover = img(static_cast<questImg>(toInt(questImg::dqr_black) + i));
        Text* label = txt(static_cast<questTmp>(i));
        // Starts with the look of a claimed or offline row, an invisible button under a dark
        // cover; only states 0 and 1 replace it.
        Color buttonColor = transparent, coverColor = dayBlack;
        // A quest not yet claimed shows what it asks (again after a new day replaced "완료").
        if (label && net && states[i] < 2) label->setText(dayQuestText(i, p->QuestSkin()));
        // Tested before the states, so even a claimed quest shows the offline text until a refresh
        // with the network.
        if (!net) {
            if (label) label->setText("네트워크 해제");
        } else if (states[i] == 1) {
            buttonColor = orange;
            coverColor = transparent;
            any = true;
        } else if (states[i] == 0) {
            buttonColor = dayStandard;
            coverColor = transparent;
        } else if (label) {
            label->setText("완료");
        }
        if (button) {
            button->color = buttonColor;
            if (auto* b = button->gameObject().GetComponent<Button>())
                b->setInteractable(net && states[i] == 1);
        }
        if (cover) cover->color = coverColor;
    }
    return any;
}

void questComp::refreshQuest(int i) {
    UserGameData* p = BaseManager::userGameData.get();
    if (!p) return;
    // Kept for the two callers: refreshCheckQuest reads it for the badge, clearQuest to allow the
    // claim.
    getable[i] = claimable(*p, i);
    if (Text* t = txt(static_cast<questTmp>(toInt(questTmp::qstTimeTxt) + i))) t->setText(questText(*p, i));
    // Only the colour changes. The button can still be tapped, and clearQuest turns the tap down.
    if (Image* b = img(static_cast<questImg>(toInt(questImg::qstTimeBtn) + i)))
        b->color = getable[i] ? orange : qstBlack;
}

void questComp::clearDayQuest(int i) {
    UserGameData* p = BaseManager::userGameData.get();
    if (!p || i < 0 || i >= 3) return;
    auto states = p->DayQuest();
    // Without the network the claim buttons show "네트워크 해제" and pay nothing.
    if (states[i] != 1 || !online()) return;
    // The state is stored as claimed along with the payment, so a second tap stops at the test
    // above.
    states[i] = 2;
    p->DayQuest(states);
    Image* button = img(static_cast<questImg>(i));
    Vector3 from = button ? button->transform().position() : transform().position();
    // These amounts also stand as labels in buildQuestPanel (1, 1000 and 5); change both together.
    if (i == 0) {
        p->Ap(p->Ap() + 1);
        flyCurrency(lobby_, currency::ap, 1, from);
        lobby_.redrawAp();
    } else if (i == 1) {
        p->Coin(p->Coin() + 1000);
        flyCurrency(lobby_, currency::coin, 1000, from);
    } else {
        p->Gem(p->Gem() + 5);
        flyCurrency(lobby_, currency::gem, 5, from);
    }
    refreshCheckQuest();
    saveToCloud();
}

void questComp::clearQuest(int i) {
    UserGameData* p = BaseManager::userGameData.get();
    if (!p || i < 0 || i >= 4) return;
    // The counters may have moved since the last redraw, so the claim is decided on fresh values.
    refreshQuest(i);
    if (!getable[i]) return;
    claimStep(*p, i);
    p->Gem(p->Gem() + longReward);
    Image* button = img(static_cast<questImg>(toInt(questImg::qstTimeBtn) + i));
    flyCurrency(lobby_, currency::gem, longReward,
                button ? button->transform().position() : transform().position());
    // What is left over may be enough for another claim; the button then stays orange and can be
    // tapped again at once.
    refreshCheckQuest();
    saveToCloud();
}

// Starts a new day: puts the daily states back to 0 and draws the quest skin from those the
// profile owns.
void questComp::setNextDay() {
    UserGameData* p = BaseManager::userGameData.get();
    if (!p) return;
    p->DayQuest({0, 0, 0});
    std::vector<int> owned;
    // Skin k is bit k of HasSkin, so a mask of 5 (binary 101) gives skins 0 and 2. Stopping below
    // 31 keeps the shift clear of the int's sign bit.
    for (int k = 0; k < EnumHelper::Length<SkinKeyList>() && k < 31; ++k)
        if (p->HasSkin() & (1 << k)) owned.push_back(k);
    // A profile always owns the default skin; an empty list keeps it as the quest skin.
    p->QuestSkin(owned.empty()
                     ? 0
                     : owned[static_cast<std::size_t>(Random::Range(0, static_cast<int>(owned.size())))]);
    refreshCheckQuest();
}

// ---- Template -----------------------------------------------------------------------------------

namespace {

// One quest row: its text, the reward it pays and the claim button.
void questRow(GameObject* page, const std::string& textName, const std::string& buttonName, float y,
              const std::string& reward, const std::string& rewardIcon, std::function<void()> claim) {
    GameObject* row = UiParts::box(page, textName + "Row", {650, y}, {1180, 190});
    UiParts::image(row, textName + "Back", "ui/box", {590, 95}, {1180, 190});
    Text* label = UiParts::text(row, textName, {430, 95}, {760, 170}, 50, UiParts::ink);
    label->alignment = TextAnchor::MiddleLeft;
    label->wrap = true;
    Image* button = UiParts::image(row, buttonName, "ui/box", {1020, 95}, {260, 150}, true);
    UiParts::image(&button->gameObject(), buttonName + "Icon", rewardIcon, {70, 75}, {80, 80})->type =
        Image::Type::Simple;
    UiParts::text(&button->gameObject(), buttonName + "Reward", {170, 75}, {150, 100}, 48, Color::white(),
                  reward);
    // The Button sits on the image's own object, where refreshDayQuest looks for it to switch it
    // on and off.
    button->gameObject().AddComponent<Button>()->onClick.AddListener(std::move(claim));
}

} // namespace

GameObject* buildQuestPanel(GameObject& parent) {
    GameObject* root = popupRoot(parent, "questComp");
    auto* panel = root->AddComponent<questComp>();
    GameObject* p = page(root, "questPage", {720, 1480}, {1300, 2300}, "퀘스트");

    UiParts::text(p, "dayQuestTitle", {650, 260}, {1100, 90}, 60, UiParts::ink, "일일 퀘스트");
    // These names match the entries of questTmp and questImg letter for letter and in order; a
    // rename has to be made in both places.
    const char* dayTexts[3] = {"reinQstTxt", "skinQstTxt", "adQstTxt"};
    const char* dayButtons[3] = {"dayQst_Rein", "dayQst_Skin", "dayQst_Ad"};
    const char* dayCovers[3] = {"dqr_black", "dqs_black", "dqa_black"};
    const char* dayReward[3] = {"1", "1000", "5"};
    const char* dayIcon[3] = {"ui/ap", "ui/coin", "ui/gem"};
    for (int i = 0; i < 3; ++i) {
        // Rows stand at 380, 590 and 800; at 190 high they leave gaps of 20.
        const float y = 380 + 210.0f * i;
        questRow(p, dayTexts[i], dayButtons[i], y, dayReward[i], dayIcon[i],
                 [panel, i] { panel->clearDayQuest(i); });
        // The dark cover over the whole row when the quest is claimed or the network is off.
        UiParts::image(p, dayCovers[i], "ui/box", {650, y}, {1180, 190})->color = questComp::transparent;
    }

    UiParts::text(p, "longQuestTitle", {650, 1060}, {1100, 90}, 60, UiParts::ink, "도전 퀘스트");
    const char* longTexts[4] = {"qstTimeTxt", "qstBossTxt", "qstAdTxt", "qstReinTxt"};
    const char* longButtons[4] = {"qstTimeBtn", "qstBossBtn", "qstAdBtn", "qstReinBtn"};
    // The label "10" is a separate copy of longReward, so a new reward needs both changed.
    for (int i = 0; i < 4; ++i)
        questRow(p, longTexts[i], longButtons[i], 1180 + 210.0f * i, "10", "ui/gem",
                 [panel, i] { panel->clearQuest(i); });

    UiParts::button(p, "questClose", "sprite/hud/button", {650, 2150}, {600, 160}, "닫기",
                    [panel] { panel->close(); });
    // Comes after all rows and covers are made, since the text and image lists are to hold them.
    panel->SetContent();
    root->SetActive(false);
    return root;
}

} // namespace pellora
