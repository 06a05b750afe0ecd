// The rules of the online services that need no server: the version comparison, the new-day rule
// at UTC+9, the analytics parameters, the rewarded test ad and the start-up notice.
#include "OnlineFixture.h"

#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "online/AdManager.h"
#include "online/AnalyticsManager.h"
#include "online/NotificationPopup.h"
#include "online/PushListener.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pellora::test {
namespace {

// A published version that is higher at the major or minor position forces the update, even where
// the installed build is ahead at another position. A higher patch number alone is only reported
// as newer.
TEST(VersionCheck, EachPositionIsComparedOnItsOwn) {
    using V = OnlineStartUp::VersionVerdict;
    struct Case {
        const char* published;
        const char* own;
        V verdict;
    };
    // Published 1.2.3 against own 2.0.0 gives mustUpdate, because the 2 in the middle beats the 0
    // although the major number is lower. Patch 3 against 10 gives current, so the parts compare
    // as numbers: as text, "3" would sort after "10". A version that is empty, short of a part or
    // not numeric counts as current, so an unreadable answer never blocks the player.
    const Case cases[] = {
        {"1.3.0", "1.2.9", V::mustUpdate}, {"1.2.4", "1.2.3", V::newerPatch},
        {"1.2.3", "2.0.0", V::mustUpdate}, {"2.0.0", "1.9.9", V::mustUpdate},
        {"1.2.3", "1.2.3", V::current},    {"1.2.3", "1.2.10", V::current},
        {"", "1.2.3", V::current},         {"1.2", "1.2.3", V::current},
        {"1.x.3", "1.2.3", V::current},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineStartUp::compareVersions(c.published, c.own), c.verdict)
            << c.published << " vs " << c.own;
}

// Milliseconds of a Korean local date and time, read against the game's epoch.
std::int64_t kst(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    using namespace std::chrono;
    // The local date goes in as it stands, with no nine hours taken off, so these values and
    // isNewDay agree only through the epoch that toMillis counts from.
    sys_days date = year{y} / month{m} / day{d};
    return gameValues::toMillis(date + hours{hh} + minutes{mm} + seconds{ss});
}

TEST(NewDay, WholeDatesAtUtcPlusNineAreCompared) {
    struct Case {
        const char* what;
        std::int64_t previous, now;
        bool newDay;
    };
    // The rule wants a later date, not just a different one, so a clock set back gives no new day.
    // The 5th of March against the 5th of April guards against comparing only the day of the
    // month, and a previous time of 0 counts as a new day.
    const Case cases[] = {
        {"a second past midnight", kst(2024, 3, 5, 23, 59, 59), kst(2024, 3, 6, 0, 0, 0), true},
        {"the same day", kst(2024, 3, 5, 0, 0, 0), kst(2024, 3, 5, 23, 59, 59), false},
        {"the 1st after the 31st", kst(2024, 3, 31, 12, 0, 0), kst(2024, 4, 1, 8, 0, 0), true},
        {"the same day-of-month a month later", kst(2024, 3, 5, 12, 0, 0), kst(2024, 4, 5, 12, 0, 0), true},
        {"a clock set back", kst(2024, 3, 6, 12, 0, 0), kst(2024, 3, 5, 12, 0, 0), false},
        {"never saved", 0, kst(2024, 3, 5, 12, 0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuthManager::isNewDay(c.previous, c.now), c.newDay) << c.what;
    // Server time is Unix milliseconds: 15:00 UTC is midnight at UTC+9.
    const std::int64_t utc1459 = 1709650740000; // 2024-03-05 14:59:00 UTC
    // The two instants lie 120000 ms apart on one UTC date, but at UTC+9 they read 23:59 on the
    // 5th and 00:01 on the 6th. A comparison of UTC dates would fail here.
    const std::int64_t utc1501 = 1709650860000; // 2024-03-05 15:01:00 UTC
    EXPECT_TRUE(AuthManager::isNewDay(utc1459, utc1501));
}

TEST(Analytics, TheDateTimeIsTheLocalTimeWrittenAsDigits) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024. The result
    // puts two digits each for year, month, day, hour, minute and second into one number, 24 03 05
    // 14 07 09, which needs more than 32 bits.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    EXPECT_EQ(AnalyticsManager::dateTime(t), 240305140709LL);
    std::string key = AnalyticsManager::getKey();
    EXPECT_EQ(key.size(), 8u);
    EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz"),
              std::string::npos);
}

// Starts the game without a server and waits for the start-up to settle, so that profile() and the
// managers exist. A failed assertion in SetUp keeps the test body from running.
class WithTables : public GameFixture {
protected:
    void SetUp() override {
        startGame("");
        ASSERT_TRUE(startedUp());
    }
};

TEST_F(WithTables, AnEventCarriesFiveSevenOrElevenParameters) {
    std::tm t{};
    struct Case {
        const char* what;
        std::optional<Context> context;
        std::size_t count;
    };
    // A context adds two parameters to the basic five, and a product adds four more. The product's
    // name decides: one of blanks only counts as none despite its 1, 2, 3, while a named one
    // counts even with zeros among its numbers.
    const Case cases[] = {
        {"no context", std::nullopt, 5},
        {"a blank product", Context("key", "store").setProduct("  ", 1, 2, 3), 7},
        {"no product", Context("key", "store"), 7},
        {"a product", Context("key", "store").setProduct("보석", 0, 10, 0), 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            AnalyticsManager::eventParameters(t, "", profile(), c.context, nlohmann::ordered_json::object())
                .size(),
            c.count)
            << c.what;
}

class TestAd : public WithTables {
protected:
    AdManager& ads() { return *AdManager::instance(); }
    // The cast is unchecked and holds only while the manager's provider is a TestAdProvider.
    TestAdProvider& provider() { return static_cast<TestAdProvider&>(ads().provider()); }
    void close() {
        GameObject* button = GameObject::Find("adClose");
        ASSERT_NE(button, nullptr);
        button->GetComponent<Button>()->onClick.Invoke();
    }
};

TEST_F(TestAd, OnlyAnAdWatchedToTheEndPaysAndEveryOtherRequestEndsUnpaid) {
    int rewards = 0, unpaid = 0;
    const auto pay = [&] { ++rewards; };
    const auto noPay = [&] { ++unpaid; };
    ads().showRewardAd(pay, noPay);
    ads().showRewardAd(pay, noPay);
    EXPECT_FALSE(provider().showing()) << "before adStart no ad is loaded: requests show nothing";
    EXPECT_EQ(unpaid, 2) << "a request with nothing to show ends unpaid at once";

    provider().options().seconds = 1.0f;
    ads().adStart();
    ads().showRewardAd(pay, noPay);
    ASSERT_TRUE(provider().showing());
    // At sixty steps a second, 20 frames are about a third of the one-second ad, so the close that
    // follows comes too early to pay.
    frames(20);
    EXPECT_EQ(unpaid, 2) << "nothing is answered while the ad plays";
    close(); // closed before the countdown ended
    frames(2);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(unpaid, 3) << "closed early: the requester hears it";
    EXPECT_FALSE(provider().showing());
    EXPECT_TRUE(provider().isLoaded()) << "closing loads the next ad";

    LogCapture log;
    int laterRewards = 0, laterUnpaid = 0;
    ads().showRewardAd(pay, noPay);
    // A second request while the ad is on screen shows nothing and leaves the first its answers.
    ads().showRewardAd([&] { ++laterRewards; }, [&] { ++laterUnpaid; });
    // Checked before any frame is stepped: the refused request must get its answer within the call
    // itself.
    EXPECT_EQ(laterUnpaid, 1);
    // About a second and a half, past the countdown's end. The reward is expected while the
    // overlay is still open, before close().
    frames(90);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(log.contains("리워드 획득"));
    close();
    frames(2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(unpaid, 3) << "an ad that paid is not also unpaid when it closes";
    EXPECT_EQ(laterRewards, 0);
}

TEST_F(TestAd, AnAdThatFailsToLoadShowsNothing) {
    // Set before adStart, which begins the loading that has to fail.
    provider().options().failLoading = true;
    ads().adStart();
    int rewards = 0, unpaid = 0;
    ads().showRewardAd([&] { ++rewards; }, [&] { ++unpaid; });
    frames(10);
    EXPECT_FALSE(provider().showing());
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(unpaid, 1);
}

TEST_F(WithTables, TheNoticeShowsTheUpdateOrTheNetworkError) {
    NotificationPopup* popup = startUp()->notif();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    popup->newVersionChker();
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->ptype, NotificationPopup::pType::notif);
    EXPECT_EQ(popup->title->text(), "업데이트");
    EXPECT_EQ(popup->explain->text(), "새 업데이트가 나왔습니다.\n스토어에서 새 버전으로 업데이트 해주세요.");
    EXPECT_FALSE(popup->secondButton->activeSelf());
    EXPECT_TRUE(popup->updateImg->gameObject().activeSelf());
    EXPECT_EQ(popup->btnTxt[0]->text(), "업데이트");
    LogCapture log;
    popup->Btn_added();
    EXPECT_TRUE(log.contains("오프라인"));

    popup->networkError();
    EXPECT_EQ(popup->ptype, NotificationPopup::pType::net);
    EXPECT_EQ(popup->title->text(), "네트워크 연결 오류");
    EXPECT_EQ(popup->explain->text(), "네트워크 연결을 확인해 주세요.");
    EXPECT_TRUE(popup->secondButton->activeSelf());
    EXPECT_FALSE(popup->updateImg->gameObject().activeSelf());
    EXPECT_EQ(popup->btnTxt[0]->text(), "재시도");
    EXPECT_EQ(popup->btnTxt[1]->text(), "종료");
    // The retry reloads the logo scene, which runs the start-up again.
    popup->Btn_stand();
    // During the reload there may be no start-up object, hence the null check first. The old popup
    // serves only as an address to compare with and must not be dereferenced here, since its scene
    // is being replaced.
    ASSERT_TRUE(
        stepUntil([&] { return startUp() && startUp()->notif() != popup && startUp()->ConnectComplete(); }));
}

TEST(PushMessages, AMessageIsLoggedLineByLine) {
    LogCapture log;
    PushMessage m{"pellora-server", "점검 안내", "오늘 밤 점검이 있습니다.", {{"id", "4"}}, true};
    PushMessagingManager::describe(m);
    // The sender appears twice, in the opening line and again after the body, and each data entry
    // is indented by two spaces. The message's last member, true here, leaves no line of its own.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Received a new message from: pellora-server",
                                                     "title: 점검 안내", "body: 오늘 밤 점검이 있습니다.",
                                                     "from: pellora-server", "data:", "  id: 4"}));
}

} // namespace
} // namespace pellora::test
