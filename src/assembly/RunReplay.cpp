// RunReplay: the file format, the step words and the digests.
#include "assembly/RunReplay.h"

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>

namespace pellora {

namespace {

// The first four bytes of each replay. decode turns away anything that does not start with them
// before it reads a field.
constexpr std::string_view magic = "PLRP";
constexpr std::size_t maxBuildIdBytes = 64;
constexpr std::uint64_t fnvOffset = 1469598103934665603ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

// Takes the hash so far and returns it carried on over `bytes`, so calls chain: hashing "ab" and
// then "c" gives the same value as hashing "abc" at once. Where a boundary between two pieces
// matters, the caller has to feed a separator.
std::uint64_t fnv(std::uint64_t h, std::string_view bytes) {
    // Unsigned, because a signed char of 0x80 or more would sign-extend and flip the upper 56 bits
    // of the hash too.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= fnvPrime;
    }
    return h;
}

// ---- Writing ------------------------------------------------------------------------------------

class Writer {
public:
    // Writes the low byte first whatever the machine's own order: the u16 0x0102 becomes 02 01. It
    // converts by value, so a float passed straight in would lose its fraction; callers pass the
    // bits from std::bit_cast instead.
    template <typename T> void put(T v) {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out += static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff);
    }
    void bytes(std::string_view b) { out.append(b); }
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02, and a
    // count below 128 takes one byte.
    void varint(std::uint32_t v) {
        while (v >= 0x80) {
            out += static_cast<char>((v & 0x7f) | 0x80);
            v >>= 7;
        }
        out += static_cast<char>(v);
    }
    std::string out;
};

// ---- Reading: every read checks the bytes left and fails for good once one does not fit ----------

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    template <typename T> bool get(T& v) {
        // at_ never passes the size, so this subtraction cannot wrap, whereas adding a large
        // length to at_ could. A read that does not fit leaves both the position and `v` as they
        // were.
        if (in_.size() - at_ < sizeof(T)) return false;
        std::uint64_t x = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            x |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
        at_ += sizeof(T);
        v = static_cast<T>(x);
        return true;
    }
    bool bytes(std::size_t n, std::string& v) {
        if (in_.size() - at_ < n) return false;
        v.assign(in_.substr(at_, n));
        at_ += n;
        return true;
    }
    // LEB128 of at most five bytes whose value fits 32 bits.
    bool varint(std::uint32_t& v) {
        // Held in 64 bits because a fifth byte reaches up to bit 34. FF FF FF FF 0F is 4294967295
        // and passes; with 10 as the last byte the value exceeds 32 bits and is refused.
        std::uint64_t x = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            std::uint8_t b = 0;
            if (!get(b)) return false;
            x |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                if (x > 0xffffffffull) return false;
                v = static_cast<std::uint32_t>(x);
                return true;
            }
        }
        // The fifth byte still announced another one.
        return false;
    }
    std::size_t at() const { return at_; }
    bool done() const { return at_ == in_.size(); }

private:
    // A view, not a copy: the bytes given to the constructor must outlive the reader.
    std::string_view in_;
    std::size_t at_ = 0;
};

