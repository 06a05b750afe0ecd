// Limits: the bounds every request is held to. They are generous for the game's real use (a
// profile is a few kilobytes, a nickname at most a dozen characters) and small enough that one
// client cannot make the server hold or store much on its behalf.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellora::server::limits {

inline constexpr std::size_t kBodyBytes = 256 * 1024;   // any request body
inline constexpr std::size_t kJsonDepth = 32;           // nested arrays and objects in a body
inline constexpr std::size_t kHeadBytes = 16 * 1024;    // request line and headers
inline constexpr std::size_t kTargetBytes = 8 * 1024;   // the request URL
inline constexpr std::size_t kRecordBytes = 256 * 1024; // one stored document, serialized
inline constexpr std::size_t kPathDepth = 16;           // segments of a record path
inline constexpr std::size_t kPathSegmentBytes = 128;   // one segment, decoded
inline constexpr std::size_t kNicknameMax = 24;         // code points
inline constexpr std::size_t kLanguageBytes = 16;
inline constexpr std::size_t kMessageMax = 256;      // mailbox message, code points
inline constexpr std::size_t kScoreDataBytes = 1024; // leaderboard data, serialized
inline constexpr std::size_t kBoardCodeBytes = 64;
inline constexpr std::size_t kCouponCodeBytes = 32;
inline constexpr std::size_t kEventNameBytes = 64;
inline constexpr std::size_t kEventParamsBytes = 4096;
inline constexpr std::size_t kNoticeTitleMax = 100; // code points
inline constexpr std::size_t kNoticeBodyMax = 1000; // code points
inline constexpr std::size_t kUseManyIds = 100;     // entries per "use many"
inline constexpr std::size_t kClaimKeyMin = 16;     // a mailbox claim key, bytes
inline constexpr std::size_t kClaimKeyMax = 64;
inline constexpr std::int64_t kTopMax = 100; // leaderboard list size
inline constexpr std::int64_t kItemCountMax = 1'000'000'000;
inline constexpr std::int64_t kExpireSecMax = 90LL * 24 * 3600;
inline constexpr std::int64_t kScoreMax = 1'000'000'000'000'000'000LL;
inline constexpr std::size_t kDeviceIdMin = 8;
inline constexpr std::size_t kDeviceIdMax = 128;
inline constexpr std::size_t kDeviceSecretMin = 16;
inline constexpr std::size_t kDeviceSecretMax = 256;

} // namespace pellora::server::limits
