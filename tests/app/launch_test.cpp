// The game program from the outside: bad command lines, settings and data folders stop it with a
// message and a non-zero code; the headless screenshot of the logo scene is written; a replay
// plays to its run's summary.
#include "app/LaunchOptions.h"
#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace pellora;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string output;
};

Outcome runGame(const std::string& args) {
    std::string command = std::string(PELLORA_BUILD_DIR) + "/pellora " + args + " 2>&1";
    Outcome o{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        o.output += buffer.data();
    int status = pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

struct LaunchFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("pellora-launch-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string saveDir() const { return " --save-dir " + dir.string(); }
};

TEST(LaunchOptionsTest, ParsesTheHeadlessScreenshotCommand) {
    std::string error;
    auto o = LaunchOptions::parse(
        {"--headless", "--frames", "30", "--screenshot", "out.png", "--seed", "7", "--fixed-dt", "0.02"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_DOUBLE_EQ(o->fixedDt, 0.02);
}

TEST(LaunchOptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of at least 1, not 'ten'"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs seconds between 0 and 1, not '0'"},
        {{"--width", "10"}, "--width needs pixels between 64 and 8192, not '10'"},
        {{"--screenshot", "a.png"}, "--screenshot needs --headless"},
        {{"--replay"}, "option --replay needs a value"},
        {{"--replay-speed", "0"}, "--replay-speed needs a whole number from 1 to 16, not '0'"},
        {{"--replay-speed", "17"}, "--replay-speed needs a whole number from 1 to 16, not '17'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LaunchOptions::parse(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(LaunchFixture, AnUnknownFlagStopsWithUsageCodeTwo) {
    Outcome o = runGame("--fly");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.output.find("unknown option '--fly'"), std::string::npos) << o.output;
}

TEST_F(LaunchFixture, AMissingDataFolderStops) {
    Outcome o = runGame("--headless --data " + (dir / "nowhere").string() + saveDir());
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.output.find("data folder"), std::string::npos) << o.output;
}

TEST_F(LaunchFixture, AMalformedSettingsFileStops) {
    std::ofstream(dir / "settings.json") << "{\"server_url\": ";
    Outcome o = runGame("--headless --settings " + (dir / "settings.json").string() + saveDir());
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.output.find("is not valid JSON"), std::string::npos) << o.output;
}

TEST_F(LaunchFixture, TheHeadlessScreenshotOfTheLogoSceneIsWritten) {
    fs::path png = dir / "logo.png";
    Outcome o =
        runGame("--headless --frames 20 --fixed-dt 0.016 --seed 1 --screenshot " + png.string() + saveDir());
    ASSERT_EQ(o.code, 0) << o.output;
    ASSERT_TRUE(fs::exists(png));
    std::ifstream in(png, std::ios::binary);
    std::array<unsigned char, 8> signature{};
    in.read(reinterpret_cast<char*>(signature.data()), signature.size());
    EXPECT_EQ(signature, (std::array<unsigned char, 8>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    EXPECT_GT(fs::file_size(png), 4000u);
}

TEST_F(LaunchFixture, AReplayPlaysToTheSummaryOfItsRunAndAnotherBuildsIsRefusedWithItsCode) {
    runSimulator sim;
    sim.maxSeconds = 20;
    RunReplay replay;
    const SimSummary recorded = sim.record(2, replay);
    const fs::path file = dir / "run.plrp";
    ASSERT_TRUE(replay.save(file.string()));
    Outcome o = runGame("--headless --replay " + file.string() + saveDir());
    ASSERT_EQ(o.code, 0) << o.output;
    const std::string json = recorded.json();
    const std::string played = json.substr(0, json.find(",\"wall_seconds\""));
    EXPECT_NE(o.output.find(played), std::string::npos) << o.output << "\n" << played;

    replay.buildId = "pellora 0.0.9";
    ASSERT_TRUE(replay.save(file.string()));
    o = runGame("--headless --replay " + file.string() + saveDir());
    EXPECT_EQ(o.code, 3) << o.output;
    EXPECT_NE(o.output.find("replay_build"), std::string::npos) << o.output;
}

} // namespace
