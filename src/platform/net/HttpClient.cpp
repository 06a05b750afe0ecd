/*
 * Runs HTTP calls on a worker thread and hands their results back to the main loop. A posted job
 * waits in jobs_ until the worker runs it against the sender and puts the closure it returns into
 * done_ for the next deliver(). One mutex guards both queues, the pending count and the stopping
 * flag, and it is released while jobs and deliveries run. Shutdown raises the flag, interrupts the
 * sender, then joins the worker.
 */
#include "platform/net/HttpClient.h"

#include <httplib.h>

namespace pellora {

// ---- Sender (worker thread) -------------------------------------------------------------------

HttpSender::HttpSender(const std::string& baseUrl, const HttpTimeouts& timeouts) {
    if (baseUrl.rfind("http://", 0) != 0 && baseUrl.rfind("https://", 0) != 0) return;
    auto client = std::make_unique<httplib::Client>(baseUrl);
    if (!client->is_valid()) return;
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    // The setters take seconds and microseconds apart: 3500 ms becomes 3 s and 500000 us.
    auto split = [](int ms) { return std::pair<time_t, time_t>{ms / 1000, (ms % 1000) * 1000}; };
    auto [cs, cus] = split(timeouts.connectTimeoutMs);
    auto [rs, rus] = split(timeouts.requestTimeoutMs);
    client->set_connection_timeout(cs, cus);
    client->set_read_timeout(rs, rus);
    client->set_write_timeout(rs, rus);
    client_ = std::move(client);
}

// Defined here because unique_ptr needs the complete httplib::Client to delete it, and the header
// only forward-declares it.
HttpSender::~HttpSender() = default;

namespace {
std::string reason(httplib::Error e) {
    switch (e) {
    case httplib::Error::Connection:
        return "cannot connect";
    case httplib::Error::ConnectionTimeout:
        return "timed out connecting";
    case httplib::Error::Read:
        return "the connection closed or timed out before the whole reply";
    case httplib::Error::Write:
        return "the request could not be sent";
    case httplib::Error::Canceled:
        return "cancelled";
    default:
        return httplib::to_string(e);
    }
}
} // namespace

HttpResponse HttpSender::send(const HttpRequest& request) {
    HttpResponse out;
    if (!client_) {
        out.error = "no server";
        return out;
    }
    if (stopped_) {
        out.error = "cancelled";
        return out;
    }
    httplib::Headers headers;
    if (!request.bearer.empty()) headers.emplace("Authorization", "Bearer " + request.bearer);
    httplib::Result res = request.method == "GET" ? client_->Get(request.path, headers)
                          : request.method == "PUT"
                              ? client_->Put(request.path, headers, request.body, "application/json")
                              : client_->Post(request.path, headers, request.body, "application/json");
    // False only when no reply arrived; a 404 or 500 is still a reply and comes back in status
    // with an empty error.
    if (!res) {
        out.error = reason(res.error());
        return out;
    }
    out.status = res->status;
    out.body = std::move(res->body);
    return out;
}

void HttpSender::stop() {
    stopped_ = true;
    if (client_) client_->stop();
}

// ---- Client (main loop and worker) ------------------------------------------------------------

HttpClient::HttpClient(const std::string& baseUrl, const HttpTimeouts& timeouts)
    : sender_(baseUrl, timeouts), worker_([this] { work(); }) {}

HttpClient::~HttpClient() {
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // Comes before the join, which would otherwise wait for the call in flight to finish or time
    // out.
    sender_.stop();
    worker_.join();
}

void HttpClient::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        ++pending_;
    }
    wake_.notify_one();
}

int HttpClient::deliver() {
    std::deque<Delivery> ready;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets deliveries run unlocked, so one may call post() without
        // deadlock.
        ready.swap(done_);
        pending_ -= static_cast<int>(ready.size());
    }
    for (Delivery& d : ready)
        if (d) d();
    return static_cast<int>(ready.size());
}

int HttpClient::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

// worker_ is declared last in the class, so the queues, mutex and sender are built before this
// loop starts.
void HttpClient::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Delivery delivery = job(sender_);
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        done_.push_back(std::move(delivery));
    }
}

} // namespace pellora
