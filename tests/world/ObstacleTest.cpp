// Obstacles, traps and seasonal dressing on a running field.
#include "support/RunFixture.h"

#include "platform/SpriteRenderer.h"
#include "platform/physics/CircleCollider.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "player/PlayerCtrl.h"
#include "run/clockManager.h"
#include "world/LandObject.h"
#include "world/ObstacleManager.h"
#include "world/destructiveObstacle.h"
#include "world/landParts.h"
#include "world/ruinTraps.h"
#include "world/seasonly.h"
#include "world/tileBase.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace pellora {

namespace {

using Obstacles = RunFixture;

// A piece of land of `type` laid out on the top-left tile at `at`, as the field would lay it out.
LandObject* layLand(GameScene& gs, MapManager& map, mapObstacle type, Vector3 at) {
    // The tile slot can be empty. The result is then nullptr, which callers rule out before they
    // use the land.
    tileBase* tile = map.tileAt(0, 0).map;
    return tile ? gs.ObtMng()->getObstacle(type, *tile, at) : nullptr;
}

// Returns the first entry whose dynamic type is T or derives from it, so the order of the list
// decides between several. Gives nullptr when none matches.
template <typename T> T* findIn(const std::vector<seasonlyBase*>& objs) {
    for (seasonlyBase* o : objs)
        if (auto* t = dynamic_cast<T*>(o)) return t;
    return nullptr;
}

// A standalone trap object in the run's scene, `T` set up with `build` before its first use.
template <typename T, typename Build> T* makeTrap(GameScene& gs, Vector3 at, Build&& build) {
    GameObject* o = GameObject::Create("trap");
    o->transform().setPosition(at);
    T* trap = o->AddComponent<T>();
    // `build` has to run before fixedInit(), so that the spikes or muzzles it adds are already in
    // the trap's lists when the trap sets itself up.
    build(*o, *trap);
    trap->fixedInit(gs);
    return trap;
}

// Lines up `count` bare spikes without colliders, so in tests that use them a hit comes only from
// calling touched() by hand. Their starting places don't matter once burst() has moved them to its
// cells.
spikeRuinTrap* makeSpikes(GameScene& gs, Vector3 at, int count) {
    return makeTrap<spikeRuinTrap>(gs, at, [count](GameObject& o, spikeRuinTrap& t) {
        for (int i = 0; i < count; ++i) {
            GameObject* s = GameObject::Create("spike", &o);
            s->transform().setLocalPosition({static_cast<float>(i), 9});
            t.spikes.push_back(s);
        }
    });
}

TEST_F(Obstacles, TrapsHitHarderEachDay) {
    startRun();
    struct Case {
        int day;
        float axes;
        float spikes;
    };
    // Damage grows by a fifth each day, compounded: by day 3 the factor is 1.2 * 1.2 * 1.2 =
    // 1.728, which makes 8 into 13.824 and 15 into 25.92.
    for (const Case c : {Case{0, 8.f, 15.f}, Case{3, 13.824f, 25.92f}}) {
        // The day is set before the traps are made, so they are set up under the day being
        // checked.
        clock().Day(c.day);
        auto* axes = makeTrap<axRuinTrap>(*gs, {}, [](GameObject&, axRuinTrap&) {});
        spikeRuinTrap* spikes = makeSpikes(*gs, {}, 4);
        EXPECT_NEAR(axes->Att(), c.axes, 1e-3) << "day " << c.day;
        EXPECT_NEAR(spikes->Att(), c.spikes, 1e-3) << "day " << c.day;
    }
    // A ruin laid out again recomputes the day's damage.
    clock().Day(0);
    auto* axes = makeTrap<axRuinTrap>(*gs, {}, [](GameObject&, axRuinTrap&) {});
    clock().Day(3);
    // The trap was set up on day 0, so only a fresh calculation can give the day 3 figure.
    axes->repeatInit();
    EXPECT_NEAR(axes->Att(), 13.824f, 1e-3);
}

TEST_F(Obstacles, ABladeHitsWithTheDaysDamageAndThrowsTheSnowmanOff) {
    startRun();
    clock().Day(3);
    // The axle is put 2 units to the snowman's left, so being thrown away from it shows as a
    // growing x.
    const Vector3 centre = playerPos() + Vector3{-2, 0, 0};
    auto* axes = makeTrap<axRuinTrap>(*gs, centre, [](GameObject&, axRuinTrap&) {});
    const float hp = player().Hp();
    const Vector3 before = playerPos();
    axes->touched(player());
    EXPECT_LT(player().Hp(), hp);
    // The snowman's defence lowers the blow, never raises it.
    EXPECT_LE(hp - player().Hp(), 13.824f + 1e-3f);
    // The throw plays out over the following frames, so the position is compared only after some
    // time has run.
    seconds(0.5);
    EXPECT_GT(playerPos().x, before.x); // thrown away from the axle

    // A spike throws the snowman towards the trap's spike-free centre; a sunk spike hurts nobody.
    spikeRuinTrap* spikes = makeSpikes(*gs, playerPos() + Vector3{0, 3, 0}, 4);
    const float hp2 = player().Hp();
    spikes->touched(player());
    EXPECT_FLOAT_EQ(player().Hp(), hp2);
    // The same touched() call is made before and after burst(), with nothing else changed, so the
    // raised spikes alone explain the loss of hp. The trap's centre is 3 units above the snowman,
    // so the throw shows as a growing y.
    spikes->burst();
    const Vector3 at = playerPos();
    spikes->touched(player());
    EXPECT_LT(player().Hp(), hp2);
    seconds(0.5);
    EXPECT_GT(playerPos().y, at.y);
}

TEST_F(Obstacles, TheAxesTurnOnlyWithTheSnowmanWithinReach) {
    startRun();
    player().IsInvinc(true);
    // Within the middle tile, so the field does not shift under the test.
    const Vector3 centre = playerPos() + Vector3{-4.5f, 0, 0};
    // The centre is 4.5 units left of where the snowman starts, so the distances of 9.0, 8.9 and
    // 9.5 used below put it just 4.5, 4.4 and 5 units right of its start.
    LandObject* ruin = layLand(*gs, map(), mapObstacle::ruin0, centre);
    ASSERT_NE(ruin, nullptr);
    auto* axes = dynamic_cast<axRuinTrap*>(ruin->trap);
    ASSERT_NE(axes, nullptr);

    // 9.0 units off is out of reach: the axes keep still.
    player().transform().setPosition(centre + Vector3{9.0f, 0, 0});
    seconds(3);
    EXPECT_FALSE(axes->onTrap);
    EXPECT_FLOAT_EQ(axes->axis[0]->localRotation(), 0);

    // Just within reach they speed up to 1 degree a frame one way and 1.5 the other.
    player().transform().setPosition(centre + Vector3{8.9f, 0, 0});
    // The axes gather speed gradually. The angles are sampled only after this run-up, when Speed()
    // has reached 1, so that the ten frames measured below turn at an even rate.
    seconds(2.5);
    EXPECT_TRUE(axes->onTrap);
    EXPECT_FLOAT_EQ(axes->Speed(), 1.f);
    const float outer = axes->axis[0]->localRotation();
    const float inner = axes->axis[1]->localRotation();
    frames(10);
    // Ten frames at 1 degree give +10, and ten at 1.5 degrees the other way give -15. Differences
    // are compared because the angle reached during the run-up isn't fixed by the test.
    EXPECT_NEAR(axes->axis[0]->localRotation() - outer, 10.f, 1e-3);
    EXPECT_NEAR(axes->axis[1]->localRotation() - inner, -15.f, 1e-3);

    // Walking out of reach leaves them where they stopped.
    player().transform().setPosition(centre + Vector3{9.5f, 0, 0});
    // Gives the axes some frames to notice that the snowman has left before the resting angle is
    // read. The second that follows must not change it.
    frames(20);
    const float stopped = axes->axis[0]->localRotation();
    seconds(1);
    EXPECT_FALSE(axes->onTrap);
    EXPECT_FLOAT_EQ(axes->axis[0]->localRotation(), stopped);
}

TEST_F(Obstacles, ATurningBladeThatReachesTheSnowmanHitsAndThrowsItOutwards) {
    startRun();
    const Vector3 centre = playerPos() + Vector3{-3, 0, 0};
    LandObject* ruin = layLand(*gs, map(), mapObstacle::ruin0, centre);
    ASSERT_NE(ruin, nullptr);
    // Just ahead of the long axe's blade, which turns towards the snowman once it is within reach.
    const float a = 15.f * 3.14159265f / 180.f;
    // Puts the snowman 3.9 units from the axle at 15 degrees, which is about (3.77, 1.01) from the
    // centre.
    player().transform().setPosition(centre + Vector3{3.9f * std::cos(a), 3.9f * std::sin(a), 0});
    const float hp = player().Hp();
    float dist = 0;
    // Steps one frame at a time and stops on the first frame that costs hp, so `dist` below is
    // measured right at the hit, before the throw has carried the snowman far. The limit of 240
    // frames makes a blade that never arrives fail the assertion instead of looping forever.
    for (int f = 0; f < 4 * 60 && player().Hp() == hp; ++f)
        frames(1);
    ASSERT_LT(player().Hp(), hp);
    dist = Vector3::distance(playerPos(), centre);
    seconds(0.3);
    // The blow comes at an angle, so the distance from the axle is compared rather than a single
    // coordinate.
    EXPECT_GT(Vector3::distance(playerPos(), centre), dist + 0.5f);
}

TEST_F(Obstacles, ASpikeBurstingUnderTheSnowmanHitsIt) {
    startRun();
    // Unlike the spikes from makeSpikes(), these carry a trigger collider and a trapTouch. The
    // test never calls touched() itself, so the hit has to come about through the physics contact.
    spikeRuinTrap* spikes =
        makeTrap<spikeRuinTrap>(*gs, playerPos() + Vector3{0, 4, 0}, [](GameObject& o, spikeRuinTrap& t) {
            for (int i = 0; i < 3; ++i) {
                GameObject* s = GameObject::Create("spike", &o);
                s->transform().setLocalPosition({static_cast<float>(i) - 1, 8});
                auto* c = s->AddComponent<CircleCollider>();
                c->isTrigger = true;
                c->radius = 0.35f;
                s->AddComponent<trapTouch>();
                t.spikes.push_back(s);
            }
        });
    // Standing on a sunk spike does nothing.
    player().transform().setPosition(spikes->spikes[0]->transform().position());
    const float hp = player().Hp();
    frames(3);
    EXPECT_FLOAT_EQ(player().Hp(), hp);
    // Takes the snowman off the sunk spike first, so the hit below belongs to a new contact with a
    // raised one.
    player().transform().setPosition(playerPos() + Vector3{0, -6, 0});
    frames(3);
    spikes->burst();
    // The spike's position is read after burst(), which moves the spikes to new cells. No frame
    // runs between the two, so the snowman is on spikes[1] when contacts are next worked out.
    player().transform().setPosition(spikes->spikes[1]->transform().position());
    frames(3);
    EXPECT_LT(player().Hp(), hp);
}

TEST_F(Obstacles, ACrystalFiresTwentyFiveBoltsThenRecharges) {
    startRun();
    player().IsInvinc(true);
    auto* crystals =
        makeTrap<shotRuinTrap>(*gs, playerPos() + Vector3{4, 0, 0}, [](GameObject& o, shotRuinTrap& t) {
            GameObject* crystal = GameObject::Create("crystal", &o);
            crystal->AddComponent<SpriteRenderer>();
            GameObject* muzzle = GameObject::Create("muzzle", crystal);
            // One entry in shotPos makes one charger. The muzzle is a child of the crystal, which
            // carries the sprite whose colour shows the charge.
            t.shotPos.push_back(&muzzle->transform());
        });
    ASSERT_EQ(crystals->Chargers().size(), 1u);
    EXPECT_FLOAT_EQ(crystals->baseAtt(), 3.f); // the lightning row of the enemy shot table
    // The trap is switched on and started by hand, so the test doesn't depend on how near the
    // snowman stands.
    crystals->onTrap = true;
    crystals->operate();
    const shotRuinTrap::charger& c = crystals->Chargers()[0];
    // Both loops share this budget of 1200 frames, so a crystal that never runs empty or never
    // refills ends in a failed check rather than a hang.
    int guard = 0;
    // isCharge is true while the crystal is recharging, not while it is full. This loop therefore
    // runs until the last bolt is spent, and the next one until the charge is back.
    while (!c.isCharge && guard++ < 60 * 20)
        frames(1);
    EXPECT_TRUE(c.isCharge);
    EXPECT_EQ(crystals->Shots(), 25);
    EXPECT_EQ(c.render->color, Color(1, 1, 1, 1)); // spent: white
    while (c.isCharge && guard++ < 60 * 20)
        frames(1);
    EXPECT_FALSE(c.isCharge);
    // The count is still 25, so no bolt left the crystal during the recharge.
    EXPECT_EQ(crystals->Shots(), 25);
    EXPECT_EQ(c.render->color, Color(1, 0, 0, 1)); // full again: red
}

TEST_F(Obstacles, ACrystalsColourShowsItsCharge) {
    struct Case {
        float charge;
        Color colour;
    };
    // Red stays at 1 throughout. From full to half charge green rises from 0 to 1, so 0.75 gives
    // 0.5; from half to empty blue does the same, so 0.25 gives 0.5. The colour thus runs from red
    // through yellow to white.
    for (const Case k : {Case{1, {1, 0, 0, 1}}, Case{0.75f, {1, 0.5f, 0, 1}}, Case{0.5f, {1, 1, 0, 1}},
                         Case{0.25f, {1, 1, 0.5f, 1}}, Case{0, {1, 1, 1, 1}}}) {
        shotRuinTrap::charger c;
        // The charger stands alone without a trap or a sprite, as the colour follows from
        // chargeMount.
        c.chargeMount = k.charge;
        const Color got = c.chargingColor();
        EXPECT_NEAR(got.r, k.colour.r, 1e-5) << k.charge;
        EXPECT_NEAR(got.g, k.colour.g, 1e-5) << k.charge;
        EXPECT_NEAR(got.b, k.colour.b, 1e-5) << k.charge;
    }
}

TEST_F(Obstacles, SpikesNeverShareACellNorTouchTheCentre) {
    startRun();
    // Spikes reach at most 10 cells of 0.6, or 6 units, along x, so with the centre 30 units away
    // they stay at least 24 units clear of the snowman.
    const Vector3 centre = playerPos() + Vector3{30, 0, 0};
    spikeRuinTrap* spikes = makeSpikes(*gs, centre, 40);
    // Each burst picks cells anew, so many rounds are needed before a rare clash would show.
    for (int round = 0; round < 100; ++round) {
        spikes->burst();
        std::set<std::pair<int, int>> used;
        for (std::size_t i = 0; i < spikes->Cells().size(); ++i) {
            const auto& p = spikes->Cells()[i];
            // A squared distance of at least 2 rules out the centre cell and its four direct
            // neighbours but allows the diagonal ones, such as (1, 1). That leaves 441 - 5 = 436
            // cells for the 40 spikes.
            EXPECT_GE(p.x * p.x + p.y * p.y, 2) << p.x << "," << p.y;
            EXPECT_TRUE(p.x >= -10 && p.x <= 10 && p.y >= -10 && p.y <= 10);
            // insert() reports false in `second` when the cell is already in the set, which means
            // two spikes share it.
            EXPECT_TRUE(used.insert({p.x, p.y}).second) << "shared cell " << p.x << "," << p.y;
            // Cells() and spikes run in parallel: entry i is the cell of spike i. Cell (10, -10),
            // for example, lies at the centre plus (6, -6).
            const Vector3 at = spikes->spikes[i]->transform().position();
            EXPECT_NEAR(at.x, centre.x + 0.6f * p.x, 1e-4);
            EXPECT_NEAR(at.y, centre.y + 0.6f * p.y, 1e-4);
        }
    }
}

// A swamp on the snowman's way, with its trigger.
environmentObject* makeSwamp(GameScene& gs, Vector3 at) {
    GameObject* o = GameObject::Create("swamp");
    o->transform().setPosition(at);
    auto* area = o->AddComponent<CircleCollider>();
    area->isTrigger = true;
    area->radius = 1.3f;
    auto* swamp = o->AddComponent<environmentObject>();
    swamp->Init(gs);
    return swamp;
}

TEST_F(Obstacles, ASwampSlowsWhileWadingAndTheSlowImmuneSkinWalksThrough) {
    for (const bool immune : {false, true}) {
        // Each pass needs a run of its own, because the skin is chosen before the run starts. An
        // engine still up from the pass before is taken down first.
        if (engine) TearDown();
        startRun(1, [immune](UserGameData& u) {
            if (!immune) return;
            u.Skin(toInt(SkinKeyList::robotman));
            u.applySkin();
        });
        // The count before the swamp is kept as the baseline, so buffs the snowman already has
        // don't disturb the comparison.
        const std::size_t buffs = player().BuffList().size();
        const Vector3 away = playerPos();
        environmentObject* swamp = makeSwamp(*gs, away + Vector3{0, 5, 0});
        player().transform().setPosition(away + Vector3{0, 5, 0});
        frames(3);
        if (immune) {
            // For the immune skin the swamp holds no buff at all, rather than one without effect.
            EXPECT_EQ(swamp->Bff(), nullptr);
            EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), 1.f);
        } else {
            ASSERT_NE(swamp->Bff(), nullptr);
            EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), 0.8f);
        }
        // 5 units is well outside the trigger's radius of 1.3. On leaving, the swamp must drop its
        // pointer and the buff must also be gone from the player's list.
        player().transform().setPosition(away);
        frames(3);
        EXPECT_EQ(swamp->Bff(), nullptr);
        EXPECT_EQ(player().BuffList().size(), buffs) << (immune ? "immune" : "plain");
        EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), 1.f);
    }
}

