// LeaderboardIndex: order-statistics trees per board (see LeaderboardIndex.h).
#include "LeaderboardIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <atomic>
#include <tuple>

namespace pellora::server {

namespace {

struct RankKey {
    std::int64_t score;
    std::int64_t submittedMicros;
    std::string uid;
};

// Swapping a and b in the score alone makes the order descending there and ascending in the rest:
// 1000 at time 9 comes first, then 900 at time 3, then 900 at time 5. The uid comes last so that
// two players with equal score and time still have different keys; the tree would drop the second
// of two equal ones.
struct RankOrder {
    bool operator()(const RankKey& a, const RankKey& b) const {
        return std::tie(b.score, a.submittedMicros, a.uid) < std::tie(a.score, b.submittedMicros, b.uid);
    }
};

using RankTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, RankOrder, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

ScoreEntry entryOf(const IndexedScore& s, std::int64_t rank) {
    return ScoreEntry{rank, s.uid, s.nickname, s.score, s.data};
}

} // namespace

struct LeaderboardIndex::Board {
    mutable std::shared_mutex data;
    std::mutex refresh;
    RankTree order;
    std::unordered_map<std::string, IndexedScore> entries;
    std::atomic<std::uint64_t> version{0}; // raised under the unique lock of `data`

    void erase(const std::string& uid) {
        auto it = entries.find(uid);
        if (it == entries.end()) return;
        // The tree finds a key by score and time, so the key is rebuilt from the stored entry,
        // before that entry is deleted.
        order.erase(RankKey{it->second.score, it->second.submittedMicros, uid});
        entries.erase(it);
    }
    void insert(IndexedScore s) {
        order.insert(RankKey{s.score, s.submittedMicros, s.uid});
        // The key is copied out first because `s`, which holds it, is moved from in the same call.
        std::string uid = s.uid;
        entries.insert_or_assign(std::move(uid), std::move(s));
    }
};

LeaderboardIndex::LeaderboardIndex() = default;
LeaderboardIndex::~LeaderboardIndex() = default;

// The pointer outlives the lock: boards are never removed while the index lives, and a rehash of
// the map moves the unique_ptr, not the Board.
LeaderboardIndex::Board* LeaderboardIndex::board(const std::string& name) const {
    std::shared_lock lock(boardsMutex_);
    auto it = boards_.find(name);
    return it == boards_.end() ? nullptr : it->second.get();
}

LeaderboardIndex::Board& LeaderboardIndex::boardFor(const std::string& name) {
    if (Board* b = board(name)) return *b;
    std::unique_lock lock(boardsMutex_);
    // Another thread may have made the board between the two locks, so the slot is looked up again
    // and filled only if empty.
    auto& slot = boards_[name];
    if (!slot) slot = std::make_unique<Board>();
    return *slot;
}

std::mutex& LeaderboardIndex::refreshLock(const std::string& board) {
    return boardFor(board).refresh;
}

void LeaderboardIndex::replaceBoard(const std::string& name, std::vector<IndexedScore> entries) {
    Board& b = boardFor(name);
    // Held from clear to last insert, so a reader sees the old board or the new one, never a part.
    std::unique_lock lock(b.data);
    b.order.clear();
    b.entries.clear();
    for (auto& e : entries)
        b.insert(std::move(e));
    ++b.version;
}

void LeaderboardIndex::setEntry(const std::string& name, const std::string& uid,
                                const std::optional<IndexedScore>& entry) {
    Board& b = boardFor(name);
    std::unique_lock lock(b.data);
    // The old key must go first: with a new score it sorts elsewhere, and the player would be
    // ranked twice.
    b.erase(uid);
    if (entry) b.insert(*entry);
    ++b.version;
}

std::vector<ScoreEntry> LeaderboardIndex::top(const std::string& name, std::int64_t limit) const {
    std::vector<ScoreEntry> out;
    const Board* b = board(name);
    if (!b) return out;
    std::shared_lock lock(b->data);
    std::int64_t rank = 0;
    // A limit of 2 gives ranks 1 and 2; zero or less gives an empty list.
    for (auto it = b->order.begin(); it != b->order.end() && rank < limit; ++it)
        out.push_back(entryOf(b->entries.at(it->uid), ++rank));
    return out;
}

std::optional<ScoreEntry> LeaderboardIndex::find(const std::string& name, const std::string& uid) const {
    const Board* b = board(name);
    if (!b) return std::nullopt;
    std::shared_lock lock(b->data);
    auto it = b->entries.find(uid);
    if (it == b->entries.end()) return std::nullopt;
    const IndexedScore& s = it->second;
    // Counts the keys sorted strictly before this one: with 3 ahead, the rank is 4.
    auto ahead = b->order.order_of_key(RankKey{s.score, s.submittedMicros, uid});
    return entryOf(s, static_cast<std::int64_t>(ahead) + 1);
}

std::size_t LeaderboardIndex::size(const std::string& name) const {
    const Board* b = board(name);
    if (!b) return 0;
    std::shared_lock lock(b->data);
    return b->entries.size();
}

std::uint64_t LeaderboardIndex::version(const std::string& name) const {
    const Board* b = board(name);
    return b ? b->version.load() : 0;
}

} // namespace pellora::server
