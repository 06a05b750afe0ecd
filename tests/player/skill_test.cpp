// Skill records and the firing sequence: the cool-down tests, level-up factors, table reads,
// the abilities' effects on the snowman and the fan angles of the volleys.
#include "ShotFixture.h"

#include "foundation/DataManager.h"
#include "player/SsuddenAppearCtrl.h"

#include <algorithm>
#include <cmath>

namespace pellora {
namespace {

// Builds an active record by hand, without the skill table, so a test picks its own delay and
// range. Fields not set here keep the defaults of `skill`, and the tests count on the timer
// starting at 0.
skill record(float delay, float range) {
    skill s;
    s.lvl = 1;
    s.max_lvl = 5;
    s.delay = delay;
    s.range = range;
    return s;
}

TEST(SkillRecord, CoolDownsFireOnlyOnceTheirTimeIsStrictlyExceeded) {
    // Delay 2 at Cool 0.8: exactly 1.6 s is not enough, a little more is.
    skill s = record(2, 5);
    // The three calls add to one timer: 1.0, then 1.6, then 1.601 against a limit of 2 x 0.8 =
    // 1.6. Their order matters.
    EXPECT_FALSE(s.chk_Time(1.0f, 0.8f));
    EXPECT_FALSE(s.chk_Time(0.6f, 0.8f));
    EXPECT_TRUE(s.chk_Time(0.001f, 0.8f));
    // Firing sets the timer to zero and drops the overshoot instead of carrying it into the next
    // cycle.
    EXPECT_FLOAT_EQ(s.timer, 0);

    // The distance of 1 is well inside the range of 5, so time alone decides here.
    skill aimed = record(2, 5);
    EXPECT_FALSE(aimed.chk_shotable(1.6f, 0.8f, 1));
    EXPECT_TRUE(aimed.chk_shotable(0.001f, 0.8f, 1));
}

TEST(SkillRecord, AnAimedSkillWaitsForAnEnemyInRangeAndThenRestartsItsTimer) {
    skill s = record(1, 5);
    // The timer runs on while no enemy is in range, 10 x 0.5 = 5 s, so the shot is ready as soon
    // as one comes close.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(s.chk_shotable(0.5f, 1, 5.0f)); // 5 is not inside 5
    EXPECT_FLOAT_EQ(s.timer, 5);
    EXPECT_TRUE(s.chk_shotable(0.5f, 1, 4.9f));
    EXPECT_FLOAT_EQ(s.timer, 0);
    // After the restart only 0.5 s of the 1 s delay has passed, so a near enemy is not enough.
    EXPECT_FALSE(s.chk_shotable(0.5f, 1, 1));
}

TEST(SkillRecord, ThunderDrawsItsDelayBetweenOneAndAHalfSecondsAndItsTableDelay) {
    skill s = record(4, 7);
    // The delay is drawn at random, so twenty cycles on the same record test the bounds.
    for (int cycle = 0; cycle < 20; ++cycle) {
        int frames = 0;
        while (!s.chk_rangeshotable(0.05f, 1, 1))
            ++frames;
        EXPECT_GE(s.rangeDelay, 1.5f);
        EXPECT_LE(s.rangeDelay, 4.0f);
        // The firing call is not in `frames`, hence the + 1. A drawn delay of 2.03 fires on call
        // 41, at 2.05 s. The tolerance is one step of 0.05 plus float slack, and `rangeDelay` must
        // still hold the delay just waited for.
        EXPECT_NEAR((frames + 1) * 0.05f, s.rangeDelay, 0.051f);
    }
}

TEST(SkillRecord, ALevelZeroSkillNeverFires) {
    skill s = record(0.1f, 100);
    // Each call below exceeds the delay of 0.1 at distance 0, so only the level can hold the shot
    // back.
    s.lvl = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(s.chk_Time(1, 1));
        EXPECT_FALSE(s.chk_shotable(1, 1, 0));
        EXPECT_FALSE(s.chk_rangeshotable(1, 1, 0));
    }
}

TEST(SkillRecord, TheFirstLevelActivatesAndLaterOnesApplyTheFactorsUpToTheMaximum) {
    skill s = record(2, 5);
    s.lvl = 0;
    s.max_lvl = 3;
    s.att = 10;
    s.att_increase = 1.2f; // "att_increase" 20
    s.delay_reduce = 0.9f; // "delay_reduce" 10
    s.count = 1;
    s.count_increase = 1;
    s.skillUp();
    EXPECT_EQ(s.lvl, 1);
    EXPECT_FLOAT_EQ(s.att, 10);
    EXPECT_FLOAT_EQ(s.delay, 2);
    // The second level is the first to apply the factors: 10 x 1.2 = 12, 2 x 0.9 = 1.8 and 1 + 1 =
    // 2.
    s.skillUp();
    EXPECT_FLOAT_EQ(s.att, 12);
    EXPECT_FLOAT_EQ(s.delay, 1.8f);
    EXPECT_EQ(s.count, 2);
    s.skillUp();
    s.skillUp(); // past the maximum: counted, nothing applied
    EXPECT_EQ(s.lvl, 4);
    EXPECT_FLOAT_EQ(s.att, 14.4f);
    EXPECT_EQ(s.count, 3);
}

TEST(SkillRecord, InitReadsTheSkillTableRowOfItsKey) {
    Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
    ASSERT_TRUE(DataManager::LoadTableData());
    skill s;
    // The table holds percentages and Init turns them into factors: 20 becomes 1.2, a reduction of
    // 6 becomes 0.94, and 0 becomes 1.
    s.Init(toInt(SkillKeyList::icefist)); // 1.7, 20, 2.5, 6, 1, 0, 8, count 1, +0, range 5, pass
    EXPECT_EQ(s.max_lvl, 6);
    EXPECT_FLOAT_EQ(s.att, 1.7f);
    EXPECT_FLOAT_EQ(s.att_increase, 1.2f);
    EXPECT_FLOAT_EQ(s.delay, 2.5f);
    EXPECT_FLOAT_EQ(s.delay_reduce, 0.94f);
    EXPECT_FLOAT_EQ(s.keep_increase, 1.0f);
    EXPECT_FLOAT_EQ(s.size_increase, 1.08f);
    EXPECT_FLOAT_EQ(s.range, 5);
    EXPECT_EQ(s.note, skillNote::pass);
    EXPECT_FALSE(s.explain.empty());
    ability a;
    a.Init(toInt(SkillKeyList::cool));
    // An ability keeps the signed percentage itself, not a factor.
    EXPECT_FLOAT_EQ(a.val, -6);
    DataManager::clear();
}

struct Abilities : ShotFixture {};

TEST_F(Abilities, ThreeHpLevelsMultiplyMaximumAndCurrentHpByOnePointOneEachTime) {
    startQuiet();
    const float max = player().MaxHp();
    const float hp = player().Hp();
    for (int i = 0; i < 3; ++i)
        player().getSkill(SkillKeyList::hp);
    // The levels compound, 1.1 x 1.1 x 1.1 = 1.331, and current HP grows with the maximum, so
    // their ratio stays the same.
    EXPECT_NEAR(player().MaxHp(), max * 1.331f, 1e-3f);
    EXPECT_NEAR(player().Hp(), hp * 1.331f, 1e-3f);
}

TEST_F(Abilities, CoolLevelsShortenEveryDelayAndStopAtTheMaximumLevel) {
    startQuiet();
    const float cool = player().Cool();
    player().getSkill(SkillKeyList::cool);
    EXPECT_NEAR(player().Cool(), cool * 0.94f, 1e-5f);
    for (int i = 0; i < 6; ++i)
        player().getSkill(SkillKeyList::cool);
    // Unlike HP, these levels add up: 1 - 5 x 0.06 = 0.70, where compounding would give about
    // 0.73. The last two of the seven calls change nothing.
    EXPECT_NEAR(player().Cool(), cool * 0.70f, 1e-5f); // five levels of -6 %
}

TEST_F(Abilities, EachStatAbilityMovesItsOwnStat) {
    struct Case {
        SkillKeyList key;
        // A pointer to the getter lets one loop read a different stat for each case.
        float (PlayerCtrl::*stat)() const;
        float factor;
    };
    const Case cases[] = {
        {SkillKeyList::att, &PlayerCtrl::Att, 1.1f},
        {SkillKeyList::def, &PlayerCtrl::Def, 0.93f},
        {SkillKeyList::exp, &PlayerCtrl::Exp, 1.15f},
        {SkillKeyList::size, &PlayerCtrl::Size, 1.1f},
        {SkillKeyList::healmount, &PlayerCtrl::HealMount, 1.15f},
        {SkillKeyList::spd, &PlayerCtrl::Speed, 1.08f},
    };
    startQuiet();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumHelper::EnumToString(c.key)));
        const float before = (player().*c.stat)();
        player().getSkill(c.key);
        EXPECT_NEAR((player().*c.stat)(), before * c.factor, 1e-4f);
    }
    // Regeneration gains a fixed amount, 0.4 % of maximum HP, so the difference is checked and not
    // the ratio.
    const float gen = player().Hpgen();
    player().getSkill(SkillKeyList::hpgen);
    EXPECT_NEAR(player().Hpgen() - gen, 0.004f * player().MaxHp(), 1e-4f);
}

