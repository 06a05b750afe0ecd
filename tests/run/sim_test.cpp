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
    EXPECT_GT(a.survivalSeconds, static_cast<double>(a.frames) / 60 - 5);
    EXPECT_TRUE(a.sameRun(b)) << a.json() << "\n" << b.json();
    EXPECT_FALSE(a.sameRun(sim.run(2)));
}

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
    return std::regex_replace(
        json, std::regex(R"re(,"(wall_seconds|median_frame_ms|worst_frame_ms)":[0-9.]+)re"), "");
}

TEST(Simulator, TheProgramPrintsTheSameSummaryForTheSameSeed) {
    const std::string first = runProgram("--seed 1");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("\"seed\":1,"), std::string::npos) << first;
    EXPECT_NE(first.find("\"cause\":\"death\""), std::string::npos) << first;
    for (const char* key : {"survival_seconds", "level", "kills", "coins", "gems", "frames", "wall_seconds",
                            "median_frame_ms", "worst_frame_ms"})
        EXPECT_NE(first.find(std::string("\"") + key + "\":"), std::string::npos) << key;
    EXPECT_EQ(withoutCosts(first), withoutCosts(runProgram("--seed 1")));
    EXPECT_EQ(withoutCosts(first), withoutCosts(runSimulator{}.run(1).json() + "\n"));
}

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
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        std::fclose(f);
    }
    bytes[bytes.size() / 2] ^= 0x40;
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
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

} // namespace
} // namespace pellora
