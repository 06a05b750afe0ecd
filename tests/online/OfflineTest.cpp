// With no server to reach the game starts on the device profile as "SinglePlay", every online
// operation fails at once and cleanly, and the game keeps playing.
#include "OnlineFixture.h"

#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "online/AdManager.h"
#include "online/BackendManager.h"
#include "platform/Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pellora::test {
namespace {

using Offline = GameFixture;

// A loopback port with nothing listening: bound, closed, and so refused.
std::string closedPortUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the zero initialisation, so bind() picks a free one, which
    // getsockname() then reports.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

TEST_F(Offline, WithoutAServerTheGameStartsOnTheDeviceProfile) {
    // Two ways of being offline: no address configured at all, and an address whose connection is
    // refused.
    for (const std::string& url : {std::string(), closedPortUrl()}) {
        SCOPED_TRACE(url.empty() ? "no server address" : "nothing listening at " + url);
        // The first pass saves a profile with 31 coins. Without the removal the second pass would
        // load it and no longer be a first start.
        fs::remove_all(folder_ / "store.db");
        startGame(url);
        ASSERT_TRUE(startedUp());
        ASSERT_TRUE(startUp()->ConnectComplete());
        EXPECT_FALSE(auth().networkCheck());
        EXPECT_FALSE(auth().isLoginFb());
        EXPECT_EQ(auth().Uid(), "SinglePlay");
        EXPECT_EQ(BackendManager::instance()->uid(), "SinglePlay");
        EXPECT_TRUE(BaseManager::store()->hasKey(std::string(gameValues::offlineKey)))
            << "a first offline start saves its new profile on the device";
        EXPECT_EQ(profile().NowSeasonRankKey(), BackendManager::instance()->getRANK_CODE());

        // The device profile is the one loaded next time.
        profile().Coin(31);
        // Setting the coins changes only the profile in memory; it has to be saved before
        // startGame() drops that profile.
        ASSERT_TRUE(profile().saveOffLineData());
        startGame(url);
        ASSERT_TRUE(startedUp());
        EXPECT_EQ(profile().Coin(), 31);

        LogCapture log;
        auth().SaveDataServer();
        auth().saveSelectSkin();
        BackendManager::instance()->setSeasonRankingRecord(1, "");
        // Shared by the ranking reply and the ad reward, neither of which may arrive offline.
        bool called = false;
        BackendManager::instance()->getRankingTotal(true, [&](const nlohmann::json&) { called = true; });
        AdManager::instance()->showRewardAd([&] { called = true; }, {});
        // Only the two ranking calls are awaited by their failure lines. The skipped save is
        // checked afterwards, and the frames that follow leave room for a callback that comes
        // late.
        ASSERT_TRUE(stepUntil([&] {
            return log.contains("setRankingRecord : Fail") && log.contains("getRankingTotal : Fail");
        }));
        EXPECT_TRUE(log.contains("cloud save skipped: not signed in"));
        frames(120);
        EXPECT_FALSE(called);
        EXPECT_EQ(profile().Coin(), 31);
        EXPECT_FALSE(AdManager::instance()->provider().isLoaded()) << "an offline start never loads an ad";
    }
}

} // namespace
} // namespace pellora::test
