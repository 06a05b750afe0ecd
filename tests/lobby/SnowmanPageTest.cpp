// The snowman page: upgrade prices and caps, spending ap, buying ap with coins, the stat texts, the
// face swap, and the skin tiles (their looks, buying with coins or gems, equipping).
#include "LobbyFixture.h"

#include "foundation/purchasePopup.h"
#include "lobby/lobbyParts.h"
#include "lobby/skillTreeComp.h"
#include "lobby/skinBox.h"
#include "lobby/snowmanComp.h"
#include "lobby/statusButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace pellora::test {
namespace {

// The cases follow cost * (level / term + 1) with whole-number division: cost 5, term 3, level 8
// gives 8 / 3 = 2, so 5 * 3 = 15. Levels 9 and 10 with term 10 stand on both sides of a step. A
// term of 0 means the price never rises, and it must be handled before any division by it.
TEST(UpgradePrice, RisesByItsCostEveryTermOfLevels) {
    struct Case {
        int cost, term, level, price;
    };
    const Case cases[] = {
        {3, 10, 0, 3}, {3, 10, 9, 3}, {3, 10, 10, 6}, {3, 10, 19, 6},  {3, 10, 20, 9},
        {5, 3, 0, 5},  {5, 3, 2, 5},  {5, 3, 3, 10},  {5, 3, 5, 10},   {5, 3, 6, 15},
        {5, 3, 8, 15}, {3, 0, 0, 3},  {3, 0, 57, 3},  {7, 0, 1000, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snowmanComp::upgradePriceFor(c.cost, c.term, c.level), c.price)
            << c.cost << " " << c.term << " " << c.level;
}

// Builds the snowman page on the lobby canvas and hands it three callbacks that only count. A test
// changes the profile, calls the page's methods as a tap would, then reads the labels, the profile
// and the counters.
class SnowmanPage : public LobbyPanel {
protected:
    void SetUp() override {
        LobbyPanel::SetUp();
        root = buildSnowmanPage(*canvas);
        comp = root->GetComponent<snowmanComp>();
        // A failure here ends SetUp, and GoogleTest then skips the test body, which uses comp
        // without checking it.
        ASSERT_NE(comp, nullptr);
        comp->Init([this] { ++costRefreshed; }, [this] { ++skinRefreshed; }, [this] { ++exclaRefreshed; });
    }
    // The enum value is the index into the page's list, so the enum's order and the order in which
    // the parts are bound must agree. imageOf relies on the same rule.
    Text* textOf(snowmanText t) const { return comp->mTxts[toInt(t)]; }
    Image* imageOf(snowmanImage i) const { return comp->mImgs[toInt(i)]; }
    bool tappable(snowmanImage i) const {
        return imageOf(i)->gameObject().GetComponent<Button>()->interactable();
    }
    GameObject* root = nullptr;
    snowmanComp* comp = nullptr;
    int costRefreshed = 0, skinRefreshed = 0, exclaRefreshed = 0;
};

// The null checks catch a part that was added to an enum but not bound. The rest pins the state
// before any tap: status face shown, skin face and upgrade dialog hidden.
TEST_F(SnowmanPage, BindsEveryPartAndOpensOnTheStatusFace) {
    for (Text* t : comp->mTxts)
        EXPECT_NE(t, nullptr);
    for (Image* i : comp->mImgs)
        EXPECT_NE(i, nullptr);
    EXPECT_TRUE(comp->isStat);
    EXPECT_TRUE(comp->statusPanel->activeSelf());
    EXPECT_FALSE(comp->skinPanel->activeSelf());
    // The button names the face it leads to, not the one on show: "스킨" on the status face, "능력" on
    // the skin face.
    EXPECT_EQ(comp->changeText->text(), "스킨");
    EXPECT_FALSE(comp->upGradePanel->activeSelf());
    EXPECT_EQ(comp->btns[StatusData::hp]->name->text(), "체력");
    EXPECT_EQ(comp->btns[StatusData::skin]->name->text(), "스킨 강화율");
    EXPECT_EQ(comp->btns[StatusData::hp]->level->text(), "Lv.0");
    EXPECT_EQ(comp->btns[StatusData::hp]->value->text(), "체 100");
    comp->OnClickChangeBtn();
    EXPECT_FALSE(comp->statusPanel->activeSelf());
    EXPECT_TRUE(comp->skinPanel->activeSelf());
    EXPECT_EQ(comp->changeText->text(), "능력");
}

TEST_F(SnowmanPage, MaxApPurchaseTakesWholeThousandsOfCoins) {
    struct Case {
        int coins;
        std::string maxLabel;
        int coinsAfter, apAdded;
        bool tappable;
    };
    // One ap costs 1000 coins and the remainder stays: 2500 coins buy 2 ap and leave 500. 999 and
    // 1000 are the two sides of the smallest purchase.
    const Case cases[] = {
        {2500, "2000", 500, 2, true},
        {999, "0", 999, 0, false},
        {1000, "1000", 0, 1, true},
        {0, "0", 0, 0, false},
    };
    for (const auto& c : cases) {
        profile().Coin(c.coins);
        profile().Ap(0);
        // The coins were set straight on the profile, which does not redraw the page, so the
        // labels and buttons are refreshed by hand before they are read.
        comp->apPurchaseBtnRefresh();
        EXPECT_EQ(textOf(snowmanText::apPriceMax)->text(), c.maxLabel) << c.coins;
        EXPECT_EQ(tappable(snowmanImage::purchaseBtn), c.tappable) << c.coins;
        EXPECT_EQ(tappable(snowmanImage::purchaseBtnMax), c.tappable) << c.coins;
        EXPECT_EQ(imageOf(snowmanImage::purchaseBtn)->color == Color::white(), c.tappable) << c.coins;
        // Called in the untappable cases too: the method itself must refuse below 1000 coins and
        // not rely on the button being disabled.
        comp->purchaseApMax();
        EXPECT_EQ(profile().Coin(), c.coinsAfter) << c.coins;
        EXPECT_EQ(profile().Ap(), c.apAdded) << c.coins;
        EXPECT_EQ(comp->apText->text(), std::to_string(c.apAdded)) << c.coins;
    }
}

TEST_F(SnowmanPage, OneApCostsOneThousandCoins) {
    profile().Coin(2500);
    const int ap = profile().Ap();
    comp->purchaseAp();
    EXPECT_EQ(profile().Coin(), 1500);
    EXPECT_EQ(profile().Ap(), ap + 1);
    EXPECT_EQ(costRefreshed, 1);
    // One coin short: nothing is bought, and the cost callback does not run a second time.
    profile().Coin(999);
    comp->purchaseAp();
    EXPECT_EQ(profile().Coin(), 999);
    EXPECT_EQ(profile().Ap(), ap + 1);
    EXPECT_EQ(costRefreshed, 1);
}

// Follows one upgrade through everything it touches: the ap, the level, both quest counters, the
// badge callback, the stat's button and the open dialog.
TEST_F(SnowmanPage, UpgradeSpendsApAndRaisesTheLevel) {
    profile().Ap(3);
    comp->openUpgradePanel(StatusData::att);
    ASSERT_TRUE(comp->upGradePanel->activeSelf());
    EXPECT_EQ(textOf(snowmanText::prevLvl)->text(), "Lv.0");
    EXPECT_EQ(textOf(snowmanText::nextLvl)->text(), "Lv.1");
    EXPECT_EQ(textOf(snowmanText::prevVal)->text(), "공 10");
    EXPECT_EQ(textOf(snowmanText::nextVal)->text(), "공 13");
    EXPECT_EQ(textOf(snowmanText::upgradePrice)->text(), "1");
    comp->pressUpgradeBtn();
    EXPECT_EQ(profile().StatusLevel(StatusData::att), 1);
    EXPECT_EQ(profile().Ap(), 2);
    // An upgrade counts for the long quest and for the daily one, and the callback lets the lobby
    // redraw its badge.
    EXPECT_EQ(profile().ReinRecord(), 1);
    EXPECT_EQ(profile().DayQuestRein(), 1);
    EXPECT_EQ(exclaRefreshed, 1);
    EXPECT_EQ(comp->btns[StatusData::att]->level->text(), "Lv.1");
    EXPECT_EQ(comp->btns[StatusData::att]->value->text(), "공 13");
    EXPECT_EQ(comp->apText->text(), "2");
    // The dialog stays open and moves on by one level: the value that was next, 13, is now the
    // current one. That is why the loop below can press again without reopening.
    EXPECT_EQ(textOf(snowmanText::prevVal)->text(), "공 13");

    // att costs 1 for levels 0-4 and 2 from level 5 on.
    profile().Ap(100);
    // Four presses from level 1 cost 1 each and reach level 5, leaving 96 of 100 ap. The fifth
    // press is the first at the higher price and leaves 94.
    for (int i = 0; i < 4; ++i)
        comp->pressUpgradeBtn();
    EXPECT_EQ(profile().StatusLevel(StatusData::att), 5);
    EXPECT_EQ(profile().Ap(), 96);
    EXPECT_EQ(comp->btns[StatusData::att]->price->text(), "2");
    comp->pressUpgradeBtn();
    EXPECT_EQ(profile().Ap(), 94);

    // Not enough ap: the button is gray and pressing it changes nothing.
    profile().Ap(1);
    // Opened again because the ap was changed behind the page's back; the button takes its colour
    // from the ap at that moment.
    comp->openUpgradePanel(StatusData::att);
    EXPECT_EQ(imageOf(snowmanImage::upgradeBtn)->color, kLobbyGray);
    comp->pressUpgradeBtn();
    EXPECT_EQ(profile().StatusLevel(StatusData::att), 6);
    EXPECT_EQ(profile().Ap(), 1);
    comp->closeUpgradePanel();
    EXPECT_FALSE(comp->upGradePanel->activeSelf());
}

TEST_F(SnowmanPage, CappedStatNeitherOpensNorPassesItsCap) {
    // def is capped at 30; hp has no cap.
    auto levels = profile().StatusLevel();
    // One level below the cap, so that a single press reaches it.
    levels[toInt(StatusData::def)] = 29;
    levels[toInt(StatusData::hp)] = 500;
    profile().StatusLevel(levels);
    // Plenty of ap, so that only the cap can stop an upgrade.
    profile().Ap(1000);
    comp->statusBtnRefresh();
    comp->openUpgradePanel(StatusData::hp);
    EXPECT_TRUE(comp->upGradePanel->activeSelf());
    // A stat without a cap opens at level 500 with no message.
    EXPECT_EQ(message(), "");
    comp->closeUpgradePanel();

    comp->openUpgradePanel(StatusData::def);
    ASSERT_TRUE(comp->upGradePanel->activeSelf());
    comp->pressUpgradeBtn(); // reaches 30: the dialog closes with the message
    EXPECT_EQ(profile().StatusLevel(StatusData::def), 30);
    EXPECT_FALSE(comp->upGradePanel->activeSelf());
    EXPECT_EQ(message(), "강화 한도에 도달했습니다.");
    // The first message is put away before the stat is tried again. At level 29 the dialog opened
    // and closed itself on reaching 30; at 30 it must not open at all.
    WindowManager::instance()->Win_message->gameObject().SetActive(false);
    comp->openUpgradePanel(StatusData::def);
    EXPECT_FALSE(comp->upGradePanel->activeSelf());
    EXPECT_EQ(message(), "강화 한도에 도달했습니다.");
}

// The last argument picks the level to describe: false the current one, true the one after it. The
// fresh profile has every stat at level 0, so the pairs also show each stat's gain per level.
// Decimals differ by stat: def shows one, cool two.
TEST_F(SnowmanPage, StatTextsFollowTheirFormats) {
    const UserGameData& p = profile();
    struct Case {
        StatusData s;
        std::string now, next;
    };
    const Case cases[] = {
        {StatusData::hp, "체 100", "체 120"},           {StatusData::att, "공 10", "공 13"},
        {StatusData::def, "0.0% 감소", "1.0% 감소"},    {StatusData::hpgen, "0.0/초", "0.1/초"},
        {StatusData::cool, "0.00% 감소", "1.00% 감소"}, {StatusData::exp, "+0.0%", "+3.0%"},
        {StatusData::coin, "+0.0%", "+5.0%"},           {StatusData::skin, "0강", "1강"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(snowmanComp::getExplain(p, c.s, false), c.now) << toInt(c.s);
        EXPECT_EQ(snowmanComp::getExplain(p, c.s, true), c.next) << toInt(c.s);
    }
}

// Starts each test with the page turned to its skin face.
class SkinFace : public SnowmanPage {
protected:
    void SetUp() override {
        SnowmanPage::SetUp();
        comp->OnClickChangeBtn();
    }
    // at() throws for a skin that has no tile, which fails the test at the lookup.
    skinBox* tile(SkinKeyList k) { return comp->skinBoxies.at(k); }
};

TEST_F(SkinFace, EveryEnabledSkinHasATileInItsState) {
    EXPECT_EQ(comp->skinBoxies.size(), 18u);
    EXPECT_FALSE(comp->skinBoxies.count(SkinKeyList::dragonman)); // not enabled
    struct Case {
        SkinKeyList skin;
        std::string plate;
        bool covered, icon;
        Color frame;
    };
    // One skin for each state a tile can start in here: equipped, sold for gems, sold for coins,
    // and not for sale. The last is covered like the other locked ones but has no currency icon,
    // since its plate holds words in place of a price.
    const Case cases[] = {
        {SkinKeyList::snowman, "장착중", false, false, skinBox::kOwnedFrame},
        {SkinKeyList::fireman, "120", true, true, skinBox::kLockedFrame},
        {SkinKeyList::rockman, "8000", true, true, skinBox::kLockedFrame},
        {SkinKeyList::wildman, "구매불가", true, false, skinBox::kLockedFrame},
    };
    for (const auto& c : cases) {
        skinBox* t = tile(c.skin);
        EXPECT_EQ(t->priceTxt->text(), c.plate) << toInt(c.skin);
        EXPECT_EQ(t->block->activeSelf(), c.covered) << toInt(c.skin);
        EXPECT_EQ(t->curIcon->gameObject().activeSelf(), c.icon) << toInt(c.skin);
        EXPECT_EQ(t->caseImg->color, c.frame) << toInt(c.skin);
    }
    // curImg holds the currency icons, coin at 0 and gem at 1. The sprites are compared by
    // pointer, so the tile must show the very object from its own list.
    EXPECT_EQ(tile(SkinKeyList::fireman)->curIcon->sprite.get(), tile(SkinKeyList::fireman)->curImg[1].get());
    EXPECT_EQ(tile(SkinKeyList::rockman)->curIcon->sprite.get(), tile(SkinKeyList::rockman)->curImg[0].get());
    // The plate is wider when it carries the "not for sale" text than when it carries a price.
    EXPECT_EQ(tile(SkinKeyList::rockman)->priceSize->size().x, 200);
    EXPECT_EQ(tile(SkinKeyList::wildman)->priceSize->size().x, 260);
    EXPECT_EQ(tile(SkinKeyList::snowman)->skinNameTxt->text(), "눈사람");
}

TEST_F(SkinFace, BuyingASkinWithCoinsOwnsItWithoutEquippingIt) {
    profile().Coin(9000);
    // Tapping a locked skin the player can afford only asks. The purchase happens in okButton(),
    // which takes 8000 of the 9000 coins.
    tile(SkinKeyList::rockman)->selectSkin();
    ASSERT_EQ(message(), "돌사람을 구매하시겠습눈?");
    WindowManager::instance()->Win_message->okButton();
    EXPECT_EQ(profile().Coin(), 1000);
    // HasSkin is a bit mask with one bit per skin number. The shift binds tighter than the &, so
    // this reads the rockman's bit alone.
    EXPECT_TRUE(profile().HasSkin() >> toInt(SkinKeyList::rockman) & 1);
    // Buying leaves the equipped skin as it was, and the new tile changes to "선택가능"; equipping
    // takes another tap.
    EXPECT_EQ(profile().Skin(), toInt(SkinKeyList::snowman));
    EXPECT_EQ(tile(SkinKeyList::rockman)->priceTxt->text(), "선택가능");
    EXPECT_FALSE(tile(SkinKeyList::rockman)->block->activeSelf());
    purchasePopup* win = WindowManager::instance()->Win_purchase;
    EXPECT_TRUE(win->gameObject().activeSelf());
    EXPECT_EQ(win->title->text(), "돌사람\n구매 완료!");
    EXPECT_EQ(win->notice->text(), "※감사합니다!");
    EXPECT_EQ(costRefreshed, 1);
}

TEST_F(SkinFace, ShortOfMoneyOrOnlyEarnedSaysSoAndChangesNothing) {
    struct Case {
        SkinKeyList skin;
        int coins, gems;
        std::string message;
    };
    // The first two are one short of the price, 7999 of 8000 coins and 119 of 120 gems. The
    // fireman case has coins in abundance, so coins must not stand in for gems. The wildman cannot
    // be bought with any sum, so both currencies are plentiful there.
    const Case cases[] = {
        {SkinKeyList::rockman, 7999, 0, "코인이 부족해요"},
        {SkinKeyList::fireman, 100000, 119, "보석이 부족해요"},
        {SkinKeyList::wildman, 100000, 100000, "아직 얻지 못했어요"},
    };
    for (const auto& c : cases) {
        profile().Coin(c.coins);
        profile().Gem(c.gems);
        // Read anew in each round, so that a skin gained by mistake shows up in the case that
        // caused it.
        const int owned = profile().HasSkin();
        tile(c.skin)->selectSkin();
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(profile().HasSkin(), owned);
        EXPECT_EQ(profile().Coin(), c.coins);
        EXPECT_EQ(profile().Gem(), c.gems);
    }
}

TEST_F(SkinFace, BuyingWithGemsThenEquippingMovesTheEquippedPlate) {
    profile().Gem(150);
    // The same call does two things depending on ownership: this one asks and buys, 150 - 120 = 30
    // gems left, and the one after it equips.
    tile(SkinKeyList::fireman)->selectSkin();
    WindowManager::instance()->Win_message->okButton();
    EXPECT_EQ(profile().Gem(), 30);
    tile(SkinKeyList::fireman)->selectSkin(); // owned now: equips
    EXPECT_EQ(profile().Skin(), toInt(SkinKeyList::fireman));
    // The equipped skin is kept in the profile and in the page, and both must move together. The
    // skin callback runs once, for the equipping and not for the purchase.
    EXPECT_EQ(comp->selectSkin, SkinKeyList::fireman);
    EXPECT_EQ(skinRefreshed, 1);
    EXPECT_EQ(tile(SkinKeyList::fireman)->priceTxt->text(), "장착중");
    EXPECT_EQ(tile(SkinKeyList::snowman)->priceTxt->text(), "선택가능");
    EXPECT_EQ(comp->mTxts[toInt(snowmanText::nowSkinName)]->text(), "불사람");
    // fireman's attack share shows in the summary.
    EXPECT_NE(comp->attTxt->text().find("<color=green>+ "), std::string::npos);
}

TEST_F(SkinFace, ConfirmedPurchaseChecksThePriceAgain) {
    profile().Coin(9000);
    tile(SkinKeyList::rockman)->selectSkin();
    profile().Coin(100); // spent while the question was open
    // With 100 coins against a price of 8000, confirming takes nothing and leaves the skin's bit
    // unset. The balance must therefore be read when OK is pressed, not remembered from the tap.
    WindowManager::instance()->Win_message->okButton();
    EXPECT_EQ(profile().Coin(), 100);
    EXPECT_FALSE(profile().HasSkin() >> toInt(SkinKeyList::rockman) & 1);
}

using SkillTree = LobbyPanel;

TEST_F(SkillTree, TabsOpenOneByOneAndFramesColourByPoints) {
    GameObject* page = buildSkillTreePage(*canvas);
    auto* tree = page->GetComponent<skillTreeComp>();
    for (GameObject* tap : tree->taps)
        EXPECT_FALSE(tap->activeSelf());
    // Opening a second tab leaves the first one open, and a tab nobody opened stays closed.
    tree->openTap(skillType::rush);
    tree->openTap(skillType::launch);
    EXPECT_TRUE(tree->taps[toInt(skillType::rush)]->activeSelf());
    EXPECT_TRUE(tree->taps[toInt(skillType::launch)]->activeSelf());
    EXPECT_FALSE(tree->taps[toInt(skillType::summon)]->activeSelf());

    auto* box = tree->taps[0]->GetComponentInChildren<skillBox>(true);
    ASSERT_NE(box, nullptr);
    // The frame has three colours, for points below, equal to and above the second number. All
    // three pairs are compared, because two comparisons alone would let "below" and "above" share
    // a colour.
    box->colorSetting(1, 3);
    const Color below = box->frame->color;
    box->colorSetting(3, 3);
    const Color equal = box->frame->color;
    box->colorSetting(4, 3);
    EXPECT_NE(below, equal);
    EXPECT_NE(equal, box->frame->color);
    EXPECT_NE(below, box->frame->color);
}

} // namespace
} // namespace pellora::test
