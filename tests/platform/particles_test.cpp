// Particles: emission by rate and burst up to the cap, lifetimes, motion under speed, gravity and
// drift, world against local space, freezing, the emitters' own randomness, and the snowfall's four
// intensities.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/Snowfall.h"

#include <gtest/gtest.h>

#include <string>

namespace pellora {
namespace {

class ParticlesTest : public testing::Test {
protected:
    void SetUp() override {
        engine.scenes().registerScene(0, "Test", [](Scene&) {});
        engine.scenes().LoadScene(0);
        engine.step();
    }
    ParticleEmitter* emitter(const EmitterSettings& settings) {
        auto* e = GameObject::Create("emitter")->AddComponent<ParticleEmitter>();
        e->settings = settings;
        return e;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }
    // Frames of 0.125 s, exact in binary.
    Engine engine{makeHeadlessBackend(), EngineOptions{0.125}};
};

struct EmissionCase {
    const char* name;
    float rate;
    int burst;
    int maxParticles;
    float lifetime;
    int frames;
    std::size_t alive;
};

class ParticleEmission : public ParticlesTest, public testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmission, CountsFollowRateBurstLifetimeAndCap) {
    const EmissionCase& c = GetParam();
    EmitterSettings s;
    s.rate = c.rate;
    s.duration = 10;
    if (c.burst > 0) s.bursts.push_back({0, c.burst});
    s.maxParticles = c.maxParticles;
    s.lifetimeMin = s.lifetimeMax = c.lifetime;
    auto* e = emitter(s);
    steps(c.frames);
    EXPECT_EQ(e->particleCount(), c.alive);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleEmission,
                         testing::Values(
                             // 8 per second for 1 s.
                             EmissionCase{"rate", 8, 0, 100, 5, 8, 8},
                             // The burst comes with the first step, the rate after it.
                             EmissionCase{"burst", 0, 12, 100, 5, 1, 12},
                             EmissionCase{"cap", 100, 30, 20, 5, 4, 20},
                             // Lifetime 0.5 s: only the last half second's particles are out.
                             EmissionCase{"lifetime", 16, 0, 100, 0.5f, 16, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticlesTest, ParticlesMoveBySpeedGravityAndDriftAndFreezeAtSpeedZero) {
    EmitterSettings s;
    s.rate = 0;
    s.speedMin = s.speedMax = 2;
    s.direction = 0;
    s.gravity = {0, -4};
    s.drift = {0, 1};
    s.lifetimeMin = s.lifetimeMax = 10;
    auto* e = emitter(s);
    e->Emit(1);
    steps(4); // 0.5 s
    Vector2 p = e->particles()[0].position;
    EXPECT_NEAR(p.x, 1, 1e-4);
    // Semi-implicit steps of 0.125 s: y = sum of (-4 * 0.125 * k + 1) * 0.125 for k = 1..4.
    EXPECT_NEAR(p.y, -0.125f, 1e-4);
    e->speed = 0;
    steps(4);
    EXPECT_EQ(e->particles()[0].position, p);
}

TEST_F(ParticlesTest, WorldParticlesStayWhereTheyWereBornAndLocalOnesFollowTheEmitter) {
    for (SimulationSpace space : {SimulationSpace::world, SimulationSpace::local}) {
        EmitterSettings s;
        s.rate = 0;
        s.speedMin = s.speedMax = 0;
        s.space = space;
        s.lifetimeMin = s.lifetimeMax = 10;
        auto* e = emitter(s);
        e->transform().setPosition({3, 0});
        e->Emit(1);
        e->transform().setPosition({5, 0});
        steps(1);
        Vector2 stored = e->particles()[0].position;
        EXPECT_EQ(stored, space == SimulationSpace::world ? Vector2(3, 0) : Vector2(0, 0));
    }
}

TEST_F(ParticlesTest, EmittersDoNotDrawFromTheGamesRandomSequence) {
    Random::InitState(42);
    std::uint64_t expected = (Random::next(), Random::next());
    Random::InitState(42);
    Random::next();
    EmitterSettings s;
    s.rate = 50;
    s.spread = 180;
    emitter(s);
    steps(8);
    EXPECT_EQ(Random::next(), expected);
}

TEST_F(ParticlesTest, SnowfallIntensitiesDriveTheLayersAndChangeAtRunTime) {
    auto* snow = GameObject::Create("snow")->AddComponent<Snowfall>();
    ASSERT_NE(snow->flakes(), nullptr);

    // Standard snowfall: light flakes only.
    snow->setIntensities(1, 0, 0, 0);
    steps(16);
    std::size_t light = snow->flakes()->particleCount();
    EXPECT_GT(light, 40u);
    EXPECT_EQ(snow->heavy()->particleCount(), 0u);
    EXPECT_EQ(snow->fogBanks()->particleCount(), 0u);

    // The blizzard: heavy snow, fog and wind carrying the flakes to the right.
    snow->setIntensities(1, 1, 0.5f, 0.5f);
    steps(24);
    EXPECT_GT(snow->heavy()->particleCount(), 2 * light);
    EXPECT_GT(snow->fogBanks()->particleCount(), 0u);
    EXPECT_GT(snow->flakes()->settings.drift.x, 0);

    // Master 0 stops every layer; what is out lives its life out and goes.
    snow->setMaster(0);
    steps(8 * 13);
    EXPECT_EQ(snow->flakes()->particleCount() + snow->heavy()->particleCount() +
                  snow->fogBanks()->particleCount(),
              0u);

    snow->setIntensities(2, -1, 0.25f, 0);
    EXPECT_FLOAT_EQ(snow->master(), 1);
    EXPECT_FLOAT_EQ(snow->snow(), 0);
    EXPECT_FLOAT_EQ(snow->wind(), 0.25f);
}

} // namespace
} // namespace pellora
