// The store against a real pellora-server: a sandbox purchase arrives in the mailbox with the
// server's amounts, a double tap on the free gem plays one ad and sends one gift, and a free gem
// ad that pays nothing leaves the free gem to be tapped again.
#include "OnlineFixture.h"

#include "foundation/OnlineServices.h"
#include "lobby/storeComp.h"
#include "online/AdManager.h"
#include "platform/ads/RewardedAdProvider.h"
#include "platform/store/PurchaseService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pellora::test {
namespace {

// Builds the store page on a bare canvas instead of walking through the lobby. The order in SetUp
// matters: the server must run before its address is used, the catalogue must be in the settings
// the game starts with, and the token is read once the start-up has settled.
class StoreFlow : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        Settings settings = testSettings();
        settings.catalog = {"removead", "startpack", "s_gem", "m_gem", "l_gem", "s_ap", "m_ap", "l_ap"};
        startGame(server.url(), settings);
        ASSERT_TRUE(startedUp());
        GameObject* canvas = CreateUiObject("canvas", nullptr);
        canvas->AddComponent<Canvas>();
        rectOf(*canvas).stretch();
        store = buildStorePage(*canvas)->GetComponent<storeComp>();
        store->Init([](bool) {});
        token = accountToken(server.url());
    }
    // Asks the server directly, past the game's own state, so a test sees what was really
    // delivered.
    nlohmann::json mailbox() const {
        return request(server.url(), "GET", "/v1/mailbox", "", token).body["item"];
    }

    ServerProcess server{freshFolder("store-server"), testServerSettings()};
    storeComp* store = nullptr;
    std::string token;
};

TEST_F(StoreFlow, ASandboxGemPackArrivesInTheMailbox) {
    store->buy("m_gem");
    auto* sandbox = dynamic_cast<SandboxStore*>(ServiceSlot<PurchaseService>::get());
    ASSERT_NE(sandbox, nullptr);
    ASSERT_TRUE(sandbox->showing());
    sandbox->choose(PurchaseOutcome::Completed);
    // Declared outside the lambda so that the checks below read the same answer that ended the
    // wait.
    nlohmann::json items;
    ASSERT_TRUE(stepUntil([&] {
        items = mailbox();
        return items.size() == 1;
    }));
    EXPECT_EQ(items[0]["item_code"], "gem");
    EXPECT_EQ(items[0]["item_count"], 330);
    const std::string message = items[0]["message"];
    EXPECT_NE(message.find("/보석 가방/0/330/0"), std::string::npos) << message;
    EXPECT_EQ(profile().StoreUseCount(), 1);
}

TEST_F(StoreFlow, ADoubleTapOnTheFreeGemPlaysOneAdAndSendsOneGift) {
    auto* ads = AdManager::instance();
    auto& provider = static_cast<TestAdProvider&>(ads->provider());
    provider.options().seconds = 0.5f;
    ads->adStart();
    store->getAdGem();
    store->getAdGem();
    ASSERT_TRUE(stepUntil([&] { return provider.showing(); }));
    // The gift is awaited while the ad is still open, so payment must come from the countdown's
    // end and not from closing.
    ASSERT_TRUE(stepUntil([&] { return !mailbox().empty(); }));
    GameObject* close = GameObject::Find("adClose");
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->onClick.Invoke();
    // Gives a wrongly sent second gift time to arrive before the mailbox is counted.
    frames(30);
    const auto items = mailbox();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["item_code"], "gem");
    EXPECT_EQ(items[0]["item_count"], 5);
    EXPECT_EQ(profile().AdRecord(), 1);
    EXPECT_TRUE(store->adUsable);
    // Inside the cool-down the next tap pays nothing more.
    store->getAdGem();
    // Two seconds at sixty steps a second, four times the ad's length. An ad that had started
    // would still be showing, because it stays up until its close button is pressed.
    frames(120);
    EXPECT_FALSE(provider.showing());
    EXPECT_EQ(mailbox().size(), 1u);
}

struct UnpaidAd {
    const char* name;
    bool adLoads; // false: every load fails, so no ad can be shown
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const UnpaidAd& c, std::ostream* os) {
    *os << c.name;
}

class FreeGemUnpaid : public StoreFlow, public ::testing::WithParamInterface<UnpaidAd> {};

TEST_P(FreeGemUnpaid, TheFreeGemTakesTapsAgainAndNothingIsSent) {
    auto* ads = AdManager::instance();
    auto& provider = static_cast<TestAdProvider&>(ads->provider());
    provider.options().failLoading = !GetParam().adLoads;
    ads->adStart();
    // The second round shows that adUsable coming back is enough for a further tap to be taken up
    // in full.
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        store->getAdGem();
        // Read before any frame is stepped, so getAdGem must clear the flag itself. The wait below
        // would otherwise pass at once and prove nothing.
        EXPECT_FALSE(store->adUsable) << "the tap is being answered";
        if (GetParam().adLoads) {
            ASSERT_TRUE(stepUntil([&] { return provider.showing(); }));
            frames(30);
            GameObject* close = GameObject::Find("adClose");
            ASSERT_NE(close, nullptr);
            close->GetComponent<Button>()->onClick.Invoke(); // before the countdown's end
        }
        ASSERT_TRUE(stepUntil([&] { return store->adUsable; }));
        EXPECT_FALSE(provider.showing());
    }
    // Leaves time for a late gift to show up, since an empty mailbox read at once would say
    // little.
    frames(30);
    EXPECT_TRUE(mailbox().empty());
    EXPECT_EQ(profile().AdRecord(), 0);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(StoreFlow, FreeGemUnpaid,
                         ::testing::Values(UnpaidAd{"ClosedEarly", true}, UnpaidAd{"NoneLoaded", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pellora::test
