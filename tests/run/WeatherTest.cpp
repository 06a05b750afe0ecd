// The run's weather: the standard snowfall from the start, and the blizzard the player's skill
// switches on and off through its outward callback.
#include "support/RunFixture.h"

#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/Snowfall.h"

namespace pellora {

namespace {

struct Weather {
    bool blizzard;
    float master, snow, wind, fog;
};

class RunWeather : public RunFixture, public ::testing::WithParamInterface<Weather> {};

TEST_P(RunWeather, TheBlizzardSwitchSetsTheFourIntensities) {
    const Weather& w = GetParam();
    startRun();
    ASSERT_NE(gs->snowfall, nullptr);
    // From the start: the standard snowfall.
    EXPECT_FLOAT_EQ(gs->snowfall->snow(), 0);
    player().Blizzard(!w.blizzard);
    player().Blizzard(w.blizzard);
    frames(1);
    EXPECT_FLOAT_EQ(gs->snowfall->master(), w.master);
    EXPECT_FLOAT_EQ(gs->snowfall->snow(), w.snow);
    EXPECT_FLOAT_EQ(gs->snowfall->wind(), w.wind);
    EXPECT_FLOAT_EQ(gs->snowfall->fog(), w.fog);
    // The heavy snow falls only in the blizzard.
    ASSERT_NE(gs->snowfall->heavy(), nullptr);
    EXPECT_EQ(gs->snowfall->heavy()->settings.rate > 0, w.blizzard);
}

INSTANTIATE_TEST_SUITE_P(Run, RunWeather,
                         ::testing::Values(Weather{true, 1, 1, 0.5f, 0.5f}, Weather{false, 1, 0, 0, 0}));

} // namespace

} // namespace pellora
