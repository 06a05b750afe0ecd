// GuardedValue: values survive writes and copies, never sit in memory as themselves, and tampering is seen.
#include "platform/GuardedValue.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace pellora {
namespace {

// True when the bytes of `needle` appear anywhere in the object's memory.
template <typename Object, typename T> bool holdsPlain(const Object& o, const T& needle) {
    // Any object may be inspected byte by byte through unsigned char.
    const auto* hay = reinterpret_cast<const unsigned char*>(&o);
    // Written as a sum because sizeof(Object) - sizeof(T) would wrap around for a needle larger
    // than the object; this way the loop just does not run.
    for (std::size_t i = 0; i + sizeof(T) <= sizeof(Object); ++i)
        if (std::memcmp(hay + i, &needle, sizeof(T)) == 0) return true;
    return false;
}

TEST(GuardedValue, KeepsEveryValueOfItsType) {
    for (std::int32_t v : {0, 1, -1, 1000, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max()}) {
        GuardedInt g = v;
        EXPECT_EQ(g.get(), v);
    }
    for (std::int64_t v :
         {std::int64_t{0}, std::int64_t{1734950000123}, std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::int64_t>::max()}) {
        GuardedLong g = v;
        EXPECT_EQ(g.get(), v);
    }
    for (float v : {0.0f, -0.0f, 1.05f, -3.5e10f, std::numeric_limits<float>::denorm_min()}) {
        GuardedFloat g = v;
        EXPECT_EQ(g.get(), v);
        // -0.0f equals 0.0f in the comparison above, so the sign needs its own check.
        EXPECT_EQ(std::signbit(g.get()), std::signbit(v));
    }
    GuardedBool b = true;
    EXPECT_TRUE(b);
    b = false;
    EXPECT_FALSE(b);
    GuardedInt c = 5;
    c += 7;
    c -= 2;
    // 5 + 7 - 2, each step reading the guarded value and storing it again.
    EXPECT_EQ(c, 10);
    GuardedInt copy = c;
    EXPECT_EQ(copy, 10);
}

TEST(GuardedValue, ThePlainValueIsNotInMemory) {
    // Large, unusual values: the bytes of a small number such as 0 or 1 could turn up by chance.
    const std::int32_t coins = 987654321;
    const std::int64_t stamp = 1734950000123;
    const float share = 1.375f;
    // The stored bytes differ from one write to the next, so a single pass would prove little.
    for (int i = 0; i < 200; ++i) {
        GuardedInt a = coins;
        GuardedLong b = stamp;
        GuardedFloat c = share;
        ASSERT_FALSE(holdsPlain(a, coins));
        ASSERT_FALSE(holdsPlain(b, stamp));
        ASSERT_FALSE(holdsPlain(c, share));
    }
    GuardedString name = "ready_Player_1";
    EXPECT_EQ(name.get(), "ready_Player_1");
    // A short text sits inside the holder itself (small-string storage): none of it may read plain.
    std::string enc(reinterpret_cast<const char*>(&name), sizeof(name));
    // Four letters are enough to show a readable piece. Only the holder's own bytes are searched,
    // not memory it may point to.
    EXPECT_EQ(enc.find("read"), std::string::npos);
}

TEST(GuardedValue, RewritingTheSameValueChangesItsMemory) {
    GuardedInt a = 42;
    unsigned char before[sizeof(a)];
    std::memcpy(before, &a, sizeof(a));
    a = 42;
    // Equal bytes after both writes would let a value be recognised by its pattern.
    EXPECT_NE(std::memcmp(before, &a, sizeof(a)), 0);
    EXPECT_EQ(a, 42);
}

TEST(GuardedValue, ChangedMemoryIsReportedNotThrown) {
    LogCapture log;
    // The count is shared by all guarded values, so the test compares it with an earlier reading,
    // not with zero.
    const auto before = GuardedValues::tamperCount();
    GuardedInt g = 1000;
    auto* bytes = reinterpret_cast<unsigned char*>(&g);
    bytes[0] ^= 0x01; // what a memory editor does
    EXPECT_NO_THROW((void)g.get());
    // At least one more; how often a single change is counted is left open.
    EXPECT_GT(GuardedValues::tamperCount(), before);

    GuardedString s = "non";
    // Taken anew, because the changed integer above has already raised the count.
    const auto mid = GuardedValues::tamperCount();
    std::string copy = s.get();
    EXPECT_EQ(GuardedValues::tamperCount(), mid) << "an untouched text reads clean";
    EXPECT_EQ(copy, "non");
}

} // namespace
} // namespace pellora
