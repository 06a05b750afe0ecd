// Physics: contact events (once per start, exits on leaving, hiding and destroying), layer
// filtering, bodies, separation of solids and the grid broad phase against a brute force.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BroadPhase.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace pellora;

namespace {

// Writes "<object>:<event>:<other object>" for every contact hook it receives.
class ContactLog : public Behaviour {
public:
    std::vector<std::string>* out = nullptr;
    // Runs inside the delivery of an enter event, so a test can change the world while the physics
    // step is still handing out events.
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override { note("tenter", other); }
    void OnTriggerExit(Collider& other) override { note("texit", other); }
    void OnCollisionEnter(Collider& other) override { note("center", other); }
    void OnCollisionExit(Collider& other) override { note("cexit", other); }

private:
    // The line is logged before onEnter runs, so a callback that hides or creates objects cannot
    // lose or reorder the entry that caused it. Exits are logged but do not reach the callback,
    // and with out left null nothing is logged.
    void note(const char* what, Collider& other) {
        if (out) out->push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name());
        if (onEnter && (std::string(what) == "tenter" || std::string(what) == "center")) onEnter(other);
    }
};

struct PhysicsFixture : ::testing::Test {
    Engine engine{makeHeadlessBackend(), EngineOptions{1.0 / 60}};
    // Every object made by circle() or box() logs into this one list, so both sides of a contact
    // appear in it.
    std::vector<std::string> events;

    void SetUp() override {
        engine.scenes().registerScene(0, "Base", nullptr);
        engine.scenes().LoadScene(0);
    }

    // Without dynamic the object gets no Rigidbody and counts as static; the tests pass true for
    // whatever should move. Shape and trigger flag are set after the collider is added but before
    // the next step, which is the first to see them.
    GameObject* circle(const std::string& name, Vector2 at, float radius, bool trigger,
                       bool dynamic = false) {
        GameObject* o = GameObject::Create(name);
        o->transform().setPosition(at);
        if (dynamic) o->AddComponent<Rigidbody>();
        auto* c = o->AddComponent<CircleCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        o->AddComponent<ContactLog>()->out = &events;
        return o;
    }
    GameObject* box(const std::string& name, Vector2 at, Vector2 size, bool trigger) {
        GameObject* o = GameObject::Create(name);
        o->transform().setPosition(at);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        o->AddComponent<ContactLog>()->out = &events;
        return o;
    }
    // Hands over the events since the last call and leaves the list empty, so each check covers
    // only the steps in between. Sorting hides the order in which the two sides were told, which
    // most tests do not fix.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        std::sort(out.begin(), out.end());
        return out;
    }
};

using Events = std::vector<std::string>;

TEST_F(PhysicsFixture, TriggerEnterFiresOncePerContactStartAndExitOnLeaving) {
    circle("zone", {0, 0}, 1, true);
    GameObject* walker = circle("walker", {-3, 0}, 0.25f, false, true);
    // Walk through the zone, stand still inside it, walk out, come back.
    std::vector<float> path = {-3, -1, -0.5f, 0, 0, 0, 0.5f, 3, 3, 0};
    Events seen;
    // The radii add up to 1.25, so the walker is inside from x = -1 through 0.5 and outside at -3
    // and 3. Each event is labelled with the first four characters of x: -1 becomes "-1.0" and 3
    // becomes "3.00". Steps that stay inside or outside must add no line.
    for (float x : path) {
        walker->transform().setPosition({x, 0});
        engine.step();
        for (auto& e : take())
            seen.push_back(std::to_string(x).substr(0, 4) + " " + e);
    }
    EXPECT_EQ(seen, (Events{"-1.0 walker:tenter:zone", "-1.0 zone:tenter:walker", "3.00 walker:texit:zone",
                            "3.00 zone:texit:walker", "0.00 walker:tenter:zone", "0.00 zone:tenter:walker"}));
}

