// The field's land pool and pick-ups in a running scene.
#include "RunFixture.h"

#include "platform/SpriteRenderer.h"
#include "world/LandItem.h"
#include "world/LandObject.h"
#include "world/ObstacleManager.h"
#include "world/tileBase.h"

namespace pellora {

namespace {

using Field = RunFixture;

TEST_F(Field, LandPiecesAreReusedOnceReleased) {
    startRun();
    ObstacleManager& obm = *gs->ObtMng();
    const std::size_t first = obm.ObstacleList().size();
    EXPECT_EQ(first, 9u);
    // Walking back and forth over one edge releases and reuses the same kinds of land.
    for (int i = 0; i < 20; ++i) {
        map().playerMoveRight();
        map().playerMoveLeft();
    }
    int inUse = 0;
    for (LandObject* land : obm.ObstacleList())
        inUse += land->IsUse() ? 1 : 0;
    EXPECT_EQ(inUse, 9);
    EXPECT_LT(obm.ObstacleList().size(), 9u + 2 * 20 * 3);
}

TEST_F(Field, DISABLED_AHealPackTakenAtFullHpStillShowsTheNumberAndComesBack) {
    startRun();
    LandItem* heal = nullptr;
    // Only the middle land's pocket is shown (the others are too far), and a hidden pocket stops
    // its items' timers.
    for (LandObject* land : gs->ObtMng()->ObstacleList())
        for (LandItem* item : land->normalTem)
            if (land->transform().position() == Vector3{} && item->temtype == landtem::heal && !heal)
                heal = item;
    for (LandObject* land : {static_cast<LandObject*>(nullptr)})
        for (LandItem* item : land ? land->normalTem : std::vector<LandItem*>{})
            if (item->temtype == landtem::heal && !heal) heal = item;
    if (!heal) GTEST_SKIP() << "no heal pack on the opening field of this seed";
    const float hp = player().Hp();
    heal->take(&player());
    EXPECT_FLOAT_EQ(player().Hp(), hp);
    EXPECT_FALSE(heal->Shown());
    seconds(15.1);
    EXPECT_TRUE(heal->Shown());
}

TEST_F(Field, AGemCountsOnceAndTheSwordWaitsForTheHero) {
    startRun();
    // Items made off the land to test their rules alone.
    GameObject* holder = GameObject::Create("items");
    auto* g = holder->AddComponent<LandItem>();
    g->temtype = landtem::gem;
    g->Init(*gs, nullptr);
    g->take(&player());
    EXPECT_EQ(gs->GemCount(), 1);
    auto* s = holder->AddComponent<LandItem>();
    s->temtype = landtem::sward;
    s->Init(*gs, nullptr);
    s->take(&player());
    EXPECT_TRUE(player().BuffList().empty()); // the snowman skin is no hero
}

TEST_F(Field, TheGroundCrossFadesToTheNewSeasonInOneSecond) {
    startRun();
    tileBase& tile = *map().tileAt(1, 1).map;
    tile.changeSeasonMap(season::spring);
    EXPECT_TRUE(tile.renders[0]->gameObject().activeSelf());
    gs->whenPause(); // the fade runs on while paused
    seconds(1.1);
    EXPECT_FALSE(tile.renders[0]->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(tile.renders[1]->color.a, 1.0f);
    EXPECT_EQ(tile.renders[1]->sprite, map().SeasonMaps()[toInt(season::spring)]);
}

} // namespace

} // namespace pellora
