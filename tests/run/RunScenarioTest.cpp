// Scenario tests of a run: the field following the snowman, the opening land, the level-up chain,
// the revival threshold and the pause.
#include "support/RunFixture.h"

#include "foundation/gameValues.h"
#include "platform/Random.h"
#include "run/resultPopup.h"
#include "world/tileBase.h"

#include <cmath>

namespace pellora {

namespace {

using RunScenario = RunFixture;

TEST_F(RunScenario, WalkingRightPastTheEdgeShiftsTheMapOnceAndKeepsTheSnowmanOnTheMiddleTile) {
    startRun();
    stick().setDirection({1, 0});
    int shifts = 0;
    float middleX = map().middleTilePos().x;
    // 3.5 s at 3.2 units per second: past 10.24 units but far from the next edge at 30.24.
    for (int i = 0; i < 210; ++i) {
        frames(1);
        // The middle tile's position changes only when the map shifts, so each difference is one
        // shift and must be exactly one tile wide.
        const float now = map().middleTilePos().x;
        if (now != middleX) {
            ++shifts;
            EXPECT_FLOAT_EQ(now - middleX, MapManager::tileSize);
            middleX = now;
        }
        // The snowman walks about 0.05 units a frame, so it may be slightly past the edge before
        // the map follows; 0.1 covers that. At 10.3 the shift to 20 leaves it 9.7 from the new
        // middle.
        EXPECT_LE(std::fabs(playerPos().x - map().middleTilePos().x), 10.24f + 0.1f);
    }
    EXPECT_GT(playerPos().x, 10.24f);
    EXPECT_EQ(shifts, 1);
    // The old right column is now the middle one: tiles stay 20 units apart in index order.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_FLOAT_EQ(map().tileAt(r, c + 1).Tr->position().x - map().tileAt(r, c).Tr->position().x,
                            20.f);
}

TEST_F(RunScenario, WalkingDiagonallyPastACornerShiftsBothWaysInOneFrame) {
    startRun();
    // Starts 0.04 short of the edge on both axes. A diagonal step is about 0.038 per axis, so the
    // second frame crosses both at once.
    player().transform().setPosition({10.2f, 10.2f, 0});
    stick().setDirection(Vector2{1, 1}.normalized());
    const Vector3 before = map().middleTilePos();
    Vector3 after = before;
    int framesWithShift = 0;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        const Vector3 now = map().middleTilePos();
        // Counts frames, not shifts: moving one axis now and the other a frame later would give 2.
        if (now != after) ++framesWithShift;
        after = now;
    }
    EXPECT_EQ(framesWithShift, 1);
    EXPECT_FLOAT_EQ(after.x - before.x, 20.f);
    EXPECT_FLOAT_EQ(after.y - before.y, 20.f);
}

TEST_F(RunScenario, StandingExactlyOnTheThresholdDoesNotShift) {
    startRun();
    // The snowman stands still (no stick); only the recentring runs.
    player().transform().setPosition({0, 10.24f, 0});
    gs->recenterMap();
    EXPECT_EQ(map().middleTilePos(), (Vector3{0, 0, 0}));
    // Row 0 is the top one. Its height is noted before the shift, because that row must become the
    // middle one.
    const float oldTopY = map().tileAt(0, 1).Tr->position().y;
    player().transform().setPosition({0, 10.25f, 0});
    gs->recenterMap();
    EXPECT_FLOAT_EQ(map().middleTilePos().y, oldTopY);
}

TEST_F(RunScenario, TheFirstNineTilesAreOrdinaryLand) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        startRun(seed);
        for (int i = 0; i < 9; ++i) {
            const mapObstacle t = map().tileAt(i / 3, i % 3).map->MapType();
            EXPECT_GE(toInt(t), toInt(mapObstacle::map_0)) << "seed " << seed;
            EXPECT_LE(toInt(t), toInt(mapObstacle::map_7)) << "seed " << seed;
        }
        // Each seed needs a new run, so the old one is taken down here. GoogleTest calls TearDown
        // once more after the last seed, so a second call must do no harm.
        TearDown();
    }
}

