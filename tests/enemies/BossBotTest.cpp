// The simulator's bot and the bosses: it closes in on a boss to fight it while the boss's threat is
// low, keeps out of the boss's body, flees a fresh boss when worn down, and finishes one that is
// worse off.
#include "assembly/runBot.h"
#include "enemies/BossFixture.h"

#include <gtest/gtest.h>

namespace pellora {
namespace {

using BotAndBosses = BossFixture;

// The share of the stick that points from the snowman toward `at`.
float toward(Vector2 stick, Vector3 from, Vector3 at) {
    const Vector3 d = at - from;
    return Vector2::dot(stick, Vector2{d.x, d.y}.normalized());
}

TEST_F(BotAndBosses, AFitSnowmanClosesInToTheRingAndKeepsOutOfTheBody) {
    const runBot bot;
    bossControl* b = summon(Boss::boss_owl, {0, 12, 0});
    ASSERT_LT(bot.bossThreat(*gs), bot.bossCourage) << "a fresh snowman can take one owl";
    EXPECT_GT(toward(bot.steer(*gs), playerPos(), b->transform().position()), 0.5f)
        << "from afar it closes in";
    player().transform().setPosition(b->transform().position() + Vector3{0, -1.5f, 0});
    EXPECT_LT(toward(bot.steer(*gs), playerPos(), b->transform().position()), -0.5f)
        << "too near it backs out";
}

TEST_F(BotAndBosses, AWornSnowmanFleesAFreshBossButFinishesAWeakerOne) {
    const runBot bot;
    player().IsInvinc(false);
    player().getDamaged(player().MaxHp() * 0.8f / player().DamageFactor(), true);
    bossControl* b = summon(Boss::boss_owl, {0, 5, 0});
    ASSERT_GT(bot.bossThreat(*gs), bot.bossCourage) << "at a fifth of its hit points it cannot";
    EXPECT_LT(toward(bot.steer(*gs), playerPos(), b->transform().position()), -0.3f)
        << "a fresh boss is fled";
    b->getDamaged(b->MaxHp() * 0.9f, true);
    EXPECT_GT(toward(bot.steer(*gs), playerPos(), b->transform().position()), 0.3f)
        << "a boss worse off is finished";
}

} // namespace
} // namespace pellora
