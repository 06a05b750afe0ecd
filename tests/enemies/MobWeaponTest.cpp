// A boss's contact hit-box: it hurts the snowman once per contact while its triggers are shown.
#include "enemies/EnemyFixture.h"
#include "enemies/MobWeapon.h"
#include "platform/GameObject.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace pellora {
namespace {

// Drops a bare hit-box onto the snowman, runs some frames and compares hit points before and
// after. Each test decides whether the weapon gets a victim through setting() and whether it is
// shown.
struct Weapons : EnemyFixture {
    // A kinematic hit-box with one trigger of radius 1, placed `offset` from the snowman.
    MobWeapon& weapon(Vector3 offset) {
        GameObject* o = GameObject::Create("weapon");
        o->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
        auto* col = o->AddComponent<CircleCollider>();
        col->radius = 1;
        col->isTrigger = true;
        auto* w = o->AddComponent<MobWeapon>();
        w->col.push_back(col);
        o->transform().setPosition(playerPos() + offset);
        return *w;
    }
    void SetUp() override {
        // The base goes first because it starts the run that player() belongs to; it also makes
        // the snowman untouchable, which must be undone here or no hit would register.
        EnemyFixture::SetUp();
        player().IsInvinc(false);
    }
};

TEST_F(Weapons, AContactHurtsTheSnowmanOnceByTheWeaponsDamage) {
    MobWeapon& w = weapon({0, 0, 0});
    w.setting(player(), 6);
    const float before = player().Hp();
    // The two overlap during all ten frames, so damage dealt per frame would cost ten times as
    // much.
    frames(10);
    EXPECT_FLOAT_EQ(player().Hp(), before - 6 * player().DamageFactor()) << "one hit per contact";
}

TEST_F(Weapons, AHiddenWeaponHurtsNothingUntilShownAgain) {
    MobWeapon& w = weapon({0, 0, 0});
    w.setting(player(), 6);
    // Hidden before the first frame runs, so no contact can land earlier.
    w.active(false);
    const float before = player().Hp();
    frames(5);
    EXPECT_FLOAT_EQ(player().Hp(), before);
    w.active(true);
    frames(5);
    // Still measured from the start: exactly one hit in total.
    EXPECT_FLOAT_EQ(player().Hp(), before - 6 * player().DamageFactor());
}

TEST_F(Weapons, AWeaponWithoutAVictimHurtsNobody) {
    // Overlaps the snowman like the others, but setting() is not called, so it has no victim.
    weapon({0, 0, 0});
    const float before = player().Hp();
    frames(5);
    EXPECT_FLOAT_EQ(player().Hp(), before);
}

} // namespace
} // namespace pellora
