// HttpServer: the event-driven HTTP/1.1 layer under the API, on Boost.Beast over Asio.
//
// A few I/O threads run every connection's reads and writes as asynchronous operations, each thread
// its own event loop with its share of the connections, so a connection that is idle, or sends its
// request a byte at a time, holds a socket and a small buffer but no thread. Each phase has its own
// deadline: an idle keep-alive connection is closed after `idleTimeoutSec`, the whole request head
// (request line and headers) must arrive within `headTimeoutSec` of its first byte, and the body
// within `bodyTimeoutSec`. The parser stops a body at `bodyBytes` whether it comes with a
// Content-Length (refused from the header alone) or chunked (refused when the chunks pass the
// limit), so no body over the limit is ever buffered.
//
// The request handler is called on an I/O thread and must not block there: it answers at once
// (the health probe) or hands the request to a worker and sends the reply from there. Refusals
// of the HTTP layer itself (head too large, body too large, unreadable request) are formed by the
// `refusal` callback so they carry the API's error body, and close the connection.
//
// Beast stays behind this header: callers see only HttpRequest and HttpReply.
#pragma once

#include "HttpRequest.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellora::server {

struct HttpLimits {
    std::size_t bodyBytes = 256 * 1024;
    std::size_t headBytes = 16 * 1024;
    std::size_t targetBytes = 8 * 1024;
    int idleTimeoutSec = 60;
    int headTimeoutSec = 10;
    int bodyTimeoutSec = 30;
    int ioThreads = 2;
    std::size_t maxConnections = 20'000;
};

struct HttpReply {
    int status = 200;
    std::string body; // JSON text, unless contentType says otherwise
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

// Sends the reply of one request; callable once, from any thread.
using ReplySender = std::function<void(HttpReply)>;
using RequestHandler = std::function<void(HttpRequest&&, ReplySender)>;
// The reply for a refusal of the HTTP layer: status plus the API's error code and message.
using RefusalReply =
    std::function<HttpReply(int status, const std::string& code, const std::string& message)>;

// What reading one request from a byte string came to (see parseRequest).
enum class ParseOutcome { Complete, Incomplete, HeadTooLarge, BodyTooLarge, TargetTooLong, Unreadable };

// Reads one request from `bytes` with the parser settings and limits of a connection and, when it
// is complete, fills `out` as a connection would. The fuzz target drives the request parsing
// through this.
ParseOutcome parseRequest(std::string_view bytes, const HttpLimits& limits, HttpRequest& out);

class HttpServer {
public:
    HttpServer(HttpLimits limits, RequestHandler handler, RefusalReply refusal);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0 picks a free one); returns the bound port or -1.
    int bind(const std::string& host, int port);
    // Runs the I/O threads (the caller's among them) until stop(); false when nothing is bound.
    bool serve();
    // Stops accepting and ends serve(); connections still open are closed.
    void stop();

    // Connections open now.
    std::size_t connections() const;

    // The listening socket, the I/O context and the connections; defined in HttpServer.cpp.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace pellora::server
