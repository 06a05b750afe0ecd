#include "OnlineFixture.h"

#include "foundation/UserGameData.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <unistd.h>

#include <atomic>

namespace pellora::test {

fs::path freshFolder(const std::string& what) {
    static std::atomic<int> serial{0};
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
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() {
    server_.stop();
    thread_.join();
}

void ScriptedServer::script(const std::string& methodAndPath, Answer answer) {
    std::lock_guard lock(mutex_);
    scripted_[methodAndPath].push_back(std::move(answer));
}

std::vector<std::string> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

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
        std::lock_guard lock(mutex_);
        std::string query;
        for (const auto& [k, v] : req.params)
            query += (query.empty() ? "?" : "&") + k + "=" + v;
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
    std::string body = answer.body;
    res.set_content_provider(body.size(), "application/json",
                             [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;
                                 sink.write(body.data(), body.size() / 2);
                                 return false; // the connection closes with half the reply sent
                             });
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
    stopGame();
    settings.serverUrl = serverUrl;
    Settings::setCurrent(settings);
    BaseManager::setStore(KeyValueStore::open((folder_ / "store.db").string()));
    engine_ = std::make_unique<Engine>(makeHeadlessBackend(), EngineOptions{1.0 / 60, 1});
    registerGameScenes(engine_->scenes());
    engine_->scenes().LoadScene(0);
}

void GameFixture::stopGame() {
    if (!engine_) return;
    engine_->scenes().unloadAll();
    engine_.reset();
    BaseManager::userGameData.reset();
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
    return stepUntil([this] { return startUp() && (startUp()->ConnectComplete() || startUp()->stopped()); });
}

std::string GameFixture::accountToken(const std::string& serverUrl) {
    auto text = BaseManager::store()->getString(AuthManager::credentialKey);
    if (!text) return {};
    auto cred = nlohmann::json::parse(*text);
    Call c = request(
        serverUrl, "POST", "/v1/auth/signin",
        nlohmann::json{{"device_id", cred["device_id"]}, {"device_secret", cred["device_secret"]}}.dump());
    return c.status == 200 ? c.body["token"].get<std::string>() : std::string{};
}

nlohmann::json GameFixture::cloudRecord(const std::string& serverUrl, const std::string& below) {
    std::string token = accountToken(serverUrl);
    Call c = request(serverUrl, "GET", "/v1/records/User/" + auth().Uid() + below, "", token);
    return c.status == 200 ? c.body : nlohmann::json{};
}

} // namespace pellora::test
