// ConsoleRoutes: the admin API that the operator's console (server/console, served at /console)
// reads beyond the operator commands of AdminRoutes: an overview of the server, paged lists of
// accounts, boards, coupons and notices, one player's records, and the actions that have no
// command (ending a coupon early, scheduling and withdrawing notices).
//
// Every list is paged here ("offset", "limit"; the reply carries "total"), so the console never
// holds more than one page. Replies carry player-supplied text (nicknames, messages) as JSON
// strings exactly as stored; the console shows them as text, never as markup.
#include "ApiServer.h"
#include "Limits.h"
#include "Migrations.h"
#include "SqlConnection.h"
#include "StoreFactory.h"
#include "Validation.h"

namespace pellora::server {

namespace {

// The largest "limit" a client may ask for, which caps the rows that one page reads from the store
// and turns into JSON.
constexpr std::int64_t kPageMax = 100;

// The request's path captures and text query parameters, read in one place.
std::string pathPart(const ApiCall& call, std::size_t index) {
    // Index 0 is the whole matched path, so the first group of a route's pattern is index 1.
    return call.req.matches[index];
}

std::string queryText(const ApiCall& call, const char* name, std::size_t maxCodePoints) {
    std::string v = call.req.get_param_value(name);
    // The length is counted in code points, not bytes, so a nickname typed in a script with
    // multi-byte letters is not cut to a shorter limit.
    if (codePoints(v) > maxCodePoints || !freeOfControls(v, false))
        badRequest("invalid_request",
                   std::string("query parameter \"") + name + "\" is too long or holds controls");
    return v;
}

std::string uidPart(const ApiCall& call) {
    std::string uid = pathPart(call, 1);
    if (!isToken(uid, 64)) badRequest("invalid_request", "bad account id");
    return uid;
}

std::string boardPart(const ApiCall& call) {
    std::string code = pathPart(call, 1);
    if (!isToken(code, limits::kBoardCodeBytes)) badRequest("invalid_request", "bad leaderboard code");
    return code;
}

struct Paging {
    std::int64_t offset;
    std::int64_t limit;
};

Paging paging(const ApiCall& call) {
    // The numbers are the lowest value, the highest value and the default, so a request without
    // parameters gets the first 25 rows.
    return {call.query("offset", 0, 1'000'000'000, 0), call.query("limit", 1, kPageMax, 25)};
}

// Turns one page from the store into the common list reply, with toJson shaping each row. "total"
// is the store's own count and not the length of "items": with 60 rows, offset 50 and limit 25,
// the page has 10 items and a total of 60. The offset and limit are echoed so the client can tell
// which page it holds.
template <class T, class ToJson> nlohmann::json pageJson(const Page<T>& page, Paging p, ToJson toJson) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : page.items)
        items.push_back(toJson(item));
    return {{"items", std::move(items)}, {"total", page.total}, {"offset", p.offset}, {"limit", p.limit}};
}

// The database named without its password: a file path, or a PostgreSQL URL.
nlohmann::json databaseJson(const std::string& db) {
    if (!isPostgresUrl(db))
        return {{"kind", "sqlite"}, {"name", db.rfind("sqlite:", 0) == 0 ? db.substr(7) : db}};
    // The query string is dropped before anything else, because a PostgreSQL URL may carry
    // connection parameters there, a password among them.
    std::string name = db.substr(0, db.find('?'));
    auto scheme = name.find("://");
    auto at = name.find('@');
    if (scheme != std::string::npos && at != std::string::npos && at > scheme) {
        auto colon = name.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at) name.replace(colon, at - colon, ":***");
    }
    return {{"kind", "postgresql"}, {"name", name}};
}

nlohmann::json windowJson(const RequestStats::Window& w) {
    return {{"requests", w.requests}, {"sign_ins", w.signIns}, {"errors", w.errors}};
}

nlohmann::json accountJson(const AccountSummary& a) {
    return {{"uid", a.uid},
            {"nickname", a.nickname},
            {"language", a.language},
            {"created_at", a.createdAt},
            {"last_access", a.lastAccess}};
}

nlohmann::json scoreJson(const ScoreEntry& e) {
    // Parsing with exceptions off yields a discarded value for text that is not JSON. Such data
    // goes out as a plain string below, so one odd row does not fail the whole page.
    auto data = nlohmann::json::parse(e.data, nullptr, false);
    return {{"rank", e.rank},
            {"uid", e.uid},
            {"nickname", e.nickname},
            {"score", e.score},
            {"data", data.is_discarded() ? nlohmann::json(e.data) : data}};
}

nlohmann::json couponJson(const Coupon& c) {
    return {{"code", c.code},          {"item_code", c.itemCode}, {"item_count", c.itemCount},
            {"use_limit", c.useLimit}, {"used", c.used},          {"starts_at", c.startsAt},
            {"ends_at", c.endsAt}};
}

nlohmann::json noticeJson(const Notice& n) {
    return {{"id", n.id}, {"title", n.title}, {"body", n.body}, {"created_at", n.createdAt}};
}

std::int64_t idPart(const ApiCall& call) {
    // std::stoll throws on text without digits and on overflow, so this relies on the route's
    // pattern. Its [0-9]{1,18} group allows at most 999999999999999999, which fits in 64 bits; a
    // new route using idPart needs the same bound.
    return std::stoll(pathPart(call, 1));
}

} // namespace

