// The simulator with a skin and a forced first skill: each special shows in the summary what it did,
// and a run with them is as reproducible as a plain one.
#include "assembly/runSimulator.h"

#include <gtest/gtest.h>

#include "foundation/EnumHelper.h"

#include <cstdio>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace pellora {
namespace {

double special(const SimSummary& s, const std::string& name) {
    for (const auto& [n, v] : s.specials)
        if (n == name) return v;
    return 0;
}

struct SimCase {
    std::optional<SkinKeyList> skin;
    std::optional<SkillKeyList> first;
    const char* acts; // the summary entry that shows the special acting
    double above;
    botSkill player = botSkill::good;
};

TEST(SimulatorSpecials, EachSkinAndForcedFirstSkillShowsItsSpecialActing) {
    const SimCase cases[] = {
        {std::nullopt, SkillKeyList::hail, "dealt_hail", 0},
        {std::nullopt, SkillKeyList::iceage, "dealt_iceage", 0},
        {std::nullopt, SkillKeyList::blizzard, "dealt_blizzard", 0},
        {std::nullopt, SkillKeyList::iceshield, "shield_absorbed", 0},
        {std::nullopt, SkillKeyList::icetornado, "dealt_icetornado", 0},
        {std::nullopt, SkillKeyList::pet, "dealt_pet", 0},
        {SkinKeyList::wildman, std::nullopt, "wild_peak", 1},
        // The good player keeps so clear of hits that its invulnerability rarely meets one.
        {SkinKeyList::goldman, std::nullopt, "invincible_hits", 0, botSkill::careful},
        {SkinKeyList::vampireman, std::nullopt, "vampire_heal", 0},
        {SkinKeyList::angelman, std::nullopt, "rebirths", 0},
        {SkinKeyList::icecreamman, std::nullopt, "snowball_freezes", 0},
        {SkinKeyList::squareman, std::nullopt, "criticals", 0},
        {SkinKeyList::mineman, std::nullopt, "dealt_mine", 0},
        {SkinKeyList::santaman, std::nullopt, "presents_taken", 0},
    };
    runSimulator sim;
    for (const SimCase& c : cases) {
        SCOPED_TRACE(c.acts);
        sim.skin = c.skin;
        sim.firstSkill = c.first;
        sim.bot = runBot::of(c.player);
        // Seed 2's runs, where each of them comes to act.
        const SimSummary s = sim.run(2);
        EXPECT_EQ(s.cause, "death") << s.json();
        EXPECT_GT(special(s, c.acts), c.above) << s.json();
        EXPECT_EQ(s.firstSkill, c.first ? EnumHelper::EnumToString(*c.first) : "");
        EXPECT_EQ(s.skin, c.skin ? EnumHelper::EnumToString(*c.skin) : "snowman");
    }
}

TEST(SimulatorSpecials, ARunWithASkinAndAFirstSkillPlaysTheSameWayTwice) {
    runSimulator sim;
    sim.skin = SkinKeyList::goldman;
    sim.firstSkill = SkillKeyList::pet;
    const SimSummary a = sim.run(3);
    EXPECT_TRUE(a.sameRun(sim.run(3))) << a.json();
    sim.firstSkill = SkillKeyList::icetornado;
    EXPECT_FALSE(a.sameRun(sim.run(3)));
}

int programStatus(const std::string& args) {
    const std::string cmd = std::string(PELLORA_BUILD_DIR) + "/pellora-sim " + args + " >/dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimulatorSpecials, TheProgramTakesKeyNamesAndRefusesUnknownOnes) {
    EXPECT_EQ(programStatus("--seed 1 --skin goldman --skill hail --max-seconds 20"), 0);
    EXPECT_EQ(programStatus("--skin goldmen"), 2);
    EXPECT_EQ(programStatus("--skill max"), 2);
    EXPECT_EQ(programStatus("--skill"), 2);
}

} // namespace
} // namespace pellora