TEST_F(RunScenario, NewTilesDrawBossZonesRuinsAndLandWithTheirOdds) {
    startRun();
    int boss = 0, ruin = 0, land = 0;
    // The expected counts stand as 4 to 20 to 177, which add up to 201, so this number of draws
    // makes them whole thousands. The margins are about six standard deviations or more, so chance
    // alone hardly ever fails the test.
    const int n = 201000;
    for (int i = 0; i < n; ++i) {
        const int t = toInt(tileBase::makeOb(false));
        if (t == 0)
            ++boss;
        else if (t > toInt(mapObstacle::gem_1))
            ++ruin;
        else
            ++land;
    }
    EXPECT_NEAR(boss, 4000, 400);
    EXPECT_NEAR(ruin, 20000, 800);
    EXPECT_NEAR(land, 177000, 1200);
}

TEST_F(RunScenario, AGainWorthThreeLevelsAsksForThreeChoicesInARow) {
    startRun();
    const float factor = player().Exp();
    // The gain is divided by this factor below, so that the experience received is the wanted
    // amount whatever the factor is.
    ASSERT_GT(factor, 0);
    // 25 + 30 + 36 = 91, plus one point so the third level is strictly passed.
    player().getExp(static_cast<int>(std::ceil(92 / factor)));
    std::vector<float> steps{player().PlayerMaxExp()};
    // Five rounds are allowed where three are expected, so a choice too many is counted and fails
    // instead of going unseen.
    for (int choice = 0; choice < 5; ++choice) {
        frames(2);
        if (!gs->Pause()) break;
        EXPECT_EQ(upgrade().OpenCount(), choice + 1);
        upgrade().pressThrowBtn();
        steps.push_back(player().PlayerMaxExp());
    }
    frames(3);
    EXPECT_EQ(upgrade().OpenCount(), 3);
    EXPECT_EQ(gs->Lvl(), 4);
    // The three choices took 25, 30 and 36 points; the next level needs 43.2.
    ASSERT_EQ(steps.size(), 4u);
    // Each need is 1.2 times the one before: 25, 30, 36, 43.2. The first entry was taken before
    // any choice, which is why three choices give four.
    const float expected[] = {25, 30, 36, 43.2f};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(steps[i], expected[i], 1e-3f) << i;
    EXPECT_FALSE(gs->Pause());
    EXPECT_TRUE(player().IsAlmighty());
}

TEST_F(RunScenario, ExperienceEqualToTheNeedDoesNotLevelUp) {
    startRun();
    const float need = player().PlayerMaxExp();
    ASSERT_FLOAT_EQ(need, gameValues::startExp);
    // The cast cuts downwards, so the gain can reach the need but not pass it; the single point
    // added later does.
    player().getExp(static_cast<int>(need / player().Exp()));
    frames(3);
    EXPECT_LE(player().PlayerExp(), need);
    EXPECT_EQ(upgrade().OpenCount(), 0);
    player().getExp(1);
    frames(3);
    EXPECT_EQ(upgrade().OpenCount(), 1);
}

struct RevivalCase {
    int seasonRecord;
    float runSeconds;
    bool revives;
};

class RevivalThreshold : public RunFixture, public ::testing::WithParamInterface<RevivalCase> {};

