// The level-up panel: three different raisable keys (never present, never one at its maximum),
// what each button shows, what taking one does, and what is offered once few keys are left.
#include "support/RunFixture.h"

#include "foundation/EnumHelper.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/getSkillCase.h"
#include "run/upBtn_instance.h"

#include <set>

namespace pellora {
namespace {

// Adds level look-ups to the run fixture. The tests read a key's level from the player before and
// after a choice, so they check what the choice did to the player and not just what the panel
// shows.
struct UpgradePanel : RunFixture {
    // Keys up to and including spd are looked up in Abils, later ones in Skills. This rests on the
    // order of the enum: a new key placed on the wrong side of spd would be looked up in the wrong
    // table.
    int level(SkillKeyList k) {
        return toInt(k) <= toInt(SkillKeyList::spd) ? player().Abils()[k].lvl : player().Skills()[k].lvl;
    }
    // Must split the keys at the same place as level(), or the two would compare different tables.
    int maxLevel(SkillKeyList k) {
        return toInt(k) <= toInt(SkillKeyList::spd) ? player().Abils()[k].max_lvl
                                                    : player().Skills()[k].max_lvl;
    }
    // Opens the panel as a present pick-up does.
    void open() {
        gs->getEquip();
        // A failed ASSERT returns from open() alone; the calling test carries on.
        ASSERT_TRUE(upgrade().gameObject().activeSelf());
    }
};

// Opens the panel again and again, taking one key each time, until nothing can be raised. Each
// round counts the raisable keys from the player's own levels and holds the offer against that
// count.
TEST_F(UpgradePanel, OffersThreeDifferentKeysThatCanStillBeRaisedUntilFewAreLeft) {
    startRun();
    int opens = 0;
    while (true) {
        gs->getEquip();
        const auto offered = upgrade().Offered();
        int left = 0;
        for (int k = 0; k < toInt(SkillKeyList::present); ++k)
            left += level(static_cast<SkillKeyList>(k)) < maxLevel(static_cast<SkillKeyList>(k)) ? 1 : 0;
        // With five keys left the offer has three, with two left it has two, and with none left it
        // is empty, which ends the loop below.
        ASSERT_EQ(offered.size(), static_cast<std::size_t>(std::min(left, 3)));
        // A set drops duplicates, so equal sizes mean that all offered keys differ.
        EXPECT_EQ(std::set<SkillKeyList>(offered.begin(), offered.end()).size(), offered.size());
        for (SkillKeyList k : offered) {
            EXPECT_NE(k, SkillKeyList::present);
            EXPECT_LT(level(k), maxLevel(k));
        }
        if (offered.empty()) {
            // Nothing left to raise: the panel does not hold the run.
            EXPECT_FALSE(upgrade().gameObject().activeSelf());
            EXPECT_FALSE(gs->Pause());
            break;
        }
        const SkillKeyList taken = offered.back();
        const int before = level(taken);
        // Takes the last card, whose index follows the size of the offer: 2 for three cards, 0
        // when a single one is left.
        upgrade().choose(offered.size() - 1);
        EXPECT_EQ(level(taken), before + 1);
        EXPECT_FALSE(upgrade().gameObject().activeSelf());
        EXPECT_FALSE(gs->Pause());
        // Stops the test if levels ever cease to run out, since the loop has no other bound.
        ASSERT_LT(++opens, 1000);
    }
    // Guards against a loop that ended early because the offer was empty from the start or soon
    // after.
    EXPECT_GT(opens, 100);
    EXPECT_EQ(gs->Lvl(), 1); // a present's choice does not raise the shown level
}

TEST_F(UpgradePanel, AButtonShowsItsKeyAndTheLevelTheChoiceLeadsTo) {
    startRun();
    open();
    upBtn_instance* btn = upgrade().upBtns[0];
    ASSERT_NE(btn, nullptr);
    // The level passed is the current one, and the card shows the next: 0 gives "Lvl.1". The
    // callbacks can be null because the test does not press this button.
    btn->setBtn(SkillKeyList::hp, 0, nullptr, nullptr);
    EXPECT_EQ(btn->nameText->text(), "체력");
    EXPECT_EQ(btn->lvlText->text(), "Lvl.1");
    EXPECT_EQ(btn->explainText->text(), "최대 체력이\n10% 증가합니다.");
    EXPECT_NE(btn->icon->sprite, nullptr);
}

TEST_F(UpgradePanel, TakingAChoiceRaisesItResumesTheRunAndGivesTheShortInvulnerability) {
    startRun();
    gs->levelUp();
    EXPECT_TRUE(gs->Pause());
    EXPECT_EQ(gs->Lvl(), 2);
    const SkillKeyList k = upgrade().Offered()[1];
    const int before = level(k);
    // Goes through the button's own handler instead of upgrade().choose, so the link from card to
    // panel is tested too. Offer and buttons share the index, so button 1 must raise Offered()[1].
    upgrade().upBtns[1]->selectSkill();
    EXPECT_EQ(level(k), before + 1);
    EXPECT_FALSE(gs->Pause());
    EXPECT_TRUE(player().IsAlmighty());
    EXPECT_FALSE(upgrade().gameObject().activeSelf());
}

TEST_F(UpgradePanel, ATapOnACardTakesItsOffer) {
    startRun();
    open();
    frames(1);
    const SkillKeyList k = upgrade().Offered()[2];
    const int before = level(k);
    const Rect area = rectOf(upgrade().upBtns[2]->gameObject()).screenRect();
    // The middle of the card: a card at x 100 with width 200 is touched at x 200.
    const Vector2 at{area.x + area.w / 2, area.y + area.h / 2};
    engine->input().touchDown(0, at);
    frames(1);
    engine->input().touchUp(0, at);
    frames(1);
    EXPECT_EQ(level(k), before + 1);
    EXPECT_FALSE(upgrade().gameObject().activeSelf());
    EXPECT_FALSE(gs->Pause());
}

// Every key's card text stays inside its box, whichever key the card shows, at its widest level.
TEST_F(UpgradePanel, EveryCardsTextsFitTheirCard) {
    startRun();
    upBtn_instance* btn = upgrade().upBtns[0];
    ASSERT_NE(btn, nullptr);
    upgrade().gameObject().SetActive(true);
    const Rect card = rectOf(btn->gameObject()).screenRect();
    for (int k = 0; k < toInt(SkillKeyList::present); ++k) {
        const auto key = static_cast<SkillKeyList>(k);
        SCOPED_TRACE(EnumHelper::EnumToString(key));
        // Level 9 is shown as "Lvl.10", so the level text has two digits. The empty callbacks
        // stand in for the panel's own.
        btn->setBtn(
            key, 9, [](SkillKeyList) {}, [] {});
        for (Text* t : {btn->nameText, btn->lvlText, btn->explainText}) {
            const Rect box = rectOf(t->gameObject()).screenRect();
            EXPECT_LE(t->preferredHeight(), box.h) << t->text();
            // Screen y grows downwards here, so y + h is the lower edge. For a card that ends at
            // 700 the box must end at 660 or above.
            EXPECT_LE(box.y + box.h, card.y + card.h - 40) << "the box ends above the card's shaded rim";
        }
        EXPECT_LE(btn->nameText->preferredWidth(), rectOf(btn->nameText->gameObject()).screenRect().w)
            << btn->nameText->text();
    }
}

// On a desktop: a number key takes its card; the arrows move the highlight and Return takes it.
TEST_F(UpgradePanel, KeysTakeACardByItsNumberOrByTheHighlight) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        // Index into Offered(), counted from 0, so the key 2 stands for index 1.
        std::size_t taken;
    };
    // The highlight starts on no card. The first Right goes to index 0 and the second to 1; Left
    // from nowhere goes to 2. Four Downs visit 0, 1, 2 and then 0 again, where Space takes the
    // card as Return does.
    const Case cases[] = {
        {"2 takes the second card", {Key::Num2}, 1},
        {"3 takes the third card", {Key::Num3}, 2},
        {"right, right and Return take the second", {Key::Right, Key::Right, Key::Return}, 1},
        {"left from no highlight and Return take the last", {Key::Left, Key::Return}, 2},
        {"down wraps round to the first", {Key::Down, Key::Down, Key::Down, Key::Down, Key::Space}, 0},
    };
    // All cases share this one run and levels add up between them, so each case compares with the
    // level just before its keys and not with a fixed number.
    startRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        frames(1);
        ASSERT_EQ(upgrade().Offered().size(), 3u);
        const SkillKeyList k = upgrade().Offered()[c.taken];
        const int before = level(k);
        for (Key key : c.keys) {
            EXPECT_TRUE(upgrade().gameObject().activeSelf()) << "no card is taken before the last key";
            engine->input().keyDown(key);
            frames(1);
            engine->input().keyUp(key);
            frames(1);
        }
        EXPECT_EQ(level(k), before + 1);
        EXPECT_FALSE(upgrade().gameObject().activeSelf());
        frames(60);
    }
}

TEST_F(UpgradePanel, ALearnedSkillCellShowsTheSkillsNameAndLevel) {
    startRun();
    GameObject* cell = CreateUiObject("cell", nullptr);
    auto* c = cell->AddComponent<getSkillCase>();
    c->icon = CreateUiObject("icon", cell)->AddComponent<Image>();
    // Icon and text are wired by hand and must be in place before Init, which fills both.
    c->text = CreateUiObject("text", cell)->AddComponent<Text>();
    // Unlike a card, the cell shows the level as given: 3 stays "Lvl.3".
    c->Init(SkillKeyList::hail, 3);
    EXPECT_EQ(c->text->text(), "우박\nLvl.3");
    EXPECT_NE(c->icon->sprite, nullptr);
}

} // namespace
} // namespace pellora
