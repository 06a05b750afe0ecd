// The simulator: a whole run of seed 1 ends at the snowman's death, and the same seed gives the
// same run, from the library and from the pellora-sim program alike.
#include "assembly/runSimulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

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

} // namespace
} // namespace pellora
