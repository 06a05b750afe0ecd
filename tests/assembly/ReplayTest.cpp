// Replays: a recorded bot run plays back to the same summary and outcome, headless and in the
// window alike; a changed input, seed or profile plays to another outcome; and the reader refuses
// every damaged or oversized file with its code instead of trusting a length.
#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "foundation/EnumHelper.h"
#include "platform/Backend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <optional>
#include <string>

namespace pellora {
namespace {

// One recording per case, made once for the whole file: each is a whole run.
struct Recorded {
    RunReplay replay;
    SimSummary summary;
};

// Looks the recording up by seed, skin and skill, and plays the run only on a miss. `recorded(1)`
// therefore reuses the run the "plain" case made when both are in one process. The reference stays
// valid until the program ends, and it is const because the cases share it.
const Recorded& recorded(std::uint64_t seed, std::optional<SkinKeyList> skin = {},
                         std::optional<SkillKeyList> skill = {}) {
    // A list: what it hands out stays where it is as it grows.
    static std::list<std::pair<std::string, Recorded>> made;
    // An absent skin or skill adds nothing to the key, so the plain run of seed 1 is stored under
    // "1".
    const std::string key = std::to_string(seed) +
                            (skin ? std::string(EnumHelper::EnumToString(*skin)) : "") +
                            (skill ? std::string(EnumHelper::EnumToString(*skill)) : "");
    for (const auto& [k, r] : made)
        if (k == key) return r;
    runSimulator sim;
    sim.skin = skin;
    sim.firstSkill = skill;
    Recorded r;
    r.summary = sim.record(seed, r.replay);
    made.emplace_back(key, std::move(r));
    return made.back().second;
}

// `name` becomes the end of the test's name, so it has to be unique in its suite and made of
// letters, digits and underscores. An empty skin or skill is handed to the simulator as it is.
struct ReplayCase {
    const char* name;
    std::uint64_t seed;
    std::optional<SkinKeyList> skin;
    std::optional<SkillKeyList> skill;
};

class RecordedRun : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(RecordedRun, ReplaysFromItsFileToTheSameSummaryAndOutcome) {
    const ReplayCase& c = GetParam();
    const Recorded& r = recorded(c.seed, c.skin, c.skill);
    // The run has to end by itself: one cut off by a time limit would not show that the ending
    // replays too.
    ASSERT_EQ(r.summary.cause, "death");
    EXPECT_EQ(r.replay.steps.size(), r.summary.frames);
    EXPECT_EQ(r.replay.outcome.kills, static_cast<std::uint32_t>(r.summary.kills));

    // From here on the decoded copy is played, not the one in memory, so a field lost in the
    // file's format shows up as a different run.
    ReplayError error = ReplayError::none;
    const auto read = RunReplay::decode(r.replay.encode(), error);
    ASSERT_TRUE(read) << replayErrorCode(error);
    EXPECT_EQ(read->steps, r.replay.steps);
    EXPECT_EQ(read->outcome, r.replay.outcome);
    EXPECT_EQ(read->profile, r.replay.profile);
    EXPECT_EQ(read->buildId, replayBuildId());

