// Store: everything the server keeps, behind one interface with a SQLite and a PostgreSQL
// implementation (both are SqlStore over a different SqlConnection).
//
// Each operation is one transaction: either all of it is written or none of it is, so a failed
// request never leaves half a change behind. Operations whose outcome the caller must act on
// (an entry already used, a spent coupon) return it as a value; only database failures throw.
// Times are Unix seconds; score submissions carry microseconds so ties order by arrival.
#pragma once

#include "RecordPath.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellora::server {

// ---- Calls that must not wait
// The I/O threads answer a few frequent requests themselves when the store can do that without
// waiting: from memory, or by reading a local database file (SQLite in WAL mode, whose readers
// never wait for its writer) on connections kept for such reads. While a NoWaitScope lives on a
// thread, a store call there that would have to wait (a write, a database over the network, no
// free reading connection, a busy retry) throws WouldWait before it has changed anything, and the
// caller runs the request again where waiting is allowed. WouldWait is not a std::exception, so
// the handlers' and the request wrapper's catch clauses let it pass.
struct WouldWait {};

class NoWaitScope {
public:
    NoWaitScope() : outer_(active_) { active_ = true; }
    ~NoWaitScope() { active_ = outer_; }
    NoWaitScope(const NoWaitScope&) = delete;
    NoWaitScope& operator=(const NoWaitScope&) = delete;

    static bool active() { return active_; }

private:
    bool outer_;
    static inline thread_local bool active_ = false;
};

struct DeviceAccount {
    std::string uid;
    std::string secretHash;
};

struct Identity {
    std::string uid;
    std::string nickname;
    std::string language;
};

enum class TokenState { Valid, Expired, Unknown };
struct TokenLookup {
    TokenState state = TokenState::Unknown;
    std::string uid;
    std::int64_t expiresAt = 0;
};

struct ScoreEntry {
    std::int64_t rank = 0;
    std::string uid;
    std::string nickname;
    std::int64_t score = 0;
    std::string data; // JSON text as submitted
};

struct ScoreOutcome {
    bool improved = false;
    std::int64_t best = 0;
};

struct ArchiveOutcome {
    std::int64_t archiveId = 0;
    std::int64_t entries = 0;
};

struct NewPost {
    std::string itemCode;
    std::int64_t itemCount = 0;
    std::string message;
    std::int64_t expiresAt = 0;
};

struct Post {
    std::int64_t id = 0;
    std::string itemCode;
    std::int64_t itemCount = 0;
    std::string message;
    std::int64_t expiresAt = 0;
};

// KeyReused: the claim key already claimed other entries than the ones asked for.
enum class UseStatus { Ok, NotFound, Used, Expired, KeyReused };
struct UseOutcome {
    UseStatus status = UseStatus::Ok;
    std::int64_t failedId = 0; // the first entry that could not be used
    std::vector<Post> granted; // empty unless status is Ok
};

struct Coupon {
    std::string code;
    std::string itemCode;
    std::int64_t itemCount = 0;
    std::int64_t useLimit = 0; // 0: no limit
    std::int64_t used = 0;
    std::int64_t startsAt = 0;
    std::int64_t endsAt = 0; // 0: no end
};

enum class RedeemStatus { Ok, NotFound, NotActive, AlreadyRedeemed, Spent };
struct RedeemOutcome {
    RedeemStatus status = RedeemStatus::Ok;
    std::string itemCode;
    std::int64_t itemCount = 0;
};

// A completed purchase of the store (see StoreCatalog.h).
struct StoreOrder {
    std::string orderId;
    std::string uid;
    std::string product;
    bool oneTime = false;
    std::int64_t createdAt = 0;
};

// How claiming an order's or an ad reward's gift went.
enum class ClaimStatus { Ok, NotFound, Used, Expired };
struct ClaimOutcome {
    ClaimStatus status = ClaimStatus::Ok;
    std::int64_t postId = 0; // the gift's mailbox entry when Ok
};

