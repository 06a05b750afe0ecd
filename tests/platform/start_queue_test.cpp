// Start: a behaviour starts once, at the start of the first frame in which it is shown and
// enabled, however long it stayed hidden or disabled first (pooled objects wait hidden for many
// frames), and not at all while it is hidden again before that frame.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace pellora;

namespace {

std::vector<std::string> calls;

class Counter : public Behaviour {
public:
    void Start() override { calls.push_back("Start"); }
    void Update() override { calls.push_back("Update"); }
};

struct StartFixture : ::testing::Test {
    Engine engine{makeHeadlessBackend(), EngineOptions{1.0 / 60}};
    void SetUp() override {
        calls.clear();
        engine.scenes().registerScene(0, "Base", nullptr);
        engine.scenes().LoadScene(0);
    }
    // Runs `n` frames and gives the hooks they called, clearing the record.
    std::vector<std::string> frames(int n) {
        calls.clear();
        for (int i = 0; i < n; ++i)
            engine.step();
        return std::exchange(calls, {});
    }
};

using Calls = std::vector<std::string>;

TEST_F(StartFixture, APooledObjectStartsInTheFrameAfterItIsFirstShown) {
    GameObject* pooled = GameObject::Create("pooled");
    pooled->AddComponent<Counter>();
    pooled->SetActive(false);
    EXPECT_EQ(frames(30), Calls{});
    pooled->SetActive(true);
    EXPECT_EQ(frames(2), (Calls{"Start", "Update", "Update"}));
    pooled->SetActive(false);
    frames(3);
    pooled->SetActive(true);
    EXPECT_EQ(frames(1), Calls{"Update"}) << "Start runs once";
}

TEST_F(StartFixture, HiddenAgainBeforeItsFrameItWaitsForTheNextShow) {
    GameObject* pooled = GameObject::Create("pooled");
    pooled->AddComponent<Counter>();
    pooled->SetActive(false);
    frames(2);
    pooled->SetActive(true);
    pooled->SetActive(false);
    EXPECT_EQ(frames(5), Calls{});
    pooled->SetActive(true);
    EXPECT_EQ(frames(1), (Calls{"Start", "Update"}));
}

TEST_F(StartFixture, ADisabledBehaviourStartsWhenEnabled) {
    GameObject* object = GameObject::Create("object");
    auto* counter = object->AddComponent<Counter>();
    counter->setEnabled(false);
    EXPECT_EQ(frames(4), Calls{});
    counter->setEnabled(true);
    EXPECT_EQ(frames(1), (Calls{"Start", "Update"}));
}

TEST_F(StartFixture, ABehaviourStartsOnlyOnceItsWholeHierarchyIsShown) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Counter>();
    frames(3);
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(frames(2), Calls{});
    child->SetActive(true);
    EXPECT_EQ(frames(1), (Calls{"Start", "Update"}));
}

} // namespace
