/*
 * Runs the game headless inside the test process and gives it something to talk to: settings for a
 * real server, a scripted HTTP server, or a relay that loses answers. A test starts the game with
 * an address and then drives it by stepping the engine, while the servers work on threads of their
 * own. startGame() ends the previous game but keeps the device folder, so a second start acts as
 * the same device. The settings, the store and the user data are process-wide, so they are set
 * before the engine starts and cleared after it is gone.
 */
#include "OnlineFixture.h"

#include "foundation/UserGameData.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace pellora::test {

fs::path freshFolder(const std::string& what) {
    static std::atomic<int> serial{0};
    // The process id separates test programs running at the same time, the serial number separates
    // folders within one. Removing the folder first clears what an earlier process with the same
    // id may have left.
    fs::path dir = fs::temp_directory_path() / ("pellora-online-" + what + "-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(serial++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// ---- pellora-server process --------------------------------------------------------------------

nlohmann::json testServerSettings() {
    return {{"kdf_iterations", 1000},
            {"admin_key", kAdminKey},
            {"store_key", "online-test-store-key-0123456789abcdef"},
            {"sandbox_store", true},
            {"unchecked_scores", true},
            {"threads", 16},
            {"pool_size", 4}};
}

// ---- Scripted server ---------------------------------------------------------------------------

ScriptedServer::ScriptedServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_.Get(".*", handler);
    server_.Put(".*", handler);
    server_.Post(".*", handler);
    // Bound before the thread starts, so the port is known as soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits for the listening loop to run, so that a test's first request is served and stop() in
    // the destructor has a running loop to end.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() {
    server_.stop();
    thread_.join();
}

// Answers for the same key are used up one by one in the order given. The key is method and path
// without a query, such as "GET /v1/health".
void ScriptedServer::script(const std::string& methodAndPath, Answer answer) {
    std::lock_guard lock(mutex_);
    scripted_[methodAndPath].push_back(std::move(answer));
}

std::vector<std::string> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// The blank or "?" after the path keeps longer paths out: "GET /v1/records/User/scripted01" does
// not count a read of "/v1/records/User/scripted01/_util".
int ScriptedServer::count(const std::string& methodAndPath) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const std::string& line : log_)
        if (line.rfind(methodAndPath + " ", 0) == 0 || line.rfind(methodAndPath + "?", 0) == 0) ++n;
    return n;
}

void ScriptedServer::handle(const httplib::Request& req, httplib::Response& res) {
    std::string key = req.method + " " + req.path;
    Answer answer;
    bool scripted = false;
    {
        // Requests arrive on the HTTP library's threads while the test thread scripts and counts,
        // so the log and the queues are touched only under the lock.
        std::lock_guard lock(mutex_);
        std::string query;
        for (const auto& [k, v] : req.params)
            query += (query.empty() ? "?" : "&") + k + "=" + v;
        // Logged as key, query, blank, body; count() relies on the blank being there even when the
        // body is empty.
        log_.push_back(key + query + " " + req.body);
        auto it = scripted_.find(key);
        if (it != scripted_.end() && !it->second.empty()) {
            answer = std::move(it->second.front());
            it->second.pop_front();
            scripted = true;
        }
    }
    if (!scripted) {
        // A good server's answers, fixed: one account, one record holding a profile.
        if (req.path == "/v1/health")
            answer.body = R"({"status":"ok"})";
        else if (req.path == "/v1/auth/signin")
            answer.body = R"({"uid":"scripted01","token":"t0k3n","expires_at":4102444800,"created":false})";
        else if (req.path == "/v1/access")
            answer.body = R"({"server_timestamp":"1735000000","postbox_count":"2"})";
        else if (req.method == "GET" && req.path == "/v1/records/Profile/version")
            answer.body = R"({"path":"Profile/version","exists":false,"children":0,"value":null})";
        else if (req.method == "PUT")
            answer.body = R"({"written":true})";
        else
            answer = {404, R"({"error":{"code":"unknown_path","message":"no such endpoint"}})"};
    }
    res.status = answer.status;
    if (!answer.cutMidReply) {
        res.set_content(answer.body, "application/json");
        return;
    }
    // The provider runs after this function has returned, so it holds its own copy of the body.
    // The full size is announced but only half is written, which lets the client notice that the
    // reply is incomplete.
    std::string body = answer.body;
    res.set_content_provider(body.size(), "application/json",
                             [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;
                                 sink.write(body.data(), body.size() / 2);
                                 return false; // the connection closes with half the reply sent
                             });
}

// ---- Lossy relay -------------------------------------------------------------------------------

namespace {

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; the signal would otherwise end the whole test process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

LossyRelay::LossyRelay(int serverPort) : serverPort_(serverPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::listen(listener_, 16);
    socklen_t size = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    // Started last, since the thread uses the listening socket at once.
    acceptor_ = std::thread([this] { accept(); });
}

LossyRelay::~LossyRelay() {
    stopping_ = true;
    // The acceptor is joined first because it adds to pumps_; after that the list can no longer
    // grow while it is walked. The listening socket is closed only when nobody polls it any more.
    acceptor_.join();
    for (std::thread& t : pumps_)
        t.join();
    ::close(listener_);
}

// Arms a single fault. A second call before the first has struck replaces it.
void LossyRelay::loseNextAnswer(const std::string& method, const std::string& pathPart, Fault fault,
                                std::chrono::milliseconds held) {
    std::lock_guard lock(mutex_);
    armed_ = true;
    method_ = method;
    pathPart_ = pathPart;
    fault_ = fault;
    held_ = held;
}

bool LossyRelay::takeArmed(const std::string& request, Fault& fault, std::chrono::milliseconds& held) {
    std::lock_guard lock(mutex_);
    // Only the request line is compared, so a match in a header or body does not count. The method
    // must be followed by a blank, while the path part may stand anywhere in the line.
    const std::string line = request.substr(0, request.find("\r\n"));
    if (!armed_ || line.rfind(method_ + " ", 0) != 0 || line.find(pathPart_) == std::string::npos)
        return false;
    // Disarmed under the same lock as the test, so of several connections only one can take the
    // fault.
    armed_ = false;
    fault = fault_;
    held = held_;
    return true;
}

void LossyRelay::accept() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms limit lets the loop see stopping_; a blocking accept() with no client would
        // hold up the destructor's join.
        if (::poll(&p, 1, 50) <= 0) continue;
        int client = ::accept(listener_, nullptr, nullptr);
        if (client >= 0) pumps_.emplace_back([this, client] { pump(client); });
    }
}

