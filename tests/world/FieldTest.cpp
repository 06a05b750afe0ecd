// The field's land pool and pick-ups in a running scene.
#include "support/RunFixture.h"

#include "foundation/gameValues.h"
#include "platform/SpriteRenderer.h"
#include "run/dmgFontControl.h"
#include "run/dmgFontManager.h"
#include "world/LandItem.h"
#include "world/LandObject.h"
#include "world/ObstacleManager.h"
#include "world/tileBase.h"

#include <cmath>
#include <string>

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

// The heal pack of the land on the middle tile, or nullptr when that land has none.
LandItem* middleHealPack(GameScene& gs, MapManager& map) {
    for (LandObject* land : gs.ObtMng()->ObstacleList()) {
        if (!land->IsUse() || land->HomePos() != map.tileAt(1, 1).map) continue;
        for (LandItem* item : land->normalTem)
            if (item->temtype == landtem::heal) return item;
    }
    return nullptr;
}

TEST_F(Field, AHealPackTakenAtFullHpStillShowsTheNumberAndComesBack) {
    // The first seed whose opening middle land carries a heal pack.
    LandItem* heal = nullptr;
    for (std::uint64_t seed = 1; seed < 60 && !heal; ++seed) {
        if (engine) TearDown();
        startRun(seed);
        heal = middleHealPack(*gs, map());
    }
    ASSERT_NE(heal, nullptr);
    // The snowman stands by the land's centre, so its pocket is shown while the pack regrows.
    frames(10);
    ASSERT_TRUE(heal->Shown());
    gs->DmgfntMng()->Toggle(true); // damage numbers switched on in the pause panel
    const float hp = player().Hp();
    heal->take(&player());
    EXPECT_FLOAT_EQ(player().Hp(), hp);
    EXPECT_FALSE(heal->Shown());
    const std::string number = std::to_string(std::lrint(player().MaxHp() * gameValues::healpackVal));
    bool numberShown = false;
    for (const dmgFontControl* text : gs->DmgfntMng()->Texts())
        numberShown = numberShown || (text->IsUse() && text->Text() == number);
    EXPECT_TRUE(numberShown) << number;
    // The snowman walks off far enough for the land to hide its pocket, and comes back: the pack's
    // 15 s run on all the same.
    const Vector3 pack = heal->transform().position();
    player().transform().setPosition(pack + Vector3{26, 0, 0});
    seconds(5);
    ASSERT_FALSE(heal->gameObject().activeInHierarchy()); // the pocket hid
    // Back near the land but off the pack, which would otherwise be taken again as it regrows.
    player().transform().setPosition(pack + Vector3{3, 0, 0});
    seconds(9.5);
    EXPECT_FALSE(heal->Shown());
    seconds(0.6);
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