struct AdRewardOutcome {
    bool issued = false;
    std::int64_t waitSec = 0; // when not issued: seconds until the cool-down is over
};

struct Notice {
    std::int64_t id = 0;
    std::string title;
    std::string body;
    std::int64_t createdAt = 0;
};

// ---- What the operator console reads (see ConsoleRoutes.cpp)

template <class T> struct Page {
    std::vector<T> items;
    std::int64_t total = 0; // items matching, over all pages
};

struct AccountCounts {
    std::int64_t accounts = 0;
    std::int64_t createdHour = 0, createdDay = 0; // accounts made in the last hour / day
    std::int64_t activeHour = 0, activeDay = 0;   // accounts whose access event fell in it
};

struct AccountSummary {
    std::string uid;
    std::string nickname;
    std::string language;
    std::int64_t createdAt = 0;
    std::int64_t lastAccess = 0;
};

struct MailboxEntry {
    Post post;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> usedAt;
};

struct Redemption {
    std::string code;
    std::string itemCode;
    std::int64_t itemCount = 0;
    std::int64_t redeemedAt = 0;
};

struct BoardSummary {
    std::string board;
    std::int64_t entries = 0;
    std::int64_t topScore = 0;
};

struct ScheduledNotice {
    std::int64_t id = 0;
    std::string title;
    std::string body;
    std::int64_t publishAt = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Accounts and tokens.
    virtual std::optional<DeviceAccount> findDevice(const std::string& deviceId) = 0;
    // False when the device id was taken meanwhile (the caller then verifies against it).
    virtual bool createAccount(const std::string& deviceId, const std::string& uid,
                               const std::string& secretHash, std::int64_t now) = 0;
    virtual void addToken(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt,
                          std::int64_t now) = 0;
    virtual TokenLookup findToken(const std::string& tokenHash, std::int64_t now) = 0;
    virtual bool accountExists(const std::string& uid) = 0;

    // True where reads may be made under a NoWaitScope (a local database file).
    virtual bool readsWithoutWaiting() const = 0;

    // Identity and the access event (returns the number of usable mailbox entries).
    virtual void setIdentity(const std::string& uid, const std::string& nickname,
                             const std::string& language) = 0;
    virtual Identity identity(const std::string& uid) = 0;
    virtual std::int64_t recordAccess(const std::string& uid, std::int64_t now) = 0;

    // The JSON record store: one document per first two path segments.
    virtual std::optional<nlohmann::json> readRecord(const RecordPath& path) = 0;
    // Writes `value` at `path` (null removes it), creating the objects above it. False (and nothing
    // written) when the document would grow past limits::kRecordBytes.
    virtual bool writeRecord(const RecordPath& path, const nlohmann::json& value) = 0;

    // Leaderboards.
    virtual ScoreOutcome submitScore(const std::string& board, const std::string& uid, std::int64_t score,
                                     const std::string& data, std::int64_t nowMicros) = 0;
    virtual std::vector<ScoreEntry> topScores(const std::string& board, std::int64_t limit) = 0;
    virtual std::optional<ScoreEntry> ownScore(const std::string& board, const std::string& uid) = 0;
    // Changes whenever the board's list changes, so a reply formed from topScores at one version
    // can be sent again while the version stays (0: a board with no entries yet).
    virtual std::uint64_t boardVersion(const std::string& board) = 0;
    virtual ArchiveOutcome archiveBoard(const std::string& board, const std::string& copyTo,
                                        std::int64_t now) = 0;

    // Mailbox.
    virtual std::int64_t sendPost(const std::string& uid, const NewPost& post, std::int64_t now) = 0;
    virtual std::int64_t sendPostToAll(const NewPost& post, std::int64_t now) = 0;
    virtual std::vector<Post> listPosts(const std::string& uid, std::int64_t now) = 0;
    // All or nothing: when one entry cannot be used, none is. A non-empty `claimKey` is written on
    // the entries used; a later call with the same key and the same entries answers what the first
    // one granted, whether or not they have expired since, and changes nothing.
    virtual UseOutcome usePosts(const std::string& uid, const std::vector<std::int64_t>& ids,
                                std::int64_t now, const std::string& claimKey) = 0;

