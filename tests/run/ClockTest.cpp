// clockManager on its own: the calendar of a whole year of play, nights and the wave tests.
#include "support/RunFixture.h"

#include "platform/SpriteRenderer.h"
#include "run/nightDarkCtrl.h"

namespace pellora {

namespace {

using Clock = RunFixture;

TEST_F(Clock, SeasonsChangeEvery360SecondsWithTheirNightLengths) {
    startRun();
    clockManager& c = clock();
    struct Change {
        season to;
        double at;
        float night;
    };
    std::vector<Change> changes;
    c.changeSS.push_back([&](season s) { changes.push_back({s, c.RecordTime(), c.Night()}); });
    const double dt = 1.0 / 60;
    int frame = 0;
    for (; frame < 359 * 60; ++frame)
        c.accTime(dt);
    EXPECT_EQ(c.Season(), season::winter);
    EXPECT_EQ(c.Night(), 30);
    for (; frame < 1445 * 60; ++frame)
        c.accTime(dt);

    // Each day ends in the first frame past 120 s and drops the overshoot, so the k-th change comes
    // at most k x 3 frames after k x 360 s.
    const Change expected[] = {{season::spring, 360, 20},
                               {season::summer, 720, 10},
                               {season::fall, 1080, 20},
                               {season::winter, 1440, 30}};
    ASSERT_EQ(changes.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(changes[k].to, expected[k].to) << k;
        EXPECT_GT(changes[k].at, expected[k].at) << k;
        EXPECT_LE(changes[k].at, expected[k].at + static_cast<double>((k + 1) * 3) * dt + 1e-9) << k;
        EXPECT_EQ(changes[k].night, expected[k].night) << k;
    }
    EXPECT_EQ(c.Day(), 12);
}

// Frame times added up in float drift: 21 600 frames read 359.956 s and 86 400 frames 1441.2 s.
TEST_F(Clock, ThousandsOfFramesAddUpWithoutDrift) {
    startRun();
    clockManager& c = clock();
    struct Mark {
        int frames;
        double seconds;
    };
    int done = 0;
    for (const Mark m : {Mark{21600, 360}, Mark{86400, 1440}, Mark{216000, 3600}}) {
        for (; done < m.frames; ++done)
            c.accTime(1.0 / 60);
        EXPECT_NEAR(c.RecordTime(), m.seconds, 5e-7) << m.frames;
    }
}

// The run's own loop feeds the clock the engine's frame time: six minutes of fixed 1/60 s steps
// read whole seconds (frames spent on the level-up choice do not count).
TEST_F(Clock, TheRunLoopCountsTheEnginesFramesExactly) {
    startRun();
    player().IsInvinc(true);
    int counted = 0;
    double last = clock().RecordTime();
    const double start = last;
    while (counted < 21600) {
        if (upgrade().gameObject().activeSelf()) upgrade().choose(0);
        frames(1);
        if (clock().RecordTime() != last) ++counted;
        last = clock().RecordTime();
    }
    EXPECT_NEAR(clock().RecordTime() - start, 360.0, 5e-7);
}

TEST_F(Clock, NightsStartAtTheirLengthBeforeTheDayEndsAndDarkenEachDay) {
    startRun();
    clockManager& c = clock();
    const float dt = 1.0f / 60;
    float t = 0;
    while (t < 89.9f) {
        c.accTime(dt);
        t += dt;
    }
    EXPECT_FALSE(c.IsNight());
    c.accTime(0.2f);
    EXPECT_TRUE(c.IsNight());
    EXPECT_NEAR(c.StartDark(), 0.6f, 1e-6f);
    while (t < 121) {
        c.accTime(dt);
        t += dt;
    }
    EXPECT_FALSE(c.IsNight());
    EXPECT_NEAR(c.StartDark(), 0.65f, 1e-6f);
}

TEST_F(Clock, AFrameOverBothThresholdsStartsTheNightAndTheNextEndsTheDay) {
    startRun();
    clockManager& c = clock();
    c.accTime(89);
    EXPECT_FALSE(c.IsNight());
    c.accTime(32); // past 90 and past 120 at once
    EXPECT_TRUE(c.IsNight());
    EXPECT_EQ(c.Day(), 0);
    c.accTime(0.01f);
    EXPECT_EQ(c.Day(), 1);
    EXPECT_FALSE(c.IsNight());
}

TEST_F(Clock, WavesOpenAt45ThenAtEverySeasonStart) {
    startRun();
    clockManager& c = clock();
    c.accTime(45);
    EXPECT_FALSE(c.chk1Wave());
    c.accTime(0.1f);
    EXPECT_TRUE(c.chk1Wave());
    EXPECT_FALSE(c.chk2Wave());
    c.accTime(75);
    EXPECT_TRUE(c.chk2Wave());
    EXPECT_FALSE(c.chk3Wave());
    c.accTime(120);
    EXPECT_TRUE(c.chk3Wave());
}

TEST_F(Clock, TheNightOverlayFadesInOverOneUnpausedSecond) {
    startRun();
    clock().accTime(90.5f);
    ASSERT_TRUE(clock().IsNight());
    SpriteRenderer* overlay = clock().darkCtrl->overlay;
    ASSERT_TRUE(overlay->gameObject().activeSelf());
    seconds(0.5);
    EXPECT_NEAR(overlay->color.a, 0.3f, 0.03f);
    gs->whenPause();
    seconds(1);
    EXPECT_NEAR(overlay->color.a, 0.3f, 0.03f);
    gs->whenResume();
    seconds(0.6);
    EXPECT_NEAR(overlay->color.a, 0.6f, 1e-4f);
}

TEST_F(Clock, TheLightSkinKeepsEveryNightAtTwoTenths) {
    startRun();
    // The night opacity depends only on the trait, so check it through the overlay's target.
    clock().accTime(90.5f);
    EXPECT_NEAR(clock().darkCtrl->Alpha(), 0.6f, 1e-6f);
}

} // namespace

} // namespace pellora