TEST_P(RevivalThreshold, DecidesWhetherTheRevivalIsOffered) {
    const RevivalCase c = GetParam();
    startRun(7, [&](UserGameData& u) {
        u.setNewSeasonRecord(c.seasonRecord);
        // The profile flag also makes the count below rise by one, although no advertisement is
        // shown.
        u.RemoveAd(true); // the offer is answered at once, without the advertisement panel
    });
    clock().RecordTime(c.runSeconds);
    const int ads = gs->profile()->AdRecord();
    player().getDamaged(1e7f, true);
    EXPECT_TRUE(player().IsDie());
    seconds(4);
    EXPECT_EQ(gs->GameOver(), !c.revives);
    EXPECT_EQ(player().IsDie(), !c.revives);
    if (c.revives) {
        EXPECT_FLOAT_EQ(player().Hp(), player().MaxHp());
        EXPECT_EQ(gs->profile()->AdRecord(), ads + 1);
        EXPECT_FALSE(gs->Pause());
        EXPECT_FALSE(player().RebirthBonus());
    }
}

// The threshold is a fifth of the season's record, kept between 120 and 300 s: 400 gives 80,
// raised to 120, and 2000 gives 400, lowered to 300. For 1000 it is 200, and reaching it exactly
// is enough.
INSTANTIATE_TEST_SUITE_P(RunScenario, RevivalThreshold,
                         ::testing::Values(RevivalCase{400, 100, false}, // 80 clamps to 120
                                           RevivalCase{400, 130, true},
                                           RevivalCase{2000, 250, false}, // 400 clamps to 300
                                           RevivalCase{2000, 350, true},
                                           RevivalCase{1000, 199, false}, // 200 itself
                                           RevivalCase{1000, 200, true}));

TEST_F(RunScenario, ASecondDeathAfterTheRevivalEndsTheRun) {
    startRun(3, [](UserGameData& u) { u.RemoveAd(true); });
    // 500 s is above the highest threshold of 300, so the second death is not refused for a short
    // run.
    clock().RecordTime(500);
    player().getDamaged(1e7f, true);
    seconds(4);
    ASSERT_FALSE(gs->GameOver());
    seconds(1.2); // the short invulnerability after the revival runs out
    player().getDamaged(1e7f, true);
    seconds(2);
    EXPECT_TRUE(gs->GameOver());
}

TEST_F(RunScenario, PauseFreezesTheClockAndTheWalkButNotThePlainTimers) {
    startRun();
    stick().setDirection({0, 1});
    seconds(1);
    const double recorded = clock().RecordTime();
    const Vector3 at = playerPos();
    // Started right before the pause, so the time it needs to run out falls wholly within it.
    player().setAlmighty();
    gs->whenPause();
    seconds(1.5);
    EXPECT_EQ(clock().RecordTime(), recorded);
    EXPECT_EQ(playerPos(), at);
    // The short invulnerability counts plain frame time: it ran out during the pause.
    EXPECT_FALSE(player().IsAlmighty());
    // Hits are dropped while paused.
    const float hp = player().Hp();
    // The invulnerability has just been seen to be over, so the pause alone must be what drops
    // this hit.
    player().getDamaged(10, false);
    EXPECT_FLOAT_EQ(player().Hp(), hp);
    gs->whenResume();
    seconds(1);
    EXPECT_NEAR(clock().RecordTime(), recorded + 1, 0.05);
    // At 3.2 units per second one second of walking covers more than 3, so the walk resumes at
    // full speed with the stick still held.
    EXPECT_GT(playerPos().y, at.y + 3);
}

TEST_F(RunScenario, TheRunEndsWithTheTotalsAndEarnsNothingAfterwards) {
    startRun();
    gs->getCoin(3.5f / gs->Player()->Coin(), false);
    gs->gameOver();
    EXPECT_TRUE(gs->GameOver());
    EXPECT_FALSE(gs->StagePlay());
    const int gems = gs->GemCount();
    // Once the run is over a gem must not count, since the totals have already been handed to the
    // result.
    gs->getGem();
    EXPECT_EQ(gs->GemCount(), gems);
    ASSERT_NE(gs->result, nullptr);
    EXPECT_TRUE(gs->result->gameObject().activeSelf());
    // 3.5 coins are handed over truncated.
    EXPECT_EQ(gs->result->Banked().coin, 3);
}

} // namespace

} // namespace pellora
