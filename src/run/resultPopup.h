// resultPopup: the close of a run. GameScene::gameOver hands it the run's totals (resultInit); it
// then settles the records, banks the earnings into the profile with every owned multiplier, shows
// the totals counting up, offers one doubling of the reward for a rewarded advertisement and goes
// back to the lobby.
//
// Opening: the bottom group (record, the three currencies, the two buttons) slides in and fades
// in, then the top group (title, best record); the run's time pops in (in the whole seconds the
// records keep), then the best record (with
// the celebration when it is new); the buttons take touches from then on; then, for each owned
// multiplier in turn, its badge shows and the totals count up to the amounts it brings.
//
// Money: the banked amounts and every count-up target come from one exact rewardChain, truncated
// once per reading, so the totals on the screen always end at what the profile received. (Chaining
// truncated steps instead would show 16 for 15 coins x 1.1 x 1.05 while 17 are banked.) The
// advertisement's doubling adds the banked amounts once more and makes every later target double.
// Count-ups run one at a time, in the order they were asked for.
//
// Saving: the profile is written to the device store (and, when the account service is bound, to
// the cloud) after banking, after the doubling and on the way home; the leaderboards hear of a new
// record when their service is bound. Without the account service the device counts as offline:
// the advertisement button does nothing.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "run/rewardChain.h"

#include <array>
#include <deque>
#include <memory>
#include <string>

namespace pellora {

class CanvasGroup;
class GameObject;
class Image;
class Text;
class UserGameData;

class resultPopup : public Behaviour {
public:
    static constexpr std::size_t badgeCount = static_cast<std::size_t>(mulCoinChkList::max);
    // Where the two groups come to rest: their anchored heights from the screen's centre (y down),
    // 875 above it and 175 below it.
    static constexpr float topHeight = -875, bottomHeight = 175;
    static constexpr Color grey{0.55f, 0.55f, 0.55f, 1};

    // ---- Template references -------------------------------------------------------------------
    CanvasGroup* topGroup = nullptr;
    CanvasGroup* bottomGroup = nullptr;
    Text* recordTitle = nullptr;
    Image* titleBackImg = nullptr;
    Text* bestRecord = nullptr;
    Text* record = nullptr;
    GameObject* coinRow = nullptr;
    GameObject* gemRow = nullptr;
    GameObject* apRow = nullptr;
    Text* coinText = nullptr;
    Text* gemText = nullptr;
    Text* apText = nullptr;
    Image* adsButton = nullptr;
    Image* lobbyButton = nullptr;
    std::array<GameObject*, badgeCount> per{};

    // The profile the run banks into (the run's start gives it).
    void resultStart(UserGameData& profile) { user = &profile; }
    // The replay file of the run being shown, sent with a new record's leaderboard score.
    void runReplay(std::string bytes) { replay = std::move(bytes); }
    void resultInit(float time, int coin, int gem, int ap, int mob, int boss, int arti);
    // The advertisement button: one doubling of the reward for a watched advertisement.
    void doubleCoin();
    // The lobby button (or Return on a keyboard).
    void goHome();
    void Update() override;

    // ---- Read-outs -----------------------------------------------------------------------------
    // 2: a new all-time record, 1: a new season record, 0: none.
    int IsNewRecord() const { return isNewRecord; }
    // The amounts on the screen, and the amounts banked before any doubling.
    RewardAmounts Shown() const { return shown; }
    RewardAmounts Banked() const { return banked; }
    bool Counting() const { return counting; }
    bool Doubled() const { return doubled; }

private:
    // One count-up: the next owned multiplier, or the advertisement's doubling.
    struct Stage {
        bool doubling;
        CurrencyFactors factors;
    };

    Routine opening(float time);
    Routine blinking(bool allTime);
    Routine counter();
    void bank();
    void queueCount(Stage stage);
    void showShown();
    void setTouch(Image* button, bool on);
    void save();

    UserGameData* user = nullptr;
    int isNewRecord = 0;
    int boss = 0;
    std::string replay;
    RewardAmounts shown;
    RewardAmounts banked;
    // The chain the count-ups have reached so far (the banked chain holds every multiplier).
    rewardChain showing;
    int showingFactor = 1; // 2 once doubled
    std::deque<Stage> stages;
    bool counting = false;
    bool doubled = false;
    bool opened = false;
    bool leaving = false;
    // An advertisement's reward may arrive after the scene is gone; it checks this first.
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};

} // namespace pellora
