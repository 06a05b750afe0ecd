// RunRecorder: the run's start, its replay and the folder of kept replays.
#include "assembly/RunRecorder.h"

#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "run/GameScene.h"
#include "run/resultPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace pellora {

namespace {

// The program's settings of the next runs, set once at start (or by the simulator for one run).
struct RecorderSettings {
    // While empty, no replay is written.
    std::string folder;
    // Serves a single run: begin() clears it.
    std::optional<std::uint64_t> seed;
    RunInput::Feed feed;
};

RecorderSettings& settings() {
    static RecorderSettings s;
    return s;
}

// A kept replay's name, replay-YYYYMMDD-HHMMSS[_N].plrp: its time and its number within that second.
struct KeptName {
    std::string stamp;
    int number = 1;
    // Compares the stamp first, then the number. The stamp's fields run from year to second at
    // fixed width, so text order is time order.
    auto operator<=>(const KeptName&) const = default;
};

// "replay-20250101-120000_2.plrp" gives the stamp "20250101-120000" and number 2; without a suffix
// the number is 1. Other names give nothing, which keeps those files out of keep()'s trimming.
std::optional<KeptName> keptName(const std::string& file) {
    constexpr std::string_view head = "replay-", tail = ".plrp";
    constexpr std::size_t stampSize = 15;
    // The length check also keeps the unsigned subtraction below from wrapping.
    if (!file.starts_with(head) || !file.ends_with(tail) ||
        file.size() < head.size() + stampSize + tail.size())
        return std::nullopt;
    KeptName name{file.substr(head.size(), stampSize), 1};
    const std::string rest =
        file.substr(head.size() + stampSize, file.size() - head.size() - stampSize - tail.size());
    if (rest.empty()) return name;
    if (rest.size() < 2 || rest[0] != '_' || rest.find_first_not_of("0123456789", 1) != std::string::npos)
        return std::nullopt;
    // At least one digit is certain here, and reading at most six keeps stoi within an int.
    name.number = std::stoi(rest.substr(1, 6));
    return name;
}

std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

void RunRecorder::keepIn(std::string folder) {
    settings().folder = std::move(folder);
}

const std::string& RunRecorder::folder() {
    return settings().folder;
}

// Both values wait for the next begin(), which takes them and leaves the settings empty for the
// run after.
void RunRecorder::nextRun(std::uint64_t seed, RunInput::Feed feed) {
    settings().seed = seed;
    settings().feed = std::move(feed);
}

// Runs before the scene's other objects are built, so whatever they draw from Random already
// follows the run's seed.
void RunRecorder::begin() {
    Engine& engine = Engine::get();
    std::uint64_t seed = engine.seed();
    // A seed set by nextRun() wins; otherwise a run that may be kept draws a new one, and the rest
    // use the engine's.
    if (settings().seed)
        seed = *settings().seed;
    else if (!settings().folder.empty())
        seed = Random::next();
    settings().seed.reset();
    feed_ = std::move(settings().feed);
    // Moving from the feed need not leave it empty, so it is cleared to keep it from reaching a
    // later run.
    settings().feed = nullptr;
    Random::InitState(seed);
    engine.restartClock();

    replay_ = RunReplay{};
    replay_.buildId = replayBuildId();
    replay_.seed = seed;
    replay_.tableDigest = tableDigest(Resources::dataDir() + "/tables");
    // Taken before play starts, so the replay holds the profile the run began with.
    if (BaseManager::userGameData) replay_.profile = BaseManager::userGameData->getUserData();
}

void RunRecorder::follow(GameScene& gs) {
    // The callback holds this recorder, which must therefore still exist when the run ends.
    gs.runEnding = [this](GameScene& ended) { finish(ended); };
    if (feed_) gs.runInput().feed(std::move(feed_));
}

void RunRecorder::finish(GameScene& gs) {
    // Only the first ending counts; a second call would write another file.
    if (finished_) return;
    finished_ = true;
    replay_.steps = gs.runInput().words();
    // The outcome takes the step count from the words stored just above, so the order matters.
    replay_.outcome = RunOutcome::of(gs, static_cast<std::uint32_t>(replay_.steps.size()));
    // The result popup gets the replay even when no file is kept.
    if (gs.result) gs.result->runReplay(replay_.encode());
    // A run fed with recorded input is not saved again.
    if (settings().folder.empty() || gs.runInput().fed()) return;
    // A replay steps at 60 steps a second: a run on the real clock (headless without a fixed
    // step) would not play back as it went.
    if (std::abs(Time::fixedStepAsDouble() - 1.0 / 60) > 1e-9) {
        Log::info("the run's replay is not kept: the run did not step at 60 steps a second");
        return;
    }
    keep();
}

// Saves first and trims afterwards, so a failed write costs none of the older replays.
void RunRecorder::keep() {
    namespace fs = std::filesystem;
    const fs::path dir = settings().folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Kept replays in the order they were played: by their time, then by their number within it.
    std::vector<std::pair<KeptName, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (const auto name = keptName(entry.path().filename().string()))
            files.emplace_back(*name, entry.path());
    std::sort(files.begin(), files.end());

    KeptName name{stamp(), 1};
    // If this second already has numbers 1 and 2, the new replay becomes 3 and its name ends in
    // "_3".
    for (const auto& [other, path] : files)
        if (other.stamp == name.stamp) name.number = std::max(name.number, other.number + 1);
    const fs::path path =
        dir / ("replay-" + name.stamp + (name.number > 1 ? "_" + std::to_string(name.number) : "") + ".plrp");
    if (!replay_.save(path.string())) {
        Log::error("the run's replay could not be written to {}", path.string());
        return;
    }
    file_ = path.string();
    Log::info("the run's replay is kept in {}", file_);
    std::printf("pellora: replay of the run kept in %s (watch it with pellora --replay %s)\n", file_.c_str(),
                file_.c_str());
    std::fflush(stdout);

    // The new replay goes last without another sort, so it counts as the newest even if the clock
    // was set back.
    files.emplace_back(name, path);
    // Removes from the oldest end: with a limit of 10 and 12 files, indices 0 and 1 go. Adding to
    // i, rather than subtracting from the size, avoids wrapping when there are fewer files than
    // the limit.
    for (std::size_t i = 0; i + kept < files.size(); ++i)
        fs::remove(files[i].second, ec);
}

} // namespace pellora
