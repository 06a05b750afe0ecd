// RunRecorder: how a run begins, and the replay kept of it when it ends.
//
// A run begins where its scene is built (buildGameScene adds the recorder first): the engine's one
// generator is reseeded with the run's seed and the clocks restart from 0, so a run started from the
// lobby after minutes of menus starts exactly as the simulator and the server's check start one on
// a fresh engine. The seed is the one given for the next run (a replay's, the simulator's), else a
// fresh one drawn from the engine's generator when the game keeps its runs (each run its own), else
// the engine's own seed (a test's run starts as the engine it is built on). The profile is taken as
// text at the same moment, before the run changes it (its play count, a revival's gems).
//
// When the run ends (GameScene::runEnding, before the result opens) the recorder makes the replay of
// it: the seed, the profile, the table digest, every step's word from the run's input and the
// outcome. The result popup gets the file's bytes to send with a new record's leaderboard score; a
// game that keeps its runs (keepIn) also writes it, when the run stepped at 60 steps a second, to
// its replay folder as replay-YYYYMMDD-HHMMSS.plrp (local time, so a person finds a run by when it
// was played; a second run in the same second takes a _2 suffix), keeps the newest `kept` files
// there and logs the path.
#pragma once

#include "assembly/RunReplay.h"
#include "platform/Component.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pellora {

class GameScene;

class RunRecorder : public Behaviour {
public:
    static constexpr std::size_t kept = 5;

    // Replays of the game's own runs go to `folder` (made when missing); empty keeps none.
    static void keepIn(std::string folder);
    static const std::string& folder();
    // The next run built starts from `seed` and takes every step's word from `feed` (once).
    static void nextRun(std::uint64_t seed, RunInput::Feed feed);

    // Reseeds, restarts the clocks and takes the profile: the first thing a run's build does.
    void begin();
    // Follows `gs` to its end.
    void follow(GameScene& gs);
    // Makes the replay of the run as it stands (the run's end calls it; a run stopped at a time limit
    // is finished by its caller). Once.
    void finish(GameScene& gs);

    bool finished() const { return finished_; }
    const RunReplay& replay() const { return replay_; }
    // The file the replay was written to; empty when none was.
    const std::string& file() const { return file_; }

private:
    void keep();

    RunReplay replay_;
    RunInput::Feed feed_;
    std::string file_;
    bool finished_ = false;
};

} // namespace pellora
