// GameRoutes: the game backend calls other than the mailbox — the access event, identity,
// leaderboards, coupons, analytics intake and the notice feed. Each call the game makes is one
// request here. Numbers the game reads as text ("server_timestamp", "postbox_count") are sent as
// decimal strings; everything else keeps its JSON type.
#include "ApiServer.h"
#include "Limits.h"
#include "Validation.h"

namespace pellora::server {

namespace {

std::string boardCode(const ApiCall& call) {
    std::string code = call.req.matches[1];
    if (!isToken(code, limits::kBoardCodeBytes)) badRequest("invalid_request", "bad leaderboard code");
    return code;
}

// Stored score data goes back out as the JSON value it came in as.
nlohmann::json dataValue(const std::string& text) {
    auto v = nlohmann::json::parse(text, nullptr, false);
    return v.is_discarded() ? nlohmann::json(text) : v;
}

nlohmann::json noticeJson(const Notice& n) {
    return {{"id", n.id}, {"title", n.title}, {"body", n.body}, {"created_at", n.createdAt}};
}

} // namespace

void ApiServer::addGameRoutes() {
    // ---- Access event and identity (reads, which the I/O threads answer where they never wait)
    routeOn(Lane::Reads, "POST", "/v1/access", Caller::Player, [this](ApiCall& call) {
        std::int64_t count = store_.recordAccess(call.uid, call.now());
        return nlohmann::json{{"server_timestamp", std::to_string(call.now())},
                              {"postbox_count", std::to_string(count)}};
    });

    routeOn(Lane::Reads, "GET", "/v1/identity", Caller::Player, [this](ApiCall& call) {
        auto id = store_.identity(call.uid);
        return nlohmann::json{{"uid", id.uid}, {"nickname", id.nickname}, {"language", id.language}};
    });

    route("PUT", "/v1/identity", Caller::Player, [this](ApiCall& call) {
        std::string nickname = call.text("nickname", limits::kNicknameMax);
        std::string language = call.text("language", limits::kLanguageBytes, std::string());
        if (!isNickname(nickname))
            badRequest("invalid_nickname", "the nickname is empty or holds control characters");
        if (!language.empty() && !isToken(language, limits::kLanguageBytes))
            badRequest("invalid_request", "\"language\" must be a language tag such as \"ko\"");
        store_.setIdentity(call.uid, nickname, language);
        return nlohmann::json{{"uid", call.uid}, {"nickname", nickname}, {"language", language}};
    });

    // ---- Leaderboards
    // A score without the replay of its run: what builds before verified scores sent. They are told
    // to update; a server for tests and local tools may still take such scores (unchecked_scores).
    route("POST", R"(/v1/leaderboards/([^/]+)/scores)", Caller::Player, [this](ApiCall& call) {
        if (!settings_.uncheckedScores)
            throw ApiError(426, "update_required",
                           "scores are recorded with the replay of their run (POST .../replays); update the "
                           "game");
        std::string board = boardCode(call);
        std::int64_t score = call.integer("score", 0, limits::kScoreMax);
        const auto& o = call.object();
        std::string data = o.contains("data") ? o.at("data").dump() : "null";
        if (data.size() > limits::kScoreDataBytes) badRequest("value_too_long", "\"data\" is too large");
        auto out = store_.submitScore(board, call.uid, score, data, call.nowMicros);
        return nlohmann::json{{"recorded", out.improved}, {"score", out.best}};
    });

    // The lists and ranks come from the in-memory index, so they are answered on the I/O threads.
    // A list is formed once per change of its board (ListCache).
    routeOn(Lane::IoThread, "GET", R"(/v1/leaderboards/([^/]+))", Caller::Player, [this](ApiCall& call) {
        std::string board = boardCode(call);
        std::int64_t limit = call.query("limit", 1, limits::kTopMax, 28);
        const std::uint64_t version = store_.boardVersion(board);
        const std::string key = std::to_string(limit) + " " + board;
        if (auto text = topLists_.find(key, version)) {
            call.replyText = std::move(*text);
            return nlohmann::json();
        }
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : store_.topScores(board, limit))
            list.push_back({{"rank", e.rank},
                            {"nickname", e.nickname},
                            {"score", e.score},
                            {"data", dataValue(e.data)}});
        nlohmann::json reply{{"list", std::move(list)}};
        // A board nobody has scored on is not kept: any code may be asked for.
        if (version != 0)
            topLists_.put(key, version, reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return reply;
    });

    routeOn(Lane::IoThread, "GET", R"(/v1/leaderboards/([^/]+)/me)", Caller::Player, [this](ApiCall& call) {
        std::string board = boardCode(call);
        auto e = store_.ownScore(board, call.uid);
        if (!e) return nlohmann::json{{"ranking", -1}, {"score", 0}, {"data", nullptr}};
        return nlohmann::json{{"ranking", e->rank},
                              {"nickname", e->nickname},
                              {"score", e->score},
                              {"data", dataValue(e->data)}};
    });

    // ---- Coupons
    route("POST", "/v1/coupons/redeem", Caller::Player, [this](ApiCall& call) {
        std::string code = normalizeCouponCode(call.text("code", 256));
        if (!isToken(code, limits::kCouponCodeBytes))
            throw ApiError(404, "coupon_not_found", "no such coupon");
        auto out = store_.redeemCoupon(call.uid, code, call.now());
        switch (out.status) {
        case RedeemStatus::Ok:
            break;
        case RedeemStatus::NotFound:
            throw ApiError(404, "coupon_not_found", "no such coupon");
        case RedeemStatus::NotActive:
            throw ApiError(409, "coupon_not_active", "the coupon is not valid at this time");
        case RedeemStatus::AlreadyRedeemed:
            throw ApiError(409, "coupon_already_redeemed", "this account has already redeemed the coupon");
        case RedeemStatus::Spent:
            throw ApiError(409, "coupon_spent", "the coupon has reached its use limit");
        }
        return nlohmann::json{{"item_code", out.itemCode}, {"item_count", out.itemCount}};
    });

    // ---- Analytics intake
    route("POST", "/v1/analytics/events", Caller::Player, [this](ApiCall& call) {
        std::string name = call.text("name", limits::kEventNameBytes);
        if (!isToken(name, limits::kEventNameBytes)) badRequest("invalid_request", "bad event name");
        const auto& o = call.object();
        nlohmann::json params = o.contains("params") ? o.at("params") : nlohmann::json::object();
        if (!params.is_object()) badRequest("invalid_request", "\"params\" must be an object");
        for (const auto& [k, v] : params.items())
            if (v.is_object() || v.is_array())
                badRequest("invalid_request", "event parameters must be plain values");
        std::string text = params.dump();
        if (text.size() > limits::kEventParamsBytes) badRequest("value_too_long", "\"params\" is too large");
        store_.addEvent(call.uid, name, text, call.now());
        call.status = 202;
        return nlohmann::json{{"accepted", true}};
    });

    // ---- Notice feed (the push listener polls it with the last id it has seen)
    route("GET", "/v1/notices", Caller::Player, [this](ApiCall& call) {
        std::int64_t after = call.query("after", 0, INT64_MAX, 0);
        std::int64_t limit = call.query("limit", 1, 100, 50);
        store_.publishDueNotices(call.now());
        nlohmann::json list = nlohmann::json::array();
        std::int64_t last = after;
        for (const auto& n : store_.notices(after, limit)) {
            list.push_back(noticeJson(n));
            last = n.id;
        }
        return nlohmann::json{{"notices", std::move(list)}, {"last_id", last}};
    });
}

} // namespace pellora::server