    // Verified grants. addOrder is false (and nothing written) when the order id exists or the
    // order is of a one-time product the account already bought.
    virtual bool addOrder(const StoreOrder& order) = 0;
    virtual bool hasOrder(const std::string& uid, const std::string& product) = 0;
    // Marks the account's order claimed and sends its gift in one transaction, once per order.
    virtual ClaimOutcome claimOrder(const std::string& orderId, const std::string& uid,
                                    const std::string& product, const NewPost& gift, std::int64_t now) = 0;
    // Issues reward `id` unless the account's last reward was issued under `cooldownSec` ago.
    virtual AdRewardOutcome issueAdReward(const std::string& uid, const std::string& id, std::int64_t now,
                                          std::int64_t cooldownSec) = 0;
    // Claims a reward issued to the account at most `ttlSec` ago and sends its gift, once per reward.
    virtual ClaimOutcome claimAdReward(const std::string& id, const std::string& uid, const NewPost& gift,
                                       std::int64_t now, std::int64_t ttlSec) = 0;

    // Coupons.
    virtual bool createCoupon(const Coupon& coupon, std::int64_t now) = 0;
    virtual std::vector<Coupon> listCoupons() = 0;
    virtual RedeemOutcome redeemCoupon(const std::string& uid, const std::string& code, std::int64_t now) = 0;

    // Analytics intake and the notice feed.
    virtual void addEvent(const std::string& uid, const std::string& name, const std::string& params,
                          std::int64_t now) = 0;
    virtual std::int64_t addNotice(const std::string& title, const std::string& body, std::int64_t now) = 0;
    virtual std::vector<Notice> notices(std::int64_t afterId, std::int64_t limit) = 0;

    // Operator console. `query` finds an account by its exact uid or by a part of its nickname.
    virtual AccountCounts accountCounts(std::int64_t now) = 0;
    virtual Page<AccountSummary> findAccounts(const std::string& query, std::int64_t offset,
                                              std::int64_t limit) = 0;
    virtual std::optional<AccountSummary> account(const std::string& uid) = 0;
    // Every entry, used and expired ones included, newest first.
    virtual Page<MailboxEntry> mailboxOf(const std::string& uid, std::int64_t offset, std::int64_t limit) = 0;
    virtual Page<Redemption> redemptionsOf(const std::string& uid, std::int64_t offset,
                                           std::int64_t limit) = 0;
    virtual Page<BoardSummary> boards(std::int64_t offset, std::int64_t limit) = 0;
    // Ranks offset+1 .. offset+limit of a board.
    virtual Page<ScoreEntry> scorePage(const std::string& board, std::int64_t offset, std::int64_t limit) = 0;
    virtual Page<Coupon> couponPage(std::int64_t offset, std::int64_t limit) = 0;
    // Moves the end of an active or future coupon to `now`; false when there is no such coupon.
    virtual bool endCoupon(const std::string& code, std::int64_t now) = 0;
    // Published notices, newest first.
    virtual Page<Notice> noticePage(std::int64_t offset, std::int64_t limit) = 0;
    virtual std::int64_t scheduleNotice(const std::string& title, const std::string& body,
                                        std::int64_t publishAt, std::int64_t now) = 0;
    virtual std::vector<ScheduledNotice> scheduledNotices() = 0;
    // Scheduled notices whose time has come join the feed with new ids, so a listener that polls
    // with the last id it saw never misses one. Returns how many went out.
    virtual std::int64_t publishDueNotices(std::int64_t now) = 0;
    // Takes a published notice out of the feed, or a scheduled one out of the schedule.
    virtual bool withdrawNotice(std::int64_t id) = 0;
    virtual bool withdrawScheduledNotice(std::int64_t id) = 0;
};

} // namespace pellora::server
