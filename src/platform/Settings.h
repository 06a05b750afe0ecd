// Settings: the values that live outside the game's code — where the server is, the store and
// forum pages, the advertising unit and the purchase catalog. Read from a JSON file at start:
//
//   {"server_url": "http://127.0.0.1:8787", "store_url": "...", "forum_url": "...",
//    "ad_unit": "...", "catalog": ["removead", "startpack", ...]}
//
// Every member is optional (defaults below); a file that is not a JSON object, a member of the
// wrong type or an unknown member is an error that names the problem.
//
// The settings are the program's configuration, not an engine service (see Engine.h): the program
// reads them before it makes an engine, and every engine it makes (the simulator makes one per
// run) works with the same ones, so they are held once for the process, set at start.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pellora {

struct Settings {
    std::string serverUrl = "http://127.0.0.1:8787";
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.pellora.game";
    std::string forumUrl = "https://cafe.naver.com/pellora";
    std::string adUnit = "test-rewarded";
    std::vector<std::string> catalog;

    // Parses settings text; on failure returns nullopt and sets `error`.
    static std::optional<Settings> parse(const std::string& text, std::string& error);
    // Reads a settings file; on failure returns nullopt and sets `error` (naming the file).
    static std::optional<Settings> load(const std::string& path, std::string& error);

    // The settings of this run (set once at start).
    static const Settings& current();
    static void setCurrent(Settings settings);
};

} // namespace pellora
