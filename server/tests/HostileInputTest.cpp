// The server binary under hostile input and load: each attack gets its documented answer, the
// process stays under a stated memory bound (kPeakRssBoundKib) while bodies far over the limit are
// pushed at it, a health probe answers within 100 ms (median of several, so a loaded machine's
// hiccup does not decide) while 2,000 idle and 500 slow connections are held, and afterwards the
// server still serves and the account's data is as it was. A server whose workers are all busy
// refuses what it cannot queue (503 server_busy) instead of holding it.
#include "ServerProcess.h"
#include "TestServer.h"

#include "Limits.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pellora::server::test {
namespace {

using Clock = std::chrono::steady_clock;

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's shadow memory and its quarantine of freed blocks hold about as much again.
constexpr long kPeakRssBoundKib = 2 * 128 * 1024;
#else
// In KiB, as peakRssKib() reports it, so 128 MiB. Holding even the smallest oversized upload
// whole, 300,000,000 bytes or about 293,000 KiB, would break this bound of 131,072.
constexpr long kPeakRssBoundKib = 128 * 1024;
#endif
// Held by the test process together with the slow ones, so SetUp asks for 2,000 + 500 + 100 spare
// descriptors.
constexpr int kIdleConnections = 2000;
constexpr int kSlowConnections = 500;

// Writes the request head by hand, so that a test controls each byte sent. `extra` must consist of
// whole header lines, each ending in CRLF, because the CRLF added last is the blank line that
// closes the head. An empty token leaves the Authorization line out.
std::string head(const std::string& method, const std::string& target, const std::string& token,
                 const std::string& extra) {
    std::string h = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.empty()) h += "Authorization: Bearer " + token + "\r\n";
    return h + extra + "\r\n";
}

// Sends `head`, then up to `bodyBytes` of `piece` repeated, and stops as soon as the server
// answers; returns the answer's status (0 when none came).
int uploadUntilAnswered(int port, const std::string& requestHead, const std::string& piece,
                        std::size_t bodyBytes) {
    int fd = connectLoopback(port);
    // A failed connection gives -1, which differs from the 0 of a connection that got no answer.
    if (fd < 0) return -1;
    sendAll(fd, requestHead);
    std::string answer;
    // Counts whole pieces, chunk framing included. No closing zero-size chunk is ever sent, so a
    // chunked body stays unfinished and the status has to come from a refusal midway.
    for (std::size_t sent = 0; sent < bodyBytes; sent += piece.size()) {
        // A zero timeout only looks and does not wait, so the upload runs at full speed until
        // there is something to read or the connection ends.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) break;
        // Leaves the loop instead of returning, because an answer sent before the connection
        // closed may still be waiting to be read.
        if (!sendAll(fd, piece)) break;
    }
    answer = readAll(fd, 5000);
    ::close(fd);
    return statusOf(answer);
}

// Frames the bytes as one HTTP chunk: the size in hexadecimal, CRLF, the data, CRLF. For 65,536
// bytes the size line is "10000".
std::string chunk(std::size_t bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes);
    return size + std::string(bytes, 'a') + "\r\n";
}