// Wraps a handler so that the outcome of each call is recorded in stats_: an empty code for
// success, otherwise the error's code. The reply or exception passes through unchanged, so
// counting does not alter what the client receives. Admin and health handlers are returned
// unwrapped and add nothing to the counts.
ApiServer::Handler ApiServer::counted(const std::string& pattern, Caller caller, Handler handler) {
    // The operator's own requests (the console polls) and health probes would only blur the
    // game's traffic.
    if (caller == Caller::Admin || pattern == "/v1/health") return handler;
    // Worked out once at registration and captured, so no request has to compare the pattern
    // again.
    const bool signIn = pattern == "/v1/auth/signin";
    return [this, signIn, handler = std::move(handler)](ApiCall& call) {
        try {
            nlohmann::json reply = handler(call);
            stats_.record(call.now(), signIn, "");
            return reply;
        } catch (const ApiError& e) {
            stats_.record(call.now(), signIn, e.code());
            throw;
        } catch (const SqlError&) {
            stats_.record(call.now(), signIn, "storage_unavailable");
            throw;
        } catch (const std::exception&) {
            // Catch clauses are tried in order, so this general one must stay last; placed higher,
            // it could take the more specific errors and count them as "internal".
            stats_.record(call.now(), signIn, "internal");
            throw;
        }
    };
}

