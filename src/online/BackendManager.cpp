/*
 * Turns the game's online operations into calls on the account's session and hands the checked
 * JSON replies to callbacks. The server operations here build a path and a body and go through
 * send(), which borrows AuthManager's ServerLink for that one call, checks that the reply holds
 * the named fields and then runs either `ok` or `failed`. Nothing is queued: without a link an
 * operation fails at once. Init() has to run before the leaderboard calls, because it copies the
 * board codes that go into their paths. Operations that need player data read the profile at the
 * moment they are called, so it must be up to date by then.
 */
#include "online/BackendManager.h"

#include <memory>

#include "assembly/RunReplay.h"
#include "foundation/BaseManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/PlayTimeManager.h"
#include "foundation/UserGameData.h"
#include "online/AuthManager.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace pellora {

namespace {

// A decimal text field of a reply ("server_timestamp": "1735000000"), or nothing.
std::optional<std::int64_t> decimalField(const nlohmann::json& body, const char* name) {
    // Accepts a JSON integer, or text that is a decimal number from end to end. Null, fractions
    // and other types give nothing.
    if (!body.contains(name)) return std::nullopt;
    const auto& v = body[name];
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    std::int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // "1735000000" is consumed whole and accepted. "12a" stops at the 'a', an empty string has no
    // digits and a number beyond 64 bits sets `ec`, so those three give nothing.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return out;
}

std::string boardPath(const std::string& code) {
    return "/v1/leaderboards/" + ServerLink::segment(code);
}

} // namespace

// Standard base64 with padding, as /replays reads the replay file. The game links no library that
// offers it (the server's crypto library is the server's), and the encoder is a dozen lines.
std::string BackendManager::base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        // Packs up to three bytes into 24 bits, filling with zeros past the end of the input. The
        // cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
        // bytes already packed.
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of n bytes gives n + 1 digits and the rest is padding. The single byte 0x4D
        // makes v = 0x4D0000, whose top two six-bit groups are 19 and 16, so the result is "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

void BackendManager::Init() {
    keepAcrossScenes();
    ServiceSlot<IRankingRecord>::bind(this);
    // The codes are copied once, so a later change of the settings does not reach a manager
    // already initialised.
    const Settings& s = Settings::current();
    rankCode_ = s.rankCode;
    preRankCode_ = s.preRankCode;
    staticRankCode_ = s.staticRankCode;
}

// Clears the flag through its shared pointer, so a callback holding a copy can still read it after
// this object is gone. The callbacks made in this file capture no pointer to the manager and do
// not consult it.
void BackendManager::OnDestroy() {
    *alive_ = false;
    ServiceSlot<IRankingRecord>::release(this);
    TSingleton<BackendManager>::OnDestroy();
}

// `failed` can run before send() returns, when there is no link, so a caller must have its own
// state ready first. `failed` may be empty; `ok` is called unchecked and must not be.
void BackendManager::send(const std::string& method, const std::string& path, const nlohmann::json& body,
                          std::string failLine, std::vector<std::string> fields,
                          std::function<void(const ApiReply&)> ok, std::function<void()> failed) {
    AuthManager* auth = AuthManager::instance();
    ServerLink* link = auth ? auth->link() : nullptr;
    if (!link) {
        Log::warn("{}", failLine);
        if (failed) failed();
        return;
    }
    link->call(method, path, body,
               [failLine = std::move(failLine), fields = std::move(fields), ok = std::move(ok),
                failed = std::move(failed)](const ApiReply& r) {
                   // A failure reported by the link comes first; otherwise the first absent field
                   // becomes the reason. Only presence is tested, so a field holding null or
                   // another type passes, and `ok` has to check the value itself.
                   std::string why = r.why;
                   for (const std::string& f : fields)
                       if (why.empty() && !r.body.contains(f)) why = "the reply has no \"" + f + "\"";
                   if (!why.empty()) {
                       Log::warn("{}", failLine);
                       Log::debug("{}: {}", failLine, why);
                       if (failed) failed();
                       return;
                   }
                   ok(r);
               });
}

