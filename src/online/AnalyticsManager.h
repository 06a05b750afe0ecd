// AnalyticsManager: named events sent to the server's analytics intake.
//
// Every event carries the same five profile parameters ("dateTime", "user_id", "NickName",
// "WholeAccessTime", "WholeTimeRecord"), then, with a context, "context_id" and "where", then,
// when the context names a product, "product", "coin", "gem" and "ap", then the caller's own
// parameters — in that order. "user_id" is the signed-in account id (empty offline). A send that
// fails is logged and not retried.
#pragma once

#include "foundation/Context.h"
#include "foundation/TSingleton.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <optional>
#include <string>

namespace pellora {

class UserGameData;

class AnalyticsManager : public TSingleton<AnalyticsManager> {
public:
    void Send(const std::string& eventName, const std::optional<Context>& context = std::nullopt,
              const nlohmann::ordered_json& parameters = nlohmann::ordered_json::object());

    // A random key of eight letters and digits for a context's Id.
    static std::string getKey();

    // The local time written as yyMMddHHmmss and read as a number (240305140709).
    static long long dateTime(const std::tm& local);

    // The parameters of one event, in their order.
    static nlohmann::ordered_json eventParameters(const std::tm& local, const std::string& userId,
                                                  const UserGameData& profile,
                                                  const std::optional<Context>& context,
                                                  const nlohmann::ordered_json& parameters);

    std::string user_id;
};

} // namespace pellora
