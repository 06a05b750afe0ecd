// The object model: hooks and their order, hiding, destroying, transforms and scenes.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace pellora;

namespace {

// Hooks write their names into this shared list as "<object>.<hook>", and the tests compare it
// with the order they expect. ObjectFixture empties it before each test and loads a base scene for
// new objects to live in; after that a test creates objects, changes them and calls engine.step()
// to run a frame. Some effects show at once and others only after a step, so the place of each
// step matters. The random number tests at the end use neither the list nor the engine.
std::vector<std::string> calls;

class Recorder : public Behaviour {
public:
    void Awake() override { calls.push_back(gameObject().name() + ".Awake"); }
    void OnEnable() override { calls.push_back(gameObject().name() + ".OnEnable"); }
    void Start() override { calls.push_back(gameObject().name() + ".Start"); }
    void Update() override { calls.push_back(gameObject().name() + ".Update"); }
    void OnDisable() override { calls.push_back(gameObject().name() + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(gameObject().name() + ".OnDestroy"); }
};

struct ObjectFixture : ::testing::Test {
    Engine engine{makeHeadlessBackend(), EngineOptions{1.0 / 60}};
    void SetUp() override {
        calls.clear();
        engine.scenes().registerScene(0, "Base", nullptr);
        engine.scenes().LoadScene(0);
    }
};

TEST_F(ObjectFixture, HooksRunInOrderAndStartBeforeTheFirstUpdate) {
    GameObject* o = GameObject::Create("a");
    o->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, with no frame yet; Start waits for the first
    // step and runs once, just ahead of that step's Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.step();
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(ObjectFixture, AHiddenObjectWakesWhenFirstShown) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>();
    engine.step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // Showing the parent is enough: both hooks held back since AddComponent run inside this call,
    // without a step.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(calls.back(), "c.OnDisable");
}

TEST_F(ObjectFixture, DestroyHidesAtOnceAndFreesAtTheEndOfTheFrame) {
    GameObject* o = GameObject::Create("d");
    o->AddComponent<Recorder>();
    GameObject* kid = GameObject::Create("k", o);
    Scene* scene = engine.scenes().GetActiveScene();
    EXPECT_EQ(scene->objectCount(), 2u);
    // Destroying marks the whole subtree and runs OnDestroy inside this call, but the objects are
    // freed only at the end of the next step. That is why both pointers may still be read here,
    // and must not be read after step().
    GameObject::Destroy(o);
    EXPECT_TRUE(o->destroyed());
    EXPECT_TRUE(kid->destroyed());
    EXPECT_EQ(calls.back(), "d.OnDestroy");
    engine.step();
    EXPECT_EQ(scene->objectCount(), 0u);
}

TEST_F(ObjectFixture, WorldTransformsComposeThroughParents) {
    GameObject* parent = GameObject::Create("p");
    parent->transform().setPosition({10, 0});
    parent->transform().setLocalRotation(90);
    parent->transform().setLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("c", parent);
    child->transform().setLocalPosition({1, 0});
    // Scale, then rotation, then offset: (1, 0) times 2 is (2, 0), turned by 90 degrees it is (0,
    // 2), and moved by the parent's (10, 0) it lands on (10, 2).
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(child->transform().rotation(), 90, 1e-5);

    // The true keeps the place in the world, so what the parent contributed moves into the child's
    // own values: its local scale becomes the 2 that the parent used to supply.
    child->transform().SetParent(nullptr, true);
    EXPECT_NEAR(child->transform().position().x, 10, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 2, 1e-5);
    EXPECT_NEAR(child->transform().localScale().x, 2, 1e-5);
}

TEST_F(ObjectFixture, FindByPathAndComponentsInParentsAndChildren) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", a);
    auto* rec = b->AddComponent<Recorder>();
    EXPECT_EQ(root->transform().Find("a/b"), &b->transform());
    // A path starts at the direct children, so the grandchild b is found only as a/b.
    EXPECT_EQ(root->transform().Find("b"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rec);
    EXPECT_EQ(b->GetComponentInParent<Recorder>(), rec);
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), rec);
}

