// HttpClient: the game's one connection to its server, on a worker thread of its own.
//
// A caller posts a job; the worker runs it with an HttpSender (cpp-httplib's client over one
// kept-alive connection, Nagle's algorithm off) and the job answers a delivery — a closure that
// `deliver()` later runs on the main loop. So requests never block a frame, and only finished
// results cross back: whatever a job's delivery changes (the profile, the interface) is changed on
// the main loop alone. Jobs run one at a time in the order they were posted, which keeps a sign-in
// ahead of the calls that need its token.
//
// Every wait ends: connecting gives up after `connectTimeoutMs`, sending or reading a reply after
// `requestTimeoutMs`; a timed-out, refused or cut-off call answers status 0 with the reason, the
// same as any other failure. A later call opens a new connection. Destroying the client interrupts
// the call in flight, joins the worker and drops the deliveries not yet run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Client;
}

namespace pellora {

struct HttpTimeouts {
    int connectTimeoutMs = 3000;
    int requestTimeoutMs = 10000;
};

struct HttpRequest {
    std::string method = "GET"; // GET, PUT or POST
    std::string path;           // with its query, "/v1/leaderboards/X?limit=28"
    std::string body;           // sent as application/json (PUT and POST)
    std::string bearer;         // the Authorization: Bearer token, when not empty
};

struct HttpResponse {
    int status = 0;    // the HTTP status, or 0 when no reply came (see error)
    std::string body;  // the reply's body as received
    std::string error; // why no reply came: "connection refused", "timed out", ...
};

// Sends requests on the worker thread; only jobs see it.
class HttpSender {
public:
    HttpSender(const std::string& baseUrl, const HttpTimeouts& timeouts);
    ~HttpSender();
    HttpSender(const HttpSender&) = delete;
    HttpSender& operator=(const HttpSender&) = delete;

    HttpResponse send(const HttpRequest& request);
    // Interrupts a call in flight and refuses later ones (from any thread).
    void stop();

private:
    std::unique_ptr<httplib::Client> client_;
    std::atomic<bool> stopped_{false};
};

class HttpClient {
public:
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery(HttpSender&)>;

    // `baseUrl` is "http://host:port"; an empty or unreadable one gives a client whose every call
    // answers status 0 ("no server").
    HttpClient(const std::string& baseUrl, const HttpTimeouts& timeouts);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a job for the worker (any thread; the game posts from the main loop).
    void post(Job job);
    // Runs, on the main loop, the deliveries of the jobs finished so far, in order. Returns how many.
    int deliver();
    // Jobs posted whose delivery has not run yet.
    int pending() const;

private:
    void work();

    HttpSender sender_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Delivery> done_;
    int pending_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace pellora
