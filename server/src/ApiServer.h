// ApiServer: the HTTP/JSON API under /v1 (docs/api.md), over the event-driven HttpServer.
//
// Every route goes through one wrapper that checks who is calling (a player's bearer token, the
// operator's admin key, or nobody for sign-in and health), applies the rate limits, parses the
// JSON body, runs the handler and turns its result or its ApiError into a JSON reply. Unknown
// paths and the refusals of the HTTP layer get the same error form. Handlers are grouped by topic
// in GameRoutes, MailRoutes, RecordRoutes and AdminRoutes.
//
// Where a request runs: the I/O threads parse it, answer the health probe themselves (so it stays
// fast whatever the workers are doing) and refuse a sign-in over its address's rate; everything
// else runs on the request workers (Settings::threads), and sign-in on workers of its own
// (Settings::kdfThreads), since its key derivation is CPU work that must not delay signed-in
// players. A replay's check runs on a lane of its own, one thread per checker process
// (ReplayCheckers.h), so a burst of finished runs never holds the request workers. Routes answered
// from memory (the leaderboard reads) run on the I/O threads too, as long as their token is in the
// token cache; one that is not goes to the workers, so an I/O thread never waits on the database.
// So do the frequent routes that mostly read (the access event), on a store whose reads never wait
// (SQLite); when such a request finds it must write after all, it is run again on the workers
// (Store.h, NoWaitScope). Handing a request to a worker and its reply back cost two thread
// wake-ups, more than the point reads themselves. Idle connections hold no thread at all. One
// access-log line is written per request.
#pragma once

#include "ApiCall.h"
#include "HttpServer.h"
#include "ListCache.h"
#include "RateLimiter.h"
#include "ReplayCheckers.h"
#include "ReplayVerifier.h"
#include "RequestStats.h"
#include "Settings.h"
#include "Store.h"
#include "TokenCache.h"
#include "WorkerPool.h"

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace spdlog {
class logger;
}

namespace pellora::server {

using MicrosClock = std::function<std::int64_t()>;

std::int64_t systemMicros();

class ApiServer {
public:
    ApiServer(Store& store, Settings settings, MicrosClock clock = systemMicros);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // Binds host:port (port 0 picks a free one); returns the bound port or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns false when the socket failed.
    bool serve();
    void stop();

private:
    enum class Caller { Anyone, Player, Admin };
    using Handler = std::function<nlohmann::json(ApiCall&)>;
    // A reply that is not JSON (the console's files), formed whole from the request; no caller check.
    using RawHandler = std::function<HttpReply(const HttpRequest&)>;
    // Where a route's handler runs (see the header comment). Reads: on the I/O thread where the
    // store reads without waiting (NoWaitScope), run again on the workers when it would wait.
    enum class Lane { IoThread, Reads, Workers, SignIn, Replay };

    struct Route {
        std::string method;
        std::regex pattern;
        std::string name;   // the pattern with its groups shown as "*", for the access log
        std::string prefix; // the pattern's literal start: most routes are ruled out by it alone
        Caller caller;
        Lane lane;
        Handler handler;
        RawHandler raw; // set instead of `handler` for a raw route
    };

    void route(const std::string& method, const std::string& pattern, Caller caller, Handler handler);
    void routeOn(Lane lane, const std::string& method, const std::string& pattern, Caller caller,
                 Handler handler);
    // A raw route, answered on the I/O threads: its handler must not block.
    void rawRoute(const std::string& method, const std::string& pattern, RawHandler handler);

    // On an I/O thread: finds the route and sends the request to its lane.
    void dispatch(HttpRequest&& req, ReplySender send);
    // Runs one request through authentication, limits, body parsing and its handler. `limitTaken`:
    // an attempt that found it would wait has already taken the request's write limit.
    HttpReply handle(HttpRequest& req, const Route& route, std::string& account, bool limitTaken = false);
    void logAccess(const HttpRequest& req, const std::string& route, const std::string& account, int status,
                   std::int64_t startMicros) const;

    std::string authenticatePlayer(const HttpRequest& req, std::int64_t now);
    // True when the request's token is in the cache, so checking it needs no database.
    bool tokenCached(const HttpRequest& req, std::int64_t now);
    void authenticateAdmin(const HttpRequest& req) const;

    void addAuthRoutes();
    void addGameRoutes();
    void addMailRoutes();
    void addStoreRoutes();
    // The gift a self-sent mailbox entry may hold: from a verified receipt or an ad reward.
    std::int64_t sendVerifiedGift(ApiCall& call, NewPost& post);
    void addRecordRoutes();
    void addAdminRoutes();
    void addReplayRoutes();
    void addConsoleRoutes();
    void addConsoleAssets();
    // Counts the game's requests and their errors for the console's overview.
    Handler counted(const std::string& pattern, Caller caller, Handler handler);

    Store& store_;
    Settings settings_;
    MicrosClock clock_;
    std::string adminKeyDigest_;
    std::vector<Route> routes_;
    RateLimiter signinLimit_;
    RateLimiter writeLimit_;
    TokenCache tokens_;
    ListCache topLists_; // the top-N replies, by board and length
    std::shared_ptr<spdlog::logger> accessLog_;
    HttpServer http_;
    RequestStats stats_{systemMicros() / 1'000'000};
    // The checker processes the replay lane's jobs borrow (stopped after the lane is joined).
    std::unique_ptr<ReplayCheckers> replayCheckers_;
    // Declared last so they are joined first: their jobs reply through http_.
    std::unique_ptr<WorkerPool> workers_;
    std::unique_ptr<WorkerPool> signinWorkers_;
    // One thread per checker process: each check holds one while the replay plays in the checker.
    std::unique_ptr<WorkerPool> replayWorkers_;
    // Each account may use 30 CPU seconds of replay checks at once, refilled at 30 s an hour.
    ReplayBudget replayBudget_{30.0, 30.0 / 3600};
};

// The fields of a new mailbox entry ("item_code", "item_count", "message", "expire_sec").
NewPost readNewPost(ApiCall& call);

// {"error": {"code": code, "message": message}}
nlohmann::json errorBody(const std::string& code, const std::string& message);

} // namespace pellora::server