// ---- Identity and server time ------------------------------------------------------------------

void BackendManager::setUid(const std::string& uid) {
    uid_ = uid;
    // The offline id is kept for uid(), but there is no account to describe to the server.
    if (uid == AuthManager::offlineUid) return;
    std::string nickname = BaseManager::userGameData ? BaseManager::userGameData->NickName() : "";
    send("PUT", "/v1/identity", {{"nickname", nickname}, {"language", "ko"}}, "setUid : Fail", {},
         [](const ApiReply&) {});
}

void BackendManager::getTimeStamp(std::function<void()> after, std::function<void()> orElse) {
    // `orElse` is copied into the success callback, not moved, because it is also passed as
    // `failed`. Both need it: a reply can hold the field and still carry a value that does not
    // parse.
    send(
        "POST", "/v1/access", nullptr, "Fail", {"server_timestamp"},
        [after = std::move(after), orElse](const ApiReply& r) {
            auto seconds = decimalField(r.body, "server_timestamp");
            if (!seconds) {
                Log::warn("Fail");
                if (orElse) orElse();
                return;
            }
            UserGameData* profile = BaseManager::userGameData.get();
            if (profile) {
                // Seconds become milliseconds: 1735000000 is stored as 1735000000000. The ticker
                // is then given the value read back from the profile, so the two agree.
                profile->LastSave(*seconds * 1000);
                if (BaseManager* base = BaseManager::instance(); base && base->PlayTimeMng)
                    base->PlayTimeMng->setStoreCheck(profile->LastSave());
            }
            // Runs even when there is no profile to update, so a waiting caller still continues.
            if (after) after();
        },
        orElse);
}

void BackendManager::getPostCount(std::function<void(bool)> cb) {
    send("POST", "/v1/access", nullptr, "Fail", {"postbox_count"}, [cb = std::move(cb)](const ApiReply& r) {
        auto count = decimalField(r.body, "postbox_count");
        if (!count) {
            Log::warn("Fail");
            return;
        }
        // The caller learns only whether anything is waiting: a count of 0 gives false, 3 gives
        // true.
        if (cb) cb(*count > 0);
    });
}

// ---- Leaderboards ------------------------------------------------------------------------------

void BackendManager::getRankingTotal(bool isSeason, Reply cb) {
    send("GET", boardPath(isSeason ? rankCode_ : staticRankCode_) + "?limit=28", nullptr,
         "getRankingTotal : Fail", {"list"}, [cb = std::move(cb)](const ApiReply& r) {
             if (cb) cb(r.body);
         });
}

void BackendManager::recordScore(const std::string& code, std::int64_t score, const std::string& data,
                                 const std::string& replay) {
    // The replay is raw bytes, and the JSON library throws when it serialises a string that is not
    // valid UTF-8, hence the base64.
    nlohmann::json body{{"score", score},
                        {"build", replayBuildId()},
                        {"replay", base64(replay)},
                        {"data", nlohmann::json::parse(data, nullptr, false)}};
    // With exceptions turned off, text that does not parse (an empty string included) comes back
    // as a discarded value, which has no valid JSON form. Null takes its place so that the score
    // is still sent.
    if (body["data"].is_discarded()) body["data"] = nullptr;
    send("POST", boardPath(code) + "/replays", body, "setRankingRecord : Fail", {},
         [](const ApiReply&) { Log::info("Success"); });
}

void BackendManager::setSeasonRankingRecord(int boss, const std::string& replay) {
    UserGameData* profile = BaseManager::userGameData.get();
    if (!profile) return;
    // The time and skin come from the profile, while `boss` and `replay` come from the caller, so
    // the profile must already hold this run's record. 12 bosses in 345 seconds score 12 + 1000 *
    // 345 = 345012; `boss` has to stay below 1000 for the two parts to be split again.
    recordScore(rankCode_, rankScore(boss, profile->SeasonTimeRecord()),
                profile->getRankData(profile->RecordSeasonSkin()), replay);
}