struct Volleys : ShotFixture {
    // The extra angles (degrees clockwise from the aim at `target`) of the shots of kind `k` in use.
    std::vector<float> extraAngles(SkillKeyList k, Vector3 from, Vector3 target) {
        const Vector3 d = target - from;
        // With x as the first argument the angle runs clockwise from straight up: a target
        // directly to the right gives 90.
        const float aim = std::atan2(d.x, d.y) * 57.29578f;
        std::vector<float> out;
        for (BaseProjControl* p : inUse(k)) {
            // The transform's rotation counts the other way round, so it is negated to match the
            // clockwise aim.
            float e = -p->transform().rotation() - aim;
            while (e < -180)
                e += 360;
            while (e >= 180)
                e -= 360;
            out.push_back(std::round(e));
        }
        // Shots are listed in the order of the pool, so sorting, after rounding to whole degrees,
        // allows an exact comparison.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Volleys, ThreeSnowballsLeaveTwentyDegreesApartCentredOnTheTarget) {
    startQuiet([](UserGameData& u) {
        u.Skin(toInt(SkinKeyList::spiderman)); // two extra snowballs
        u.applySkin();
    });
    const Vector3 target = playerPos() + Vector3{2, 3};
    mobsAt({target});
    skill& s = player().Skills()[SkillKeyList::snowball];
    s.lvl = 1;
    // A timer far past the delay makes the skill fire in the very next frame.
    s.timer = 100;
    frames(1);
    EXPECT_EQ(extraAngles(SkillKeyList::snowball, playerPos(), target), (std::vector<float>{-20, 0, 20}));
}

TEST_F(Volleys, HalfIciclesAtLevelThreeLeaveAtZeroOneTwentyAndTwoForty) {
    startQuiet();
    const Vector3 target = playerPos() + Vector3{-3, 1};
    mobsAt({target});
    skill& s = player().Skills()[SkillKeyList::halficicle];
    // Setting the level directly bypasses skillUp, so no level-up factors are applied.
    s.lvl = 3;
    s.timer = 100;
    frames(1);
    // 240 degrees clockwise reads as -120 in (-180, 180].
    EXPECT_EQ(extraAngles(SkillKeyList::halficicle, playerPos(), target), (std::vector<float>{-120, 0, 120}));
}

struct PlacedSkills : ShotFixture {};

TEST_F(PlacedSkills, TheIceWallRisesBehindTheMovementAndMinesCountTheirLevelPlusOne) {
    startQuiet();
    mobsAt({playerPos() + Vector3{0, 3}});
    stick().setDirection({1, 0});
    frames(2);
    skill& wall = player().Skills()[SkillKeyList::icewall];
    wall.lvl = 1;
    wall.timer = 100;
    // The stick is still held, so the position is read before the frame that raises the wall.
    const Vector3 at = playerPos();
    frames(1);
    const auto& sudden = psm().IcewallList();
    // The list also holds walls that are not in use, so the raised one has to be searched for.
    const auto raised =
        std::find_if(sudden.begin(), sudden.end(), [](SsuddenAppearCtrl* s) { return s->IsUse(); });
    ASSERT_NE(raised, sudden.end());
    EXPECT_NEAR((*raised)->transform().position().x, at.x - 1.2f, 1e-4f);
    EXPECT_NEAR((*raised)->transform().position().y, at.y, 1e-4f);

    skill& mine = player().Skills()[SkillKeyList::mine];
    mine.lvl = 2;
    mine.timer = 100;
    frames(1);
    EXPECT_EQ(inUse(SkillKeyList::mine).size(), 3u); // level 2, no mine skin: 2 + 0 + 1
}

} // namespace
} // namespace pellora
