// BroadPhase: hashed uniform grid with a counting sort (see BroadPhase.h).
#include "BroadPhase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace pellora {

namespace {
// Fibonacci hashing of the packed cell: the high bits of the product are well mixed, unlike a
// xor of two products, which sends mirrored cells such as (1, -3) and (-1, 3) to one bucket.
std::uint32_t cellHash(std::int32_t x, std::int32_t y, int bits) {
    const std::uint64_t key =
        (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}
// Four entries' fields side by side: the compiler's vector types (SSE on x86, NEON on ARM), whose
// comparisons answer a mask of all ones or zeros per lane.
using Lanes = std::int32_t __attribute__((vector_size(16)));
using FloatLanes = float __attribute__((vector_size(16)));

template <typename V, typename T> V load(const std::vector<T>& column, std::uint32_t at) {
    V v;
    std::memcpy(&v, column.data() + at, sizeof v);
    return v;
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
    // The sorted entries in columns, padded by one block so the pair tests below always read
    // whole blocks; the padding is never reported (the lanes past a bucket's end are skipped).
    const std::size_t padded = entries_.size() + kBlock;
    for (auto* column : {&cellX_, &cellY_, &firstX_, &firstY_})
        column->resize(padded);
    for (auto* column : {&minX_, &minY_, &maxX_, &maxY_})
        column->resize(padded);
    sortedBox_.resize(entries_.size());
    groups_.resize(entries_.size());
    masks_.resize(entries_.size());
    {
        // bucketStart_[b] is advanced while scattering, then restored from its neighbour.
        for (const Entry& e : entries_) {
            const std::uint32_t k = bucketStart_[e.bucket]++;
            const CellRange& r = ranges_[e.box];
            const Aabb& b = boxes[e.box];
            cellX_[k] = e.cx;
            cellY_[k] = e.cy;
            firstX_[k] = r.x0;
            firstY_[k] = r.y0;
            minX_[k] = b.min.x;
            minY_[k] = b.min.y;
            maxX_[k] = b.max.x;
            maxY_[k] = b.max.y;
            sortedBox_[k] = e.box;
            groups_[k] = filters[e.box].group;
            masks_[k] = filters[e.box].mask;
        }
        for (std::size_t b = bucketCount; b > 0; --b)
            bucketStart_[b] = bucketStart_[b - 1];
        bucketStart_[0] = 0;
    }

    for (std::size_t b = 0; b < bucketCount; ++b) {
        const std::uint32_t begin = bucketStart_[b], end = bucketStart_[b + 1];
        if (end - begin < 2) continue;
        // A bucket where no group is in any mask holds no pair that can meet (a cell of shots
        // and areas, none of which meets its own kind): none of its pairs is tested.
        std::uint32_t groups = 0, masks = 0;
        for (std::uint32_t k = begin; k < end; ++k) {
            groups |= groups_[k];
            masks |= masks_[k];
        }
        if ((groups & masks) == 0) continue;
        for (std::uint32_t p = begin; p + 1 < end; ++p) {
            const std::int32_t cx = cellX_[p], cy = cellY_[p], x0 = firstX_[p], y0 = firstY_[p];
            const float x1 = minX_[p], y1 = minY_[p], x2 = maxX_[p], y2 = maxY_[p];
            const std::uint32_t box = sortedBox_[p];
            // The geometric tests a block of entries at a time, joined without branches (the
            // compiler keeps them in vector registers): in a crowded cell most pairs fail one of
            // them, and which one is hard to predict. Reported from the first shared cell only, so
            // a pair spanning several cells comes once; a box has one entry per cell, so entries
            // of one cell are of different boxes. Then the filter, for the few that pass, in
            // order.
            const Lanes cellX = cx - Lanes{}, cellY = cy - Lanes{};
            const Lanes firstX = x0 - Lanes{}, firstY = y0 - Lanes{};
            for (std::uint32_t q0 = p + 1; q0 < end; q0 += kBlock) {
                // Both in one cell, so the cell is inside both ranges: it is the first shared one
                // when it is either box's first.
                const Lanes keep = (load<Lanes>(cellX_, q0) == cellX) & (load<Lanes>(cellY_, q0) == cellY) &
                                   ((load<Lanes>(firstX_, q0) == cellX) | (firstX == cellX)) &
                                   ((load<Lanes>(firstY_, q0) == cellY) | (firstY == cellY)) &
                                   (x1 <= load<FloatLanes>(maxX_, q0)) & (load<FloatLanes>(minX_, q0) <= x2) &
                                   (y1 <= load<FloatLanes>(maxY_, q0)) & (load<FloatLanes>(minY_, q0) <= y2);
                // One bit per lane that passed, lanes past the bucket's end cleared, walked in
                // order: a branch per pair found instead of one per lane.
                unsigned found =
                    static_cast<unsigned>((keep[0] & 1) | (keep[1] & 2) | (keep[2] & 4) | (keep[3] & 8));
                if (end - q0 < kBlock) found &= (1u << (end - q0)) - 1;
                for (; found != 0; found &= found - 1) {
                    const std::uint32_t other =
                        sortedBox_[q0 + static_cast<std::uint32_t>(std::countr_zero(found))];
                    if (filters[box].meets(filters[other]))
                        pairs.emplace_back(std::min(box, other), std::max(box, other));
                }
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
