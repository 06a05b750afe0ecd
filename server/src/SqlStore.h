// SqlStore: the Store written once in the SQL that SQLite and PostgreSQL share.
//
// Every operation borrows a connection from the pool and runs inside one transaction, retried
// as a whole when the database reports a busy lock or a deadlock. Races between requests are
// settled by the database, never by a check in C++ followed by a write: a mailbox entry is used
// by "UPDATE ... WHERE used_at IS NULL", a coupon redemption is an INSERT guarded by the primary
// key (code, uid) plus a conditional use counter, and a score keeps the best one through
// "ON CONFLICT ... DO UPDATE ... WHERE excluded.score > scores.score".
//
// Leaderboard order is (score descending, submission time ascending, uid). The scores table is the
// truth; the lists and ranks are served from a LeaderboardIndex in memory (O(log n) a rank), built
// from the table at start and refreshed from it after each commit that changes a board. Several
// servers on one PostgreSQL see each other's changes through LISTEN/NOTIFY: a score or archive
// transaction sends a notification on the "pellora_scores" channel (delivered only if it commits),
// and every server's change feed thread refreshes the named entry or board from the table. When
// the feed's connection drops, it reconnects and rebuilds the whole index, since notifications
// sent meanwhile are lost. SQLite is one server's file and needs no feed.
#pragma once

#include "ConnectionPool.h"
#include "LeaderboardIndex.h"
#include "Store.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace pellora::server {

class SqlStore : public Store {
public:
    // Opens the pool and runs the schema migrations on its first connection.
    SqlStore(ConnectionPool::Factory factory, std::size_t poolSize);
    ~SqlStore() override;

    std::optional<DeviceAccount> findDevice(const std::string& deviceId) override;
    bool createAccount(const std::string& deviceId, const std::string& uid, const std::string& secretHash,
                       std::int64_t now) override;
    void addToken(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt,
                  std::int64_t now) override;
    TokenLookup findToken(const std::string& tokenHash, std::int64_t now) override;
    bool accountExists(const std::string& uid) override;

    bool readsWithoutWaiting() const override;

    void setIdentity(const std::string& uid, const std::string& nickname,
                     const std::string& language) override;
    Identity identity(const std::string& uid) override;
    std::int64_t recordAccess(const std::string& uid, std::int64_t now) override;

    std::optional<nlohmann::json> readRecord(const RecordPath& path) override;
    bool writeRecord(const RecordPath& path, const nlohmann::json& value) override;

    ScoreOutcome submitScore(const std::string& board, const std::string& uid, std::int64_t score,
                             const std::string& data, std::int64_t nowMicros) override;
    std::vector<ScoreEntry> topScores(const std::string& board, std::int64_t limit) override;
    std::optional<ScoreEntry> ownScore(const std::string& board, const std::string& uid) override;
    std::uint64_t boardVersion(const std::string& board) override;
    ArchiveOutcome archiveBoard(const std::string& board, const std::string& copyTo,
                                std::int64_t now) override;

    std::int64_t sendPost(const std::string& uid, const NewPost& post, std::int64_t now) override;
    std::int64_t sendPostToAll(const NewPost& post, std::int64_t now) override;
    std::vector<Post> listPosts(const std::string& uid, std::int64_t now) override;
    UseOutcome usePosts(const std::string& uid, const std::vector<std::int64_t>& ids, std::int64_t now,
                        const std::string& claimKey) override;

    bool addOrder(const StoreOrder& order) override;
    bool hasOrder(const std::string& uid, const std::string& product) override;
    ClaimOutcome claimOrder(const std::string& orderId, const std::string& uid, const std::string& product,
                            const NewPost& gift, std::int64_t now) override;
    AdRewardOutcome issueAdReward(const std::string& uid, const std::string& id, std::int64_t now,
                                  std::int64_t cooldownSec) override;
    ClaimOutcome claimAdReward(const std::string& id, const std::string& uid, const NewPost& gift,
                               std::int64_t now, std::int64_t ttlSec) override;
    bool createCoupon(const Coupon& coupon, std::int64_t now) override;
    std::vector<Coupon> listCoupons() override;
    RedeemOutcome redeemCoupon(const std::string& uid, const std::string& code, std::int64_t now) override;

