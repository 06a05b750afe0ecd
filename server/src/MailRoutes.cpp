// MailRoutes: the player's mailbox. Entries are listed with the fields the game reads ("uid" is
// the entry id as text, "expire_sec" the seconds left); use-one and use-many hand each entry out
// at most once, and use-many is all or nothing so the game never adds up an entry it was not
// granted.
#include "ApiServer.h"
#include "Limits.h"
#include "Validation.h"

#include <set>

namespace pellora::server {

namespace {

nlohmann::json postJson(const Post& p, std::int64_t now) {
    return {{"uid", std::to_string(p.id)},
            {"item_code", p.itemCode},
            {"item_count", p.itemCount},
            {"message", p.message},
            {"expire_sec", std::max<std::int64_t>(0, p.expiresAt - now)}};
}

std::int64_t entryId(const nlohmann::json& v) {
    std::string s;
    if (v.is_number_unsigned() && v.get<std::uint64_t>() < 1'000'000'000'000'000'000ULL)
        return v.get<std::int64_t>();
    if (v.is_string()) s = v.get<std::string>();
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos)
        badRequest("invalid_request", "entry ids are decimal numbers");
    return std::stoll(s);
}

[[noreturn]] void refuse(const UseOutcome& out) {
    const std::string id = std::to_string(out.failedId);
    switch (out.status) {
    case UseStatus::Used:
        throw ApiError(409, "entry_used", "mailbox entry " + id + " has already been used");
    case UseStatus::Expired:
        throw ApiError(410, "entry_expired", "mailbox entry " + id + " has expired");
    default:
        throw ApiError(404, "entry_not_found", "no mailbox entry " + id);
    }
}

} // namespace

NewPost readNewPost(ApiCall& call) {
    NewPost post;
    post.itemCode = call.text("item_code", 8);
    if (!isItemCode(post.itemCode))
        badRequest("invalid_request", "\"item_code\" must be coin, gem, ap, skin or pack");
    post.itemCount = call.integer("item_count", 0, limits::kItemCountMax);
    post.message = call.text("message", limits::kMessageMax);
    if (!freeOfControls(post.message, false))
        badRequest("invalid_request", "\"message\" holds control characters");
    post.expiresAt = call.now() + call.integer("expire_sec", 1, limits::kExpireSecMax, 7 * 24 * 3600);
    return post;
}

void ApiServer::addMailRoutes() {
    route("GET", "/v1/mailbox", Caller::Player, [this](ApiCall& call) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& p : store_.listPosts(call.uid, call.now()))
            items.push_back(postJson(p, call.now()));
        return nlohmann::json{{"item", std::move(items)}};
    });

    // Send to one's own mailbox (the store's purchases arrive this way).
    route("POST", "/v1/mailbox", Caller::Player, [this](ApiCall& call) {
        NewPost post = readNewPost(call);
        std::int64_t id = store_.sendPost(call.uid, post, call.now());
        call.status = 201;
        return nlohmann::json{{"uid", std::to_string(id)}, {"expire_sec", post.expiresAt - call.now()}};
    });

    route("POST", R"(/v1/mailbox/([0-9]{1,18})/use)", Caller::Player, [this](ApiCall& call) {
        std::int64_t id = std::stoll(call.req.matches[1]);
        auto out = store_.usePosts(call.uid, {id}, call.now());
        if (out.status != UseStatus::Ok) refuse(out);
        const Post& p = out.granted.front();
        return nlohmann::json{{"uid", std::to_string(p.id)},
                              {"item_code", p.itemCode},
                              {"item_count", p.itemCount},
                              {"message", p.message}};
    });

    route("POST", "/v1/mailbox/use", Caller::Player, [this](ApiCall& call) {
        const auto& o = call.object();
        if (!o.contains("ids") || !o.at("ids").is_array() || o.at("ids").empty())
            badRequest("invalid_request", "\"ids\" must be a non-empty array of entry ids");
        if (o.at("ids").size() > limits::kUseManyIds) badRequest("value_too_long", "too many entry ids");
        std::vector<std::int64_t> ids;
        std::set<std::int64_t> seen;
        for (const auto& v : o.at("ids")) {
            std::int64_t id = entryId(v);
            if (!seen.insert(id).second) badRequest("invalid_request", "an entry id is listed twice");
            ids.push_back(id);
        }
        auto out = store_.usePosts(call.uid, ids, call.now());
        if (out.status != UseStatus::Ok) refuse(out);
        nlohmann::json items = nlohmann::json::array();
        for (const auto& p : out.granted)
            items.push_back({{"uid", std::to_string(p.id)},
                             {"item_code", p.itemCode},
                             {"item_count", p.itemCount},
                             {"message", p.message}});
        return nlohmann::json{{"item", std::move(items)}};
    });
}

} // namespace pellora::server
