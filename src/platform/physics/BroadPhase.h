// BroadPhase: a uniform grid that finds the pairs of boxes that may touch.
//
// The grid is rebuilt every step from scratch: each box is entered into every cell it covers,
// the entries are bucketed by a hash of the cell with a counting sort (two linear passes, no
// per-cell containers), and the pairs inside each bucket are compared. A pair that shares
// several cells is reported only from the lowest cell of the overlap of their cell ranges, so no
// set of seen pairs is needed. Boxes that cover many cells (a boss zone, a long wall) are kept
// out of the grid and tested against every box instead, which keeps the grid cost bounded by the
// number of small boxes. All buffers are reused: after the first steps nothing is allocated.
//
// Cost: O(n + k) for n boxes and k entries in shared buckets, plus O(n) per large box. The cell
// size should be about the diameter of the common bodies (monsters, shots).
//
// An optional filter per box drops pairs before their boxes are compared: two boxes of one owner
// never pair, nor two whose groups are each outside the other's mask (layers that never meet), so
// a crowd of monsters over a crowd of their own shots yields only the pairs that can matter. The
// pairs kept come out in the same order as without the filter.
#pragma once

#include "Shapes.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pellora {

class BroadPhase {
public:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    // Which boxes may pair: different owners, and either one's group in the other's mask.
    struct Filter {
        const void* owner;
        std::uint32_t group, mask;
        bool meets(const Filter& other) const {
            return owner != other.owner && ((mask & other.group) | (other.mask & group)) != 0;
        }
    };

    void setCellSize(float size) { cellSize_ = size > 0.01f ? size : 0.01f; }
    float cellSize() const { return cellSize_; }

    // Replaces `pairs` with every pair (lower index, higher index) of overlapping boxes.
    void findPairs(const std::vector<Aabb>& boxes, std::vector<Pair>& pairs);
    // The same, keeping only pairs whose filters meet (`filters` is indexed like `boxes`).
    void findPairs(const std::vector<Aabb>& boxes, const std::vector<Filter>& filters,
                   std::vector<Pair>& pairs);

private:
    struct CellRange {
        std::int32_t x0, y0, x1, y1;
    };
    struct Entry {
        std::int32_t cx, cy;
        std::uint32_t box;
        std::uint32_t bucket;
    };
    static constexpr std::int64_t kMaxCellsPerBox = 32;
    static bool coversManyCells(const CellRange& r);

    float cellSize_ = 1.5f;
    std::vector<CellRange> ranges_;
    std::vector<Entry> entries_;
    // The entries sorted by bucket, one column per field the pair tests read.
    static constexpr std::uint32_t kBlock = 4;
    std::vector<std::int32_t> cellX_, cellY_, firstX_, firstY_; // the entry's cell, its box's first
    std::vector<float> minX_, minY_, maxX_, maxY_;              // the entry's box
    std::vector<std::uint32_t> sortedBox_;
    std::vector<std::uint32_t> groups_, masks_; // the entry's box's filter
    std::vector<Filter> unfiltered_;
    std::vector<std::uint32_t> bucketStart_;
    std::vector<std::uint32_t> large_;
};

} // namespace pellora
