// LeaderboardIndex: every board's entries in memory, ordered as the leaderboard ranks them (score
// descending, then earlier submission, then uid), so the top-N list and one player's rank are
// answered without the database.
//
// Each board is an order-statistics tree (libstdc++'s policy-based red-black tree, whose nodes
// count their subtrees): a rank is the number of keys before an entry's key and the i-th entry is
// found from the root, both in O(log n); the top-N list walks N nodes. A map from uid to the entry
// gives the key to look up. Readers of one board share its lock; a change takes it briefly.
//
// The store stays the truth. The index is built from it at start and changed only by copying what
// the store holds after a commit (SqlStore refreshes the entry a submission wrote, or the whole
// board after an archive, and does so for the other instances' commits it is notified of). So a
// lost or reordered refresh can leave the index behind for a moment but never ahead of the store,
// and the next refresh of that entry repairs it. Refreshes of one board are serialised by its
// refresh lock, held while the store is read, so the last one to run copies the latest commit.
#pragma once

#include "Store.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pellora::server {

struct IndexedScore {
    std::string uid;
    std::string nickname;
    std::int64_t score = 0;
    std::string data;
    std::int64_t submittedMicros = 0;
};

class LeaderboardIndex {
public:
    LeaderboardIndex();
    ~LeaderboardIndex();

    // Replaces all of a board's entries.
    void replaceBoard(const std::string& board, std::vector<IndexedScore> entries);
    // Sets one entry as the store holds it, or removes it (nothing stored).
    void setEntry(const std::string& board, const std::string& uid, const std::optional<IndexedScore>& entry);

    std::vector<ScoreEntry> top(const std::string& board, std::int64_t limit) const;
    std::optional<ScoreEntry> find(const std::string& board, const std::string& uid) const;
    std::size_t size(const std::string& board) const;
    // Changes with every change of the board's entries (0 for a board never filled), so a list
    // formed at one version stays exact while the version is the same.
    std::uint64_t version(const std::string& board) const;

    // Held while a board's entries are read from the store and copied in.
    std::mutex& refreshLock(const std::string& board);

private:
    struct Board;
    Board* board(const std::string& name) const; // null when the board has no entries yet
    Board& boardFor(const std::string& name);

    mutable std::shared_mutex boardsMutex_;
    std::unordered_map<std::string, std::unique_ptr<Board>> boards_;
};

} // namespace pellora::server
