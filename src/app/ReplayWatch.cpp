// ReplayWatch: checking the file, then playing it paced on the given backend.
#include "app/ReplayWatch.h"

#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "platform/Backend.h"
#include "platform/Resources.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace pellora {

int watchReplay(const std::string& file, int speed, std::unique_ptr<Backend> backend, std::string& message) {
    ReplayError error = ReplayError::none;
    const auto replay = RunReplay::load(file, error);
    if (replay && replay->buildId != replayBuildId()) error = ReplayError::otherBuild;
    if (replay && error == ReplayError::none &&
        replay->tableDigest != tableDigest(Resources::dataDir() + "/tables"))
        error = ReplayError::otherTables;
    if (!replay || error != ReplayError::none) {
        message = std::string(replayErrorCode(error)) + ": " + file;
        return 3;
    }

    using clock = std::chrono::steady_clock;
    const bool paced = !backend->headless();
    const auto stepTime = std::chrono::duration<double>(1.0 / (60.0 * (speed < 1 ? 1 : speed)));
    auto due = clock::now();
    runSimulator sim;
    sim.dataDir = Resources::dataDir();
    sim.makeBackend = [&backend] { return std::move(backend); };
    // The display shows one frame of each `speed` steps: it draws no faster than it refreshes.
    sim.drawEvery = speed < 1 ? 1 : speed;
    if (paced)
        sim.afterStep = [&due, stepTime] {
            due += std::chrono::duration_cast<clock::duration>(stepTime);
            std::this_thread::sleep_until(due);
            return true;
        };
    RunOutcome outcome;
    const SimSummary summary = sim.replay(*replay, outcome);
    std::printf("%s\n", summary.json().c_str());
    std::fflush(stdout);
    if (summary.cause == "no run") return 1;
    if (outcome == replay->outcome) return 0;
    // A window closed early stops the replay short of its end; that is the viewer's choice.
    if (outcome.steps < replay->outcome.steps) return 0;
    message = std::string(replayErrorCode(ReplayError::mismatch)) + ": " + file;
    return 3;
}

} // namespace pellora
