// The game program played end to end by its bot (`pellora --headless --bot N`) against a real
// pellora-server on loopback: the logo and the sign-in, the lobby, a run, the result, what it banks
// in the cloud record and records on the leaderboards, an operator's gift claimed in the mailbox,
// the way back to the lobby, and a second start of the program taking the profile from the cloud.
// Everything is checked from the outside: the program's lines and exit code, and the server's API.
#include "online/OnlineFixture.h"

#include "platform/Application.h"
#include "platform/KeyValueStore.h"
#include "platform/Settings.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/wait.h>

namespace pellora::test {
namespace {

struct Session {
    int code = -1;
    std::vector<nlohmann::json> runs; // one line a run
    nlohmann::json mail;              // the claim's line, when there was one
    nlohmann::json summary;           // the closing line
    std::string output;               // everything printed, for the failure messages
};

// Runs the game program's bot session; its log goes to a file beside the save folder.
Session playBot(const fs::path& folder, const std::string& settingsJson, int runs, std::uint64_t seed) {
    std::ofstream(folder / "settings.json") << settingsJson;
    const std::string command = std::string(PELLORA_BUILD_DIR) + "/pellora --headless --bot " +
                                std::to_string(runs) + " --seed " + std::to_string(seed) + " --settings " +
                                (folder / "settings.json").string() + " --save-dir " +
                                (folder / "save").string() + " 2>" + (folder / "stderr.txt").string();
    fs::create_directories(folder / "save");
    Session s;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return s;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) {
        s.output += buffer.data();
        const nlohmann::json line = nlohmann::json::parse(buffer.data(), nullptr, false);
        if (!line.is_object()) continue;
        if (line.contains("run"))
            s.runs.push_back(line);
        else if (line.contains("mail_claimed"))
            s.mail = line;
        else if (line.contains("cloud"))
            s.summary = line;
    }
    const int status = pclose(pipe);
    s.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(folder / "stderr.txt");
    s.output += std::string(std::istreambuf_iterator<char>(err), {});
    return s;
}

std::string settingsFor(const std::string& url) {
    return nlohmann::json{{"server_url", url}, {"connect_timeout_ms", 5000}, {"request_timeout_ms", 8000}}
        .dump();
}

Call admin(const std::string& url, const std::string& method, const std::string& path,
           const nlohmann::json& body = nullptr) {
    return request(url, method, path, body.is_null() ? "" : body.dump(), "", kAdminKey);
}

// The device's own token, signed in again with the credential the game keeps in its store.
std::string deviceToken(const std::string& url, const fs::path& save) {
    auto store = KeyValueStore::open((save / "store.db").string());
    const auto text = store ? store->getString(AuthManager::credentialKey) : std::nullopt;
    if (!text) return {};
    const auto cred = nlohmann::json::parse(*text);
    const Call c = request(
        url, "POST", "/v1/auth/signin",
        nlohmann::json{{"device_id", cred["device_id"]}, {"device_secret", cred["device_secret"]}}.dump());
    return c.status == 200 ? c.body.value("token", "") : std::string{};
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override {
        server.kill();
        fs::remove_all(serverFolder);
        fs::remove_all(game);
    }

    fs::path serverFolder = freshFolder("e2e-server");
    ServerProcess server{serverFolder, testServerSettings()};
    fs::path game = freshFolder("e2e-game");
};

TEST_F(EndToEnd, TheBotPlaysThroughEveryScreenAndTheCloudKeepsWhatItEarned) {
    const Settings boards;
    // The first start: a new account, its snowman named, one run to its end and back home.
    const Session first = playBot(game, settingsFor(server.url()), 1, 7);
    ASSERT_EQ(first.code, 0) << first.output;
    ASSERT_EQ(first.runs.size(), 1u) << first.output;
    const nlohmann::json& run1 = first.runs[0];
    EXPECT_GT(run1["seconds"].get<int>(), 0);
    EXPECT_GT(run1["coins_banked"].get<int>(), 0) << "the run's coins are banked";
    EXPECT_TRUE(first.summary.value("online", false)) << first.output;
    EXPECT_EQ(first.summary["cloud"], "saved");
    const std::string uid = first.summary.value("uid", "");
    ASSERT_FALSE(uid.empty());
    ASSERT_NE(uid, AuthManager::offlineUid);

    // The account as the server holds it: the nickname typed into the popup, and a cloud record
    // that banked the run (a new profile starts with 1000 coins, 10 gems and 1 ap).
    const Call account = admin(server.url(), "GET", "/v1/admin/players/" + uid);
    ASSERT_EQ(account.status, 200) << account.body.dump();
    EXPECT_EQ(account.body["nickname"], "눈사람봇");
    const nlohmann::json& record = account.body["profile"];
    EXPECT_EQ(record["_statistics"]["_playCount"], 1);
    EXPECT_EQ(record["_property"]["_currency"],
              (nlohmann::json{1000 + run1["coins_banked"].get<int>(), 10 + run1["gems_banked"].get<int>(),
                              1 + run1["ap_banked"].get<int>()}));
    // Both boards hold the run's score (1000 a second survived, plus the bosses slain).
    for (const std::string& board : {boards.rankCode, boards.staticRankCode}) {
        const Call entry = admin(server.url(), "GET", "/v1/admin/leaderboards/" + board + "/players/" + uid);
        EXPECT_EQ(entry.body.value("score", -1), run1["score"].get<int>())
            << board << " " << entry.body.dump();
    }

    // Between the starts: an operator's gift waits in the mailbox, and the cloud copy is changed
    // behind the device's back, so that only a profile read from the cloud starts with 5000 coins more.
    ASSERT_EQ(
        admin(server.url(), "POST", "/v1/admin/gifts",
              {{"to", uid}, {"item_code", "gem"}, {"item_count", 25}, {"message", "e2e1/점검 보상/0/25/0"}})
                .status /
            100,
        2);
    const int cloudCoins = record["_property"]["_currency"][0].get<int>() + 5000;
    const int gemsBefore = record["_property"]["_currency"][1].get<int>();
    ASSERT_EQ(request(server.url(), "PUT", "/v1/records/User/" + uid + "/_property/_currency",
                      nlohmann::json{cloudCoins, gemsBefore, record["_property"]["_currency"][2]}.dump(),
                      deviceToken(server.url(), game / "save"))
                  .status,
              200);

    // The second start: the same account, the cloud's profile, the mail claimed, one more run.
    const Session second = playBot(game, settingsFor(server.url()), 1, 8);
    ASSERT_EQ(second.code, 0) << second.output;
    ASSERT_EQ(second.runs.size(), 1u) << second.output;
    EXPECT_EQ(second.mail.value("mail_claimed", 0), 1) << second.output;
    EXPECT_EQ(second.summary["uid"], uid);
    EXPECT_EQ(second.summary["nickname"], "눈사람봇") << "a named snowman is not asked for its name again";
    const nlohmann::json& run2 = second.runs[0];
    EXPECT_EQ(second.summary["play_count"], 2);
    EXPECT_EQ(second.summary["coins"], cloudCoins + run2["coins_banked"].get<int>())
        << "the profile came from the cloud";
    EXPECT_EQ(second.summary["gems"], gemsBefore + 25 + run2["gems_banked"].get<int>())
        << "the gift is granted once";
    EXPECT_EQ(second.summary["cloud"], "saved");

    const Call mailbox = admin(server.url(), "GET", "/v1/admin/players/" + uid + "/mailbox");
    ASSERT_EQ(mailbox.body["items"].size(), 1u) << mailbox.body.dump();
    EXPECT_FALSE(mailbox.body["items"][0]["used_at"].is_null()) << "the gift is used on the server";
    const nlohmann::json cloud = admin(server.url(), "GET", "/v1/admin/players/" + uid).body["profile"];
    EXPECT_EQ(cloud["_property"]["_currency"][0], second.summary["coins"]);
    EXPECT_EQ(cloud["_property"]["_currency"][1], second.summary["gems"]);
    const int best = std::max(run1["score"].get<int>(), run2["score"].get<int>());
    const Call entry =
        admin(server.url(), "GET", "/v1/admin/leaderboards/" + boards.staticRankCode + "/players/" + uid);
    EXPECT_EQ(entry.body.value("score", -1), best) << entry.body.dump();
}

// The session's status says where it ended: a start-up stopped behind the update notice plays
// nothing (code 1, the screen named); no server configured is a plain offline session; a configured
// server that does not answer plays the runs but says the cloud has nothing (code 4).
TEST_F(EndToEnd, TheSessionsStatusSaysWhereItEnded) {
    struct Case {
        const char* where;
        std::function<std::string()> prepare; // answers the settings
        int code;
        std::size_t runs;
        std::string said; // in the closing line's "cloud", or on standard error
    };
    const std::string newerMinor = [] {
        int major = 0, minor = 0, patch = 0;
        std::sscanf(Application::version(), "%d.%d.%d", &major, &minor, &patch);
        return std::to_string(major) + "." + std::to_string(minor + 1) + ".0";
    }();
    const Case cases[] = {
        {"a required update",
         [&] {
             admin(server.url(), "PUT", "/v1/admin/version", {{"version", newerMinor}});
             return settingsFor(server.url());
         },
         1, 0, "bot stopped: the start-up stopped behind a notice"},
        {"no server", [] { return std::string("{}"); }, 0, 1, "no server configured"},
        {"a server that does not answer",
         [&] {
             // A port that was the server's a moment ago and now refuses connections.
             server.kill();
             return settingsFor(server.url());
         },
         4, 1, "offline: the server did not answer"},
    };
    for (const Case& c : cases) {
        fs::remove_all(game / "save");
        const Session s = playBot(game, c.prepare(), 1, 3);
        EXPECT_EQ(s.code, c.code) << c.where << "\n" << s.output;
        EXPECT_EQ(s.runs.size(), c.runs) << c.where;
        const std::string said = s.summary.is_object() ? s.summary.value("cloud", "") : s.output;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.where << "\n" << s.output;
        if (c.runs > 0) {
            EXPECT_EQ(s.summary["play_count"], 1) << c.where;
        }
    }
}

} // namespace
} // namespace pellora::test
