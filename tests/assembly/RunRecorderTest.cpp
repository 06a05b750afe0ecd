// The game's kept replays: every run that ends leaves its replay in the folder, named by the time it
// was played, and only the newest five stay.
#include "assembly/RunRecorder.h"
#include "support/RunFixture.h"

#include <filesystem>
#include <unistd.h>

namespace pellora {
namespace {

namespace fs = std::filesystem;

struct KeptReplays : RunFixture {
    fs::path dir = fs::temp_directory_path() / ("pellora-kept-replays-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        RunRecorder::keepIn(dir.string());
    }
    void TearDown() override {
        RunRecorder::keepIn("");
        RunFixture::TearDown();
        fs::remove_all(dir);
    }
    std::vector<fs::path> kept() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // A run left from the pause menu, as a player leaves it.
    void playAndLeave(std::uint64_t seed) {
        startRun(seed);
        seconds(1);
        gs->runInput().request(ReplayInput::decision(RunDecision::pause));
        frames(2);
        gs->runInput().request(ReplayInput::decision(RunDecision::leave));
        frames(2);
        ASSERT_TRUE(gs->GameOver());
    }
};

TEST_F(KeptReplays, EachEndedRunIsKeptByItsTimeAndTheNewestFiveStay) {
    std::vector<std::string> names;
    for (std::uint64_t run = 1; run <= 7; ++run) {
        playAndLeave(run);
        const std::vector<fs::path> files = kept();
        ASSERT_EQ(files.size(), std::min<std::size_t>(run, RunRecorder::kept)) << run;
        // replay-YYYYMMDD-HHMMSS.plrp, a run in the same second after it with _2, _3, ...
        const std::string name = files.back().filename().string();
        EXPECT_TRUE(name.starts_with("replay-20")) << name;
        EXPECT_TRUE(name.ends_with(".plrp")) << name;
        names.push_back(name);

        ReplayError error = ReplayError::none;
        const auto replay = RunReplay::load(files.back().string(), error);
        ASSERT_TRUE(replay) << replayErrorCode(error);
        EXPECT_EQ(replay->steps.size(), replay->outcome.steps);
        EXPECT_EQ(replay->steps.back(), ReplayInput::decision(RunDecision::leave)) << "the last word ends it";
    }
    // The two oldest went; the five newest are the last five kept.
    const std::vector<fs::path> files = kept();
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].filename().string(), names[names.size() - files.size() + i]);
}

} // namespace
} // namespace pellora
