// BroadPhase: hashed uniform grid with a counting sort (see BroadPhase.h).
#include "BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace pellora {

namespace {
// Fibonacci hashing of the packed cell: the high bits of the product are well mixed, unlike a
// xor of two products, which sends mirrored cells such as (1, -3) and (-1, 3) to one bucket.
std::uint32_t cellHash(std::int32_t x, std::int32_t y, int bits) {
    const std::uint64_t key =
        (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}
} // namespace

bool BroadPhase::coversManyCells(const CellRange& r) {
    return (std::int64_t{r.x1} - r.x0 + 1) * (std::int64_t{r.y1} - r.y0 + 1) > kMaxCellsPerBox;
}

void BroadPhase::findPairs(const std::vector<Aabb>& boxes, std::vector<Pair>& pairs) {
    // Every box its own owner, in every group: all pairs meet.
    unfiltered_.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        unfiltered_[i] = {&boxes[i], ~0u, ~0u};
    findPairs(boxes, unfiltered_, pairs);
}

void BroadPhase::findPairs(const std::vector<Aabb>& boxes, const std::vector<Filter>& filters,
                           std::vector<Pair>& pairs) {
    pairs.clear();
    ranges_.resize(boxes.size());
    entries_.clear();
    large_.clear();
    const float inv = 1.f / cellSize_;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const Aabb& b = boxes[i];
        CellRange r{static_cast<std::int32_t>(std::floor(b.min.x * inv)),
                    static_cast<std::int32_t>(std::floor(b.min.y * inv)),
                    static_cast<std::int32_t>(std::floor(b.max.x * inv)),
                    static_cast<std::int32_t>(std::floor(b.max.y * inv))};
        ranges_[i] = r;
        if (coversManyCells(r)) {
            large_.push_back(i);
            continue;
        }
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
            for (std::int32_t x = r.x0; x <= r.x1; ++x)
                entries_.push_back({x, y, i, 0});
    }

    // Bucket the entries by cell hash: count, prefix sums, scatter.
    int bits = 6;
    while ((std::size_t{1} << bits) < entries_.size() * 2)
        ++bits;
    const std::size_t bucketCount = std::size_t{1} << bits;
    bucketStart_.assign(bucketCount + 1, 0);
    for (Entry& e : entries_) {
        e.bucket = cellHash(e.cx, e.cy, bits);
        ++bucketStart_[e.bucket + 1];
    }
    for (std::size_t b = 0; b < bucketCount; ++b)
        bucketStart_[b + 1] += bucketStart_[b];
    sorted_.resize(entries_.size());
    {
        // bucketStart_[b] is advanced while scattering, then restored from its neighbour. Each
        // sorted entry carries what the pair tests read, so a crowded cell is walked in one run
        // of memory.
        for (const Entry& e : entries_)
            sorted_[bucketStart_[e.bucket]++] = {
                e.cx, e.cy, e.box, ranges_[e.box].x0, ranges_[e.box].y0, filters[e.box], boxes[e.box]};
        for (std::size_t b = bucketCount; b > 0; --b)
            bucketStart_[b] = bucketStart_[b - 1];
        bucketStart_[0] = 0;
    }

    for (std::size_t b = 0; b < bucketCount; ++b) {
        const std::uint32_t begin = bucketStart_[b], end = bucketStart_[b + 1];
        for (std::uint32_t p = begin; p + 1 < end; ++p) {
            const Sorted& e1 = sorted_[p];
            for (std::uint32_t q = p + 1; q < end; ++q) {
                const Sorted& e2 = sorted_[q];
                // Every test at once, joined without branches: in a crowded cell most pairs fail
                // one of them, and which one is hard to predict. Reported from the first shared
                // cell only, so a pair spanning several cells comes once.
                const Aabb& b1 = e1.bounds;
                const Aabb& b2 = e2.bounds;
                const bool keep = (e1.cx == e2.cx) & (e1.cy == e2.cy) & (e1.box != e2.box) &
                                  (e1.cx == std::max(e1.x0, e2.x0)) & (e1.cy == std::max(e1.y0, e2.y0)) &
                                  (b1.min.x <= b2.max.x) & (b2.min.x <= b1.max.x) & (b1.min.y <= b2.max.y) &
                                  (b2.min.y <= b1.max.y) & e1.filter.meets(e2.filter);
                if (!keep) continue;
                pairs.emplace_back(std::min(e1.box, e2.box), std::max(e1.box, e2.box));
            }
        }
    }

    // Large boxes against everything; two large boxes meet once, from the lower index.
    for (const std::uint32_t big : large_) {
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            if (i == big || (i < big && coversManyCells(ranges_[i]))) continue;
            if (!filters[big].meets(filters[i])) continue;
            if (boxes[big].overlaps(boxes[i])) pairs.emplace_back(std::min(big, i), std::max(big, i));
        }
    }
}

} // namespace pellora
