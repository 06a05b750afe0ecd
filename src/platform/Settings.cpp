/*
 * Turns JSON text into one checked set of values and keeps a single copy of it for the whole
 * process. Text flows from load, which reads the file, into parse, which starts from the defaults,
 * overwrites a member for each key it knows and gives up at the first fault. Neither touches the
 * shared copy: a caller has to hand the result to setCurrent before current returns it, and until
 * then current answers the defaults.
 */
#include "Settings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pellora {

namespace {
// Built on first use, so code that runs during static initialisation can already ask for it.
Settings& currentSettings() {
    static Settings s;
    return s;
}
} // namespace

std::optional<Settings> Settings::parse(const std::string& text, std::string& error) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which has to be tested before anything else is asked of it.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "must be a JSON object";
        return std::nullopt;
    }
    Settings s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // A key selects at most one of the two pointers; when both stay null it is either the
        // catalog or unknown.
        std::string* target = key == "server_url"         ? &s.serverUrl
                              : key == "store_url"        ? &s.storeUrl
                              : key == "forum_url"        ? &s.forumUrl
                              : key == "ad_unit"          ? &s.adUnit
                              : key == "rank_code"        ? &s.rankCode
                              : key == "pre_rank_code"    ? &s.preRankCode
                              : key == "static_rank_code" ? &s.staticRankCode
                                                          : nullptr;
        int* millis = key == "connect_timeout_ms"         ? &s.connectTimeoutMs
                      : key == "request_timeout_ms"       ? &s.requestTimeoutMs
                      : key == "reachability_interval_ms" ? &s.reachabilityIntervalMs
                      : key == "notice_interval_ms"       ? &s.noticeIntervalMs
                                                          : nullptr;
        // The range is tested as a long long before narrowing to int, so 4294967297 is refused
        // instead of wrapping to 1. A fraction such as 3000.0 is refused too.
        if (millis) {
            // Every wait must end, and none may hold the game's calls up for more than ten minutes.
            if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 600000) {
                error = "\"" + key + "\" must be a whole number of milliseconds from 1 to 600000";
                return std::nullopt;
            }
            *millis = it->get<int>();
        } else if (target) {
            if (!it->is_string()) {
                error = "\"" + key + "\" must be a string";
                return std::nullopt;
            }
            *target = it->get<std::string>();
        } else if (key == "catalog") {
            if (!it->is_array()) {
                error = "\"catalog\" must be a list of product names";
                return std::nullopt;
            }
            for (const auto& item : *it) {
                if (!item.is_string()) {
                    error = "\"catalog\" must be a list of product names";
                    return std::nullopt;
                }
                s.catalog.push_back(item.get<std::string>());
            }
        } else {
            error = "has an unknown setting \"" + key + "\"";
            return std::nullopt;
        }
    }
    return s;
}

std::optional<Settings> Settings::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "settings file " + path + " cannot be read";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto s = parse(buffer.str(), error);
    // The messages of parse have no subject, so the prefix completes them: "settings file a.json
    // must be a JSON object".
    if (!s) error = "settings file " + path + " " + error;
    return s;
}

// The reference stays valid, but a later setCurrent assigns over the same object, so a holder then
// sees the new values.
const Settings& Settings::current() {
    return currentSettings();
}
void Settings::setCurrent(Settings settings) {
    currentSettings() = std::move(settings);
}

} // namespace pellora