void BackendManager::setAllRankingRecord(int boss, const std::string& replay) {
    UserGameData* profile = BaseManager::userGameData.get();
    if (!profile) return;
    // Board, time and skin must all be the all-time ones here; a season value would describe a
    // different run from the replay.
    recordScore(staticRankCode_, rankScore(boss, profile->AllTimeRecord()),
                profile->getRankData(profile->RecordAllSkin()), replay);
}

void BackendManager::getRankingPersonal(bool isSeason, Reply cb) {
    send("GET", boardPath(isSeason ? rankCode_ : staticRankCode_) + "/me", nullptr,
         "getRankingPersonal : Fail", {"ranking"}, [cb = std::move(cb)](const ApiReply& r) {
             if (cb) cb(r.body);
         });
}

void BackendManager::getPreSeasonRankingPersonal(Reply cb) {
    send("GET", boardPath(preRankCode_) + "/me", nullptr, "getRankingPersonal : Fail", {"ranking"},
         [cb = std::move(cb)](const ApiReply& r) {
             if (cb) cb(r.body);
         });
}

// ---- Mailbox and coupons -----------------------------------------------------------------------

void BackendManager::getPostboxList(Reply cb) {
    send("GET", "/v1/mailbox", nullptr, "getPostboxList : Fail", {"item"},
         [cb = std::move(cb)](const ApiReply& r) {
             Log::info("getPostboxList : {}", r.raw);
             if (cb) cb(r.body);
         });
}

void BackendManager::PostboxItemSend(backendPost post, int amount, const std::string& msg,
                                     const nlohmann::json& proof) {
    nlohmann::json body{{"item_code", std::string(EnumHelper::EnumToString(post))},
                        {"item_count", amount},
                        {"message", msg},
                        {"expire_sec", postExpireSec}};
    // Merged last, so a proof member named like one of the fields above replaces it. The check is
    // needed because update() throws when given anything but an object.
    if (proof.is_object()) body.update(proof);
    send("POST", "/v1/mailbox", body, "PostboxItemSend : Fail", {},
         [](const ApiReply&) { Log::info("PostboxItemSend : Success"); });
}

void BackendManager::sandboxPurchase(const std::string& product,
                                     std::function<void(std::optional<std::string>)> cb) {
    // Both callbacks below need `cb`, and it can be moved into only one of them, so they share a
    // single copy.
    auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(cb));
    send(
        "POST", "/v1/store/sandbox/purchases", {{"product", product}}, "sandboxPurchase : Fail", {"receipt"},
        [answer](const ApiReply& r) {
            if (*answer && r.body["receipt"].is_string()) (*answer)(r.body["receipt"].get<std::string>());
        },
        [answer] {
            if (*answer) (*answer)(std::nullopt);
        });
}

void BackendManager::requestAdReward(std::function<void(std::optional<std::string>)> cb) {
    auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(cb));
    send(
        "POST", "/v1/ads/rewards", nlohmann::json::object(), "requestAdReward : Fail", {"reward"},
        [answer](const ApiReply& r) {
            if (*answer && r.body["reward"].is_string()) (*answer)(r.body["reward"].get<std::string>());
        },
        [answer] {
            // Each failure send() reports arrives as nothing, a missing link or a time-out as well
            // as a refusal, so the caller cannot tell a cool-down from a lost connection.
            if (*answer) (*answer)(std::nullopt);
        });
}

void BackendManager::Coupon(const std::string& code, Reply cb) {
    // Both fields must be present before `cb` sees the reply, but their types are left for it to
    // check.
    send("POST", "/v1/coupons/redeem", {{"code", code}}, "Fail", {"item_code", "item_count"},
         [cb = std::move(cb)](const ApiReply& r) {
             if (cb) cb(r.body);
         });
}

} // namespace pellora
