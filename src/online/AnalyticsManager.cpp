/*
 * Builds named events from the player's profile and posts them over the sign-in service's server
 * link. Send gathers the account id, the local time and the profile, eventParameters puts them
 * into an ordered JSON object, and the reply is only looked at for a warning. Without a profile or
 * a link the event is dropped silently.
 */
#include "online/AnalyticsManager.h"

#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "online/AuthManager.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace pellora {

// tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2 and becomes 24
// and 3. The LL factors are needed because 24 * 10000000000 does not fit in 32 bits.
long long AnalyticsManager::dateTime(const std::tm& t) {
    return (t.tm_year % 100) * 10000000000LL + (t.tm_mon + 1) * 100000000LL + t.tm_mday * 1000000LL +
           t.tm_hour * 10000LL + t.tm_min * 100LL + t.tm_sec;
}

std::string AnalyticsManager::getKey() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    static std::mt19937 engine{std::random_device{}()};
    // Both bounds are inclusive and sizeof counts the closing null: 63 - 2 = 61 is the index of
    // the last of the 62 characters.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string key;
    for (int i = 0; i < 8; ++i)
        key += kChars[pick(engine)];
    return key;
}

nlohmann::ordered_json AnalyticsManager::eventParameters(const std::tm& local, const std::string& userId,
                                                         const UserGameData& profile,
                                                         const std::optional<Context>& context,
                                                         const nlohmann::ordered_json& parameters) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["dateTime"] = dateTime(local);
    p["user_id"] = userId;
    p["NickName"] = profile.NickName();
    p["WholeAccessTime"] = profile.WholeAccessTime();
    p["WholeTimeRecord"] = profile.WholeTimeRecord();
    if (context) {
        p["context_id"] = context->Id;
        p["where"] = context->Where;
        // An empty Product counts as blank too, since all_of holds for an empty range; the amounts
        // are then left out with it.
        bool blank = std::all_of(context->Product.begin(), context->Product.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; });
        if (!blank) {
            p["product"] = context->Product;
            p["coin"] = context->Coin;
            p["gem"] = context->Gem;
            p["ap"] = context->AP;
        }
    }
    // A caller's key that is already present replaces that value but keeps its place in the order.
    // Anything but an object is ignored.
    if (parameters.is_object())
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            p[it.key()] = it.value();
    return p;
}

void AnalyticsManager::Send(const std::string& eventName, const std::optional<Context>& context,
                            const nlohmann::ordered_json& parameters) {
    UserGameData* profile = BaseManager::userGameData.get();
    AuthManager* auth = AuthManager::instance();
    if (!profile || !auth || !auth->link()) return;
    user_id = auth->isLoginFb() ? auth->Uid() : "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    nlohmann::ordered_json body{{"name", eventName},
                                {"params", eventParameters(local, user_id, *profile, context, parameters)}};
    auth->link()->callRaw("POST", "/v1/analytics/events", body.dump(), [eventName](const ApiReply& r) {
        if (!r.ok()) Log::warn("analytics event {} not sent: {}", eventName, r.why);
    });
}

} // namespace pellora
