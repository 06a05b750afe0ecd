// The simulator: a whole run of seed 1 ends at the snowman's death, and the same seed gives the
// same run, from the library and from the pellora-sim program alike; a recorded run replays.
#include "assembly/runSimulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace pellora {
namespace {

// One simulator object plays all the runs, so the match between the first two also shows that a
// finished run leaves nothing behind that changes the next. Seed 2 is the counter-check: a sameRun
// that accepted everything would fail there.
TEST(Simulator, SeedOnePlaysAWholeRunAndPlaysItTheSameWayTwice) {
    runSimulator sim;
    const SimSummary a = sim.run(1);
    const SimSummary b = sim.run(1);
    EXPECT_EQ(a.cause, "death");
    EXPECT_GT(a.survivalSeconds, 30);
    EXPECT_GT(a.kills, 0);
    EXPECT_GT(a.level, 1);
    EXPECT_GE(a.coins, a.kills); // one coin or more per kill
    // The clock stops while the run is paused (level-ups, the death sequence); the frames go on.
    EXPECT_LE(a.survivalSeconds, static_cast<double>(a.frames) / 60);
    // Together with the line above, this bounds the time lost to pauses at under 5 s, counting 60
    // frames a second. For 18000 frames, which are 300 s, the survival time must be over 295 and
    // at most 300.
    EXPECT_GT(a.survivalSeconds, static_cast<double>(a.frames) / 60 - 5);
    EXPECT_TRUE(a.sameRun(b)) << a.json() << "\n" << b.json();
    EXPECT_FALSE(a.sameRun(sim.run(2)));
}

// Runs the program through the shell and returns its standard output alone; error output is thrown
// away and the exit status is dropped. If the pipe cannot be opened the result is empty, so
// callers check for expected text before they compare two results. Use runProgramFully where the
// status or the error text matters.
std::string runProgram(const std::string& args) {
    const std::string cmd = std::string(PELLORA_BUILD_DIR) + "/pellora-sim " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

// The summary without its measured costs.
std::string withoutCosts(const std::string& json) {
    // The leading comma belongs to the match, so what remains is still well-formed:
    // "frames":9,"wall_seconds":1.5} becomes "frames":9}. This relies on the costs being written
    // as plain digits and dots and on none of them being the first field.
    return std::regex_replace(
        json, std::regex(R"re(,"(wall_seconds|median_frame_ms|worst_frame_ms)":[0-9.]+)re"), "");
}

TEST(Simulator, TheProgramPrintsTheSameSummaryForTheSameSeed) {
    const std::string first = runProgram("--seed 1");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("\"seed\":1,"), std::string::npos) << first;
    EXPECT_NE(first.find("\"cause\":\"death\""), std::string::npos) << first;
    // The measured costs differ from run to run, so the keys are checked for presence and not for
    // value.
    for (const char* key : {"survival_seconds", "level", "kills", "coins", "gems", "frames", "wall_seconds",
                            "median_frame_ms", "worst_frame_ms"})
        EXPECT_NE(first.find(std::string("\"") + key + "\":"), std::string::npos) << key;
    EXPECT_EQ(withoutCosts(first), withoutCosts(runProgram("--seed 1")));
    // The program ends its summary with a newline that json() does not add, hence the one appended
    // here.
    EXPECT_EQ(withoutCosts(first), withoutCosts(runSimulator{}.run(1).json() + "\n"));
}

// Works in three steps on one file: record a run, replay it to the same summary, then change the
// file and expect exit code 3 with the error's name.
TEST(Simulator, TheProgramReplaysWhatItRecordedAndRefusesADamagedReplayWithItsCode) {
    const std::string file = ::testing::TempDir() + "sim_test_seed2.plrp";
    const std::string recorded = runProgram("--seed 2 --record " + file);
    ASSERT_NE(recorded.find("\"cause\":\"death\""), std::string::npos) << recorded;
    EXPECT_EQ(withoutCosts(runProgram("--replay " + file)), withoutCosts(recorded));

    std::string bytes;
    {
        FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[4096];
        // fread returns 0 at the end of the file, which ends the loop. Appending with the length n
        // keeps zero bytes, which a plain C string append would stop at.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        std::fclose(f);
    }
    // Flips one bit of the middle byte. XOR with a nonzero mask is certain to change the byte, and
    // the file keeps its length, so the refusal cannot come from a short file.
    bytes[bytes.size() / 2] ^= 0x40;
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Error output is merged into the pipe here because the error's name is searched for in it.
    const std::string cmd = std::string(PELLORA_BUILD_DIR) + "/pellora-sim --replay " + file + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_NE(out.find("replay_malformed"), std::string::npos) << out;
    std::remove(file.c_str());
}

// The exit code and both streams of pellora-sim with `args`.
struct SimOutcome {
    // The program's exit status, or -1 when the pipe could not be opened or the shell did not exit
    // normally. A real status lies between 0 and 255, so -1 cannot be mistaken for an expected
    // code.
    int code;
    std::string output;
};

SimOutcome runProgramFully(const std::string& args) {
    const std::string cmd = std::string(PELLORA_BUILD_DIR) + "/pellora-sim " + args + " 2>&1";
    SimOutcome o{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        o.output += buf;
    const int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// Each case expects exit code 2, distinct from the 3 of a damaged replay, and the usage text along
// with the error.
TEST(Simulator, NumericFlagsAreReadStrictly) {
    struct Case {
        const char* args;
        const char* error;
    };
    // The error is matched as a part of the output, so some cases give just its end.
    // 18446744073709551616 is 2^64, one more than the largest seed, and must be refused rather
    // than wrap round to 0.
    const Case cases[] = {
        {"--seed 1e30", "--seed needs a whole number from 0 to 2^64-1, not '1e30'"},
        {"--seed nan", "--seed needs a whole number from 0 to 2^64-1, not 'nan'"},
        {"--seed -1", "--seed needs a whole number from 0 to 2^64-1, not '-1'"},
        {"--seed 18446744073709551616", "not '18446744073709551616'"},
        {"--seed 1.5", "not '1.5'"},
        {"--runs 0", "--runs needs a whole number from 1 to 1000000, not '0'"},
        {"--max-seconds inf", "--max-seconds needs a positive number of seconds, not 'inf'"},
        {"--max-seconds 0", "not '0'"},
        {"--jobs 0", "--jobs needs a whole number from 1 to 64, not '0'"},
        {"--seed", "option --seed needs a value"},
        {"--fly 1", "unknown option '--fly'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const SimOutcome o = runProgramFully(c.args);
        EXPECT_EQ(o.code, 2) << o.output;
        EXPECT_NE(o.output.find(c.error), std::string::npos) << o.output;
        EXPECT_NE(o.output.find("usage: pellora-sim"), std::string::npos) << o.output;
    }
}

TEST(Simulator, NamesAndOptionsThatDoNotGoTogetherAreUsageErrors) {
    struct Case {
        const char* args;
        const char* error;
    };
    // The files and folders named here are not created by the test; what counts is the combination
    // of options or the unknown name.
    const Case cases[] = {
        {"--player expert", "unknown player 'expert' (careful or good)"},
        {"--skin nobody", "unknown skin 'nobody'"},
        {"--into page.md", "--into and --traces go with --report"},
        {"--report out --replay some.plrp", "--report excludes --record and --replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const SimOutcome o = runProgramFully(c.args);
        EXPECT_EQ(o.code, 2) << o.output;
        EXPECT_NE(o.output.find(c.error), std::string::npos) << o.output;
    }
}

TEST(Simulator, TheCarefulPlayerIsAnotherRunOfTheSameSeedAndPlaysItTheSameWayTwice) {
    const std::string careful = withoutCosts(runProgram("--seed 3 --player careful"));
    ASSERT_NE(careful.find("\"cause\":\"death\""), std::string::npos) << careful;
    EXPECT_EQ(careful, withoutCosts(runProgram("--seed 3 --player careful")));
    EXPECT_NE(careful, withoutCosts(runProgram("--seed 3 --player good")));
    // Pins the default: leaving out --player means the good player.
    EXPECT_EQ(withoutCosts(runProgram("--seed 3")), withoutCosts(runProgram("--seed 3 --player good")));
}

TEST(Simulator, HelpPrintsTheUsageAndSucceeds) {
    const SimOutcome o = runProgramFully("--help");
    EXPECT_EQ(o.code, 0) << o.output;
    // rfind with position 0 can match at the very start alone, so nothing may be printed before
    // the usage line.
    EXPECT_EQ(o.output.rfind("usage: pellora-sim", 0), 0u) << o.output;
}

} // namespace
} // namespace pellora
