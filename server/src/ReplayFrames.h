// ReplayFrames: what the server and its replay checkers (ReplayCheckers.h) say to each other over
// their pipes. Every message is one frame: its length in four bytes, little-endian, then that many
// bytes. A job is the claimed score (eight bytes, little-endian, two's complement) followed by the
// replay file; a verdict is a small JSON object holding the fields of ReplayVerdict; a checker's
// first frame, written once it has started, is its build id.
//
// The server reads a checker's frames as untrusted input: the checker has just played a stranger's
// file, and a fault that file found may have left it writing anything. A frame over its bound, a
// verdict of an unknown form, a pipe that closes or a deadline that passes all make a failed check,
// never a fault of the server. Both sides use the same calls: the server's ends of the pipes are
// non-blocking and every wait has a deadline; the checker's are blocking and wait without one.
#pragma once

#include "ReplayVerifier.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellora::server::frames {

using Deadline = std::chrono::steady_clock::time_point;
// A wait with no end, for the checker's side.
inline constexpr Deadline kNoDeadline = Deadline::max();

// A job holds at most a request body's worth of replay; a verdict is a few dozen bytes.
inline constexpr std::size_t kJobBytesMax = 8 + 256 * 1024;
inline constexpr std::size_t kVerdictBytesMax = 4096;

enum class IoResult {
    ok,
    closed,   // the other end closed its side (or went away)
    timedOut, // the deadline passed first
    tooLong,  // the frame announced more bytes than its bound
    failed,   // any other error of the descriptor
};

IoResult writeFrame(int fd, std::string_view payload, Deadline deadline);
IoResult readFrame(int fd, std::string& payload, std::size_t maxBytes, Deadline deadline);

std::string encodeJob(std::int64_t claimedScore, std::string_view replay);
// False when the frame is too short to hold a score.
bool decodeJob(std::string_view frame, std::int64_t& claimedScore, std::string_view& replay);

std::string encodeVerdict(const ReplayVerdict& v);
// The verdict a frame holds, or nothing when it is not one a check can give (an unknown code, a
// status that does not go with it, a missing field).
std::optional<ReplayVerdict> decodeVerdict(std::string_view frame);

} // namespace pellora::server::frames