    // Twice in one process, each time with a new simulator: state left behind by the first
    // playback would change the second.
    for (int again = 0; again < 2; ++again) {
        RunOutcome outcome;
        const SimSummary played = runSimulator{}.replay(*read, outcome);
        EXPECT_TRUE(played.sameRun(r.summary)) << played.json() << "\n" << r.summary.json();
        EXPECT_EQ(outcome, r.replay.outcome);
    }
}

INSTANTIATE_TEST_SUITE_P(Replay, RecordedRun,
                         ::testing::Values(ReplayCase{"plain", 1, {}, {}},
                                           ReplayCase{"skin_and_skill", 5, SkinKeyList::goldman,
                                                      SkillKeyList::hail}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Alteration {
    const char* name;
    std::function<void(RunReplay&)> change;
};

class AlteredReplay : public ::testing::TestWithParam<Alteration> {};

// Works on a copy, since the recording is shared. The comparison is with the outcome the altered
// replay claims. The first three alterations change what is played and keep the claim; the last
// two keep the play and change the claim.
TEST_P(AlteredReplay, PlaysToAnotherOutcome) {
    RunReplay altered = recorded(1).replay;
    GetParam().change(altered);
    RunOutcome outcome;
    runSimulator{}.replay(altered, outcome);
    EXPECT_NE(outcome, altered.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Replay, AlteredReplay,
    ::testing::Values(
        Alteration{
            "one_stick_step",
            [](RunReplay& r) {
                // Turning the stick round would leave a centred one at zero, so half a unit is
                // added: (0, 0) becomes (0.5, 0) and (1, 0) becomes (-0.5, 0). The recording must
                // be longer than 600 steps.
                r.steps[600] = ReplayInput::stick(-ReplayInput::direction(r.steps[600]) + Vector2{0.5f, 0});
            }},
        Alteration{"the_seed", [](RunReplay& r) { r.seed += 1; }},
        Alteration{"the_profile",
                   [](RunReplay& r) {
                       const std::string from = "\"_statusLevel\":[0,0";
                       const auto at = r.profile.find(from);
                       // Without this match nothing would be replaced, so a profile written in
                       // another layout fails here with its text printed.
                       ASSERT_NE(at, std::string::npos) << r.profile;
                       r.profile.replace(at, from.size(), "\"_statusLevel\":[4,4");
                   }},
        Alteration{"the_claimed_kills", [](RunReplay& r) { r.outcome.kills += 1; }},
        Alteration{"the_claimed_time", [](RunReplay& r) { r.outcome.survivalSeconds += 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, PlaysTheSameInTheWindowAsHeadless) {
    runSimulator recorder;
    recorder.maxSeconds = 15; // every step is drawn in the window: a short run keeps the test quick
    RunReplay replay;
    const SimSummary recordedRun = recorder.record(3, replay);
    auto window = makeSdlBackend(WindowOptions{});
    if (!window) GTEST_SKIP() << "no display, not even SDL's dummy one";
    runSimulator shown;
    // Hands the window over by moving it, so this works for a single call; `window` is empty
    // afterwards.
    shown.makeBackend = [&window] { return std::move(window); };
    RunOutcome outcome;
    const SimSummary played = shown.replay(replay, outcome);
    EXPECT_TRUE(played.sameRun(recordedRun)) << played.json() << "\n" << recordedRun.json();
    EXPECT_EQ(outcome, replay.outcome);
}

// ---- The reader ---------------------------------------------------------------------------------

// A small replay (no run behind it) to damage.
RunReplay sample() {
    RunReplay r;
    r.buildId = replayBuildId();
    r.seed = 7;
    r.tableDigest = 99;
    r.profile = "{}";
    // Five steps in four runs of equal words: two zeros, a stick, a pick, a zero. The counts
    // written by the damage cases below are chosen against these numbers, and `outcome.steps` has
    // to agree with them.
    r.steps = {0, 0, ReplayInput::stick({1, 0}), ReplayInput::pick(2), 0};
    r.outcome.steps = 5;
    return r;
}

// Signs `bytes` again after a change, as a forger would.
std::string resigned(std::string bytes) {
    // Keeps `bytes.size() - 8` below from wrapping round on input too short to hold a checksum.
    if (bytes.size() < 8) return bytes;
    // The checksum covers everything but the last eight bytes, which hold it with the low byte
    // first. Constants and order of xor and multiply must match the encoder's, or the cases below
    // could be refused for their checksum instead of the field they damage.
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        // Through unsigned char, because a negative char would be sign-extended and flip the upper
        // bits of `h` as well.
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ull;
    }
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>((h >> (8 * i)) & 0xff);
    return bytes;
}

// Where the step count starts in sample()'s bytes: the header, the profile and the outcome before.
std::size_t stepCountAt(const RunReplay& r) {
    // With the two-byte profile "{}" this comes to 70 plus the build id's length. The run count
    // follows at +4 and the packed length at +8. A change to the header's layout has to be
    // repeated here.
    return 4 + 2 + 1 + r.buildId.size() + 8 + 8 + 1 + 4 + r.profile.size() + 40;
}

// Overwrites four bytes in place, low byte first: 5000 becomes 88 13 00 00 in hex. There is no
// bounds check, so `at + 4` must lie within `bytes`.
void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

struct Damage {
    const char* name;
    std::function<std::string(std::string)> damage;
    ReplayError expected;
};

class DamagedReplay : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedReplay, IsRefusedWithItsCode) {
    const std::string good = sample().encode();
    ReplayError error = ReplayError::none;
    // The undamaged bytes must be accepted first, so that the refusal below can only come from the
    // damage.
    ASSERT_TRUE(RunReplay::decode(good, error));
    const std::string bad = GetParam().damage(good);
    EXPECT_FALSE(RunReplay::decode(bad, error));
    EXPECT_STREQ(replayErrorCode(error), replayErrorCode(GetParam().expected));
}

// Computed at start-up because the build id's length is not a fixed number here. It holds for the
// bytes of `sample()` only.
const std::size_t countAt = stepCountAt(sample());

// Most cases sign the bytes again, so the checksum matches and the reader has to notice the bad
// field itself. "cut_short" adds eight filler bytes for the new checksum to overwrite.
INSTANTIATE_TEST_SUITE_P(
    Replay, DamagedReplay,
    ::testing::Values(
        Damage{"empty", [](std::string) { return std::string(); }, ReplayError::malformed},
        Damage{"cut_short", [](std::string b) { return resigned(b.substr(0, b.size() / 2) + "12345678"); },
               ReplayError::malformed},
        Damage{"other_magic",
               [](std::string b) {
                   b[0] = 'X';
                   return resigned(b);
               },
               ReplayError::malformed},
        Damage{"newer_version",
               [](std::string b) {
                   b[4] = RunReplay::formatVersion + 1;
                   return resigned(b);
               },
               ReplayError::wrongVersion},
        Damage{"one_byte_flipped",
               [](std::string b) {
                   // Four bytes before the checksum, thus inside what it covers. Left unsigned on
                   // purpose: the checksum is what should catch this one.
                   b[b.size() - 12] ^= 1;
                   return b;
               },
               ReplayError::malformed},
        Damage{"a_byte_after_the_checksum", [](std::string b) { return b + "x"; }, ReplayError::malformed},
        Damage{"more_steps_than_the_runs_hold",
               [](std::string b) {
                   // One more than the five steps the runs unpack to.
                   putU32(b, countAt, 6);
                   return resigned(b);
               },
               ReplayError::malformed},
        Damage{"more_runs_than_steps",
               [](std::string b) {
                   // Nine runs cannot fit five steps, as a run stands for at least one.
                   putU32(b, countAt + 4, 9);
                   return resigned(b);
               },
               ReplayError::malformed},
        Damage{"packed_length_past_the_end",
               [](std::string b) {
                   putU32(b, countAt + 8, 5000);
                   return resigned(b);
               },
               ReplayError::malformed},
        Damage{"packed_length_over_its_bound",
               [](std::string b) {
                   // One past the limit, the smallest value to refuse. The expected code requires
                   // the limit to be tested before the bytes left in the file, which would give
                   // `malformed` as in the case above.
                   putU32(b, countAt + 8, RunReplay::maxPackedBytes + 1);
                   return resigned(b);
               },
               ReplayError::tooLarge},
        Damage{"step_count_over_its_bound",
               [](std::string b) {
                   putU32(b, countAt, RunReplay::maxSteps + 1);
                   return resigned(b);
               },
               ReplayError::tooLarge},
        Damage{"profile_length_over_its_bound",
               [](std::string b) {
                   // Back from the step count over the 40 bytes of outcome, the two of "{}" and
                   // the four of the length itself. Another profile in `sample()` would change the
                   // 2.
                   putU32(b, countAt - 40 - 2 - 4, RunReplay::maxProfileBytes + 1);
                   return resigned(b);
               },
               ReplayError::tooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, StickWordsKeepTheirDirectionToTheQuantum) {
    // Covers full tilt, a half tilt (0.3, 0.4) that must keep its length of 0.5, and (2, 2), which
    // is longer than 1 and comes back as about (0.71, 0.71).
    const struct { Vector2 in; } cases[] = {{{1, 0}}, {{0, -1}}, {{0.3f, 0.4f}}, {{-0.7f, 0.7f}}, {{2, 2}}};
    for (const auto& c : cases) {
        const Vector2 back = ReplayInput::direction(ReplayInput::stick(c.in));
        const Vector2 want = c.in.magnitude() > 1 ? c.in.normalized() : c.in;
        EXPECT_NEAR(back.x, want.x, 0.04f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(back.y, want.y, 0.04f) << c.in.x << "," << c.in.y;
        // A word played back and taken again is the same word: replays do not drift.
        EXPECT_EQ(ReplayInput::stick(back), ReplayInput::stick(c.in));
    }
    EXPECT_EQ(ReplayInput::stick({0, 0}), 0);
    EXPECT_TRUE(ReplayInput::isPick(ReplayInput::pick(2)));
    EXPECT_EQ(ReplayInput::pickIndex(ReplayInput::pick(2)), 2u);
    // Sticks and picks share one kind of word, so a full tilt must not read as a pick.
    EXPECT_FALSE(ReplayInput::isPick(ReplayInput::stick({1, 0})));
}

} // namespace
} // namespace pellora
