// The physics step of a crowded run: 300 solid monster circles and 600 trigger circles (shots,
// pick-ups, areas), in two layouts: monsters wandering over the screen, and monsters pressed
// into a crowd around a kinematic snowman (the hardest case for the separation). The layers are
// the run's: the snowman and the monsters are actors, the shots effects that never meet each
// other (FieldLayers.h). The moves of the objects are not timed.
//
//   build/bench/physics_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "foundation/FieldLayers.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Tags.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace pellora;

namespace {

class Listener : public Behaviour {
public:
    int contacts = 0;
    void OnTriggerEnter(Collider&) override { ++contacts; }
    void OnCollisionEnter(Collider&) override { ++contacts; }
};

struct Field {
    std::vector<Transform*> mobs;
    std::vector<Transform*> shots;
    Transform* player = nullptr;
};

// A 14.4 x 29.6 unit field (the portrait screen at 100 px per unit).
Field makeField() {
    Field f;
    Random::InitState(11);
    GameObject* player = GameObject::Create("player");
    FieldLayers::tagActor(*player, Tags::player);
    player->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    player->AddComponent<CircleCollider>()->radius = 0.4f;
    f.player = &player->transform();
    for (int i = 0; i < 300; ++i) {
        GameObject* m = GameObject::Create("mob");
        FieldLayers::tagActor(*m, Tags::enemy);
        m->transform().setPosition({Random::Range(-7.2f, 7.2f), Random::Range(-14.8f, 14.8f)});
        m->AddComponent<Rigidbody>();
        m->AddComponent<CircleCollider>()->radius = 0.3f;
        m->AddComponent<Listener>();
        f.mobs.push_back(&m->transform());
    }
    for (int i = 0; i < 600; ++i) {
        GameObject* s = GameObject::Create("shot");
        s->transform().setPosition({Random::Range(-7.2f, 7.2f), Random::Range(-14.8f, 14.8f)});
        auto* c = s->AddComponent<CircleCollider>();
        c->radius = i % 10 == 0 ? 1.2f : 0.15f; // a few areas among the shots
        c->isTrigger = true;
        s->AddComponent<Listener>();
        f.shots.push_back(&s->transform());
    }
    return f;
}

// Monsters chase the snowman at 3 units per second (or wander, when spread), shots fly upward
// and wrap around.
void moveField(Field& f, bool chase) {
    const Vector3 target = f.player->position();
    for (Transform* m : f.mobs)
        m->translate(chase ? (target - m->position()).normalized() * (3.f / 60)
                           : Vector3(Random::insideUnitCircle() * 0.05f));
    for (Transform* s : f.shots) {
        Vector3 p = s->position() + Vector3{0, 6.f / 60};
        if (p.y > 14.8f) p.y -= 29.6f;
        s->setPosition(p);
    }
}

void runStep(benchmark::State& state, bool chase, int settleFrames) {
    Engine engine(makeHeadlessBackend(), EngineOptions{1.0 / 60});
    engine.scenes().registerScene(0, "Bench", nullptr);
    engine.scenes().LoadScene(0);
    Field field = makeField();
    PhysicsWorld* world = PhysicsWorld::instance();
    FieldLayers::configure(*world);
    for (int i = 0; i < settleFrames; ++i) {
        moveField(field, chase);
        world->step();
    }
    for (auto _ : state) {
        state.PauseTiming();
        moveField(field, chase);
        state.ResumeTiming();
        world->step();
    }
    // How well the crowd is separated after the last step: the deepest overlap of two monsters
    // and the mean over the pairs that still overlap (world units; a monster is 0.6 across).
    double deepest = 0, total = 0;
    int overlapping = 0;
    for (std::size_t i = 0; i < field.mobs.size(); ++i)
        for (std::size_t j = i + 1; j < field.mobs.size(); ++j) {
            const double depth = 0.6 - (field.mobs[i]->position() - field.mobs[j]->position()).magnitude();
            if (depth <= 1e-4) continue;
            deepest = std::max(deepest, depth);
            total += depth;
            ++overlapping;
        }
    state.counters["deepest"] = deepest;
    state.counters["meanOverlap"] = overlapping ? total / overlapping : 0;
    state.counters["overlapping"] = overlapping;
    state.counters["colliders"] = static_cast<double>(world->colliderCount());
    state.counters["pairs"] = static_cast<double>(world->lastPairCount());
}

void BM_PhysicsStepSpread(benchmark::State& state) {
    runStep(state, false, 1);
}
BENCHMARK(BM_PhysicsStepSpread)->Unit(benchmark::kMicrosecond);

// After 4 s of chasing, the monsters stand in a tight crowd around the snowman.
void BM_PhysicsStepCrowd(benchmark::State& state) {
    runStep(state, true, 240);
}
BENCHMARK(BM_PhysicsStepCrowd)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
