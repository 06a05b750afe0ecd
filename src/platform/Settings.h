// Settings: the values that live outside the game's code — where the server is, how long a call to
// it may take, the leaderboard tables, the store and forum pages, the advertising unit and the
// purchase catalog. Read from a JSON file at start:
//
//   {"server_url": "http://127.0.0.1:8787", "connect_timeout_ms": 3000, "request_timeout_ms": 10000,
//    "reachability_interval_ms": 5000, "notice_interval_ms": 60000,
//    "rank_code": "...", "pre_rank_code": "...", "static_rank_code": "...",
//    "store_url": "...", "forum_url": "...", "ad_unit": "...", "catalog": ["removead", ...]}
//
// Every member is optional (defaults below). Without a server address the game has no server and
// takes its offline path; the shipped settings file names the local one. A file that is not a JSON
// object, a member of the wrong type, a time-out out of range or an unknown member is an error
// that names the problem.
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
    std::string serverUrl;
    // Every wait on the server ends: connecting, then sending and reading one reply.
    int connectTimeoutMs = 3000;
    int requestTimeoutMs = 10000;
    // How often the server's reachability is asked in the background, and the notice feed polled.
    int reachabilityIntervalMs = 5000;
    int noticeIntervalMs = 60000;
    // The leaderboard tables: the current season, the previous season and all time.
    std::string rankCode = "Pellora-RANK-A01270B3-7AFED569";
    std::string preRankCode = "Pellora-RANK-21DE85D1-03980325";
    std::string staticRankCode = "Pellora-RANK-0D39E8A1-E2FF99FE";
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
