// ConsoleAssets: serves the operator console's files (ConsoleFiles.h) at /console.
//
// These are the server's only replies that are not JSON, so they are registered as raw routes
// rather than through route(). The console is refused as a whole (403) when the
// server has no admin key, since every page of it would only fail. Each file goes out with a
// Content-Security-Policy that lets the page run its own scripts and styles and nothing else
// (no inline script, no other origin, no framing), so player text that reached the page as
// markup still could not run; the console itself only ever inserts such text as text.
#include "ApiServer.h"
#include "ConsoleFiles.h"

namespace pellora::server {

namespace {

const char* kPolicy = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                      "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

const char* kDisabledPage = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Pellora console: off</title></head>
<body><h1>The operator console is off</h1>
<p>This server has no admin key configured, so its admin API and this console are switched off.
Set <code>PELLORA_ADMIN_KEY</code> or <code>"admin_key"</code> in the settings file and restart it.</p>
</body></html>
)";

const ConsoleFile* findFile(const std::string& name) {
    for (const auto& f : consoleFiles())
        if (f.name == name) return &f;
    return nullptr;
}

} // namespace

void ApiServer::addConsoleAssets() {
    auto serve = [this](const HttpRequest& req) {
        HttpReply res;
        res.headers = {{"Content-Security-Policy", kPolicy},
                       {"X-Content-Type-Options", "nosniff"},
                       {"Referrer-Policy", "no-referrer"},
                       {"Cache-Control", "no-store"}};
        if (adminKeyDigest_.empty()) {
            res.status = 403;
            res.body = kDisabledPage;
            res.contentType = "text/html; charset=utf-8";
            return res;
        }
        const ConsoleFile* file = findFile(req.matches.size() > 1 ? req.matches[1].str() : "index.html");
        if (!file) {
            res.status = 404;
            res.body = "no such console file\n";
            res.contentType = "text/plain; charset=utf-8";
            return res;
        }
        res.body.assign(file->body.data(), file->body.size());
        res.contentType = std::string(file->contentType);
        return res;
    };
    rawRoute("GET", "/console", serve);
    rawRoute("GET", "/console/", serve);
    rawRoute("GET", R"(/console/([A-Za-z0-9_-]+\.(?:html|css|js|svg)))", serve);
}

} // namespace pellora::server