// Carries one connection in both directions on its own thread. If the server cannot be reached the
// loop is skipped and the client is simply closed.
void LossyRelay::pump(int client) {
    int server = connectLoopback(serverPort_);
    bool faulty = false;
    Fault fault = Fault::cut;
    std::chrono::milliseconds held{};
    char buffer[16384];
    while (server >= 0 && !stopping_) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0) continue;
        if (p[0].revents) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            // The game sends one request at a time on a connection and its line comes first.
            if (!faulty) faulty = takeArmed(std::string(buffer, static_cast<std::size_t>(n)), fault, held);
            if (!sendAll(server, buffer, static_cast<std::size_t>(n))) break;
        }
        if (p[1].revents) {
            ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            if (faulty) {
                // The server has answered, so it has committed: the game loses what it said.
                ++lost_;
                // Leaving the loop closes both sockets, so the game gets no byte of the answer.
                // With the other fault the answer is held back for the given time and then passed
                // on.
                if (fault == Fault::cut) break;
                std::this_thread::sleep_for(held);
                // Cleared after the first piece, so the rest of a long answer is not delayed again
                // and a later request can be matched anew.
                faulty = false;
            }
            if (!sendAll(client, buffer, static_cast<std::size_t>(n))) break;
        }
    }
    if (server >= 0) ::close(server);
    ::close(client);
}

// ---- The game ----------------------------------------------------------------------------------

Settings GameFixture::testSettings() {
    Settings s;
    s.connectTimeoutMs = 5000;
    s.requestTimeoutMs = 8000;
    s.reachabilityIntervalMs = 200;
    s.noticeIntervalMs = 200;
    return s;
}

void GameFixture::startGame(const std::string& serverUrl, Settings settings) {
    // The old game has to let go of its scenes and store before the settings and the store are
    // replaced.
    stopGame();
    settings.serverUrl = serverUrl;
    Settings::setCurrent(settings);
    BaseManager::setStore(KeyValueStore::open((folder_ / "store.db").string()));
    engine_ = std::make_unique<Engine>(makeHeadlessBackend(), EngineOptions{1.0 / 60, 1});
    registerGameScenes(engine_->scenes());
    engine_->scenes().LoadScene(0);
}

// Harmless when no game is running, so startGame(), TearDown() and a test may each call it. Scenes
// are unloaded while the engine still exists.
void GameFixture::stopGame() {
    if (!engine_) return;
    engine_->scenes().unloadAll();
    engine_.reset();
    BaseManager::userGameData.reset();
    // A static flag, which would otherwise carry one start's update notice into the next.
    BaseManager::NeedPatch = false;
    BaseManager::setStore(nullptr);
}

void GameFixture::TearDown() {
    stopGame();
    Settings::setCurrent(Settings{});
    fs::remove_all(folder_);
}

void GameFixture::frames(int n) {
    for (int i = 0; i < n; ++i)
        engine_->step();
}

bool GameFixture::stepUntil(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first step, so one that already holds costs no frame. The
    // limit is real time, not game time, and the short sleep gives the network threads room to
    // work.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine_->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

OnlineStartUp* GameFixture::startUp() const {
    GameObject* logo = GameObject::Find("LogoScene");
    return logo ? logo->GetComponent<OnlineStartUp>() : nullptr;
}

bool GameFixture::startedUp() {
    // True for a start-up that connected and for one that stopped; callers have to tell which. A
    // missing logo scene counts as not yet.
    return stepUntil([this] { return startUp() && (startUp()->ConnectComplete() || startUp()->stopped()); });
}

// Signs in a second time with the credentials the game keeps in its store, so the test can act as
// the same account. Empty if nothing is stored or the sign-in is refused.
std::string GameFixture::accountToken(const std::string& serverUrl) {
    auto text = BaseManager::store()->getString(AuthManager::credentialKey);
    if (!text) return {};
    auto cred = nlohmann::json::parse(*text);
    Call c = request(
        serverUrl, "POST", "/v1/auth/signin",
        nlohmann::json{{"device_id", cred["device_id"]}, {"device_secret", cred["device_secret"]}}.dump());
    return c.status == 200 ? c.body["token"].get<std::string>() : std::string{};
}

// Returns the server's whole reply, with the record under "value", or null when the status is not
// 200. below narrows the read to a part of the record, such as "/_util".
nlohmann::json GameFixture::cloudRecord(const std::string& serverUrl, const std::string& below) {
    std::string token = accountToken(serverUrl);
    Call c = request(serverUrl, "GET", "/v1/records/User/" + auth().Uid() + below, "", token);
    return c.status == 200 ? c.body : nlohmann::json{};
}

} // namespace pellora::test