TEST_F(PhysicsFixture, LeavingByHidingDeliversExitsOnceAndReturningStartsAfresh) {
    struct Case {
        const char* name;
        std::function<void(GameObject&zone, GameObject&walker)> hide, show;
        Events exits; // what the physics step after the hide delivers
    };
    const std::vector<Case> cases = {
        {"hide the walker",
         [](GameObject&, GameObject& w) { w.SetActive(false); },
         [](GameObject&, GameObject& w) { w.SetActive(true); },
         {"zone:texit:walker"}},
        {"hide the zone",
         [](GameObject& z, GameObject&) { z.SetActive(false); },
         [](GameObject& z, GameObject&) { z.SetActive(true); },
         {"walker:texit:zone"}},
        {"disable the walker's collider",
         [](GameObject&, GameObject& w) { w.GetComponent<Collider>()->setEnabled(false); },
         [](GameObject&, GameObject& w) { w.GetComponent<Collider>()->setEnabled(true); },
         // The walker's object is still active, so its own behaviours hear the exit too.
         {"walker:texit:zone", "zone:texit:walker"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* zone = circle("zone", {0, 0}, 1, true);
        GameObject* walker = circle("walker", {0.5f, 0}, 0.25f, false, true);
        engine.step();
        ASSERT_EQ(take().size(), 2u);
        c.hide(*zone, *walker);
        // The contact is gone as soon as the object is hidden or its collider disabled, while the
        // exit event waits for the next step. An object hidden by then hears nothing, so only the
        // side still active logs it.
        EXPECT_EQ(zone->GetComponent<Collider>()->contactCount(), 0u);
        engine.step();
        EXPECT_EQ(take(), c.exits);
        engine.step();
        EXPECT_EQ(take(), Events{}); // nothing dangling, nothing twice
        c.show(*zone, *walker);
        engine.step();
        EXPECT_EQ(take(), (Events{"walker:tenter:zone", "zone:tenter:walker"}));
        GameObject::Destroy(zone);
        GameObject::Destroy(walker);
        // This step frees both objects and the take() after it throws away any leftover event, so
        // the next case starts with an empty log and can use the same names again.
        engine.step();
        take();
    }
}

TEST_F(PhysicsFixture, DestroyedBodyLeavesItsContactsWhetherDestroyedBeforeOrAfterPhysics) {
    GameObject* zone = circle("zone", {0, 0}, 1, true);
    // The two bodies are 0.6 apart and their radii add up to 0.5, so each touches the zone but not
    // the other, and every logged event involves the zone.
    GameObject* early = circle("early", {0.3f, 0}, 0.25f, false, true);
    GameObject* late = circle("late", {-0.3f, 0}, 0.25f, false, true);
    engine.step();
    take();
    // Destroyed before the physics phase: the exit reaches the zone in that phase.
    GameObject::Destroy(early);
    engine.step();
    EXPECT_EQ(take(), Events{"zone:texit:early"});
    // Destroyed after the physics phase (here between frames, freed at the frame's end): the
    // exit is dropped with the freed collider, and the zone holds no contact to it.
    struct LateDestroyer : Behaviour {
        GameObject* victim = nullptr;
        // This hook comes after the physics phase of the same step. The pointer is cleared right
        // away because the victim is freed at the frame's end and must not be touched in the next
        // one.
        void LateUpdate() override {
            if (victim) GameObject::Destroy(victim);
            victim = nullptr;
        }
    };
    zone->AddComponent<LateDestroyer>()->victim = late;
    // The first step destroys the body late in the frame; the second gives a leftover exit the
    // chance to show up, which it must not.
    engine.step();
    engine.step();
    EXPECT_EQ(zone->GetComponent<Collider>()->contactCount(), 0u);
    EXPECT_EQ(take(), Events{});
    circle("fresh", {0, 0.2f}, 0.25f, false, true);
    engine.step();
    EXPECT_EQ(take(), (Events{"fresh:tenter:zone", "zone:tenter:fresh"}));
}

TEST_F(PhysicsFixture, LayerMatrixDecidesWhichBodiesMeet) {
    struct Case {
        int layerA, layerB;
        bool ignore; // switch the pair off in the matrix
        bool meet;
    };
    // The rows cover an ignored pair in both orders (8/9 and 9/8), a layer that ignores itself,
    // and 8/10, which must still meet while the other two pairs are off.
    const std::vector<Case> cases = {{0, 0, false, true}, {8, 9, true, false}, {9, 8, true, false},
                                     {8, 8, true, false}, {8, 10, true, true}, {40, 8, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layerA << " / " << c.layerB);
        PhysicsWorld* world = PhysicsWorld::instance();
        ASSERT_NE(world, nullptr);
        // The matrix belongs to the world and outlives a case, so both pairs are set on every
        // round, on as well as off. Otherwise the ignored pairs of one row would still be ignored
        // in the next.
        world->setLayerCollision(8, 9, !c.ignore);
        world->setLayerCollision(8, 8, !c.ignore);
        GameObject* a = circle("a", {0, 0}, 1, true);
        // At 0.5 apart with radii of 1 each, the two always overlap, so a missing event can only
        // come from the layers.
        GameObject* b = circle("b", {0.5f, 0}, 1, false, true);
        a->setLayer(c.layerA);
        b->setLayer(c.layerB);
        engine.step();
        EXPECT_EQ(take().size(), c.meet ? 2u : 0u);
        GameObject::Destroy(a);
        GameObject::Destroy(b);
        engine.step();
        take();
    }
}

TEST_F(PhysicsFixture, HandlersSeeTheOtherBodysTagAndTheBodyObjectHearsItsChildColliders) {
    // A monster: a body at the root, its collider on a child, as templates are built.
    GameObject* monster = GameObject::Create("monster");
    monster->setTag(Tags::enemy);
    monster->AddComponent<Rigidbody>();
    monster->AddComponent<ContactLog>()->out = &events;
    GameObject* hitbox = GameObject::Create("hitbox", monster);
    hitbox->setTag(Tags::enemy);
    hitbox->AddComponent<CircleCollider>()->radius = 0.5f;
    GameObject* second = GameObject::Create("second", monster);
    second->AddComponent<CircleCollider>()->radius = 0.5f; // same body: never meets the hitbox

    std::vector<std::string> tags;
    // The shot lies inside both child circles, 0.2 from their centre against a reach of 0.6, so it
    // makes two contacts. The body's object hears one enter per child collider, hence the same
    // line twice, while the shot is told the child collider it met and not the body's object.
    GameObject* shot = circle("shot", {0.2f, 0}, 0.1f, true);
    // The tag comes from the collider's own object: "second" was not given one and reads
    // "Untagged", although the monster above it is tagged as an enemy.
    shot->GetComponent<ContactLog>()->onEnter = [&](Collider& other) { tags.push_back(other.tag()); };
    engine.step();
    EXPECT_EQ(take(), (Events{"monster:tenter:shot", "monster:tenter:shot", "shot:tenter:hitbox",
                              "shot:tenter:second"}));
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"Enemy", "Untagged"}));
    EXPECT_EQ(hitbox->GetComponent<Collider>()->attachedRigidbody(), monster->GetComponent<Rigidbody>());
}