    void addEvent(const std::string& uid, const std::string& name, const std::string& params,
                  std::int64_t now) override;
    std::int64_t addNotice(const std::string& title, const std::string& body, std::int64_t now) override;
    std::vector<Notice> notices(std::int64_t afterId, std::int64_t limit) override;

    AccountCounts accountCounts(std::int64_t now) override;
    Page<AccountSummary> findAccounts(const std::string& query, std::int64_t offset,
                                      std::int64_t limit) override;
    std::optional<AccountSummary> account(const std::string& uid) override;
    Page<MailboxEntry> mailboxOf(const std::string& uid, std::int64_t offset, std::int64_t limit) override;
    Page<Redemption> redemptionsOf(const std::string& uid, std::int64_t offset, std::int64_t limit) override;
    Page<BoardSummary> boards(std::int64_t offset, std::int64_t limit) override;
    Page<ScoreEntry> scorePage(const std::string& board, std::int64_t offset, std::int64_t limit) override;
    Page<Coupon> couponPage(std::int64_t offset, std::int64_t limit) override;
    bool endCoupon(const std::string& code, std::int64_t now) override;
    Page<Notice> noticePage(std::int64_t offset, std::int64_t limit) override;
    std::int64_t scheduleNotice(const std::string& title, const std::string& body, std::int64_t publishAt,
                                std::int64_t now) override;
    std::vector<ScheduledNotice> scheduledNotices() override;
    std::int64_t publishDueNotices(std::int64_t now) override;
    bool withdrawNotice(std::int64_t id) override;
    bool withdrawScheduledNotice(std::int64_t id) override;

private:
    // Passed to a transaction body; abort() makes the transaction roll back instead of commit.
    class Tx {
    public:
        explicit Tx(SqlConnection& c) : conn(c) {}
        SqlConnection& conn;
        void abort() { aborted = true; }
        bool aborted = false;
        // " FOR UPDATE" where the dialect has row locks (SQLite's write lock covers the database).
        const char* forUpdate() const { return conn.dialect() == Dialect::Postgres ? " FOR UPDATE" : ""; }
    };

    // A connection for one transaction: from the pool, or under a NoWaitScope from quickReads_
    // for a read, throwing WouldWait where that cannot be had at once.
    ConnectionPool::Lease lease(bool write);
    // Runs `body` in one transaction, retried as a whole on a busy database.
    template <class Body> auto transact(bool write, Body&& body);
    // Runs a `body` of one reading statement without BEGIN and COMMIT around it: one statement
    // reads one snapshot by itself, and on PostgreSQL the two would be two more round trips.
    template <class Body> auto readOne(Body&& body);
    enum class Mode { Read, Write, OneRead };
    template <class Body> auto perform(Mode mode, Body&& body);

    // ---- The leaderboard index and its change feed
    std::optional<IndexedScore> readScore(const std::string& board, const std::string& uid);
    void refreshScore(const std::string& board, const std::string& uid);
    void reloadBoard(const std::string& board);
    void reloadAllBoards();
    void notifyChange(Tx& tx, const std::string& payload);
    void followChanges();

    ConnectionPool::Factory factory_;
    ConnectionPool pool_;
    LeaderboardIndex index_;
    // SQLite only: the reads made under a NoWaitScope have connections of their own, so they never
    // wait for one lent to a slow request. One per I/O thread is enough; opened as they are used.
    static constexpr std::size_t kQuickReadConnections = 16;
    std::unique_ptr<ConnectionPool> quickReads_;
    // True where this process makes every change of the scores (SQLite): its index then holds each
    // best score already committed by the time the submission that raised it is answered, and is
    // never ahead of the table but while an archive runs.
    bool indexSeesEveryChange_ = false;
    // Archives begun and finished: while one runs, the index may be ahead of the table (see
    // submitScore and archiveBoard).
    std::atomic<std::uint64_t> archivesStarted_{0};
    std::atomic<std::uint64_t> archivesEnded_{0};
    std::atomic<bool> stopping_{false};
    std::thread feed_;
    // SQLite has one writer at a time; queueing writers here keeps them out of SQLite's
    // sleeping busy handler, which would add tens of milliseconds to a waiting write.
    std::mutex sqliteWriter_;
};

} // namespace pellora::server