// The walks call Update only on started, enabled behaviours of objects active in the hierarchy,
// through every way each of the three changes: hiding the object or a parent, moving it under a
// hidden parent and back, disabling the behaviour, and a behaviour that hides its own object.
class SelfHider : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        gameObject().SetActive(false);
    }
};

TEST_F(ObjectFixture, UpdateFollowsEveryChangeOfActiveAndEnabled) {
    GameObject* parent = GameObject::Create("p");
    GameObject* hidden = GameObject::Create("h");
    hidden->SetActive(false);
    GameObject* child = GameObject::Create("c", parent);
    Recorder* rec = child->AddComponent<Recorder>();
    // The list is emptied first, so hooks run by the change itself do not count. Where an update
    // is expected, two in one frame fail just as none would.
    auto updatedThisFrame = [&] {
        calls.clear();
        engine.step();
        return std::count(calls.begin(), calls.end(), std::string("c.Update")) == 1;
    };
    const std::vector<std::pair<std::function<void()>, bool>> steps{
        {[] {}, true},
        {[&] { parent->SetActive(false); }, false},
        {[&] { parent->SetActive(true); }, true},
        {[&] { child->transform().SetParent(&hidden->transform()); }, false},
        {[&] { child->transform().SetParent(&parent->transform()); }, true},
        {[&] { rec->setEnabled(false); }, false},
        {[&] { rec->setEnabled(true); }, true},
        {[&] { child->SetActive(false); }, false},
        {[&] { child->SetActive(true); }, true},
    };
    // Each change builds on the state the last one left, so the rows cannot be reordered freely.
    // In the fourth, the child itself stays active and only its new parent is hidden, which must
    // be enough to stop its updates.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].first();
        EXPECT_EQ(updatedThisFrame(), steps[i].second) << "step " << i;
    }
    SelfHider* hider = GameObject::Create("s")->AddComponent<SelfHider>();
    // The first step runs Update, which hides the object from inside the walk; the second must
    // pass it over, so the count stays 1.
    engine.step();
    engine.step();
    EXPECT_EQ(hider->updates, 1);
}

// Look-up by kind answers what a cast would: the first component that is a T, through base
// classes, an interface held beside the base, and a final class, on objects that mix them.
struct Hurtable {
    virtual ~Hurtable() = default;
    virtual int hp() const = 0;
};
class Walker : public Behaviour {};
class Runner : public Walker, public Hurtable {
public:
    int hp() const override { return 3; }
};
class Stone final : public Component {};

TEST_F(ObjectFixture, LookUpByKindFindsTheFirstComponentOfEachType) {
    GameObject* a = GameObject::Create("a");
    Stone* stone = a->AddComponent<Stone>();
    Walker* walker = a->AddComponent<Walker>();
    Runner* runner = a->AddComponent<Runner>();
    GameObject* b = GameObject::Create("b");
    Runner* onlyRunner = b->AddComponent<Runner>();
    for (int round = 0; round < 2; ++round) { // the second round reads what the first learnt
        EXPECT_EQ(a->GetComponent<Stone>(), stone);
        EXPECT_EQ(a->GetComponent<Walker>(), walker);
        EXPECT_EQ(a->GetComponent<Runner>(), runner);
        // Stone was added first but derives from Component alone, so the first Behaviour is the
        // walker.
        EXPECT_EQ(a->GetComponent<Behaviour>(), walker);
        // Hurtable is a second base of Runner and may lie at another address inside it, so the
        // look-up must return the adjusted pointer that static_cast gives.
        EXPECT_EQ(a->GetComponent<Hurtable>(), static_cast<Hurtable*>(runner));
        EXPECT_EQ(a->GetComponents<Walker>(), (std::vector<Walker*>{walker, runner}));
        EXPECT_EQ(b->GetComponent<Walker>(), onlyRunner);
        EXPECT_EQ(b->GetComponent<Hurtable>()->hp(), 3);
        EXPECT_EQ(b->GetComponent<Stone>(), nullptr);
        int hurtables = 0;
        a->forEachComponent<Hurtable>([&](Hurtable&) { ++hurtables; });
        EXPECT_EQ(hurtables, 1);
    }
}