// Registers the console's routes, each with Caller::Admin. The handlers do no key check of their
// own, so a route added here must name that caller too, or its replies would be open to others.
void ApiServer::addConsoleRoutes() {
    // ---- Overview
    route("GET", "/v1/admin/overview", Caller::Admin, [this](ApiCall& call) {
        // The five account figures come from a single store call, taken before the reply is built.
        const AccountCounts a = store_.accountCounts(call.now());
        // The database setting may hold credentials, so it enters the reply only by way of
        // databaseJson.
        return nlohmann::json{{"now", call.now()},
                              {"started_at", stats_.startedAt()},
                              {"database", databaseJson(settings_.db)},
                              {"schema_version", latestSchemaVersion()},
                              {"accounts",
                               {{"total", a.accounts},
                                {"created_hour", a.createdHour},
                                {"created_day", a.createdDay},
                                {"active_hour", a.activeHour},
                                {"active_day", a.activeDay}}},
                              {"requests",
                               {{"hour", windowJson(stats_.window(call.now(), 3600))},
                                {"day", windowJson(stats_.window(call.now(), 86400))}}}};
    });

    // ---- Players
    route("GET", "/v1/admin/players", Caller::Admin, [this](ApiCall& call) {
        std::string q = queryText(call, "q", 64);
        Paging p = paging(call);
        return pageJson(store_.findAccounts(q, p.offset, p.limit), p, accountJson);
    });

    route("GET", R"(/v1/admin/players/([^/]+))", Caller::Admin, [this](ApiCall& call) {
        std::string uid = uidPart(call);
        auto account = store_.account(uid);
        if (!account) throw ApiError(404, "account_not_found", "no account " + uid);
        auto profile = store_.readRecord(RecordPath{{"User", uid}});
        nlohmann::json reply = accountJson(*account);
        // An account that has no profile record still gets a reply, with "profile" set to null;
        // only a missing account is a 404.
        reply["profile"] = profile ? *profile : nlohmann::json();
        return reply;
    });

    route("GET", R"(/v1/admin/players/([^/]+)/mailbox)", Caller::Admin, [this](ApiCall& call) {
        std::string uid = uidPart(call);
        Paging p = paging(call);
        return pageJson(store_.mailboxOf(uid, p.offset, p.limit), p, [](const MailboxEntry& e) {
            // "used_at" is null for an entry with no recorded use, so the key is present in every
            // row.
            return nlohmann::json{{"id", e.post.id},
                                  {"item_code", e.post.itemCode},
                                  {"item_count", e.post.itemCount},
                                  {"message", e.post.message},
                                  {"created_at", e.createdAt},
                                  {"expires_at", e.post.expiresAt},
                                  {"used_at", e.usedAt ? nlohmann::json(*e.usedAt) : nlohmann::json()}};
        });
    });

    route("GET", R"(/v1/admin/players/([^/]+)/coupons)", Caller::Admin, [this](ApiCall& call) {
        std::string uid = uidPart(call);
        Paging p = paging(call);
        return pageJson(store_.redemptionsOf(uid, p.offset, p.limit), p, [](const Redemption& r) {
            return nlohmann::json{{"code", r.code},
                                  {"item_code", r.itemCode},
                                  {"item_count", r.itemCount},
                                  {"redeemed_at", r.redeemedAt}};
        });
    });

    // ---- Leaderboards
    route("GET", "/v1/admin/leaderboards", Caller::Admin, [this](ApiCall& call) {
        Paging p = paging(call);
        return pageJson(store_.boards(p.offset, p.limit), p, [](const BoardSummary& b) {
            return nlohmann::json{{"board", b.board}, {"entries", b.entries}, {"top_score", b.topScore}};
        });
    });

    route("GET", R"(/v1/admin/leaderboards/([^/]+)/entries)", Caller::Admin, [this](ApiCall& call) {
        std::string board = boardPart(call);
        Paging p = paging(call);
        return pageJson(store_.scorePage(board, p.offset, p.limit), p, scoreJson);
    });

    route("GET", R"(/v1/admin/leaderboards/([^/]+)/players/([^/]+))", Caller::Admin, [this](ApiCall& call) {
        std::string board = boardPart(call);
        std::string uid = pathPart(call, 2);
        // The account id is the second group here, and uidPart reads the first, so its check is
        // repeated for this one.
        if (!isToken(uid, 64)) badRequest("invalid_request", "bad account id");
        auto e = store_.ownScore(board, uid);
        // A player without a score on this board is a normal answer with ranking -1, not an error.
        if (!e) return nlohmann::json{{"board", board}, {"uid", uid}, {"ranking", -1}};
        nlohmann::json reply = scoreJson(*e);
        reply["board"] = board;
        // The same value is already in "rank"; it is repeated as "ranking" so that both forms of
        // this reply can be read through one key.
        reply["ranking"] = e->rank;
        return reply;
    });

    // ---- Coupons
    route("GET", "/v1/admin/coupons/page", Caller::Admin, [this](ApiCall& call) {
        Paging p = paging(call);
        return pageJson(store_.couponPage(p.offset, p.limit), p, couponJson);
    });

    route("POST", R"(/v1/admin/coupons/([^/]+)/end)", Caller::Admin, [this](ApiCall& call) {
        std::string code = normalizeCouponCode(pathPart(call, 1));
        // The code is normalised before it is checked, and the check comes before the store call,
        // so a malformed code never reaches the store. It gets the same 404 as a code that the
        // store could not end.
        if (!isToken(code, limits::kCouponCodeBytes) || !store_.endCoupon(code, call.now()))
            throw ApiError(404, "coupon_not_found", "no such coupon");
        return nlohmann::json{{"code", code}, {"ends_at", call.now()}};
    });

    // ---- Notices
    route("GET", "/v1/admin/notices", Caller::Admin, [this](ApiCall& call) {
        // Due notices are published before either list is read, so one whose time has come appears
        // among the published notices and no longer among the scheduled ones.
        store_.publishDueNotices(call.now());
        Paging p = paging(call);
        nlohmann::json reply = pageJson(store_.noticePage(p.offset, p.limit), p, noticeJson);
        nlohmann::json scheduled = nlohmann::json::array();
        // The scheduled notices are added whole to each page; "offset", "limit" and "total"
        // describe the published ones only.
        for (const auto& n : store_.scheduledNotices())
            scheduled.push_back(
                {{"id", n.id}, {"title", n.title}, {"body", n.body}, {"publish_at", n.publishAt}});
        reply["scheduled"] = std::move(scheduled);
        return reply;
    });

    route("POST", "/v1/admin/notices/scheduled", Caller::Admin, [this](ApiCall& call) {
        std::string title = call.text("title", limits::kNoticeTitleMax);
        std::string body = call.text("body", limits::kNoticeBodyMax);
        if (!freeOfControls(title, false) || !freeOfControls(body, true))
            badRequest("invalid_request", "notices may not hold control characters");
        // The earliest accepted time is one past now, so a notice cannot be scheduled for the
        // present or the past. The upper bound of half the 64-bit range leaves room for later sums
        // with this value.
        std::int64_t at = call.integer("publish_at", call.now() + 1, INT64_MAX / 2);
        call.status = 201;
        return nlohmann::json{{"id", store_.scheduleNotice(title, body, at, call.now())}, {"publish_at", at}};
    });

    route("POST", R"(/v1/admin/notices/([0-9]{1,18})/withdraw)", Caller::Admin, [this](ApiCall& call) {
        std::int64_t id = idPart(call);
        if (!store_.withdrawNotice(id))
            throw ApiError(404, "notice_not_found", "no notice " + std::to_string(id));
        return nlohmann::json{{"withdrawn", id}};
    });

    // The group in the route above takes digits only and so cannot match the word "scheduled"; the
    // two withdraw routes do not compete, whatever their order.
    route("POST", R"(/v1/admin/notices/scheduled/([0-9]{1,18})/withdraw)", Caller::Admin,
          [this](ApiCall& call) {
              std::int64_t id = idPart(call);
              if (!store_.withdrawScheduledNotice(id))
                  throw ApiError(404, "notice_not_found", "no scheduled notice " + std::to_string(id));
              return nlohmann::json{{"withdrawn", id}};
          });

    // ---- Version gate
    route("GET", "/v1/admin/version", Caller::Admin, [this](ApiCall&) {
        auto v = store_.readRecord(RecordPath{{"Profile", "version"}});
        // "version" is null both for a missing record and for a stored null, and "exists" tells
        // the two apart.
        return nlohmann::json{{"version", v ? *v : nlohmann::json()}, {"exists", v.has_value()}};
    });
}

} // namespace pellora::server
