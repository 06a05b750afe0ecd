// A steady run frame allocates nothing on the heap. Warm frames of a run headless (the field, the
// clock, a thumb held on the stick and circling) are counted whole: a quiet one with no monster,
// a busy one (every monster kind at its cap, the snowman's and the monsters' shots in flight,
// topped up before each frame in place of the spawner, inside the count) and the busy one drawn
// offscreen. Fixed seed and fixed step, so the counts are the same on every run.
#include "HeapCount.h"
#include "support/RunFixture.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobControl.h"
#include "enemies/enemyManager.h"
#include "platform/Random.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/BaseProjControl.h"
#include "player/playerSkillManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace pellora {

namespace {

constexpr int enemyShotLoad = 100;
constexpr int playerShotLoad = 200;
// A turn and a half of the thumb: the field's pools of land pieces, the pools of monsters and
// shots, the routine and tween memory and the renderer's caches reach their working size.
constexpr int warmFrames = 1800;
// The offscreen picture, an eighth of the reference canvas across: the same drawing, less to fill.
constexpr int kWidth = 180, kHeight = 370;
constexpr int countedFrames = 120;
// One-off growths of kept buffers to a new peak that a count of 120 frames may still meet.
constexpr long maxPeakGrowths = 2;

struct SteadyFrame : RunFixture {
    // Every monster kind back to its cap, the enemy shots around the snowman and the snowman's
    // shots thrown outwards back to their loads, as the spawner and the skills would.
    void topUp() {
        enemyManager& enemies = *gs->EnemyMng();
        std::array<int, enemyManager::kindCount> alive{};
        for (MobControl* m : enemies.EnemyList())
            if (m->IsUse()) alive[static_cast<std::size_t>(m->getType())] += 1;
        for (int k = 0; k < enemyManager::kindCount; ++k)
            for (int n = alive[static_cast<std::size_t>(k)]; n < enemyManager::maxPerKind; ++n)
                enemies.makeEnemySet(static_cast<Mob>(k));
        const Vector3 at = playerPos();
        int flying = 0;
        for (EnSkillControl* s : gs->EnProjMng()->EnProjList())
            flying += s->IsUse() ? 1 : 0;
        for (; flying < enemyShotLoad; ++flying) {
            EnSkillControl* s = gs->EnProjMng()->makeEnProj(EnShot::fireball, 1);
            if (!s) break;
            s->transform().setPosition(at + Vector3{Random::insideUnitCircle() * 8});
            s->operation(Random::Range(0.0f, 360.0f));
        }
        static constexpr std::array kinds{SkillKeyList::icicle, SkillKeyList::snowball};
        int thrown = playerShots();
        for (int i = 0; thrown < playerShotLoad; ++thrown, ++i) {
            BaseProjControl* p = gs->SkillMng()->getPrej(kinds[static_cast<std::size_t>(i) % kinds.size()]);
            if (!p) break;
            p->transform().setPosition(at);
            p->setTarget(at + Vector3{Random::insideUnitCircle()}, 0, false);
            p->repeatInit(1, 1, 1, 3);
        }
    }

    int playerShots() const {
        int n = 0;
        for (BaseProjControl* p : gs->SkillMng()->ShotSkillList())
            n += p->IsUse() ? 1 : 0;
        return n;
    }

    bool monsterPoolsFull() const {
        for (int k = 0; k < enemyManager::kindCount; ++k)
            if (gs->EnemyMng()->MobCount(static_cast<Mob>(k)) < enemyManager::maxPerKind) return false;
        return true;
    }

    int monsters() const {
        int n = 0;
        for (MobControl* m : gs->EnemyMng()->EnemyList())
            n += m->IsUse() ? 1 : 0;
        return n;
    }

    // The thumb goes round once every 20 s, so the snowman walks across tiles and the map shifts.
    void steer(long frame) {
        const float a = static_cast<float>(frame) * 6.2831853f / 1200;
        stick().setDirection({std::cos(a), std::sin(a)});
    }

    // One whole frame with its allocations: the load set up (topped up, or the monsters cleared),
    // the thumb moved and the engine's step. The load the step starts with is noted (reading it
    // allocates nothing).
    long frame(long index, bool busy) {
        const HeapCount count;
        if (busy)
            topUp();
        else
            gs->EnemyMng()->allDestroy();
        steer(index);
        fewestMonsters = std::min(fewestMonsters, monsters());
        fewestPlayerShots = std::min(fewestPlayerShots, playerShots());
        engine->step();
        return count.allocations();
    }

    int fewestMonsters = 0, fewestPlayerShots = 0;
};

struct Case {
    const char* name;
    bool busy;  // every monster kind at its cap and the shots topped up, or no monster at all
    bool drawn; // drawn offscreen, so the canvas, sprites and texts go through the renderer
};

class SteadyFrames : public SteadyFrame, public ::testing::WithParamInterface<Case> {};

// The snowman gains no experience: a level-up opens a panel and brings new kinds of shots, which
// is not a steady frame; a busy run's snowman starts with a spread of skills instead.
TEST_P(SteadyFrames, AllocateNothingOnceWarm) {
    const Case& c = GetParam();
    startRun(
        11, [](UserGameData& u) { u.o_ExpFactor = 0; }, c.drawn ? kWidth : 0, c.drawn ? kHeight : 0);
    ASSERT_EQ(engine->renderer() != nullptr, c.drawn);
    player().IsInvinc(true);
    if (c.busy)
        for (SkillKeyList k :
             {SkillKeyList::icicle, SkillKeyList::halficicle, SkillKeyList::hail, SkillKeyList::snowbomb,
              SkillKeyList::poison, SkillKeyList::thunder, SkillKeyList::icewall, SkillKeyList::mine})
            player().getSkill(k);
    long index = 0;
    for (; index < warmFrames; ++index)
        frame(index, c.busy);
    // Warm means every monster pool at its cap: a kind whose monsters die fast (an ice wall, hail)
    // can still be short of its last instance after the warm-up.
    for (; c.busy && !monsterPoolsFull() && index < 2 * warmFrames; ++index)
        frame(index, c.busy);
    if (c.busy) {
        ASSERT_TRUE(monsterPoolsFull());
    }
    const int level = gs->Lvl(), kills = gs->MobKill();
    fewestMonsters = fewestPlayerShots = std::numeric_limits<int>::max();
    long allocations = 0;
    for (int i = 0; i < countedFrames; ++i, ++index)
        allocations += frame(index, c.busy);

    if (c.busy) {
        EXPECT_EQ(fewestMonsters, enemyManager::kindCount * enemyManager::maxPerKind);
        EXPECT_GE(fewestPlayerShots, playerShotLoad);
        EXPECT_GT(gs->MobKill(), kills) << "monsters die and come back during the counted frames";
    } else {
        EXPECT_EQ(fewestMonsters, 0);
    }
    EXPECT_TRUE(gs->stick->held());
    EXPECT_FALSE(gs->Pause());
    EXPECT_EQ(gs->Lvl(), level);
    // A working buffer may still grow once to a new peak (the physics world's per-body scratch when
    // the most bodies yet are awake at once); anything that allocates frame after frame is far over.
    EXPECT_LE(allocations, maxPeakGrowths)
        << allocations << " heap allocations over " << countedFrames << " warm frames, "
        << static_cast<double>(allocations) / countedFrames << " a frame";
}

INSTANTIATE_TEST_SUITE_P(Run, SteadyFrames,
                         ::testing::Values(Case{"QuietFrame", false, false}, Case{"BusyFrame", true, false},
                                           Case{"BusyFrameDrawn", true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace pellora
