// AdminRoutes: the operator's API under /v1/admin, authorised by the X-Admin-Key header. The
// `pellora-server admin` commands are thin clients of these routes, so operator actions go
// through the same validation and transactions as the game's own calls and need no access to the
// database itself.
#include "ApiServer.h"
#include "Limits.h"
#include "Validation.h"

namespace pellora::server {

namespace {

// Registers the operator's endpoints. Handlers that take input read typed fields from the call,
// check them and only then go to the store; a failed check throws out of the handler, so a new
// check belongs ahead of the store call. Board codes come from the path, and coupons are rendered
// by one helper so that creating and listing show the same fields. The returned JSON becomes the
// reply body, and a missing or wrong key is refused before a handler runs.
nlohmann::json couponJson(const Coupon& c) {
    return {{"code", c.code},          {"item_code", c.itemCode}, {"item_count", c.itemCount},
            {"use_limit", c.useLimit}, {"used", c.used},          {"starts_at", c.startsAt},
            {"ends_at", c.endsAt}};
}

std::string boardCode(const ApiCall& call) {
    // Group 1 of the route's pattern is a single path segment, since [^/]+ stops at a slash; the
    // match was filled in when the request was dispatched.
    std::string code = call.req.matches[1];
    if (!isToken(code, limits::kBoardCodeBytes)) badRequest("invalid_request", "bad leaderboard code");
    return code;
}

} // namespace

void ApiServer::addAdminRoutes() {
    route("PUT", "/v1/admin/version", Caller::Admin, [this](ApiCall& call) {
        std::string version = call.text("version", 32);
        if (!isVersion(version)) badRequest("invalid_request", "the version must look like 1.4.2");
        store_.writeRecord(RecordPath{{"Profile", "version"}}, version);
        return nlohmann::json{{"version", version}};
    });

    route("POST", "/v1/admin/coupons", Caller::Admin, [this](ApiCall& call) {
        Coupon c;
        // Normalised before the check and the insert, so the store and the reply both get the
        // normalised form.
        c.code = normalizeCouponCode(call.text("code", limits::kCouponCodeBytes));
        if (!isToken(c.code, limits::kCouponCodeBytes))
            badRequest("invalid_request", "coupon codes are 1 to 32 characters of A-Z, 0-9, _ . -");
        c.itemCode = call.text("item_code", 8);
        if (!isItemCode(c.itemCode))
            badRequest("invalid_request", "\"item_code\" must be coin, gem, ap, skin or pack");
        c.itemCount = call.integer("item_count", 0, limits::kItemCountMax);
        c.useLimit = call.integer("use_limit", 0, limits::kItemCountMax, 0);
        c.startsAt = call.integer("starts_at", 0, INT64_MAX / 2, 0);
        c.endsAt = call.integer("ends_at", 0, INT64_MAX / 2, 0);
        // An ends_at of 0 skips the order check; otherwise, with a start of 100, an end of 100 is
        // refused and 101 passes.
        if (c.endsAt != 0 && c.endsAt <= c.startsAt)
            badRequest("invalid_request", "\"ends_at\" must follow \"starts_at\"");
        if (!store_.createCoupon(c, call.now()))
            throw ApiError(409, "coupon_exists", "a coupon with this code exists");
        call.status = 201;
        return couponJson(c);
    });

    route("GET", "/v1/admin/coupons", Caller::Admin, [this](ApiCall&) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& c : store_.listCoupons())
            list.push_back(couponJson(c));
        return nlohmann::json{{"coupons", std::move(list)}};
    });

    route("POST", "/v1/admin/gifts", Caller::Admin, [this](ApiCall& call) {
        const auto& o = call.object();
        // Only the JSON value true counts; 1 or the string "true" leaves this false.
        bool all = o.contains("all") && o.at("all") == true;
        std::string to = call.text("to", 64, std::string());
        // With "all" and a uid both given, both sides are true; with neither, both are false.
        // Either way the request is refused, so exactly one of the two must be present.
        if (all == !to.empty())
            badRequest("invalid_request", "give either \"to\" (an account uid) or \"all\": true");
        NewPost post = readNewPost(call);
        if (!isGiftMessage(post.message))
            badRequest("invalid_request", "gift messages have five fields: key/title/coin/gem/ap");
        std::int64_t sent = 0;
        if (all) {
            sent = store_.sendPostToAll(post, call.now());
        } else if (store_.sendPost(to, post, call.now()) != 0) {
            // sendPost answers 0 when the account is not found, which becomes the 404 below; a
            // non-zero result counts as one gift sent.
            sent = 1;
        } else {
            throw ApiError(404, "account_not_found", "no account " + to);
        }
        return nlohmann::json{{"sent", sent}};
    });

    route("GET", R"(/v1/admin/leaderboards/([^/]+))", Caller::Admin, [this](ApiCall& call) {
        std::string board = boardCode(call);
        std::int64_t limit = call.query("limit", 1, 10'000, 100);
        nlohmann::json list = nlohmann::json::array();
        // e.data is JSON held as text; parsing it puts the value itself into the reply instead of
        // a quoted string.
        for (const auto& e : store_.topScores(board, limit))
            list.push_back({{"rank", e.rank},
                            {"uid", e.uid},
                            {"nickname", e.nickname},
                            {"score", e.score},
                            {"data", nlohmann::json::parse(e.data, nullptr, false)}});
        return nlohmann::json{{"board", board}, {"list", std::move(list)}};
    });

    // Season end: the board's entries are kept in an archive, optionally copied to another board
    // (the previous-season board the game reads), and the board starts empty.
    route("POST", R"(/v1/admin/leaderboards/([^/]+)/archive)", Caller::Admin, [this](ApiCall& call) {
        std::string board = boardCode(call);
        std::string copyTo = call.text("copy_to", limits::kBoardCodeBytes, std::string());
        // An empty copy_to means archiving without a copy. The same board is refused as target
        // because archiving has to leave that board empty.
        if (!copyTo.empty() && (!isToken(copyTo, limits::kBoardCodeBytes) || copyTo == board))
            badRequest("invalid_request", "\"copy_to\" must be another leaderboard code");
        auto out = store_.archiveBoard(board, copyTo, call.now());
        return nlohmann::json{{"archive_id", out.archiveId}, {"entries", out.entries}, {"copied_to", copyTo}};
    });

    route("POST", "/v1/admin/notices", Caller::Admin, [this](ApiCall& call) {
        std::string title = call.text("title", limits::kNoticeTitleMax);
        std::string body = call.text("body", limits::kNoticeBodyMax);
        if (!freeOfControls(title, false) || !freeOfControls(body, true))
            badRequest("invalid_request", "notices may not hold control characters");
        // Set ahead of the store call; if addNotice throws, the error reply carries its own status
        // and this value is not used.
        call.status = 201;
        return nlohmann::json{{"id", store_.addNotice(title, body, call.now())}};
    });
}

} // namespace pellora::server
