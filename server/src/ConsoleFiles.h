// ConsoleFiles: the operator console's files (server/console), embedded in the binary at build
// time, so a server always serves the console that matches its admin API and needs no path to
// find it when installed.
#pragma once

#include <span>
#include <string_view>

namespace pellora::server {

struct ConsoleFile {
    std::string_view name;        // "index.html", "app.js", ...
    std::string_view contentType; // with its charset
    std::string_view body;
};

std::span<const ConsoleFile> consoleFiles();

} // namespace pellora::server