// Folds equal neighbours into word and count pairs, then deflates them. The steps 5, 5, 5, 9
// become 05 00 03 09 00 01 with `runs` = 2. An empty result means zlib failed, since even no steps
// at all deflate to a few bytes.
std::string packRuns(const std::vector<std::uint16_t>& steps, std::uint32_t& runs) {
    Writer w;
    runs = 0;
    for (std::size_t i = 0; i < steps.size();) {
        std::size_t j = i + 1;
        while (j < steps.size() && steps[j] == steps[i])
            ++j;
        w.put(steps[i]);
        w.varint(static_cast<std::uint32_t>(j - i));
        ++runs;
        i = j;
    }
    // compressBound gives the worst case to allocate; compress2 then overwrites `size` with the
    // length really used, which the resize below cuts to.
    uLongf size = compressBound(static_cast<uLong>(w.out.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(w.out.data()), static_cast<uLong>(w.out.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(size);
    return packed;
}

// The coded runs inflated, at most `limit` bytes (a count can only be as long as its bytes allow).
bool unpackRuns(const std::string& packed, std::size_t limit, std::string& runs) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    runs.assign(limit, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(runs.data());
    z.avail_out = static_cast<uInt>(limit);
    // One call has to do it all: a stream that would inflate past `limit` runs out of room and
    // does not reach Z_STREAM_END, so a small input cannot grow without bound.
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t produced = limit - z.avail_out;
    // Input left over after the end of the stream also counts as a failure.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    runs.resize(produced);
    return whole;
}

// Hashes the exact bits, so the smallest difference in a float, even 0 against -0, gives another
// hash.
std::uint64_t mixBits(std::uint64_t h, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return fnv(h, std::string_view(reinterpret_cast<const char*>(&bits), sizeof bits));
}

} // namespace

const char* replayErrorCode(ReplayError e) {
    switch (e) {
    case ReplayError::none:
        return "ok";
    case ReplayError::malformed:
        return "replay_malformed";
    case ReplayError::wrongVersion:
        return "replay_version";
    case ReplayError::tooLarge:
        return "replay_too_large";
    case ReplayError::otherBuild:
        return "replay_build";
    case ReplayError::otherTables:
        return "replay_tables";
    case ReplayError::mismatch:
        return "replay_mismatch";
    }
    return "replay_malformed";
}

RunOutcome RunOutcome::of(const GameScene& gs, std::uint32_t steps) {
    RunOutcome o;
    o.steps = steps;
    o.survivalSeconds = gs.RecordTime();
    // Clamped before the cast, since -1 would otherwise turn into 4294967295.
    o.level = static_cast<std::uint32_t>(std::max(0, gs.Lvl()));
    o.kills = static_cast<std::uint32_t>(std::max(0, gs.MobKill()));
    o.bossKills = static_cast<std::uint32_t>(std::max(0, gs.BossKill()));
    o.gems = static_cast<std::uint32_t>(std::max(0, gs.GemCount()));
    o.coins = gs.CoinCount();
    std::uint64_t h = fnvOffset;
    // Without a player the fingerprint stays at the starting value. The order x, y, hit points is
    // part of the result.
    if (const PlayerCtrl* player = gs.Player()) {
        const Vector3 at = player->transform().position();
        h = mixBits(mixBits(mixBits(h, at.x), at.y), player->Hp());
    }
    o.fingerprint = h;
    return o;
}

// ---- The file -----------------------------------------------------------------------------------

std::string RunReplay::encode() const {
    // The order of these writes is the format: decode reads the same fields in the same order, so
    // a change here needs one there and a new formatVersion.
    Writer w;
    w.bytes(magic);
    w.put(formatVersion);
    // Cut to the bound decode enforces, which also keeps the length within its one byte.
    const std::string id = buildId.substr(0, maxBuildIdBytes);
    w.put(static_cast<std::uint8_t>(id.size()));
    w.bytes(id);
    w.put(seed);
    w.put(tableDigest);
    w.put(firstSkill);
    w.put(static_cast<std::uint32_t>(profile.size()));
    w.bytes(profile);
    w.put(outcome.steps);
    w.put(std::bit_cast<std::uint32_t>(outcome.survivalSeconds));
    w.put(outcome.level);
    w.put(outcome.kills);
    w.put(outcome.bossKills);
    w.put(outcome.gems);
    w.put(std::bit_cast<std::uint64_t>(outcome.coins));
    w.put(outcome.fingerprint);
    std::uint32_t runs = 0;
    // Packed before the counts are written, because the run count and packed length stand ahead of
    // the bytes they describe.
    const std::string packed = packRuns(steps, runs);
    w.put(static_cast<std::uint32_t>(steps.size()));
    w.put(runs);
    w.put(static_cast<std::uint32_t>(packed.size()));
    w.bytes(packed);
    // The sum is computed before put appends it, so it covers everything up to itself.
    w.put(fnv(fnvOffset, w.out));
    return w.out;
}

std::optional<RunReplay> RunReplay::decode(std::string_view bytes, ReplayError& error) {
    // Set up front, so each bare nullopt below means malformed; other causes overwrite it. The
    // build id and table digest are only read here, and comparing them is left to the caller.
    error = ReplayError::malformed;
    // The checksum first: it covers everything, so a damaged file fails before any of it is used.
    if (bytes.size() < magic.size() + 2 + sizeof(std::uint64_t) || bytes.substr(0, magic.size()) != magic)
        return std::nullopt;
    Reader tail(bytes.substr(bytes.size() - sizeof(std::uint64_t)));
    std::uint64_t sum = 0;
    tail.get(sum);
    const std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint64_t));

    Reader r(body);
    std::string skip;
    std::uint16_t version = 0;
    r.bytes(magic.size(), skip);
    r.get(version);
    // Tested ahead of the checksum comparison, so a file of another format is reported as such and
    // not as damaged.
    if (version != formatVersion) {
        error = ReplayError::wrongVersion;
        return std::nullopt;
    }
    if (fnv(fnvOffset, body) != sum) return std::nullopt;

    RunReplay out;
    std::uint8_t idSize = 0;
    std::uint64_t coinBits = 0;
    std::uint32_t profileSize = 0, survivalBits = 0, stepCount = 0, runCount = 0, packedSize = 0;
    // The || chain stops at the first read that fails, and idSize is tested before it is used as a
    // length.
    if (!r.get(idSize) || idSize > maxBuildIdBytes || !r.bytes(idSize, out.buildId) || !r.get(out.seed) ||
        !r.get(out.tableDigest) || !r.get(out.firstSkill) || !r.get(profileSize))
        return std::nullopt;
    if (profileSize > maxProfileBytes) {
        error = ReplayError::tooLarge;
        return std::nullopt;
    }
    RunOutcome& o = out.outcome;
    if (!r.bytes(profileSize, out.profile) || !r.get(o.steps) || !r.get(survivalBits) || !r.get(o.level) ||
        !r.get(o.kills) || !r.get(o.bossKills) || !r.get(o.gems) || !r.get(coinBits) ||
        !r.get(o.fingerprint) || !r.get(stepCount) || !r.get(runCount) || !r.get(packedSize))
        return std::nullopt;
    o.survivalSeconds = std::bit_cast<float>(survivalBits);
    o.coins = std::bit_cast<double>(coinBits);
    if (stepCount > maxSteps || packedSize > maxPackedBytes) {
        error = ReplayError::tooLarge;
        return std::nullopt;
    }
    std::string packed;
    // Each run covers at least one step, so more runs than steps is impossible. Together with the
    // maxSteps test above, this limits the inflate buffer to 864000 * 7 = 6048000 bytes.
    if (runCount > stepCount || o.steps != stepCount || !r.bytes(packedSize, packed) || !r.done())
        return std::nullopt;

    // A run takes at least three bytes and at most seven.
    std::string coded;
    if (!unpackRuns(packed, static_cast<std::size_t>(runCount) * 7, coded)) return std::nullopt;
    Reader runs(coded);
    out.steps.reserve(stepCount);
    for (std::uint32_t i = 0; i < runCount; ++i) {
        std::uint16_t word = 0;
        std::uint32_t count = 0;
        // Compared with the steps still open: with 10 steps and 8 filled, a count of 3 is refused
        // before anything is inserted. This also keeps the subtraction from wrapping on the next
        // pass.
        if (!runs.get(word) || !runs.varint(count) || count == 0 || count > stepCount - out.steps.size())
            return std::nullopt;
        out.steps.insert(out.steps.end(), count, word);
    }
    if (!runs.done() || out.steps.size() != stepCount) return std::nullopt;
    error = ReplayError::none;
    return out;
}

