// The boss framework: stats by the day, the subtractive defence, the leash, the contacts, the
// pay-out on death and the silent removal with the zone; and that every template resolves.
#include "enemies/BossFixture.h"
#include "enemies/bossBearCtrl.h"
#include "enemies/bossOwlCtrl.h"
#include "foundation/CsvTable.h"
#include "foundation/EnumHelper.h"
#include "foundation/gameValues.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "run/dmgFontControl.h"
#include "run/dmgFontManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pellora {
namespace {

using Bosses = BossFixture;

// An offset well beyond the 7.5 at which a boss notices the snowman, for tests that want it left
// idle.
constexpr Vector3 far{0, 30, 0};

// A number no longer in use is passed over, so only one on show can match.
bool numberShown(GameScene& gs, const std::string& text) {
    for (const dmgFontControl* t : gs.DmgfntMng()->Texts())
        if (t->IsUse() && t->Text() == text) return true;
    return false;
}

// Expected values come from the loaded table, so a change to the balance data does not break the
// tests that use it.
float table(Boss kind, const char* column) {
    return DataManager::GetTable<float>(DataTable::boss, EnumHelper::EnumToString(kind), column);
}

TEST_F(Bosses, AHitNoStrongerThanTheDefenceDealsZeroYetShowsItAndFlashes) {
    // The table is replaced before the summon, since the owl takes its stats from it; the defence
    // of 12 is what the hits below are measured against.
    DataManager::setTable(DataTable::boss,
                          *CsvTable::parse("boss", "key,hp,att,def,speed,skill0,skill1,map,reward,coin\n"
                                                   "boss_owl,1200,10,12,0.7,1.5,2.0,winter,exp,50\n"));
    gs->DmgfntMng()->Toggle(true); // the damage numbers are on
    auto* owl = summon<bossOwlCtrl>(Boss::boss_owl, far);
    ASSERT_NE(owl, nullptr);
    ASSERT_FLOAT_EQ(owl->FinalStt()[snowStt::def], 12);
    EXPECT_FLOAT_EQ(owl->getDamaged(10, false), 0);
    EXPECT_FLOAT_EQ(owl->Hp(), 1200);
    EXPECT_TRUE(numberShown(*gs, "0"));
    frames(1);
    EXPECT_EQ(owl->skeleton->color(), bossControl::dmgColor);
    // Through the defence the same hit counts whole; a stronger one loses only the defence.
    EXPECT_FLOAT_EQ(owl->getDamaged(10, true), 10);
    // 30 less 12 leaves 18. With the 10 dealt through the defence and the 0 of the first hit, the
    // owl has lost 28.
    EXPECT_FLOAT_EQ(owl->getDamaged(30, false), 18);
    EXPECT_FLOAT_EQ(owl->Hp(), 1200 - 28);
}

TEST_F(Bosses, OnDayThreeEveryBossHasItsTableStatsScaledByTheDay) {
    // The day is reached before any boss is summoned, so each is made with the stats of day three.
    while (gs->Day() < 3)
        clockAhead(10);
    ASSERT_EQ(gs->Day(), 3);
    for (int i = 0; i < toInt(Boss::max); ++i) {
        const auto kind = static_cast<Boss>(i);
        SCOPED_TRACE(EnumHelper::EnumToString(kind));
        // Ten units apart, so that the bosses do not stand in one another.
        bossControl* b = summon(kind, far + Vector3{10.0f * static_cast<float>(i), 0, 0});
        ASSERT_NE(b, nullptr);
        // 1.728 is 1.2 cubed, the growth of attack and hit points; the defence grows by 1.331,
        // which is 1.1 cubed. Skills multiply the grown attack: a table attack of 10 becomes
        // 17.28, and a skill factor of 1.5 makes that 25.92.
        const float att = table(kind, "att") * 1.728f;
        EXPECT_NEAR(b->MaxHp(), table(kind, "hp") * 1.728f, 0.01f * table(kind, "hp"));
        EXPECT_FLOAT_EQ(b->Hp(), b->MaxHp());
        EXPECT_NEAR(b->FinalStt()[snowStt::att], att, 0.001f * att);
        EXPECT_NEAR(b->FinalStt()[snowStt::def], table(kind, "def") * 1.331f, 0.001f * table(kind, "def"));
        EXPECT_NEAR(b->Skill0(), table(kind, "skill0") * att, 0.001f * att);
        EXPECT_NEAR(b->Skill1(), table(kind, "skill1") * att, 0.001f * att);
    }
    // Speed never grows; the flower's speed is the follow speed of its stem.
    auto* owl = summon(Boss::boss_owl, far + Vector3{0, 10, 0});
    EXPECT_FLOAT_EQ(owl->Speed(), table(Boss::boss_owl, "speed") * gameValues::defaultSpeed);
}

TEST_F(Bosses, LedTenUnitsFromHomeABossWalksBackFasterThenIdlesUntilMetAgain) {
    auto* owl = summon<bossOwlCtrl>(Boss::boss_owl, {0, 6, 0});
    const Vector3 home = owl->HomePos();
    frames(2);
    ASSERT_EQ(owl->Stat(), bossControl::stat::Trace) << "the snowman is within 7.5";
    // Led just past the leash, with the snowman far on.
    player().transform().setPosition(home + Vector3{0, -25, 0});
    // Just over ten units from home, while the snowman stays 14.95 further on, too far to be met
    // again on the way back.
    owl->transform().setPosition(home + Vector3{0, -10.05f, 0});
    frames(2);
    ASSERT_EQ(owl->Stat(), bossControl::stat::back);
    const Vector3 from = owl->transform().position();
    frames(30);
    const float walked = Vector3::distance(owl->transform().position(), from);
    // Thirty frames are half a second, hence the factor 0.5.
    EXPECT_NEAR(walked, owl->Speed() * bossControl::backSpeed * 0.5f, owl->Speed() * 0.06f);
    // The owl was displaced along y alone, so a straight return leaves x unchanged.
    EXPECT_NEAR(owl->transform().position().x, home.x, 1e-3f) << "straight toward home";
    ASSERT_TRUE(until([&] { return owl->Stat() == bossControl::stat::Idle; }, 5));
    // The walk ends within a small reach of home, not exactly on it.
    EXPECT_LT(Vector3::distance(owl->transform().position(), home), bossControl::homeReach);
    seconds(1);
    EXPECT_EQ(owl->Stat(), bossControl::stat::Idle) << "the snowman is 25 away";
    // Just inside the 7.5 at which the chase begins.
    player().transform().setPosition(home + Vector3{7.4f, 0, 0});
    frames(2);
    EXPECT_EQ(owl->Stat(), bossControl::stat::Trace);
}

TEST_F(Bosses, ABossWalkingOverAMonsterCrushesItWithoutCredit) {
    struct Case {
        Boss kind;
        float healed;
    };
    for (const Case c : {Case{Boss::boss_owl, 0}, Case{Boss::boss_bear, bossBearCtrl::crushHeal}}) {
        SCOPED_TRACE(EnumHelper::EnumToString(c.kind));
        bossControl* b = summon(c.kind, far);
        // Wounded first, since healing at full hit points could not show; the same wound on the
        // owl shows that it gains nothing.
        b->getDamaged(100, true);
        const float hp = b->Hp();
        MobControl* mob = spawn(Mob::mob_ant);
        ASSERT_NE(mob, nullptr);
        // Kills, coins and experience are read just before the crush and must all come out
        // unchanged, unlike after a kill by the snowman.
        const int kills = gs->MobKill();
        const float coins = gs->CoinCount();
        const float exp = player().ExpRate();
        mob->transform().setPosition(b->transform().position() + Vector3{0.3f, 0.5f, 0});
        frames(3);
        EXPECT_FALSE(mob->IsUse());
        EXPECT_EQ(gs->MobKill(), kills);
        EXPECT_FLOAT_EQ(gs->CoinCount(), coins);
        EXPECT_FLOAT_EQ(player().ExpRate(), exp);
        EXPECT_FLOAT_EQ(b->Hp(), hp + c.healed);
        // Clears the spot, as the next case summons its boss at the same place.
        b->Destroy();
    }
}

TEST_F(Bosses, TheBodyHurtsTheSnowmanByTheBossAttack) {
    player().IsInvinc(false);
    const float before = player().Hp();
    // Half a unit away, the bodies overlap from the start.
    auto* owl = summon<bossOwlCtrl>(Boss::boss_owl, {0, 0.5f, 0});
    frames(3);
    // Three frames of contact cost one hit: the expected loss is the attack once, after the
    // snowman's own damage factor, so a hit every frame would fail here.
    EXPECT_FLOAT_EQ(player().Hp(), before - owl->FinalStt()[snowStt::att] * player().DamageFactor());
}

TEST_F(Bosses, RemovingTheZoneRemovesItsBossesWithoutReward) {
    TestZone* other = makeZone();
    bossControl* a = summon(Boss::boss_owl, far);
    bossControl* b = summon(Boss::boss_owl, far + Vector3{6, 0, 0});
    bossControl* stays = summon(Boss::boss_bear, far + Vector3{12, 0, 0}, other);
    const float coins = gs->CoinCount();
    frames(1);
    // The release calls chkDestroy on each boss listed in this zone, which is why the bear listed
    // in the other one stays.
    zone->Destroy();
    frames(1);
    EXPECT_FALSE(a->IsUse());
    EXPECT_FALSE(b->IsUse());
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(stays->IsUse()) << "a boss of another zone stays";
    EXPECT_EQ(gs->BossKill(), 0);
    EXPECT_FLOAT_EQ(gs->CoinCount(), coins);
    // A kill would leave a buff behind, so an empty list shows that no reward was given.
    EXPECT_TRUE(player().BuffList().empty());
    // The next zone of that kind reuses a pooled owl at its own home.
    TestZone* next = makeZone();
    bossControl* again = summon(Boss::boss_owl, far + Vector3{0, 20, 0}, next);
    // Either owl may come out of the pool; what matters is that it returns with its new zone and
    // full hit points.
    EXPECT_TRUE(again == a || again == b);
    EXPECT_EQ(again->Home(), next);
    EXPECT_TRUE(again->IsUse());
    EXPECT_FLOAT_EQ(again->Hp(), again->MaxHp());
}

TEST_F(Bosses, AKilledBossPaysItsCoinsAndItsNamedBuffOnce) {
    struct Case {
        Boss kind;
        eBuff slot;
        float factor;
    };
    for (const Case c :
         {Case{Boss::boss_butterfly, eBuff::att, 1.2f}, Case{Boss::boss_flower, eBuff::def, 1.1f},
          Case{Boss::boss_owl, eBuff::cool, 0.85f}, Case{Boss::boss_bear, eBuff::coin, 1.25f}}) {
        SCOPED_TRACE(EnumHelper::EnumToString(c.kind));
        const int kills = gs->BossKill();
        const float coins = gs->CoinCount();
        // Read before the kill, because the bear's own reward is a coin buff and its coins are
        // reckoned without it.
        const float coinFactor = player().Coin();
        bossControl* b = summon(c.kind, far);
        // Twice the maximum, dealt through the defence, kills whatever the boss's stats.
        EXPECT_GT(b->getDamaged(b->MaxHp() * 2, true), 0);
        EXPECT_FALSE(b->IsUse());
        EXPECT_EQ(gs->BossKill(), kills + 1);
        EXPECT_FLOAT_EQ(gs->CoinCount(), coins + coinFactor * table(c.kind, "coin"));
        EXPECT_FLOAT_EQ(player().BuffStt(c.slot), c.factor);
        // A dead boss takes no more hits and pays nothing twice.
        EXPECT_FLOAT_EQ(b->getDamaged(10, true), 0);
        EXPECT_EQ(gs->BossKill(), kills + 1);
    }
}

TEST_F(Bosses, PoisonTicksOneAndAHalfPercentOfMaxHpThroughTheDefence) {
    auto* owl = summon<bossOwlCtrl>(Boss::boss_owl, far);
    owl->DotDmg().setDotDmg(1.5f, 3);
    // A little past one second, so that the first tick has surely landed and the second has not.
    seconds(1.1);
    EXPECT_NEAR(owl->Hp(), owl->MaxHp() * (1 - 0.015f), 1e-3f);
    EXPECT_NEAR(owl->hpbar->localScale().x, 1 - 0.015f, 1e-4f) << "the bar follows the hit points";
    seconds(3);
    // Two ticks, not three, have landed when the time is up. Both are taken from the maximum: 1.5
    // percent twice is 3 percent, where ticks on the remaining hit points would come to 2.9775.
    EXPECT_NEAR(owl->Hp(), owl->MaxHp() * (1 - 0.03f), 1e-3f) << "a tick a second while the 3 s last";
    seconds(2);
    EXPECT_NEAR(owl->Hp(), owl->MaxHp() * (1 - 0.03f), 1e-3f) << "then it stops";
}

TEST_F(Bosses, APausedRunHoldsABossAndItsSkill) {
    auto* owl = summon<bossOwlCtrl>(Boss::boss_owl, {0, 6, 0});
    ASSERT_TRUE(until([&] { return owl->Stat() == bossControl::stat::skill1; }, 60));
    frames(5);
    gs->whenPause();
    const Vector3 at = owl->transform().position();
    const std::string animation = owl->CurAnimation();
    // Longer than the charge needs, as the wait after the resume shows; a charge that ran on
    // through the pause would be over by now.
    seconds(3);
    EXPECT_EQ(owl->transform().position(), at);
    EXPECT_EQ(owl->Stat(), bossControl::stat::skill1) << "the charge waits for the run";
    EXPECT_EQ(owl->CurAnimation(), animation);
    gs->whenResume();
    ASSERT_TRUE(until([&] { return owl->Stat() == bossControl::stat::Trace; }, 3));
}

TEST_F(Bosses, FreezingAndKnockBackLeaveABossAlone) {
    auto* owl = summon<bossOwlCtrl>(Boss::boss_owl, {0, 6, 0});
    // A freeze of its own, a freeze and a slow to a tenth for all enemies, and a knock straight
    // away from the snowman are laid on together; none may show in the path.
    owl->setFrozen(5);
    enemies().enemyFrozen(5);
    enemies().enemySlow(5, 0.1f, BuffEffect::buffTermType::term);
    const Vector3 at = owl->transform().position();
    owl->getKnock({0, 5, 0}, 1, 0.2f);
    frames(30);
    const float moved = Vector3::distance(owl->transform().position(), at);
    // Of the 30 frames 29 count as walking, which leaves one for the chase to begin. A slow that
    // took hold would cut the path to about a tenth.
    EXPECT_NEAR(moved, owl->Speed() * 29 / 60.0f, owl->Speed() * 0.05f) << "full speed at the snowman";
    EXPECT_LT(owl->transform().position().y, at.y) << "toward the snowman, not knocked away";
}

TEST_F(Bosses, TheOwlFacesTheSnowmanFourWaysWithItsSideViewMirroredForTheRight) {
    struct Case {
        Vector3 snowman; // from the owl
        bossControl::dir facing;
        float scaleX;
        const char* animation;
    };
    using D = bossControl::dir;
    // The longer component of the offset decides: (5, 1) is right and (1, 5) is up, where the owl
    // turns its back to the viewer. Only the right view has a negative x scale.
    const Case cases[] = {{{5, 1, 0}, D::right, -0.9f, "side-walk"},
                          {{-5, 1, 0}, D::left, 0.9f, "side-walk"},
                          {{1, 5, 0}, D::back, 0.9f, "back-walk"},
                          {{-1, -5, 0}, D::front, 0.9f, "front-walk"}};
    auto* owl = summon<bossOwlCtrl>(Boss::boss_owl, {0, 5, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        // Placed from where the owl stands now, since it walks on between the cases.
        player().transform().setPosition(owl->transform().position() + c.snowman);
        frames(2);
        ASSERT_EQ(owl->Stat(), bossControl::stat::Trace);
        EXPECT_EQ(owl->Dir(), c.facing);
        EXPECT_FLOAT_EQ(owl->body->localScale().x, c.scaleX);
        EXPECT_EQ(owl->CurAnimation(), c.animation);
        const bool side = c.facing == D::right || c.facing == D::left;
        // The two shadows take turns: the second belongs to the side view, the first to front and
        // back.
        EXPECT_EQ(owl->shadows[1]->activeSelf(), side);
        EXPECT_EQ(owl->shadows[0]->activeSelf(), !side);
    }
}

TEST_F(Bosses, EveryEnemyTemplateTheCatalogsNameExists) {
    for (const auto& [kind, ref] : DataManager::MobFabs())
        EXPECT_TRUE(ref.exists()) << ref.path;
    for (const auto& [kind, ref] : DataManager::BobFabs())
        EXPECT_TRUE(ref.exists()) << ref.path;
    for (const auto& [kind, ref] : DataManager::EnProjFabs())
        EXPECT_TRUE(ref.exists()) << ref.path;
    // The boss zones that summon them.
    for (const auto& [kind, ref] : DataManager::ObstacleFabs())
        EXPECT_TRUE(ref.exists()) << ref.path;
    // The loops check only the entries present; the size shows that no boss lacks one.
    EXPECT_EQ(DataManager::BobFabs().size(), static_cast<std::size_t>(toInt(Boss::max)));
}

TEST_F(Bosses, EveryRigHasTheAnimationsAndEventsItsBossPlays) {
    struct Case {
        Boss kind;
        std::vector<std::string> animations;
        std::vector<std::string> events;
    };
    // Joins each prefix with each name: front- and back- with walk and stomp give four animations.
    auto views = [](std::vector<std::string> prefixes, std::vector<std::string> names) {
        std::vector<std::string> out;
        for (const auto& p : prefixes)
            for (const auto& n : names)
                out.push_back(p + n);
        return out;
    };
    auto with = [](std::vector<std::string> v, std::string extra) {
        v.push_back(std::move(extra));
        return v;
    };
    const std::vector<Case> cases = {
        {Boss::boss_butterfly, views({"front-", "back-"}, {"trace"}), {}},
        {Boss::boss_scarecrow,
         with(views({"front-", "back-"}, {"walk", "fireAttack", "jumpAttack"}), "idle"),
         {"endMotion", "attack"}},
        {Boss::boss_owl,
         with(views({"front-", "back-", "side-"}, {"walk", "wingAttack", "stomp"}), "idle"),
         {"endMotion", "attack", "stompEnd"}},
        {Boss::boss_bear,
         with(views({"front-", "back-", "side-"}, {"walk", "jumpAttack", "attack"}), "idle"),
         {"endMotion", "attack", "jumpAttack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumHelper::EnumToString(c.kind));
        auto* b = dynamic_cast<skeletonBossControl*>(summon(c.kind, far));
        // Fails alike for a boss that was not made and for one without a skeleton, as casting null
        // gives null.
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->skeleton && b->skeleton->valid());
        const SkeletonData& data = b->skeleton->skeleton()->data();
        for (const auto& a : c.animations)
            EXPECT_NE(data.findAnimation(a), nullptr) << a;
        // Events are looked up by index, with a negative one for a missing name, while animations
        // come back as pointers.
        for (const auto& e : c.events)
            EXPECT_GE(data.findEvent(e), 0) << e;
        b->Destroy();
    }
}

} // namespace
} // namespace pellora