TEST_F(PhysicsFixture, ACollidersBodyIsTheNearestEnabledOneAfterBodiesComeAndGo) {
    // A rider on a mount: the rider's collider sits on a grandchild; bodies on the rider and the
    // mount come and go, and a bystander elsewhere keeps its own body throughout.
    GameObject* mount = GameObject::Create("mount");
    auto* mountBody = mount->AddComponent<Rigidbody>();
    GameObject* rider = GameObject::Create("rider", mount);
    GameObject* hitbox = GameObject::Create("hitbox", rider);
    auto* collider = hitbox->AddComponent<CircleCollider>();
    GameObject* bystander = circle("bystander", {5, 0}, 0.5f, false, true);
    auto* bystanderBody = bystander->GetComponent<Rigidbody>();
    // Null until the second case adds the body. The expected values are functions for this reason:
    // they are read after the change, when the pointer has been filled in.
    Rigidbody* riderBody = nullptr;

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<Rigidbody*()> expected;
    };
    const Case cases[] = {
        {"the mount's body", [] {}, [&] { return mountBody; }},
        {"a body added on the rider", [&] { riderBody = rider->AddComponent<Rigidbody>(); },
         [&] { return riderBody; }},
        {"the rider's body disabled", [&] { riderBody->setEnabled(false); }, [&] { return mountBody; }},
        {"the mount's body disabled too", [&] { mountBody->setEnabled(false); },
         [] { return static_cast<Rigidbody*>(nullptr); }},
        {"the rider's body enabled again", [&] { riderBody->setEnabled(true); }, [&] { return riderBody; }},
        {"the rider's body disabled again", [&] { riderBody->setEnabled(false); },
         [] { return static_cast<Rigidbody*>(nullptr); }},
        {"the mount's body back", [&] { mountBody->setEnabled(true); }, [&] { return mountBody; }},
        {"the rider hidden and shown",
         [&] {
             // Hidden and shown within one change, with no step in between. The rider's own body
             // was disabled earlier and showing the object does not enable it, so the search must
             // go on up to the mount.
             rider->SetActive(false);
             rider->SetActive(true);
         },
         [&] { return mountBody; }},
    };
    // The cases share one hierarchy and each starts from what the last one left. When the rider's
    // body is enabled again the mount's is still off, so disabling the rider's once more leaves
    // the collider with no body at all.
    for (const Case& c : cases) {
        c.change();
        engine.step();
        EXPECT_EQ(collider->attachedRigidbody(), c.expected()) << c.what;
        EXPECT_EQ(bystander->GetComponent<Collider>()->attachedRigidbody(), bystanderBody) << c.what;
    }
}