TEST_F(ObjectFixture, AsyncLoadsAdvanceOneStepPerFrameAndNewObjectsGoToTheActiveScene) {
    engine.scenes().registerScene(1, "Second", [](Scene&) { GameObject::Create("built"); });
    auto op = engine.scenes().LoadSceneAsync(1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine.scenes().sceneCount(), 1);
    engine.step();
    EXPECT_TRUE(op->isDone);
    Scene* second = engine.scenes().GetSceneByName("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectCount(), 1u) << "the builder's objects belong to the scene being built";
    EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Base");

    engine.scenes().SetActiveScene(second);
    GameObject::Create("later");
    EXPECT_EQ(second->objectCount(), 2u);

    auto unload = engine.scenes().UnloadSceneAsync("Second");
    engine.step();
    EXPECT_TRUE(unload->isDone);
    EXPECT_EQ(engine.scenes().sceneCount(), 1);
    // The active scene was the one unloaded, so the engine has to fall back to one that is still
    // loaded.
    EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Base");
}

TEST_F(ObjectFixture, UnknownScenesAnswerNothing) {
    EXPECT_EQ(engine.scenes().LoadSceneAsync(7), nullptr);
    EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(engine.scenes().UnloadSceneAsync("Nowhere"), nullptr);
}

TEST_F(ObjectFixture, DontDestroyOnLoadMovesTheObjectToTheBaseScene) {
    engine.scenes().registerScene(1, "Content", nullptr);
    engine.scenes().LoadScene(1);
    engine.scenes().SetActiveScene(engine.scenes().GetSceneByName("Content"));
    GameObject* keeper = GameObject::Create("keeper");
    GameObject::Create("child", keeper);
    // The child goes along with its parent, which gives the two objects counted in Base after
    // Content is gone.
    GameObject::DontDestroyOnLoad(keeper);
    engine.scenes().UnloadSceneAsync("Content");
    engine.step();
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_EQ(keeper->scene()->name(), "Base");
    EXPECT_EQ(keeper->scene()->objectCount(), 2u);
}

TEST(RandomTest, RangesAndDiscAreWithinBoundsAndRepeatForASeed) {
    Random::InitState(42);
    std::vector<float> first;
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int n = Random::Range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6) << "integer ranges exclude the high end";
        sawLow |= n == 3;
        float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.f);
        first.push_back(f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range gives its low end, although the high end is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    // All three calls draw from one sequence, so the replay must make them in the same order and
    // number as the first loop; leaving out the unused ones would shift the floats.
    for (int i = 0; i < 5; ++i) {
        Random::Range(3, 6);
        EXPECT_EQ(Random::Range(-1.f, 1.f), first[static_cast<size_t>(i)]);
        Random::insideUnitCircle();
    }
}

TEST(RandomTest, DiscPointsAreUniformOverTheArea) {
    Random::InitState(7);
    int inner = 0;
    const int n = 20000;
    // A radius drawn evenly between 0 and 1 would put about half of the points in here. Uniform
    // cover gives 0.5 * 0.5 = 0.25, about 5000 of 20000, and the test accepts 4600 to 5400.
    for (int i = 0; i < n; ++i)
        if (Random::insideUnitCircle().magnitude() < 0.5f) ++inner;
    // A quarter of the area lies within half the radius.
    EXPECT_NEAR(inner / static_cast<double>(n), 0.25, 0.02);
}

} // namespace
