// ApiServer: the HTTP/JSON API under /v1 (docs/api.md), served by cpp-httplib.
//
// Every route goes through one wrapper that checks who is calling (a player's bearer token, the
// operator's admin key, or nobody for sign-in and health), parses the JSON body, runs the handler
// and turns its result or its ApiError into a JSON reply. Unknown paths, over-long bodies and
// other refusals made by httplib itself are rewritten into the same error form. Handlers are
// grouped by topic in GameRoutes, MailRoutes, RecordRoutes and AdminRoutes.
//
// httplib serves each keep-alive connection on one worker thread for as long as it stays open,
// so the worker count (Settings::threads) is the number of clients served at once; the database
// pool is sized separately.
#pragma once

#include "ApiCall.h"
#include "RequestStats.h"
#include "Settings.h"
#include "Store.h"

#include <httplib.h>

#include <sys/socket.h>

#include <functional>
#include <string>

namespace pellora::server {

using MicrosClock = std::function<std::int64_t()>;

std::int64_t systemMicros();

class ApiServer {
public:
    ApiServer(Store& store, Settings settings, MicrosClock clock = systemMicros);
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

    void route(const std::string& method, const std::string& pattern, Caller caller, Handler handler);
    void handle(const httplib::Request& req, httplib::Response& res, Caller caller, const Handler& handler);
    std::string authenticatePlayer(const httplib::Request& req, std::int64_t now);
    void authenticateAdmin(const httplib::Request& req) const;

    void addAuthRoutes();
    void addGameRoutes();
    void addMailRoutes();
    void addRecordRoutes();
    void addAdminRoutes();
    void addConsoleRoutes();
    void addConsoleAssets();
    // Counts the game's requests and their errors for the console's overview.
    Handler counted(const std::string& pattern, Caller caller, Handler handler);

    // httplib's library build listens with a backlog of 5, which drops connections when many
    // clients connect at once; Linux lets a listening socket's backlog be raised by listening again.
    class HttpServer : public httplib::Server {
    public:
        void widenBacklog(int backlog) { ::listen(svr_sock_, backlog); }
    };

    Store& store_;
    Settings settings_;
    MicrosClock clock_;
    std::string adminKeyDigest_;
    HttpServer http_;
    RequestStats stats_{systemMicros() / 1'000'000};
};

// The fields of a new mailbox entry ("item_code", "item_count", "message", "expire_sec").
NewPost readNewPost(ApiCall& call);

// {"error": {"code": code, "message": message}}
nlohmann::json errorBody(const std::string& code, const std::string& message);

} // namespace pellora::server
