// The radar taken in the lobby: for one run (with ads removed, until switched off) an arrow at the
// screen's edge points from the snowman toward the nearest boss zone on the field; without a radar
// no arrow shows.
#include "support/RunFixture.h"

#include "platform/ui/RectTransform.h"
#include "world/LandObject.h"
#include "world/ObstacleManager.h"

#include <cmath>

namespace pellora {
namespace {

struct Rader : RunFixture {
    // The nearest boss zone on the field and its distance from the snowman.
    std::pair<const LandObject*, float> nearestZone() {
        const LandObject* best = nullptr;
        float distance = 0;
        const Vector3 at = player().transform().position();
        for (const LandObject* land : gs->ObtMng()->ObstacleList()) {
            if (!land->isBossZone() || !land->gameObject().activeInHierarchy()) continue;
            const float d = (land->transform().position() - at).magnitude();
            if (!best || d < distance) {
                best = land;
                distance = d;
            }
        }
        return {best, distance};
    }
};

TEST_F(Rader, ATakenRadarPointsAtTheNearestBossZoneForOneRun) {
    startRun(3, [](UserGameData& u) { u.IsSetRader(true); });
    EXPECT_TRUE(gs->RaderOn());
    EXPECT_FALSE(BaseManager::userGameData->IsSetRader()) << "taken with an ad, it lasts this run only";
    player().IsInvinc(true);
    // Walk until the field has made a boss zone away from the screen (one tile in fifty is one).
    engine->input().keyDown(Key::Right);
    std::pair<const LandObject*, float> found{};
    for (int f = 0; f < 60 * 600 && !(found.first && found.second > 9.5f); ++f) {
        if (upgrade().gameObject().activeSelf()) upgrade().choose(0);
        frames(1);
        if (f % 10 == 0) found = nearestZone();
    }
    engine->input().keyUp(Key::Right);
    frames(1);
    auto [zone, distance] = nearestZone();
    ASSERT_NE(zone, nullptr) << "the walk met no boss zone";
    if (distance <= 9.5f) GTEST_SKIP() << "the zone came on the screen";
    ASSERT_TRUE(gs->raderArrow->gameObject().activeSelf());
    const Vector2 shown = gs->raderArrow->anchoredPosition() - Vector2{720, 1480};
    const Vector3 d = zone->transform().position() - player().transform().position();
    // The screen's y runs down, the field's up.
    const Vector2 expected = Vector2{d.x, -d.y} / distance;
    EXPECT_NEAR(shown.x / shown.magnitude(), expected.x, 0.01f);
    EXPECT_NEAR(shown.y / shown.magnitude(), expected.y, 0.01f);
    // The picture points up the screen and turns clockwise: it points where it stands.
    const float turn = gs->raderArrow->transform().localRotation() * 3.14159265f / 180.0f;
    EXPECT_NEAR(std::sin(turn), expected.x, 0.01f);
    EXPECT_NEAR(-std::cos(turn), expected.y, 0.01f);
}

TEST_F(Rader, WithoutARadarNoArrowShows) {
    startRun(1);
    EXPECT_FALSE(gs->RaderOn());
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_FALSE(gs->raderArrow->gameObject().activeSelf());
    }
}

TEST_F(Rader, WithAdsRemovedTheRadarStaysSwitchedOn) {
    startRun(1, [](UserGameData& u) {
        u.RemoveAd(true);
        u.IsSetRader(true);
    });
    EXPECT_TRUE(gs->RaderOn());
    EXPECT_TRUE(BaseManager::userGameData->IsSetRader());
}

} // namespace
} // namespace pellora