// Writes beside the target and renames at the end, so a write that fails halfway leaves any
// earlier file at `path` untouched.
bool RunReplay::save(const std::string& path) const {
    const std::string bytes = encode();
    const std::string part = path + ".part";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    return !ec;
}

std::optional<RunReplay> RunReplay::load(const std::string& path, ReplayError& error, std::size_t maxBytes) {
    error = ReplayError::malformed;
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    // One byte more than allowed, to tell a full file from a longer one: with maxBytes 100, a
    // 100-byte file yields 100 and passes, a longer one yields 101 and is too large.
    std::string bytes(maxBytes + 1, '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer puts the stream in a failed state, which is expected; gcount
    // tells what arrived.
    bytes.resize(static_cast<std::size_t>(f.gcount()));
    if (bytes.size() > maxBytes) {
        error = ReplayError::tooLarge;
        return std::nullopt;
    }
    return decode(bytes, error);
}

std::string replayBuildId() {
    return std::string("pellora ") + Application::version();
}

std::uint64_t tableDigest(const std::string& tablesFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(tablesFolder, ec))
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    if (ec || files.empty()) return 0;
    // Directory order is unspecified, and the digest depends on order.
    std::sort(files.begin(), files.end());
    std::uint64_t h = fnvOffset;
    for (const fs::path& file : files) {
        std::ifstream f(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // Only the file name goes in, not the folder, so the same tables elsewhere give the same
        // digest.
        h = fnv(fnv(h, file.filename().string()), text);
        // A zero byte closes each table. The length is given because a view of "\0" alone would be
        // empty and add nothing.
        h = fnv(h, std::string_view("\0", 1));
    }
    return h;
}

} // namespace pellora