TEST_F(PhysicsFixture, HandlersMayHideTheBodiesOfEventsStillQueued) {
    // The probe hides everything it touches on its first enter: the other enters of that step
    // are dropped, and the one delivered is closed by an exit in the same phase.
    GameObject* probe = circle("probe", {0, 0}, 1, true);
    // All three lie within the probe, and they also overlap one another: a and b are 0.2 apart
    // with radii adding up to 0.4. Hiding them therefore has to silence events among themselves as
    // well as those with the probe.
    std::vector<GameObject*> others = {circle("a", {0.1f, 0}, 0.2f, false, true),
                                       circle("b", {-0.1f, 0}, 0.2f, false, true),
                                       circle("c", {0, 0.1f}, 0.2f, false, true)};
    // Called in the middle of delivery, it removes colliders and adds one, so the step must cope
    // with both. It runs once in that step, because after the first enter the others are hidden; a
    // second call would create a second newcomer.
    probe->GetComponent<ContactLog>()->onEnter = [&](Collider&) {
        for (GameObject* o : others)
            o->SetActive(false);
        circle("newcomer", {0, -0.1f}, 0.2f, false, true);
    };
    engine.step();
    Events seen = take();
    // The probe came first, so it heard its enter before the other side was hidden; the hidden
    // side hears nothing.
    ASSERT_EQ(seen.size(), 2u) << ::testing::PrintToString(seen);
    // Which of the three comes first is not fixed, so its name is read from the log, after the
    // last colon. Sorting puts "tenter" before "texit", so seen[0] is the enter.
    const std::string first = seen[0].substr(seen[0].rfind(':') + 1);
    EXPECT_EQ(seen, (Events{"probe:tenter:" + first, "probe:texit:" + first}));
    // The newcomer was created during the last step's delivery and has its contact found only now.
    engine.step();
    EXPECT_EQ(take(), (Events{"newcomer:tenter:probe", "probe:tenter:newcomer"}));
}

