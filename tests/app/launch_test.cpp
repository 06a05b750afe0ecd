// The game program from the outside: bad command lines, settings and data folders stop it with a
// message and a non-zero code; the headless screenshot of the logo scene is written; a replay
// plays to its run's summary; the log is written as it happens and kept across starts, and a second
// instance keeps off the first's folder.
#include "app/LaunchOptions.h"
#include "app/SaveFolderLock.h"
#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace pellora;

namespace {

namespace fs = std::filesystem;

// code stays -1 when no pipe was opened or the command did not exit normally, so it cannot be
// mistaken for one of the codes 0 to 3 the tests expect.
struct Outcome {
    int code;
    std::string output;
};

// Runs the built game to its end through the shell and collects what it prints. The call blocks,
// so a test that needs the game still running has to start it in another way.
Outcome runGame(const std::string& args) {
    std::string command = std::string(PELLORA_BUILD_DIR) + "/pellora " + args + " 2>&1";
    Outcome o{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    std::array<char, 512> buffer{};
    // Reads until the game closes its end of the pipe; error messages arrive here too because of
    // 2>&1.
    while (fgets(buffer.data(), buffer.size(), pipe))
        o.output += buffer.data();
    // The wait status packs more than the exit code, so it is taken apart before use.
    int status = pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// Each test gets an empty folder and removes it afterwards. The tests that count logs or kept
// stores rely on that, since files of an earlier test would change their numbers.
struct LaunchFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("pellora-launch-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // Begins with a space so that it can be put straight after other arguments.
    std::string saveDir() const { return " --save-dir " + dir.string(); }
};

TEST(LaunchOptionsTest, ParsesTheHeadlessScreenshotCommand) {
    std::string error;
    // parse takes the arguments without the program name. Its result tests false on a bad command
    // line, and the error then holds the reason.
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

// Each command line must be refused with exactly this text, not just with a part of it.
TEST(LaunchOptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The values sit at the edges of what is accepted. 18446744073709551616 is 2^64, one more than
    // 64 unsigned bits can hold; 1e3 is a whole number in value but not written in digits alone;
    // nan compares false with any bound, so a plain range test could let it through.
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of at least 1, not 'ten'"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs seconds between 0 and 1, not '0'"},
        {{"--fixed-dt", "nan"}, "--fixed-dt needs seconds between 0 and 1, not 'nan'"},
        {{"--seed", "1e30"}, "--seed needs a whole number of 0 or more, not '1e30'"},
        {{"--seed", "-1"}, "--seed needs a whole number of 0 or more, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed needs a whole number of 0 or more, not '18446744073709551616'"},
        {{"--frames", "1e3"}, "--frames needs a whole number of at least 1, not '1e3'"},
        {{"--width", "540.5"}, "--width needs pixels between 64 and 8192, not '540.5'"},
        {{"--width", "10"}, "--width needs pixels between 64 and 8192, not '10'"},
        {{"--screenshot", "a.png"}, "--screenshot needs --headless"},
        {{"--replay"}, "option --replay needs a value"},
        {{"--replay-speed", "0"}, "--replay-speed needs a whole number from 1 to 16, not '0'"},
        {{"--replay-speed", "17"}, "--replay-speed needs a whole number from 1 to 16, not '17'"},
        {{"--headless", "--bot", "0"}, "--bot needs a number of runs from 1 to 100000, not '0'"},
        {{"--headless", "--bot", "two"}, "--bot needs a number of runs from 1 to 100000, not 'two'"},
        {{"--bot", "2"}, "--bot needs --headless"},
        {{"--headless", "--bot", "2", "--frames", "60"},
         "--bot plays whole runs: it takes neither --frames nor --replay"},
        {{"--headless", "--bot", "2", "--replay", "a.plrp"},
         "--bot plays whole runs: it takes neither --frames nor --replay"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(LaunchOptions::parse(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

// A bad command line ends with 2, while the tests below expect 1 for a bad data folder or settings
// file and 3 for a replay of another build.
TEST_F(LaunchFixture, AnUnknownFlagStopsWithUsageCodeTwo) {
    Outcome o = runGame("--fly");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.output.find("unknown option '--fly'"), std::string::npos) << o.output;
}

TEST_F(LaunchFixture, AMissingDataFolderStops) {
    // The folder is never created, so the start has a well-formed path with nothing behind it.
    Outcome o = runGame("--headless --data " + (dir / "nowhere").string() + saveDir());
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.output.find("data folder"), std::string::npos) << o.output;
}

TEST_F(LaunchFixture, AMalformedSettingsFileStops) {
    // The object is cut off after its key. The temporary stream closes at the end of the
    // statement, before the game reads the file.
    std::ofstream(dir / "settings.json") << "{\"server_url\": ";
    Outcome o = runGame("--headless --settings " + (dir / "settings.json").string() + saveDir());
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.output.find("is not valid JSON"), std::string::npos) << o.output;
}

TEST_F(LaunchFixture, TheHeadlessScreenshotOfTheLogoSceneIsWritten) {
    fs::path png = dir / "logo.png";
    // 20 frames of 0.016 s are 0.32 s of game time, and the seed is fixed, so the picture does not
    // hang on the speed of the machine.
    Outcome o =
        runGame("--headless --frames 20 --fixed-dt 0.016 --seed 1 --screenshot " + png.string() + saveDir());
    ASSERT_EQ(o.code, 0) << o.output;
    ASSERT_TRUE(fs::exists(png));
    std::ifstream in(png, std::ios::binary);
    // The eight bytes every PNG file starts with are compared, which shows the format without
    // decoding the picture.
    std::array<unsigned char, 8> signature{};
    in.read(reinterpret_cast<char*>(signature.data()), signature.size());
    EXPECT_EQ(signature, (std::array<unsigned char, 8>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // A coarse lower bound: a file with little more than a header would fall below it.
    EXPECT_GT(fs::file_size(png), 4000u);
}

// One recording is used twice, first as it was made and then with another build id, so the refusal
// can come from the id alone.
TEST_F(LaunchFixture, AReplayPlaysToTheSummaryOfItsRunAndAnotherBuildsIsRefusedWithItsCode) {
    runSimulator sim;
    // Keeps the recorded run short; the game has to play the same run again below.
    sim.maxSeconds = 20;
    RunReplay replay;
    // Fills the replay and returns the summary that the game must print when it plays the file.
    const SimSummary recorded = sim.record(2, replay);
    const fs::path file = dir / "run.plrp";
    ASSERT_TRUE(replay.save(file.string()));
    Outcome o = runGame("--headless --replay " + file.string() + saveDir());
    ASSERT_EQ(o.code, 0) << o.output;
    const std::string json = recorded.json();
    // The summary is compared up to the wall time, which depends on the machine and not on the
    // run. If the field were absent, find would give npos and substr the whole text.
    const std::string played = json.substr(0, json.find(",\"wall_seconds\""));
    EXPECT_NE(o.output.find(played), std::string::npos) << o.output << "\n" << played;

    // Nothing but the id changes before the file is saved again over the first one.
    replay.buildId = "pellora 0.0.9";
    ASSERT_TRUE(replay.save(file.string()));
    o = runGame("--headless --replay " + file.string() + saveDir());
    EXPECT_EQ(o.code, 3) << o.output;
    EXPECT_NE(o.output.find("replay_build"), std::string::npos) << o.output;
}

} // namespace

namespace {

// A file that does not exist yet reads as an empty string, which lets a caller poll for a log
// before the game has made it.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search goes on one character after each find, so overlapping matches count: "aa" is found
// twice in "aaa". An empty text gives 0.
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// After three starts the newest log is pellora.log, the second start's is pellora.1.log and the
// first's is pellora.2.log. Exactly one "starting" in each shows that no start wrote on into an
// earlier log and none was lost.
TEST_F(LaunchFixture, EachStartKeepsTheEarlierLogsRotated) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(runGame("--headless --frames 2" + saveDir()).code, 0);
    for (const char* name : {"pellora.log", "pellora.1.log", "pellora.2.log"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(countOf(readFile(dir / name), "starting"), 1);
    }
}

TEST_F(LaunchFixture, AKilledGameLeavesItsLogLinesOnDisk) {
    // fork and exec are used because runGame waits for the game to end, and this test has to kill
    // it while it runs.
    pid_t pid = fork();
    if (pid == 0) {
        // The child builds the path itself. If exec fails it leaves through _exit, so it neither
        // goes on with the test nor runs the parent's exit handlers.
        const std::string game = std::string(PELLORA_BUILD_DIR) + "/pellora";
        const std::string save = dir.string();
        ::execl(game.c_str(), game.c_str(), "--headless", "--frames", "100000000", "--save-dir", save.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Must come before the kill: a failed fork returns -1, and kill with -1 signals every process
    // the user may signal.
    ASSERT_GT(pid, 0);
    bool seen = false;
    // Polls up to 600 times with 20 ms between, about 12 s in all, and stops as soon as the line
    // is there. The huge frame count keeps the game running until then.
    for (int i = 0; i < 600 && !seen; ++i) {
        seen = readFile(dir / "pellora.log").find("scene LogoScene loaded") != std::string::npos;
        if (!seen) ::usleep(20'000);
    }
    ::kill(pid, SIGKILL);
    // The child is waited for, so it is gone before its log is read again and before TearDown
    // removes the folder.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // SIGKILL cannot be caught, so the game had no chance to write out anything at the end; what
    // is read was already in the file.
    EXPECT_TRUE(seen) << "the log is written while the game runs";
    EXPECT_NE(readFile(dir / "pellora.log").find("starting"), std::string::npos);
}

TEST_F(LaunchFixture, ASecondInstanceNeverSharesTheRunningGamesStoreOrLog) {
    // Makes the store and one log first, so there is something that a second instance could
    // change.
    ASSERT_EQ(runGame("--headless --frames 2" + saveDir()).code, 0);
    const std::string firstLog = readFile(dir / "pellora.log");
    // The running game holds its save folder.
    SaveFolderLock running(dir.string());
    // The test itself plays the running game by holding the lock until its end, so both starts
    // below meet a folder in use.
    ASSERT_TRUE(running.held());

    // A headless start goes on without the folder: it reports the clash, ends with 0 and still
    // writes its picture, whose path is given apart from the save folder's files.
    Outcome shot = runGame("--headless --frames 2 --screenshot " + (dir / "shot.png").string() + saveDir());
    EXPECT_EQ(shot.code, 0) << shot.output;
    EXPECT_NE(shot.output.find("is in use by another instance"), std::string::npos) << shot.output;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    EXPECT_EQ(readFile(dir / "pellora.log"), firstLog) << "the running game's log is untouched";
    // A rotated log would mean that the second instance had moved the first one's log away.
    EXPECT_FALSE(fs::exists(dir / "pellora.1.log"));

    // Without --headless the same clash stops the start with code 1.
    Outcome window = runGame(saveDir());
    EXPECT_EQ(window.code, 1);
    EXPECT_NE(window.output.find("another Pellora is running on the save folder"), std::string::npos)
        << window.output;
}

TEST_F(LaunchFixture, AScreenshotOnAFullDiskIsAnError) {
    // /dev/full is a Linux device that can be opened but fails each write with "No space left on
    // device", so a full disk is tested without filling one.
    Outcome o = runGame("--headless --frames 5 --fixed-dt 0.016 --screenshot /dev/full" + saveDir());
    EXPECT_EQ(o.code, 1) << o.output;
    EXPECT_NE(o.output.find("cannot write /dev/full: No space left on device"), std::string::npos)
        << o.output;
    // Two messages are expected: the one above with the system's reason, and this one saying which
    // output was lost.
    EXPECT_NE(o.output.find("cannot write the screenshot /dev/full"), std::string::npos) << o.output;
}

TEST_F(LaunchFixture, TheDeveloperLogIsKeptAcrossStarts) {
    ASSERT_EQ(runGame("--headless --frames 2" + saveDir()).code, 0);
    ASSERT_EQ(runGame("--headless --frames 2" + saveDir()).code, 0);
    // Each start moves the last one's log on to pellora.1.log: both starts are on disk.
    int starts = 0;
    // The starts of both files are added up, so a log overwritten by the second start would give 1
    // and not 2.
    for (const char* name : {"pellora.log", "pellora.1.log"}) {
        std::ifstream in(dir / name);
        std::string line;
        while (std::getline(in, line))
            if (line.find("Pellora ") != std::string::npos && line.find(" starting") != std::string::npos)
                ++starts;
    }
    EXPECT_EQ(starts, 2);
}

// The damaged bytes have to survive under another name, and the game has to start all the same.
TEST_F(LaunchFixture, ADamagedDeviceStoreIsKeptAsideAndTheGameStartsFresh) {
    const std::string damaged = "not a store: the bytes a broken disk may leave\n";
    std::ofstream(dir / "store.db", std::ios::binary) << damaged;
    Outcome o = runGame("--headless --frames 30 --fixed-dt 0.016" + saveDir());
    EXPECT_EQ(o.code, 0) << o.output;
    EXPECT_NE(o.output.find("a fresh store is opened"), std::string::npos) << o.output;
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // rfind with position 0 can match at the very start of the name alone, which makes it a
        // prefix test; the rest of the name is left open.
        if (entry.path().filename().string().rfind("store.db.damaged-", 0) != 0) continue;
        ++kept;
        std::ifstream in(entry.path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    }
    // Exactly one copy: 0 would mean the damaged store was lost, 2 that it was set aside twice.
    EXPECT_EQ(kept, 1);
    // The fresh store is a store: the next start opens it as it is.
    Outcome again = runGame("--headless --frames 5" + saveDir());
    EXPECT_EQ(again.code, 0) << again.output;
    // The message must be absent this time, or the store made by the first start was not usable.
    EXPECT_EQ(again.output.find("a fresh store is opened"), std::string::npos) << again.output;
}

} // namespace
