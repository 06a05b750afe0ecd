// HttpServer: connections as chains of asynchronous reads and writes (see HttpServer.h).
//
// Each I/O thread runs an I/O context of its own, and the acceptor hands the connections to them
// in turn, so a connection's every step runs on one thread, as in one event loop per core: a
// session needs no lock and no strand, and a ready socket wakes only the thread that owns it. (With
// one context shared by all the I/O threads, the profile showed a fifth of the time in threads
// waking each other to take the next ready socket, and the strands' own bookkeeping beside it.)
// The handlers on the I/O threads never block (HttpServer.h), so one thread's connections never
// wait behind another's.
//
// One Session per connection lives as long as an operation of its own holds it. Its cycle: wait
// until the socket is readable (idle deadline, no buffer committed), read the head (head deadline,
// size limit), read the body (body deadline, size limit), hand the request over, write the reply,
// and start again. After a refusal the session stops reading requests, sends its answer, then reads
// and drops what the client still sends for a short while before closing: a client that is still
// uploading then sees the answer instead of a reset connection.
#include "HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <thread>

namespace pellora::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using std::chrono::seconds;

namespace {

constexpr std::size_t kDrainBytes = 4 * 1024 * 1024; // read and dropped after a refusal, at most
constexpr int kDrainSec = 2;

using RequestParser = http::request_parser<http::string_body>;

void configure(RequestParser& parser, const HttpLimits& limits) {
    parser.header_limit(static_cast<std::uint32_t>(limits.headBytes));
    parser.body_limit(limits.bodyBytes);
}

// The request as the handlers see it; the body is moved out of `msg`.
HttpRequest toRequest(http::request<http::string_body>& msg, const std::string& remote) {
    HttpRequest req;
    req.method = std::string(msg.method_string());
    req.target = std::string(msg.target());
    for (const auto& field : msg)
        req.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    req.body = std::move(msg.body());
    req.remote_addr = remote;
    splitTarget(req);
    return req;
}

// A read error as the outcome it stands for; Incomplete covers the ones nobody can be answered for
// (a closed or reset connection, a deadline).
ParseOutcome outcomeOf(beast::error_code ec) {
    if (ec == http::error::header_limit) return ParseOutcome::HeadTooLarge;
    if (ec == http::error::body_limit) return ParseOutcome::BodyTooLarge;
    bool parseError = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                      ec != http::error::end_of_stream && ec != http::error::partial_message &&
                      ec != http::error::need_more;
    return parseError ? ParseOutcome::Unreadable : ParseOutcome::Incomplete;
}

} // namespace

ParseOutcome parseRequest(std::string_view bytes, const HttpLimits& limits, HttpRequest& out) {
    RequestParser parser;
    configure(parser, limits);
    parser.eager(true);
    beast::error_code ec;
    std::size_t used = parser.put(asio::buffer(bytes.data(), bytes.size()), ec);
    while (!ec && used < bytes.size() && !parser.is_done()) {
        std::size_t more = parser.put(asio::buffer(bytes.data() + used, bytes.size() - used), ec);
        if (more == 0) break;
        used += more;
    }
    if (ec) return outcomeOf(ec);
    if (parser.is_header_done() && parser.get().target().size() > limits.targetBytes)
        return ParseOutcome::TargetTooLong;
    if (!parser.is_done()) return ParseOutcome::Incomplete;
    out = toRequest(parser.get(), "");
    return ParseOutcome::Complete;
}

struct HttpServer::Impl {
    Impl(HttpLimits l, RequestHandler h, RefusalReply r)
        : limits(l), handler(std::move(h)), refusal(std::move(r)), contexts(makeContexts(l.ioThreads)),
          acceptor(*contexts.front()) {}

    static std::vector<std::unique_ptr<asio::io_context>> makeContexts(int threads) {
        std::vector<std::unique_ptr<asio::io_context>> out;
        for (int i = 0; i < std::max(threads, 1); ++i)
            out.push_back(std::make_unique<asio::io_context>(1));
        return out;
    }

    void accept();
    void stopAll() {
        for (auto& c : contexts)
            c->stop();
    }

    HttpLimits limits;
    RequestHandler handler;
    RefusalReply refusal;
    std::atomic<std::size_t> open{0};
    // Declared after what the sessions use: destroying the contexts destroys the sessions.
    std::vector<std::unique_ptr<asio::io_context>> contexts; // one per I/O thread
    std::size_t nextContext = 0;                             // the acceptor's, on contexts[0]
    tcp::acceptor acceptor;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, HttpServer::Impl& server)
        : stream_(std::move(socket)), idle_(stream_.get_executor()), server_(server) {
        ++server_.open;
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
        auto endpoint = stream_.socket().remote_endpoint(ec);
        if (!ec) remote_ = endpoint.address().to_string();
    }
    ~Session() { --server_.open; }

    void start() { waitForRequest(); }

