// balanceReport: `pellora-sim --report DIR`, the balance of the tables measured with the bots.
//
// It plays 20 seeds of each player and profile and 40 of each skin: the careful new player and
// the good player on a new profile, the good player with the status levels that five of its runs'
// coins buy, and the good player in every skin on sale or given by a pack, against the plain
// snowman over the same 40 seeds. Each run is watched frame by frame (levels reached, the first
// boss met, damage taken and what dealt it, the bot's level-up offers and choices) and the whole is
// written to DIR as report.md (the tables, the targets met or missed) and five SVG charts, and
// into the marked section of a markdown page when one is given.
//
// Runs are independent processes' work: the game keeps its tables, templates and profile in
// process-wide state, so the report forks `jobs` workers that each play every jobs-th run and send
// back its trace; the traces are put back in run order, so the report does not depend on the
// number of workers. A run takes a fraction of a second to a few seconds.
//
// Damage taken is credited to what could have dealt it in the frame the snowman's hit points
// dropped, the one whose hit (through the snowman's defence) comes nearest to the drop: an enemy
// shot or a monster that vanished beside it (it hit, or burst), an enemy area over it, poison
// working on it (1.5 % of its hit points a tick), a boss near it (its body or either skill), a
// monster touching it; else a ruin's trap it stood in, else "other" (a drop no candidate comes
// within half of). The cause of death is the source of the last drop.
#pragma once

#include "assembly/runBot.h"
#include "foundation/Enums.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellora {

// One way of playing: the bot's skill, the profile's bought status levels and the worn skin.
struct ReportCase {
    std::string name;
    botSkill player = botSkill::good;
    std::optional<std::array<int, 8>> levels;
    std::optional<SkinKeyList> skin;
};

// What one watched run came to.
struct RunTrace {
    std::uint64_t seed = 0;
    double survival = 0;
    int level = 1;
    int kills = 0;
    int bossKills = 0;
    int coins = 0;
    // Seconds into the run when a living boss first came within its noticing range; -1: never.
    double firstBoss = -1;
    // The run time at which each level from 2 on was reached.
    std::vector<double> levelTimes;
    std::map<std::string, double> dealt;
    std::map<std::string, double> taken;
    std::string deathBy;
    BotChoices choices;

    std::string toLine() const;
    static std::optional<RunTrace> fromLine(const std::string& line);
};

class balanceReport {
public:
    std::string dataDir;
    int jobs = 2;
    std::uint64_t firstSeed = 1;
    // Seeds of each player and profile, and of each skin (and the plain snowman it is set against).
    int seeds = 20;
    int skinSeeds = 40;
    // Runs still going at this many seconds are stopped (and counted at it).
    double maxSeconds = 1800;
    // A markdown file whose text between the report's two marks is replaced by the report, with
    // the charts linked from its folder; none when empty.
    std::string into;
    // When set, every run of the first round (the new profiles and the skins) is written there, one
    // line each: the case's name, a tab and the trace's line.
    std::string tracesFile;

    // Plays every case and writes DIR/report.md and the charts; false (with the reason) on failure.
    bool write(const std::string& dir, std::string& error);

    // One watched run of `c` on `seed`.
    RunTrace play(const ReportCase& c, std::uint64_t seed) const;
    // Every (case, seed) pair, in the order given, played by `jobs` workers.
    std::vector<RunTrace> playAll(const std::vector<std::pair<ReportCase, std::uint64_t>>& runs,
                                  std::string& error) const;

    // The status levels a new profile buys with its own 1000 coins and 1 ap plus `coins`: 1 ap per
    // 1000 coins, spent on hp and att in turn (hp first) at the status table's prices.
    static std::array<int, 8> upgradesFor(int coins);

    // Replaces the text between the report's two marks in `doc` by `section`; false without them.
    static bool splice(std::string& doc, const std::string& section);
    static constexpr const char* beginMark = "<!-- balance report: begin -->";
    static constexpr const char* endMark = "<!-- balance report: end -->";
};

} // namespace pellora