// ---- Solids ---------------------------------------------------------------------------

float overlapOf(GameObject* a, GameObject* b) {
    return penetration(a->GetComponent<Collider>()->worldShape(), b->GetComponent<Collider>()->worldShape())
        .depth;
}

TEST_F(PhysicsFixture, OverlappingSolidsEndSeparatedAndOnlyMovableBodiesMove) {
    struct Case {
        const char* name;
        BodyType typeA;
        bool bodyA; // false: static
        float massA, massB;
        bool boxA;
        float expectShareA; // share of the push taken by A
    };
    const std::vector<Case> cases = {
        {"static obstacle", BodyType::dynamic, false, 1, 1, false, 0},
        {"static wall box", BodyType::dynamic, false, 1, 1, true, 0},
        {"kinematic", BodyType::kinematic, true, 1, 1, false, 0},
        {"equal masses", BodyType::dynamic, true, 1, 1, false, 0.5f},
        {"heavy snowman", BodyType::dynamic, true, 3, 1, false, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = c.boxA ? box("a", {0, 0}, {2, 2}, false) : circle("a", {0, 0}, 1, false);
        // The rows without a body leave A static, and their typeA and massA are not used.
        if (c.bodyA) {
            auto* body = a->AddComponent<Rigidbody>();
            body->bodyType = c.typeA;
            body->mass = c.massA;
        }
        GameObject* b = circle("b", {1.2f, 0.2f}, 0.5f, false, true);
        b->GetComponent<Rigidbody>()->mass = c.massB;
        const Vector3 a0 = a->transform().position(), b0 = b->transform().position();
        // With two circles the centres are about 1.217 apart and the radii add up to 1.5, so they
        // start about 0.283 deep. The assertion that follows keeps the share below from dividing
        // by zero when nothing had to be pushed.
        const float depth = overlapOf(a, b);
        ASSERT_GT(depth, 0);
        engine.step();
        EXPECT_LE(overlapOf(a, b), 1e-4f);
        const float movedA = Vector3::distance(a->transform().position(), a0);
        const float movedB = Vector3::distance(b->transform().position(), b0);
        // Each body takes the share of the other's mass: with 3 against 1, A moves 1 / (3 + 1) =
        // 0.25 of the way and B the remaining 0.75. Static and kinematic bodies take 0, so B does
        // all the moving.
        EXPECT_NEAR(movedA / (movedA + movedB), c.expectShareA, 1e-3f);
        // The enter is reported even though the same step has already pushed the two apart.
        EXPECT_EQ(take(), (Events{"a:center:b", "b:center:a"}));
        GameObject::Destroy(a);
        GameObject::Destroy(b);
        engine.step();
        take();
    }
}

TEST_F(PhysicsFixture, ACrowdPressingOnThePlayerNeverOverlapsAndTouchingStaysOneContact) {
    GameObject* wall = box("wall", {0, -2}, {6, 1}, false);
    wall->transform().setRotation(10);
    GameObject* player = circle("player", {0, 0}, 0.4f, false, true);
    // Kinematic, so the crowd cannot push the player away; the mobs have to give way instead, and
    // the player must end exactly where it started.
    player->GetComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    std::vector<GameObject*> mobs;
    // The mobs stand every 9 degrees on a circle of radius 3, about 0.47 from their neighbours,
    // while two radii make 0.6. They overlap from the start, so the solver has to spread them as
    // well as hold them off the player.
    for (int i = 0; i < 40; ++i)
        mobs.push_back(
            circle("mob" + std::to_string(i), Vector2::rotate({3, 0}, i * 9.f), 0.3f, false, true));
    // Each frame adds 0.05 of movement towards the player, 12 units over 240 frames for a start
    // only 3 away. The crowd therefore goes on pressing long after the first mobs arrive.
    for (int frame = 0; frame < 240; ++frame) {
        for (GameObject* m : mobs) {
            // Chase the player at 3 units per second, as monsters do.
            const Vector3 to = player->transform().position() - m->transform().position();
            m->transform().translate(to.normalized() * (3.f / 60));
        }
        engine.step();
    }
    EXPECT_EQ(player->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(wall->transform().position(), Vector3(0, -2, 0));
    float worst = -1;
    for (std::size_t i = 0; i < mobs.size(); ++i) {
        worst = std::max({worst, overlapOf(mobs[i], player), overlapOf(mobs[i], wall)});
        // Starting at i + 1 visits each pair once and keeps a mob from being measured against
        // itself.
        for (std::size_t j = i + 1; j < mobs.size(); ++j)
            worst = std::max(worst, overlapOf(mobs[i], mobs[j]));
    }
    EXPECT_LT(worst, 0.02f);
    for (std::size_t i = 0; i < mobs.size(); ++i) {
        // Nearness to the player or the wall is held to 0.005, tighter than the 0.02 allowed among
        // mobs, since neither of those two yields. ADD_FAILURE lets the loop go on and report
        // every mob that fails.
        if (overlapOf(mobs[i], player) > 0.005f) ADD_FAILURE() << "player " << overlapOf(mobs[i], player);
        if (overlapOf(mobs[i], wall) > 0.005f) ADD_FAILURE() << "wall " << overlapOf(mobs[i], wall);
    }
    // Every mob that reached the player touched it exactly once: pushing back every frame does
    // not flicker the contact.
    const Events seen = take();
    for (GameObject* m : mobs) {
        const auto enters = std::count(seen.begin(), seen.end(), "player:center:" + m->name());
        const auto exits = std::count(seen.begin(), seen.end(), "player:cexit:" + m->name());
        // A mob may be squeezed away and come back, but each further enter needs an exit: two
        // enters with no exit fail, two with one exit pass.
        EXPECT_LE(enters, exits + 1) << m->name();
    }
    // Without at least four real contacts the loop above would pass on an empty log.
    EXPECT_GE(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& e) { return e.starts_with("player:center"); }),
              4);
}

