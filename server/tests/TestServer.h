// TestServer: the fixture of the HTTP tests — a real pellora-server on a loopback port with a
// real database, run in-process, once per test and per storage (SQLite file or a fresh database
// in the test PostgreSQL cluster). The server's clock is the system clock plus an offset the test
// can move forward, so expiry is tested without sleeping. Requests go through httplib's client
// exactly as the game's will.
#pragma once

#include "ApiServer.h"
#include "Settings.h"
#include "SqlConnection.h"
#include "Store.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace pellora::server::test {

inline const std::string kAdminKey = "test-admin-key-0123456789abcdef";
inline const std::string kStoreKey = "test-store-key-0123456789abcdef-0123456789";

struct Reply {
    int status = 0;
    nlohmann::json body;

    std::string code() const { return body.contains("error") ? body["error"].value("code", "") : ""; }
};

struct Player {
    std::string uid;
    std::string token;
};

// Sends one request to 127.0.0.1:port; `token` goes in Authorization: Bearer, `adminKey` in
// X-Admin-Key. `rawBody` is sent as it is (for malformed-JSON cases).
Reply request(int port, const std::string& method, const std::string& path, const std::string& rawBody,
              const std::string& token = "", const std::string& adminKey = "");

// Buys `product` from the sandbox store and sends its gift to the buyer's own mailbox with the
// receipt; the reply of the mailbox call (its "uid" is the new entry). Empty reply status -2 when
// the purchase itself was refused.
Reply buyAndSend(int port, const Player& buyer, const std::string& product,
                 const std::string& message = "K/gift/0/0/0");

// "sqlite" or "postgresql": a database URL or file for one test.
std::string freshDatabaseFor(const std::string& storage, const std::string& tempDir);

// Why a test over `storage` cannot run in this build (a PostgreSQL case in a server built without
// PostgreSQL), or empty when it can. Fixtures skip with it: GTEST_SKIP() << reason.
std::string unavailableStorage(const std::string& storage);

// A direct connection to a test's database, for checking what the server stored.
std::unique_ptr<SqlConnection> connectTo(const std::string& db);

class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    // Skips a storage this build has not; a fixture extending SetUp returns when IsSkipped().
    void SetUp() override;
    void TearDown() override;

    // Changes the server's settings before it starts; the fixture's own switch the rate limits off,
    // since most tests send their requests as fast as they can.
    virtual void configure(Settings&) {}

    // Stops the in-process server and starts another over the same database.
    void restartServer();

    // `body` is sent as its JSON text (so a null body writes null).
    Reply call(const std::string& method, const std::string& path,
               const nlohmann::json& body = nlohmann::json::object(), const std::string& token = "") const;
    Reply get(const std::string& path, const std::string& token) const {
        return call("GET", path, {}, token);
    }
    Reply admin(const std::string& method, const std::string& path,
                const nlohmann::json& body = nlohmann::json::object()) const;

    // Signs in a new device (or an existing one, with the same secret) and returns its account.
    Player signIn(const std::string& device, const std::string& secret = "secret-of-the-device-0001");
    // Signs in and sets the nickname.
    Player player(const std::string& device, const std::string& nickname);

    void advanceClock(std::int64_t seconds) { offsetMicros_ += seconds * 1'000'000; }

    int port() const { return port_; }
    const Settings& settings() const { return settings_; }

    std::string tempDir_;

private:
    void startServer();
    void stopServer();

    Settings settings_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<ApiServer> server_;
    std::thread serving_;
    int port_ = 0;
    std::atomic<std::int64_t> offsetMicros_{0};
};

std::string storageName(const ::testing::TestParamInfo<std::string>& info);

} // namespace pellora::server::test

// Runs a ServerTest suite once over SQLite and once over PostgreSQL.
#define PELLORA_BOTH_STORAGES(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Storage, Suite,                                                                 \
                             ::testing::Values(std::string("sqlite"), std::string("postgresql")),            \
                             ::pellora::server::test::storageName)
