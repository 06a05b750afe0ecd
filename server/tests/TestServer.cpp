// TestServer: in-process server per test over a fresh database (see TestServer.h).
#include "TestServer.h"

#include "SqliteConnection.h"
#include "StoreFactory.h"

#if PELLORA_POSTGRES
#include "PgCluster.h"
#include "PgConnection.h"
#endif

#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace pellora::server::test {

// Runs a server inside the test process over a database of its own and talks to it by loopback
// HTTP. SetUp takes the storage from the test parameter, fills the settings, lets the fixture
// change them and starts the server; TearDown stops it before deleting the temporary directory.
// The free functions take a port or a database name instead of the fixture, so tests of a child
// server process can use them too. Settings, database and clock offset survive a restart, while
// the store, the server and its thread are made anew.
Reply request(int port, const std::string& method, const std::string& path, const std::string& rawBody,
              const std::string& token, const std::string& adminKey) {
    // A client per call shares no connection state, so several test threads may send requests at
    // once.
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(30);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    if (!adminKey.empty()) headers.emplace("X-Admin-Key", adminKey);
    // A method other than GET or PUT goes out as POST, and GET drops rawBody.
    httplib::Result res = method == "GET"   ? client.Get(path, headers)
                          : method == "PUT" ? client.Put(path, headers, rawBody, "application/json")
                                            : client.Post(path, headers, rawBody, "application/json");
    Reply r;
    // No HTTP response arrived at all: -1 cannot be confused with a real status, and the null body
    // makes code() return "".
    if (!res) {
        r.status = -1;
        return r;
    }
    r.status = res->status;
    // With exceptions off, a body that is not JSON becomes a discarded value, so the status can
    // still be checked.
    r.body = nlohmann::json::parse(res->body, nullptr, false);
    return r;
}

Reply buyAndSend(int port, const Player& buyer, const std::string& product, const std::string& message) {
    Reply bought = request(port, "POST", "/v1/store/sandbox/purchases",
                           nlohmann::json{{"product", product}}.dump(), buyer.token);
    // -2 sets a failed purchase apart from a failed mailbox call; the body keeps the store's
    // answer.
    if (bought.status != 201) return Reply{-2, bought.body};
    nlohmann::json gift{
        {"item_code", "gem"}, {"item_count", 0}, {"message", message}, {"receipt", bought.body["receipt"]}};
    return request(port, "POST", "/v1/mailbox", gift.dump(), buyer.token);
}

std::string freshDatabaseFor([[maybe_unused]] const std::string& storage, const std::string& tempDir) {
#if PELLORA_POSTGRES
    if (storage == "postgresql") return PgCluster::instance().freshDatabase();
#endif
    // The file lies in the test's directory and is deleted with it.
    return tempDir + "/server.db";
}

std::string unavailableStorage(const std::string& storage) {
    if (storage == "postgresql" && !PELLORA_POSTGRES)
        return "pellora-server was built without PostgreSQL (PELLORA_POSTGRES=OFF); the PostgreSQL "
               "cases run in a build with libpq";
    return "";
}

// The form of `db` decides the driver: a PostgreSQL URL where that support is built in, otherwise
// an SQLite file path.
std::unique_ptr<SqlConnection> connectTo(const std::string& db) {
#if PELLORA_POSTGRES
    if (isPostgresUrl(db)) return std::make_unique<PgConnection>(db);
#endif
    return std::make_unique<SqliteConnection>(db, "NORMAL");
}

// GoogleTest allows only letters, digits and underscores in these names, which both storage values
// satisfy.
std::string storageName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

void ServerTest::SetUp() {
    if (const std::string reason = unavailableStorage(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
    // mkdtemp writes the generated name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/pellora-server-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    tempDir_ = pattern;
    settings_.db = freshDatabaseFor(GetParam(), tempDir_);
    settings_.adminKey = kAdminKey;
    settings_.storeKey = kStoreKey;
    settings_.sandboxStore = true;
    settings_.uncheckedScores = true; // the board tests fill their boards with made-up scores
    settings_.kdfIterations = 1000;   // the slow hash is a setting; tests need not pay for it
    settings_.threads = 32;
    settings_.poolSize = 8;
    settings_.signinPerSec = 0;
    settings_.writesPerSec = 0;
    settings_.replayCheckerPath = PELLORA_REPLAY_CHECKER_BIN;
    // Runs after the defaults, so a fixture's values win, and before the start, which reads them.
    configure(settings_);
    startServer();
}

// Also runs after a skipped SetUp, when there is no server and tempDir_ is empty.
void ServerTest::TearDown() {
    stopServer();
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
}

// The store is opened first because the server is built on a reference to it. The clock function
// reads the offset at each call, so advanceClock acts on a running server.
void ServerTest::startServer() {
    store_ = openStore(settings_);
    server_ = std::make_unique<ApiServer>(*store_, settings_,
                                          [this] { return systemMicros() + offsetMicros_.load(); });
    // Port 0 lets the system pick a free one. Binding before the thread starts makes port_ known
    // to the polling below.
    port_ = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    serving_ = std::thread([this] { server_->serve(); });
    // The new thread may not be answering yet, so the health route is polled, at most 500 times
    // with 2 ms pauses.
    for (int i = 0; i < 500 && request(port_, "GET", "/v1/health", "").status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The order matters: stop lets serve return, join waits for that, and the server goes before the
// store it refers to.
void ServerTest::stopServer() {
    if (server_) server_->stop();
    if (serving_.joinable()) serving_.join();
    server_.reset();
    store_.reset();
}

// The new server binds port 0 again, so a port number saved earlier may no longer be valid.
void ServerTest::restartServer() {
    stopServer();
    startServer();
}

Reply ServerTest::call(const std::string& method, const std::string& path, const nlohmann::json& body,
                       const std::string& token) const {
    return request(port_, method, path, body.dump(), token);
}

Reply ServerTest::admin(const std::string& method, const std::string& path,
                        const nlohmann::json& body) const {
    return request(port_, method, path, body.dump(), "", kAdminKey);
}

Player ServerTest::signIn(const std::string& device, const std::string& secret) {
    Reply r = call("POST", "/v1/auth/signin", {{"device_id", device}, {"device_secret", secret}});
    // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function that
    // returns a value.
    EXPECT_EQ(r.status, 200) << r.body.dump();
    if (r.status != 200) return {};
    return Player{r.body["uid"], r.body["token"]};
}

Player ServerTest::player(const std::string& device, const std::string& nickname) {
    Player p = signIn(device);
    Reply r = call("PUT", "/v1/identity", {{"nickname", nickname}, {"language", "ko"}}, p.token);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return p;
}

} // namespace pellora::server::test