TEST_F(PhysicsFixture, OverlapCircleFindsCollidersOnTheMaskedLayers) {
    GameObject* near = circle("near", {1, 0}, 0.5f, true);
    near->setLayer(3);
    circle("far", {5, 0}, 0.5f, true)->setLayer(3);
    circle("other", {0, 0.5f}, 0.5f, true)->setLayer(4);
    // The mask has one bit per layer, so 1u << 3 picks layer 3 alone. "near" is 1 away against a
    // reach of 1.25 and is found; "far" has the right layer but is out of reach, and "other" is
    // within reach on layer 4.
    const auto found = PhysicsWorld::instance()->OverlapCircle({0, 0}, 0.75f, 1u << 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), near);
}

// ---- Broad phase ----------------------------------------------------------------------

TEST(BroadPhase, FindsExactlyTheOverlappingPairsOfABruteForce) {
    // A fixed seed repeats the same boxes on each run with the same library. The generator is not
    // restarted for each cell size, so every size is tried on boxes of its own.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20, 20), small(0.05f, 1.5f), large(5, 30);
    for (float cell : {0.5f, 1.5f, 4.f}) {
        std::vector<Aabb> boxes;
        for (int i = 0; i < 400; ++i) {
            const Vector2 c{pos(rng), pos(rng)};
            // Every 50th box, 8 of 400, reaches 5 to 30 units to each side and so spans many
            // cells, up to about 120 across at the smallest size. Such boxes share several cells
            // with a neighbour, which is where a pair could be reported twice.
            const float w = i % 50 == 0 ? large(rng) : small(rng), h = i % 50 == 0 ? small(rng) : small(rng);
            boxes.push_back({{c.x - w, c.y - h}, {c.x + w, c.y + h}});
        }
        boxes.push_back(boxes[3]); // an exact duplicate
        std::set<BroadPhase::Pair> expected;
        // Pairs are kept with the lower index first, and the grid has to report them the same way
        // round to match.
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].overlaps(boxes[j])) expected.insert({i, j});
        BroadPhase grid;
        grid.setCellSize(cell);
        std::vector<BroadPhase::Pair> pairs;
        grid.findPairs(boxes, pairs);
        const std::set<BroadPhase::Pair> found(pairs.begin(), pairs.end());
        // The set drops repeats, so a smaller set than the list means that some pair came more
        // than once.
        EXPECT_EQ(found.size(), pairs.size()) << "a pair was reported twice, cell " << cell;
        EXPECT_EQ(found, expected) << "cell " << cell;

        // Filtered: owners of three boxes each, four groups where group g meets groups g and
        // g + 1 only (mod 4), a fifth group of effects that meets the four but never its own (so
        // cells holding effects only have no pair at all), and a box of every group that meets
        // everything (a layer outside the matrix). The kept pairs are the brute force's that pass
        // the filter, in unfiltered order.
        std::vector<BroadPhase::Filter> filters;
        std::vector<int> owners(boxes.size());
        const auto wild = [](std::uint32_t i) { return i % 37 == 0; };
        // Wild is tested first: box 37 would be an effect by its remainder of 1 but counts as
        // wild.
        const auto effect = [&](std::uint32_t i) { return !wild(i) && i % 3 == 1; };
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            owners[i] = static_cast<int>(i / 3);
            const std::uint32_t g = i % 4;
            // The groups form a ring and accept both neighbours. For g = 0 the mask has bits 0, 1
            // and 3, and group 2 is left out; group 2 in turn leaves out 0.
            std::uint32_t group = 1u << g, mask = (1u << g) | (1u << ((g + 1) % 4)) | (1u << ((g + 3) % 4));
            // An effect accepts the four groups, but their masks lack its bit 4. Such pairs are
            // still expected below, so acceptance by one side has to be enough. Two effects accept
            // each other on neither side and stay apart.
            if (effect(i)) group = 1u << 4, mask = 0xfu;
            if (wild(i)) group = mask = ~0u;
            filters.push_back({&owners[i], group, mask});
        }
        // Gives the three boxes of one owner the same pointer, that of the first of them: boxes 6,
        // 7 and 8 all have owner 2 and point at owners[6]. The vector must not be resized from
        // here on, or the filters would point at freed memory.
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            filters[i].owner = &owners[owners[i] * 3u];
        std::vector<BroadPhase::Pair> kept;
        for (const BroadPhase::Pair& p : pairs) {
            const bool sameOwner = owners[p.first] == owners[p.second];
            const std::uint32_t ga = p.first % 4, gb = p.second % 4;
            const bool eitherWild = wild(p.first) || wild(p.second);
            const bool anyEffect = effect(p.first) || effect(p.second);
            const bool meet = anyEffect ? !(effect(p.first) && effect(p.second))
                                        : ga == gb || (ga + 1) % 4 == gb || (gb + 1) % 4 == ga;
            // A shared owner rules a pair out even when one of the boxes is wild; the wild boxes
            // only get past the groups.
            if (!sameOwner && (eitherWild || meet)) kept.push_back(p);
        }
        std::vector<BroadPhase::Pair> filtered;
        grid.findPairs(boxes, filters, filtered);
        // Makes sure that the filter removed something, so the comparison below is not met by a
        // filter that lets every pair through.
        EXPECT_LT(filtered.size(), pairs.size());
        EXPECT_EQ(filtered, kept) << "cell " << cell;
    }
}

} // namespace
