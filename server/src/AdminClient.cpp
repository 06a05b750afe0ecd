// AdminClient: argument parsing and one HTTP request per command (see AdminClient.h).
#include "AdminClient.h"

#include "Crypto.h"
#include "Validation.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <map>
#include <optional>

namespace pellora::server {

namespace {

// Turns the words of an admin command line into a single HTTP call, and the answer into printed
// text and an exit code. The words are first split into positionals and options; then one branch
// per command checks the positional count and fills in method, path and body. Bad input found in
// that step ends with this text and exit code 2 before a connection is made. After the call, a 2xx
// status gives 0, while a refusal or an unreachable server gives 1.
const char* kUsage = R"(usage: pellora-server admin [--server URL] [--settings FILE] COMMAND
commands:
  version X.Y.Z                         publish the game version ("Profile"/"version")
  coupon-create CODE ITEM COUNT [--limit N] [--from UNIX_SEC] [--until UNIX_SEC]
  coupons                               list coupons and their use
  gift (--to UID | --all) ITEM COUNT --title TEXT [--coin N --gem N --ap N] [--days N]
  board CODE [--limit N]                list a leaderboard with account ids
  archive CODE [--copy-to CODE]         archive a leaderboard and empty it
  notice TITLE BODY                     add a notice to the push feed
ITEM is one of coin, gem, ap, skin, pack. The admin key comes from PELLORA_ADMIN_KEY or the
settings file's "admin_key".
)";

struct Parsed {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    bool all = false;
};

// Starts at index 1 because args[0] is the command itself. An option takes the next word as its
// value, whatever that word is; a "--name" at the very end has no value and becomes a positional,
// which then upsets the count the command expects. For example, gift coin 5 --title Hi gives the
// positionals coin and 5 and the option title = Hi.
Parsed parse(const std::vector<std::string>& args) {
    Parsed p;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--all") {
            p.all = true;
        } else if (args[i].rfind("--", 0) == 0 && i + 1 < args.size()) {
            p.options[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            p.positional.push_back(args[i]);
        }
    }
    return p;
}

// Accepts a whole non-negative decimal number or returns nullopt. stoll stops at the first foreign
// character, so "12x" leaves used at 2 against a size of 3 and is refused; empty and overflowing
// text throw and end in the empty catch.
std::optional<long long> number(const std::string& s) {
    try {
        std::size_t used = 0;
        long long n = std::stoll(s, &used);
        if (used == s.size() && n >= 0) return n;
    } catch (...) {
    }
    return std::nullopt;
}

int usage(const std::string& why) {
    std::cerr << "pellora-server admin: " << why << "\n" << kUsage;
    return 2;
}

} // namespace

int runAdmin(const Settings& settings, const std::vector<std::string>& args) {
    if (args.empty()) return usage("no command");
    if (settings.adminKey.empty())
        return usage("no admin key: set PELLORA_ADMIN_KEY or \"admin_key\" in the settings");
    const std::string& cmd = args[0];
    Parsed p = parse(args);
    auto opt = [&](const std::string& k, const std::string& fallback) {
        auto it = p.options.find(k);
        return it == p.options.end() ? fallback : it->second;
    };
    // Throws invalid_argument so that the catch below can turn a bad number, met halfway through
    // building a body, into a usage message.
    auto num = [&](const std::string& s) -> long long {
        auto n = number(s);
        if (!n) throw std::invalid_argument("not a number: " + s);
        return *n;
    };

    std::string method = "POST";
    std::string path;
    nlohmann::json body;
    try {
        if (cmd == "version" && p.positional.size() == 1) {
            method = "PUT";
            path = "/v1/admin/version";
            body = {{"version", p.positional[0]}};
        } else if (cmd == "coupon-create" && p.positional.size() == 3) {
            path = "/v1/admin/coupons";
            body = {{"code", p.positional[0]},
                    {"item_code", p.positional[1]},
                    {"item_count", num(p.positional[2])},
                    {"use_limit", num(opt("limit", "0"))},
                    {"starts_at", num(opt("from", "0"))},
                    {"ends_at", num(opt("until", "0"))}};
        } else if (cmd == "coupons" && p.positional.empty()) {
            method = "GET";
            path = "/v1/admin/coupons";
        } else if (cmd == "gift" && p.positional.size() == 2 && p.options.count("title")) {
            const std::string item = p.positional[0];
            long long count = num(p.positional[1]);
            // The game reads the amounts of a pack from the message and those of the other kinds
            // from the count, so both are filled in the five-field message.
            long long coin = item == "coin" ? count : num(opt("coin", "0"));
            long long gem = item == "gem" ? count : num(opt("gem", "0"));
            long long ap = item == "ap" ? count : num(opt("ap", "0"));
            // With gift coin 500 --title Hi the message ends in /Hi/500/0/0; an explicit --coin is
            // ignored there because the count wins.
            std::string message = "op" + randomHex(4) + "/" + opt("title", "") + "/" + std::to_string(coin) +
                                  "/" + std::to_string(gem) + "/" + std::to_string(ap);
            path = "/v1/admin/gifts";
            // The expiry is seven days by default, which is 7 * 24 * 3600 = 604800 seconds.
            body = {{"item_code", item},
                    {"item_count", count},
                    {"message", message},
                    {"expire_sec", num(opt("days", "7")) * 24 * 3600}};
            // --all wins over --to here. With neither, an empty "to" is sent and the gifts route
            // refuses it.
            if (p.all)
                body["all"] = true;
            else
                body["to"] = opt("to", "");
        } else if (cmd == "board" && p.positional.size() == 1) {
            method = "GET";
            path = "/v1/admin/leaderboards/" + p.positional[0] +
                   "?limit=" + std::to_string(num(opt("limit", "100")));
        } else if (cmd == "archive" && p.positional.size() == 1) {
            path = "/v1/admin/leaderboards/" + p.positional[0] + "/archive";
            body = {{"copy_to", opt("copy-to", "")}};
        } else if (cmd == "notice" && p.positional.size() == 2) {
            path = "/v1/admin/notices";
            body = {{"title", p.positional[0]}, {"body", p.positional[1]}};
        } else {
            return usage("unknown command or wrong arguments: " + cmd);
        }
    } catch (const std::invalid_argument& e) {
        return usage(e.what());
    }

    httplib::Client client(settings.adminServer);
    client.set_connection_timeout(5);
    client.set_read_timeout(30);
    httplib::Headers headers{{"X-Admin-Key", settings.adminKey}};
    httplib::Result res = method == "GET"   ? client.Get(path, headers)
                          : method == "PUT" ? client.Put(path, headers, body.dump(), "application/json")
                                            : client.Post(path, headers, body.dump(), "application/json");
    // False only when no response came back at all; an HTTP error status still counts as a result
    // and is handled below.
    if (!res) {
        std::cerr << "pellora-server admin: cannot reach " << settings.adminServer << " ("
                  << httplib::to_string(res.error()) << ")\n";
        return 1;
    }
    // With exceptions off, parse marks a body that is not JSON as discarded, and the raw text is
    // then printed instead.
    auto reply = nlohmann::json::parse(res->body, nullptr, false);
    std::string text = reply.is_discarded() ? res->body : reply.dump(2);
    if (res->status >= 200 && res->status < 300) {
        std::cout << text << "\n";
        return 0;
    }
    std::cerr << "HTTP " << res->status << ": " << text << "\n";
    return 1;
}

} // namespace pellora::server