// Runs the server as a process of its own for each test, with its settings, database and access
// log in a fresh temporary directory. SetUp leaves one account, me_, whose record at rec_ holds
// {"kept": {"coins": 7}}; expectIntact() reads that back at the end of a test, so tests may add
// fields beside "kept" but must not change it.
class HostileInputTest : public ::testing::Test {
protected:
    // The order matters: the settings file must exist before the server starts, and the port must
    // be known before the first request. The sign-in and the record write each spend one unit of
    // their rate limit and leave one access-log line, which the flood and log tests count on.
    void SetUp() override {
        ASSERT_GE(raiseFileLimit(8192), kIdleConnections + kSlowConnections + 100)
            << "the open-file limit is too low to hold the connections";
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/pellora-hostile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the server is started. The low bursts let a short loop run into the
        // limits, and the two-second head timeout keeps the trickle test brief.
        std::ofstream(dir_ + "/settings.json") << nlohmann::json{{"kdf_iterations", 1000},
                                                                 {"signin_per_sec", 1},
                                                                 {"signin_burst", 6},
                                                                 {"writes_per_sec", 2},
                                                                 {"writes_burst", 40},
                                                                 {"head_timeout_sec", 2},
                                                                 {"access_log", dir_ + "/access.log"},
                                                                 {"unchecked_scores", true}};
        server_ = std::make_unique<ServerProcess>(
            dir_ + "/hostile.db", std::vector<std::string>{"--settings", dir_ + "/settings.json"});
        ASSERT_GT(server_->port(), 0);
        port_ = server_->port();
        me_ = signIn("device-hostile-0001");
        rec_ = "/v1/records/User/" + me_.uid;
        ASSERT_EQ(request(port_, "PUT", rec_, R"({"kept": {"coins": 7}})", me_.token).status, 200);
    }
    void TearDown() override {
        // The server goes first, because its database and log lie in the directory removed next.
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    Player signIn(const std::string& device) {
        Reply r = request(
            port_, "POST", "/v1/auth/signin",
            nlohmann::json{{"device_id", device}, {"device_secret", "secret-of-the-device-0001"}}.dump());
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that has a result. After a failure the empty Player makes the caller's next
        // authenticated request fail.
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return r.status == 200 ? Player{r.body["uid"], r.body["token"]} : Player{};
    }

    // The median of several health probes on fresh connections, in milliseconds.
    double healthMedianMs() {
        std::vector<double> ms;
        for (int i = 0; i < 7; ++i) {
            // The clock starts before the connection is made, so time spent waiting to be accepted
            // counts too.
            auto start = Clock::now();
            int fd = connectLoopback(port_);
            EXPECT_GE(fd, 0);
            // Asks the server to close after its answer, so that keep-alive waiting does not enter
            // the measured time.
            sendAll(fd, head("GET", "/v1/health", "", "Connection: close\r\n"));
            int status = statusOf(readAll(fd, 5000));
            ::close(fd);
            EXPECT_EQ(status, 200);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        // Index 7 / 2 = 3 is the fourth smallest of seven, so up to three slow probes leave the
        // result within the normal range.
        return ms[ms.size() / 2];
    }

    void expectIntact() {
        EXPECT_TRUE(server_->running());
        Reply r = request(port_, "GET", rec_, "", me_.token);
        EXPECT_EQ(r.status, 200);
        // Compares "kept" alone, because some tests store /form or /counter under the same record.
        EXPECT_EQ(r.body["value"]["kept"], nlohmann::json::parse(R"({"coins": 7})"));
    }

    std::string dir_;
    std::unique_ptr<ServerProcess> server_;
    int port_ = 0;
    Player me_;
    std::string rec_;
};

TEST_F(HostileInputTest, EachAttackGetsItsDocumentedAnswer) {
    // Gives depth opening and depth closing brackets, so 70,000 levels take 140,000 bytes.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string form(20 * 1024, 'x');
    struct Case {
        std::string what;
        std::string request; // the whole raw request
        int status;
        std::string code;
    };
    // Builds a complete PUT. Content-Length comes from the string's size, so NUL bytes and invalid
    // UTF-8 are counted like any others.
    auto put = [&](const std::string& target, const std::string& body, const std::string& type) {
        return head("PUT", target, me_.token,
                    "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n") +
               body;
    };
    // An empty code marks a request that must succeed. The NUL body needs its explicit length of
    // 15 (7 + 1 + 7 bytes), or the string would end at the NUL and hold just valid JSON. The
    // form-data body is JSON under another content type, and is expected to be stored as JSON.
    const Case cases[] = {
        {"70,000 nested arrays", put(rec_ + "/deep", nested(70'000), "application/json"), 400,
         "nesting_too_deep"},
        {"bytes after a NUL", put(rec_ + "/nul", std::string("{\"a\":1}\0{\"b\":2}", 15), "application/json"),
         400, "invalid_encoding"},
        {"invalid UTF-8 in the body", put(rec_ + "/utf", "\"\xC0\xAF\"", "application/json"), 400,
         "invalid_encoding"},
        {"%FF in a path segment", put(rec_ + "/%FF", "1", "application/json"), 400, "invalid_encoding"},
        {"%C0%AF in a path segment", put(rec_ + "/%C0%AF", "1", "application/json"), 400, "invalid_encoding"},
        {"%ED%A0%80 in a path segment", put(rec_ + "/%ED%A0%80", "1", "application/json"), 400,
         "invalid_encoding"},
        {"a 20 KiB body sent as form data",
         put(rec_ + "/form", "\"" + form + "\"", "application/x-www-form-urlencoded"), 200, ""},
        {"a URL over 8 KiB", head("GET", rec_ + "/" + std::string(9000, 'u'), me_.token, ""), 414,
         "url_too_long"},
        {"headers over 16 KiB", head("GET", "/v1/health", "", "X-Pad: " + std::string(17'000, 'p') + "\r\n"),
         431, "head_too_large"},
        {"a request line that is not HTTP", "NOT HTTP AT ALL\r\n\r\n", 400, "bad_request"},
        {"the lower-case bearer scheme",
         "GET " + rec_ + " HTTP/1.1\r\nHost: x\r\nAuthorization: bearer " + me_.token + "\r\n\r\n", 200, ""},
    };
    for (const auto& c : cases) {
        // A fresh connection for each case, so a refusal that closes the connection cannot affect
        // the next one.
        int fd = connectLoopback(port_);
        ASSERT_GE(fd, 0);
        sendAll(fd, c.request);
        ::shutdown(fd, SHUT_WR);
        // The shutdown above ended only the sending side: the server sees the end of input, and
        // its answer can still be read.
        std::string answer = readAll(fd, 5000);
        ::close(fd);
        EXPECT_EQ(statusOf(answer), c.status) << c.what << ": " << answer.substr(0, 300);
        if (!c.code.empty()) {
            // The quotes are part of the search, so the code has to appear as a whole JSON string
            // and not merely inside a longer word.
            EXPECT_NE(answer.find("\"" + c.code + "\""), std::string::npos) << c.what;
        }
    }
    Reply score = request(port_, "POST", "/v1/leaderboards/Pellora-RANK-HOSTILE/scores",
                          nlohmann::json{{"score", limits::kScoreMax}}.dump(), me_.token);
    EXPECT_EQ(score.status, 200) << score.body.dump();
    // Comparing inside EXPECT_TRUE keeps two 20 KiB strings out of the output when they differ.
    EXPECT_TRUE(request(port_, "GET", rec_ + "/form", "", me_.token).body["value"] == form);
    expectIntact();
}

TEST_F(HostileInputTest, OversizedBodiesStopAtTheLimitAndMemoryStaysBounded) {
    // A 300 MB chunked sign-in, without any token.
    std::string piece = chunk(64 * 1024);
    // No length is announced here, so the server can learn that the body is too large only by
    // counting what arrives.
    EXPECT_EQ(uploadUntilAnswered(port_,
                                  head("POST", "/v1/auth/signin", "", "Transfer-Encoding: chunked\r\n"),
                                  piece, 300'000'000),
              413);
    // Three 512 MiB uploads at once, announced by their Content-Length.
    std::vector<std::thread> uploads;
    // Sized before the threads start: each thread writes its own element and the results are read
    // after the joins, so no lock is needed.
    std::vector<int> statuses(3);
    for (int i = 0; i < 3; ++i)
        uploads.emplace_back([&, i] {
            statuses[i] = uploadUntilAnswered(
                port_,
                head("PUT", rec_, me_.token, "Content-Length: " + std::to_string(512LL << 20) + "\r\n"),
                std::string(64 * 1024, 'b'), 512u << 20);
        });
    for (auto& t : uploads)
        t.join();
    for (int s : statuses)
        EXPECT_EQ(s, 413);
    // The peak covers the process's whole life, so this one reading judges the chunked upload and
    // the three parallel ones together.
    long peak = server_->peakRssKib();
    RecordProperty("peak_rss_kib", std::to_string(peak));
    // A reading of zero would pass the upper bound without having measured anything.
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kPeakRssBoundKib) << "peak resident memory " << peak << " KiB";
    expectIntact();
}

TEST_F(HostileInputTest, HealthStaysFastWhileIdleAndSlowConnectionsAreHeld) {
    std::vector<int> held;
    for (int i = 0; i < kIdleConnections; ++i) {
        int fd = connectLoopback(port_);
        ASSERT_GE(fd, 0) << "connection " << i;
        held.push_back(fd);
    }
    // Slow clients: a request head cut short, to be finished "later".
    for (int i = 0; i < kSlowConnections; ++i) {
        int fd = connectLoopback(port_);
        ASSERT_GE(fd, 0) << "slow connection " << i;
        // Stops inside a header name and before any blank line, so the server cannot treat the
        // head as complete.
        sendAll(fd, "POST /v1/auth/signin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");
        held.push_back(fd);
    }
    // Probed as soon as the connections are open, since the head timeout of two seconds allows the
    // server to drop the slow ones.
    EXPECT_LT(healthMedianMs(), 100.0);
    // An authenticated read of stored data must get through as well, not just the health route.
    EXPECT_EQ(request(port_, "GET", rec_, "", me_.token).status, 200);
    long peak = server_->peakRssKib();
    RecordProperty("peak_rss_kib", std::to_string(peak));
    EXPECT_LT(peak, kPeakRssBoundKib) << "peak resident memory " << peak << " KiB";
    for (int fd : held)
        ::close(fd);
    expectIntact();
}

TEST_F(HostileInputTest, ARequestHeadHasADeadlineHoweverSlowlyItTrickles) {
    int fd = connectLoopback(port_);
    ASSERT_GE(fd, 0);
    // Has no blank line, and repeating it makes none: the second round's "GET /v1/health" simply
    // continues the X-Slow value. The head therefore never completes, however long the sending
    // lasts.
    const std::string trickle = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    auto start = Clock::now();
    bool closed = false;
    // One byte every 100 ms would take minutes; the head deadline (2 s here) ends it first.
    for (std::size_t i = 0; Clock::now() - start < std::chrono::seconds(20); ++i) {
        if (!sendAll(fd, std::string(1, trickle[i % trickle.size()]))) {
            closed = true;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        // The wait for input also sets the pace, at most 100 ms between bytes, so two seconds pass
        // after about 20 of the 50 bytes.
        if (::poll(&p, 1, 100) > 0) {
            char c;
            // Bytes of an answer are read and dropped; only the end of the connection or an error
            // counts as closed.
            if (::recv(fd, &c, 1, 0) <= 0) {
                closed = true;
                break;
            }
        }
    }
    ::close(fd);
    EXPECT_TRUE(closed);
    expectIntact();
}

TEST_F(HostileInputTest, FloodsAreAnsweredWith429AndRetryAfter) {
    // Sign-ins from one address: the burst of 6 was partly spent by the fixture.
    int limited = 0;
    // The fixture left five of the six sign-ins and one comes back each second, so 12 quick
    // attempts must overrun. The exact number refused depends on timing, hence only "more than
    // none" below. Each device id is new, so a limit kept per device would not be reached.
    for (int i = 0; i < 12; ++i) {
        httplib::Client client("127.0.0.1", port_);
        auto res = client.Post("/v1/auth/signin",
                               nlohmann::json{{"device_id", "device-flood-" + std::to_string(1000 + i)},
                                              {"device_secret", "secret-of-the-device-0001"}}
                                   .dump(),
                               "application/json");
        ASSERT_TRUE(res);
        if (res->status == 429) {
            ++limited;
            // A missing header reads as an empty string, on which stoi throws, so that fails the
            // test too.
            EXPECT_GE(std::stoi(res->get_header_value("Retry-After")), 1);
            EXPECT_NE(res->body.find("\"rate_limited\""), std::string::npos);
        }
    }
    EXPECT_GT(limited, 0);
    // Writes of one account past its burst; its reads still go through.
    int refusedWrites = 0;
    // The fixture's write leaves 39 of the burst of 40, refilled at two a second. All 80 writes
    // could pass only if the loop took over 20 seconds.
    for (int i = 0; i < 80; ++i)
        if (request(port_, "PUT", rec_ + "/counter", std::to_string(i), me_.token).status == 429)
            ++refusedWrites;
    EXPECT_GT(refusedWrites, 0);
    expectIntact();
}

TEST_F(HostileInputTest, EveryRequestLeavesOneAccessLogLine) {
    request(port_, "GET", "/v1/health", "");
    request(port_, "GET", "/v1/nowhere", "");
    request(port_, "GET", rec_, "", me_.token);
    // A log line may be written after its reply has been sent, so the file gets a moment to catch
    // up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::ifstream in(dir_ + "/access.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The fixture's sign-in and record write, then the three requests above.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("POST /v1/auth/signin 200"), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("- GET /v1/health 200"), std::string::npos) << lines[2];
    // The unknown path is logged as "-", and the record path below as its route with a star, so
    // neither entry repeats the path that was requested.
    EXPECT_NE(lines[3].find("GET - 404"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find(me_.uid + " GET /v1/records/* 200"), std::string::npos) << lines[4];
    for (const auto& l : lines)
        EXPECT_NE(l.find("us"), std::string::npos) << l;
}

// Starts a server of its own, because these settings would make each sign-in of the shared fixture
// slow. Six clients sign in at once, and each must end with either 200 or 503.
TEST(BusyServer, RequestsPastTheWaitingBoundAreRefusedAtOnce) {
    // One sign-in worker, one request allowed to wait for it, and a key derivation slow enough
    // that the first sign-in is still running when the others arrive.
    char pattern[] = "/tmp/pellora-busy-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/settings.json") << nlohmann::json{
        {"kdf_iterations", 1'000'000}, {"kdf_threads", 1}, {"max_queued", 1}, {"signin_per_sec", 0}};
    {
        // The inner scope stops the server before its directory is removed.
        ServerProcess server(dir + "/busy.db", {"--settings", dir + "/settings.json"});
        ASSERT_GT(server.port(), 0);
        std::vector<std::thread> clients;
        std::vector<int> statuses(6);
        std::vector<std::string> retryAfter(6);
        for (int i = 0; i < 6; ++i)
            clients.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", server.port());
                // A sign-in that waits its turn lasts for two slow derivations, so the client must
                // be patient enough not to give up first.
                client.set_read_timeout(60);
                auto res = client.Post("/v1/auth/signin",
                                       nlohmann::json{{"device_id", "device-busy-000" + std::to_string(i)},
                                                      {"device_secret", "secret-of-the-device-0001"}}
                                           .dump(),
                                       "application/json");
                // No response becomes -1, which is neither served nor busy and so fails the sum of
                // six below.
                statuses[i] = res ? res->status : -1;
                if (res && res->status == 503) {
                    retryAfter[i] = res->get_header_value("Retry-After");
                    EXPECT_NE(res->body.find("\"server_busy\""), std::string::npos);
                }
            });
        for (auto& t : clients)
            t.join();
        int served = 0;
        int busy = 0;
        for (int i = 0; i < 6; ++i) {
            if (statuses[i] == 200) ++served;
            if (statuses[i] == 503) {
                ++busy;
                EXPECT_EQ(retryAfter[i], "1");
            }
        }
        // If all six arrive together, one runs, one waits and four are refused. A late client may
        // find the place free again, so only the lower bounds and the sum are fixed.
        EXPECT_GE(served, 1);
        EXPECT_GE(busy, 1);
        EXPECT_EQ(served + busy, 6);
        EXPECT_EQ(request(server.port(), "GET", "/v1/health", "").status, 200);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
} // namespace pellora::server::test