private:
    const HttpLimits& limits() const { return server_.limits; }

    void waitForRequest() {
        stream_.expires_never();
        if (buffer_.size() > 0) return readHead(); // a pipelined request is already here
        idle_.expires_after(seconds(limits().idleTimeoutSec));
        idle_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->close();
        });
        stream_.socket().async_wait(tcp::socket::wait_read,
                                    [self = shared_from_this()](beast::error_code ec) {
                                        self->idle_.cancel();
                                        if (ec) return self->close();
                                        self->readHead();
                                    });
    }

    void readHead() {
        parser_.emplace();
        configure(*parser_, limits());
        stream_.expires_after(seconds(limits().headTimeoutSec));
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec) {
        if (ec) return onReadError(ec);
        const auto& msg = parser_->get();
        if (msg.target().size() > limits().targetBytes)
            return refuse(414, "url_too_long", "the request URL is longer than 8 KiB");
        if (beast::iequals(msg[http::field::expect], "100-continue") && !parser_->is_done()) {
            continue_.emplace(http::status::continue_, msg.version());
            stream_.expires_after(seconds(limits().bodyTimeoutSec));
            return http::async_write(stream_, *continue_,
                                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                         if (ec) return self->close();
                                         self->readBody();
                                     });
        }
        if (parser_->is_done()) return dispatch();
        readBody();
    }

    void readBody() {
        stream_.expires_after(seconds(limits().bodyTimeoutSec));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->onReadError(ec);
                             self->dispatch();
                         });
    }

    void onReadError(beast::error_code ec) {
        switch (outcomeOf(ec)) {
        case ParseOutcome::HeadTooLarge:
            return refuse(431, "head_too_large", "the request line and headers are over 16 KiB");
        case ParseOutcome::BodyTooLarge:
            return refuse(413, "body_too_large", "the request body is too large");
        case ParseOutcome::Unreadable:
            return refuse(400, "bad_request", "the request could not be read");
        default:
            return close(); // a deadline, a closed or reset connection: nobody to answer
        }
    }

    void dispatch() {
        stream_.expires_never();
        keepAlive_ = parser_->get().keep_alive();
        HttpRequest req = toRequest(parser_->get(), remote_);
        parser_.reset();
        server_.handler(std::move(req), [self = shared_from_this()](HttpReply reply) {
            asio::post(self->stream_.get_executor(),
                       [self, reply = std::move(reply)]() mutable { self->write(std::move(reply)); });
        });
    }

    void refuse(int status, const std::string& code, const std::string& message) {
        keepAlive_ = false;
        refused_ = true;
        write(server_.refusal(status, code, message));
    }

    void write(HttpReply reply) {
        reply_.emplace(static_cast<http::status>(reply.status), 11);
        reply_->set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers)
            reply_->set(name, value);
        reply_->keep_alive(keepAlive_);
        reply_->body() = std::move(reply.body);
        reply_->prepare_payload();
        stream_.expires_after(seconds(limits().bodyTimeoutSec));
        http::async_write(stream_, *reply_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->reply_.reset();
            if (ec) return self->close();
            if (self->refused_) return self->drain();
            if (!self->keepAlive_) return self->close();
            self->waitForRequest();
        });
    }

    // Reads and drops what a refused client still sends, within a byte and a time budget.
    void drain() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (drained_ == 0) stream_.expires_after(seconds(kDrainSec));
        stream_.async_read_some(asio::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (ec || self->drained_ >= kDrainBytes) return self->close();
                                    self->drain();
                                });
    }

    void close() {
        beast::error_code ec;
        idle_.cancel();
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    asio::steady_timer idle_;
    HttpServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<http::response<http::string_body>> reply_;
    std::optional<http::response<http::empty_body>> continue_;
    std::string remote_;
    bool keepAlive_ = true;
    bool refused_ = false;
    std::size_t drained_ = 0;
    std::array<char, 4096> scratch_{};
};

} // namespace

void HttpServer::Impl::accept() {
    asio::io_context& owner = *contexts[nextContext++ % contexts.size()];
    acceptor.async_accept(owner, [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            if (open.load() >= limits.maxConnections) {
                socket.close(ec);
            } else {
                std::make_shared<Session>(std::move(socket), *this)->start();
            }
        }
        accept();
    });
}

HttpServer::HttpServer(HttpLimits limits, RequestHandler handler, RefusalReply refusal)
    : impl_(std::make_unique<Impl>(limits, std::move(handler), std::move(refusal))) {}

HttpServer::~HttpServer() {
    impl_->stopAll();
}

int HttpServer::bind(const std::string& host, int port) {
    beast::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) return -1;
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor.close(ec);
        return -1;
    }
    return acceptor.local_endpoint().port();
}

bool HttpServer::serve() {
    if (!impl_->acceptor.is_open()) return false;
    impl_->accept();
    // A context with no connection yet must keep running until stop().
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
    for (auto& c : impl_->contexts)
        keep.push_back(asio::make_work_guard(*c));
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < impl_->contexts.size(); ++i)
        threads.emplace_back([this, i] { impl_->contexts[i]->run(); });
    impl_->contexts.front()->run();
    for (auto& t : threads)
        t.join();
    return true;
}

void HttpServer::stop() {
    impl_->stopAll();
}

std::size_t HttpServer::connections() const {
    return impl_->open.load();
}

} // namespace pellora::server
