// ReplayFrames: framed reads and writes with deadlines, and the job and verdict forms (see
// ReplayFrames.h).
#include "ReplayFrames.h"

#include <nlohmann/json.hpp>

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace pellora::server::frames {

namespace {

// Waits until `fd` is ready for `events` or the deadline passes. The time left is rounded up to
// whole milliseconds, so a wait never ends just before its deadline.
IoResult waitFor(int fd, short events, Deadline deadline) {
    for (;;) {
        int timeoutMs = -1;
        // The time left is worked out anew on each round, so signals that interrupt poll() can't
        // stretch the deadline. Without a deadline the timeout stays -1 and poll() waits
        // indefinitely.
        if (deadline != kNoDeadline) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) return IoResult::timedOut;
            timeoutMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return IoResult::failed;
        if (n == 0) continue; // the deadline check above ends the wait
        // A closed pipe still lets its last bytes be read, so only a writer stops at a hang-up.
        if ((p.revents & (POLLERR | POLLNVAL)) != 0) return IoResult::closed;
        // A reader that sees only a hang-up goes on to read(), which returns 0 once the pipe is
        // drained; readAll reports that as closed.
        if ((p.revents & POLLHUP) != 0 && events == POLLOUT) return IoResult::closed;
        return IoResult::ok;
    }
}

// The deadline holds only on a non-blocking descriptor: poll() promises room for some bytes, and a
// blocking write of a larger rest could wait past it. ReplayCheckers::start sets O_NONBLOCK on its
// pipe ends for this.
IoResult writeAll(int fd, const char* data, std::size_t size, Deadline deadline) {
    while (size > 0) {
        if (IoResult r = waitFor(fd, POLLOUT, deadline); r != IoResult::ok) return r;
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // EPIPE is seen here only if the caller blocks or ignores SIGPIPE; otherwise the signal's
        // default action ends the process first.
        if (n < 0) return errno == EPIPE ? IoResult::closed : IoResult::failed;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return IoResult::ok;
}

// A size of 0 returns ok without touching the descriptor, which is how an empty payload is read.
IoResult readAll(int fd, char* data, std::size_t size, Deadline deadline) {
    while (size > 0) {
        if (IoResult r = waitFor(fd, POLLIN, deadline); r != IoResult::ok) return r;
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return IoResult::failed;
        // The writer closed its end before `size` bytes came, so a frame cut off halfway is
        // reported as closed too.
        if (n == 0) return IoResult::closed;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return IoResult::ok;
}

// Lowest byte first: 300 in 4 bytes becomes 2C 01 00 00. Bits above `bytes` * 8 are dropped.
void putLittleEndian(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint64_t getLittleEndian(const char* in, int bytes) {
    std::uint64_t v = 0;
    // Each char goes through unsigned char first, or a byte from 0x80 up could sign-extend and set
    // all the higher bits.
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}

// The status each code of a check is answered with (docs/api.md).
int statusOfCode(const std::string& code) {
    if (code == "ok") return 200;
    if (code == "replay_too_large") return 413;
    if (code == "replay_malformed" || code == "replay_version" || code == "replay_build" ||
        code == "replay_tables" || code == "replay_mismatch" || code == "replay_score")
        return 422;
    return 0;
}

} // namespace

// A frame is a 4-byte little-endian length and then the payload, so a payload must stay below 4
// GiB for its length to fit.
IoResult writeFrame(int fd, std::string_view payload, Deadline deadline) {
    std::string frame;
    frame.reserve(4 + payload.size());
    putLittleEndian(frame, payload.size(), 4);
    frame.append(payload);
    return writeAll(fd, frame.data(), frame.size(), deadline);
}

// One deadline covers both the length and the payload. After any result but ok the stream may
// stand in the middle of a frame and `payload` may be incomplete, so no further frame can be read
// from it; ReplayCheckers::check stops the checker then.
IoResult readFrame(int fd, std::string& payload, std::size_t maxBytes, Deadline deadline) {
    char head[4];
    if (IoResult r = readAll(fd, head, sizeof head, deadline); r != IoResult::ok) return r;
    const std::uint64_t size = getLittleEndian(head, 4);
    // Tested before the resize, so a bad length can't cause a huge allocation. A size of exactly
    // maxBytes is accepted.
    if (size > maxBytes) return IoResult::tooLong;
    payload.resize(static_cast<std::size_t>(size));
    return readAll(fd, payload.data(), payload.size(), deadline);
}

std::string encodeJob(std::int64_t claimedScore, std::string_view replay) {
    std::string job;
    job.reserve(8 + replay.size());
    putLittleEndian(job, static_cast<std::uint64_t>(claimedScore), 8);
    job.append(replay);
    return job;
}

// `replay` is a view into `frame`, so the frame's buffer must stay unchanged while the replay is
// in use. A frame of exactly 8 bytes gives an empty replay.
bool decodeJob(std::string_view frame, std::int64_t& claimedScore, std::string_view& replay) {
    if (frame.size() < 8) return false;
    claimedScore = static_cast<std::int64_t>(getLittleEndian(frame.data(), 8));
    replay = frame.substr(8);
    return true;
}

// The member names and number kinds must match what decodeVerdict accepts. A NaN or infinite time
// is dumped as null, which decodeVerdict refuses.
std::string encodeVerdict(const ReplayVerdict& v) {
    return nlohmann::json{{"code", v.code},
                          {"status", v.status},
                          {"score", v.score},
                          {"play_seconds", v.playSeconds},
                          {"cpu_seconds", v.cpuSeconds}}
        .dump();
}

std::optional<ReplayVerdict> decodeVerdict(std::string_view frame) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so ends as
    // nullopt.
    const nlohmann::json j = nlohmann::json::parse(frame, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto field = [&](const char* name) { return j.contains(name) ? &j.at(name) : nullptr; };
    const auto* code = field("code");
    const auto* status = field("status");
    const auto* score = field("score");
    const auto* play = field("play_seconds");
    const auto* cpu = field("cpu_seconds");
    // Types are checked before any get<>(), which would throw on a wrong one. A score of 12.0 is
    // refused, while the two times may be whole numbers.
    if (!code || !code->is_string() || !status || !status->is_number_integer() || !score ||
        !score->is_number_integer() || !play || !play->is_number() || !cpu || !cpu->is_number())
        return std::nullopt;
    ReplayVerdict v;
    v.code = code->get<std::string>();
    v.status = status->get<int>();
    // Code and status must agree: "ok" with 422 is refused.
    if (statusOfCode(v.code) != v.status) return std::nullopt;
    v.score = score->get<std::int64_t>();
    v.playSeconds = play->get<double>();
    v.cpuSeconds = cpu->get<double>();
    // Written as negations so that NaN would be refused along with negative times.
    if (!(v.cpuSeconds >= 0) || !(v.playSeconds >= 0)) return std::nullopt;
    return v;
}

} // namespace pellora::server::frames