TEST_F(Obstacles, ASwampHiddenWithTheSnowmanInsideTakesItsSlowAlong) {
    startRun();
    environmentObject* swamp = makeSwamp(*gs, playerPos());
    frames(3);
    ASSERT_NE(swamp->Bff(), nullptr);
    // No frame runs between hiding the swamp and the check, so the slow has to be lifted within
    // SetActive() itself and can't wait for the snowman to leave the trigger.
    swamp->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), 1.f);
}

TEST_F(Obstacles, TheCrateBreaksAtZeroAndATreeDealsNothingOnItsBreakingHit) {
    startRun();
    LandObject* land = layLand(*gs, map(), mapObstacle::map_3, playerPos() + Vector3{0, 12, 0});
    ASSERT_NE(land, nullptr);
    frames(2); // the pocket shows with the snowman near
    ASSERT_FALSE(land->breakables.empty());
    destructiveObstacle* crate = land->breakables.front();
    // One hit for 25 breaks it at once; hits for 10 break it on the second.
    EXPECT_FLOAT_EQ(crate->getDamaged(25, false), 25);
    EXPECT_TRUE(crate->Broken());
    EXPECT_FALSE(crate->fix->activeSelf());
    // Init() stands the crate up again with its hp restored, so the two hits of 10 start from
    // full. They show that it has more than 10 and at most 20 hp, so the 25 returned above was not
    // cut down to what was left.
    crate->Init();
    EXPECT_TRUE(crate->fix->activeSelf());
    EXPECT_FLOAT_EQ(crate->getDamaged(10, false), 10);
    EXPECT_FALSE(crate->Broken());
    EXPECT_EQ(crate->Animation(), "shake");
    EXPECT_FLOAT_EQ(crate->getDamaged(10, false), 10);
    EXPECT_TRUE(crate->Broken());
    EXPECT_EQ(crate->Animation(), "break");

    seasonlySkeleton* tree = findIn<seasonlySkeleton>(land->objs);
    ASSERT_NE(tree, nullptr);
    // The tree keeps one object per season, and only the one for the season it was laid out in is
    // looked at here.
    GameObject* shown = tree->trees[toInt(tree->Season())];
    ASSERT_TRUE(shown->activeSelf());
    // Of the tree's 20 hp the first 12 leave 8, and the hit is reported in full. The second 12
    // fells it and reports 0, where the crate reports its breaking hit in full.
    EXPECT_FLOAT_EQ(tree->getDamaged(12, false), 12);
    EXPECT_EQ(tree->Animation(), "shake");
    EXPECT_FLOAT_EQ(tree->getDamaged(12, false), 0); // a vampire snowball heals nothing from it
    EXPECT_EQ(tree->Animation(), "break");
    EXPECT_FLOAT_EQ(tree->getDamaged(12, false), 0); // falling: nothing more to hit
    // The felled tree stays visible while its break animation plays and disappears between 1.4 and
    // 1.6 seconds after the hit, together with its shadow.
    seconds(1.4);
    EXPECT_TRUE(shown->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_FALSE(tree->shadow->activeSelf());
    // Laid out again, the tree stands with 20 hp.
    tree->setSeason(season::summer);
    EXPECT_TRUE(tree->trees[toInt(season::summer)]->activeSelf());
    EXPECT_TRUE(tree->shadow->activeSelf());
    EXPECT_FLOAT_EQ(tree->Hp(), 20);
}

TEST_F(Obstacles, EveryOrdinaryLandCarriesSeasonalDressingAndSomethingThatBreaks) {
    startRun();
    // Walks the enum by number with both ends included, so it relies on the ordinary kinds having
    // consecutive values. A kind added between the two is checked without further work.
    for (int k = toInt(mapObstacle::map_0); k <= toInt(mapObstacle::gem_1); ++k) {
        const auto type = static_cast<mapObstacle>(k);
        LandObject* land = layLand(*gs, map(), type, playerPos() + Vector3{0, 60, 0});
        ASSERT_NE(land, nullptr);
        EXPECT_FALSE(land->objs.empty()) << k;
        EXPECT_NE(findIn<seasonlySkeleton>(land->objs), nullptr) << k;
        for (seasonlyBase* o : land->objs) {
            if (auto* s = dynamic_cast<seasonlySprite*>(o)) {
                // The images of all seasons are checked, not only the current one, since a missing
                // one would otherwise show up only when the land is laid out in that season.
                for (const Sprite& img : s->imgs)
                    EXPECT_TRUE(static_cast<bool>(img)) << k;
            }
        }
        // The check above doesn't stop the test, so the pointer is tested again before use.
        if (seasonlySkeleton* tree = findIn<seasonlySkeleton>(land->objs)) {
            for (SkeletonAnimation* rig : tree->skeletons)
                EXPECT_TRUE(rig && rig->valid()) << k;
        }
        for (destructiveObstacle* crate : land->breakables)
            EXPECT_TRUE(crate->skeleton && crate->skeleton->valid()) << k;
        // Every kind is laid out at the same spot, so each piece is released before the next one
        // comes.
        land->Destroy();
    }
}

TEST_F(Obstacles, DressingKeepsTheSeasonItWasLaidOutIn) {
    startRun();
    ASSERT_EQ(gs->Season(), season::winter);
    LandObject* land = layLand(*gs, map(), mapObstacle::map_0, playerPos() + Vector3{0, 60, 0});
    ASSERT_NE(land, nullptr);
    auto* look = findIn<seasonlySprite>(land->objs);
    auto* group = findIn<seasonlyGo>(land->objs);
    ASSERT_TRUE(look && group);
    EXPECT_EQ(look->render->sprite, look->imgs[toInt(season::winter)]);
    // Advances the clock until winter ends. The upper bound keeps a season that never turns from
    // looping forever and leaves the failure to the assertion below.
    for (int i = 0; i < 10 * clockManager::date && gs->Season() == season::winter; ++i)
        clock().accTime(1);
    ASSERT_EQ(gs->Season(), season::spring);
    // Longer than the one-second cross-fade of the ground, so dressing that followed the season
    // would have changed by now.
    seconds(1.2);
    EXPECT_EQ(look->render->sprite, look->imgs[toInt(season::winter)]);
    EXPECT_TRUE(group->objs[toInt(season::winter)]->activeSelf());
    EXPECT_FALSE(group->objs[toInt(season::spring)]->activeSelf());
    // The ground of the tiles has faded to spring meanwhile.
    const tileBase* tile = map().tileAt(1, 1).map;
    EXPECT_EQ(tile->renders[1]->sprite, map().SeasonMaps()[toInt(season::spring)]);
    // Laid out again, the land dresses for spring.
    land->Destroy();
    land = layLand(*gs, map(), mapObstacle::map_0, playerPos() + Vector3{0, 60, 0});
    // The sprite is looked up again because the land just laid out need not be the same piece as
    // before.
    look = findIn<seasonlySprite>(land->objs);
    EXPECT_EQ(look->render->sprite, look->imgs[toInt(season::spring)]);
}

// Every mark on a ground tile that crosses a border is drawn again across the opposite border, so
// tiles side by side show no cut.
TEST(Ground, MarksCrossingATileBorderContinueOnTheNextTile) {
    // Captures centre and radii, and matches only ellipses that list cx, cy, rx and ry in this
    // order. Centres may be negative, since a mark can be centred beyond the border.
    const std::regex mark(R"re(<ellipse cx="([-\d.]+)" cy="([-\d.]+)" rx="([\d.]+)" ry="([\d.]+)")re");
    for (const char* s : {"spring", "summer", "fall", "winter"}) {
        std::ifstream in(std::string(PELLORA_DEFAULT_DATA_DIR) + "/art/sprite/map/ground_" + s + ".svg");
        ASSERT_TRUE(in) << s;
        std::stringstream text;
        text << in.rdbuf();
        const std::string svg = text.str();
        // Values are kept as whole tenths, so 399.5 becomes 3995 and a tile is 4000 wide. Whole
        // numbers make the exact lookup below reliable, which it would not be with floating point.
        std::set<std::tuple<long, long, long, long>> marks;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), mark); it != std::sregex_iterator(); ++it)
            marks.insert({std::lround(std::stod((*it)[1]) * 10), std::lround(std::stod((*it)[2]) * 10),
                          std::lround(std::stod((*it)[3]) * 10), std::lround(std::stod((*it)[4]) * 10)});
        ASSERT_FALSE(marks.empty()) << s;
        for (const auto& [x, y, rx, ry] : marks) {
            // Tries the mark moved by a whole tile in each direction, diagonals included, which
            // covers marks that cross a corner. The unmoved case matches the mark itself.
            for (const long dx : {-4000L, 0L, 4000L})
                for (const long dy : {-4000L, 0L, 4000L}) {
                    const long cx = x + dx, cy = y + dy;
                    // A mark at x 3950 with radius 100 reaches 4050, past the right border. Moved
                    // by -4000 it spans -150 to 50 and still shows, so a twin at -50 must exist;
                    // moved by +4000 it starts at 7850 and is skipped. Merely touching the border
                    // doesn't count.
                    const bool onTile = cx + rx > 0 && cx - rx < 4000 && cy + ry > 0 && cy - ry < 4000;
                    if (!onTile) continue;
                    EXPECT_TRUE(marks.count({cx, cy, rx, ry}))
                        << s << ": the mark at " << x / 10.0 << "," << y / 10.0 << " is cut at the border";
                }
        }
    }
}

} // namespace

} // namespace pellora
