// runSimulator: a whole run played headless at a fixed step of 1/60 s by a runBot, from the
// first frame to the snowman's death (or a time limit), measured frame by frame.
//
// Everything a run depends on is fixed here: the seed of the engine's one random generator, a new
// default profile (wearing `skin`, when one is given), the shipped data tables and the bot's input,
// so one seed always gives the same run and the same summary, apart from the measured costs (wall
// time and frame times). A forced first skill is learnt as the run starts, as if it had been the
// first level-up's choice; the bot then raises it whenever it is offered, as it does every skill it
// has. The summary's `specials` say what the skills and the skin's specials did (the snowman's
// tally: damage dealt per skill, hits the shield absorbed, hits the invulnerability turned away,
// heals, freezes, criticals, revivals). The
// simulator owns its Engine for the length of `run` and leaves the process's tables, catalogs,
// templates and profile cleared behind it, so runs can follow each other in one process.
#pragma once

#include "assembly/runBot.h"
#include "foundation/Enums.h"
#include "run/RunInput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellora {

class Backend;
class GameScene;
struct RunOutcome;
struct RunReplay;

struct SimSummary {
    std::uint64_t seed = 0;
    double survivalSeconds = 0;
    int level = 0;
    int kills = 0;
    int bossKills = 0;
    int coins = 0;
    int gems = 0;
    // "death" (the run ended), "time limit" (still alive at the limit) or "no run" (it never began).
    std::string cause;
    std::string skin = "snowman";
    // The forced first skill's key name; empty without one.
    std::string firstSkill;
    // What the specials did, by name ("dealt_hail", "shield_hits", ...), in a fixed order; damage
    // dealt appears for each skill that dealt any.
    std::vector<std::pair<std::string, double>> specials;
    std::uint64_t frames = 0;
    // Measured costs: these differ from one run of a seed to the next.
    double wallSeconds = 0;
    double medianFrameMs = 0;
    double worstFrameMs = 0;

    // One line of JSON with every field.
    std::string json() const;
    // The specials as one JSON object.
    std::string specialsJson() const;
    // True when the runs agree on everything but the measured costs.
    bool sameRun(const SimSummary& o) const;
};

class runSimulator {
public:
    // The folder holding tables/ and art/; the build's data folder by default.
    std::string dataDir;
    // Game seconds after which a run still going is stopped.
    double maxSeconds = 3600;
    // The skin the profile wears; the plain snowman without one.
    std::optional<SkinKeyList> skin;
    // A key learnt at the start of the run.
    std::optional<SkillKeyList> firstSkill;
    // Status levels bought before the run (hp, att, ... in StatusData order), on top of a new profile.
    std::optional<std::array<int, 8>> statusLevels;
    // The player of run() and record(): the good player unless set otherwise.
    runBot bot;
    // When set, run() and record() note the bot's level-up offers and choices here (added to what it
    // holds).
    BotChoices* choices = nullptr;
    // When set, called after each step with the run, for measuring it as it goes.
    std::function<void(GameScene&)> watch;
    // The backend a run plays on: headless when unset; a window shows a replay (pellora --replay).
    std::function<std::unique_ptr<Backend>()> makeBackend;
    // Called after each step; false stops the run there. A shown replay paces itself with it.
    std::function<bool()> afterStep;
    // Only every drawEvery-th step is rendered (a replay shown at several times its speed).
    int drawEvery = 1;
    // The snowman cannot be hurt, so the run lasts to the time limit (for timing long runs).
    bool invincible = false;

    // The bot's run of `seed`. The bot plays through the run's input as a player does: its stick is
    // quantised to the replay's words and its picks are taken at the step's sampling point.
    SimSummary run(std::uint64_t seed);
    // The same run, its replay written into `replay`.
    SimSummary record(std::uint64_t seed, RunReplay& replay);
    // Plays `replay`'s input from its seed and profile; `outcome` gets what the run came to, to be
    // compared with the replay's own. The tables are this build's: a caller checks the replay's
    // digest and build id first.
    SimSummary replay(const RunReplay& replay, RunOutcome& outcome);

private:
    // Plays one run: `drive` gives each step's word until the run ends or `limit` steps are taken;
    // `profile`, when given, is the profile JSON the run starts with. `made` gets the replay of the
    // run as played.
    SimSummary play(std::uint64_t seed, const std::string* profile, std::uint64_t limit,
                    const RunInput::Feed& drive, RunReplay& made);
};

} // namespace pellora
