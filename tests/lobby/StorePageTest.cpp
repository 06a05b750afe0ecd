// The store page: the coin bonus, the packs' amounts with and without their permanent part, the
// one-time and special sections shrinking as they sell out, coins bought with gems, the free-gem
// countdown text, and purchases the sandbox store cancels or fails.
#include "LobbyFixture.h"

#include "foundation/OnlineServices.h"
#include "foundation/purchasePopup.h"
#include "lobby/storeComp.h"
#include "platform/store/PurchaseService.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace pellora::test {
namespace {

// Builds the store page on the lobby canvas for each test and checks what it grants, shows and
// hides. The bonus, pack and timer rules are static functions, tried on a local profile or a plain
// number; the rest goes through the component and is read back from the shared profile, the
// message window and the page's own objects. Purchase tests first bind a sandbox store, then call
// buy and settle its dialog with choose. TearDown takes the sandbox out of the service slot before
// destroying it, so the slot holds no dangling pointer.
class StorePage : public LobbyPanel {
protected:
    void SetUp() override {
        LobbyPanel::SetUp();
        root = buildStorePage(*canvas);
        comp = root->GetComponent<storeComp>();
        ASSERT_NE(comp, nullptr);
        comp->Init([](bool) {});
        frames(1);
    }
    void TearDown() override {
        ServiceSlot<PurchaseService>::release(sandbox.get());
        sandbox.reset();
        LobbyPanel::TearDown();
    }
    // The sandbox store, its server side answering with `receipt` (nothing: the server refused).
    void openSandbox(std::optional<std::string> receipt) {
        // The catalog holds just these three ids. The lambda copies receipt, because the store
        // still answers with it after this function has returned.
        sandbox =
            std::make_unique<SandboxStore>(std::vector<std::string>{"removead", "s_gem", "startpack"},
                                           [receipt](const std::string&, auto answer) { answer(receipt); });
        ServiceSlot<PurchaseService>::bind(sandbox.get());
    }
    GameObject* root = nullptr;
    storeComp* comp = nullptr;
    std::unique_ptr<SandboxStore> sandbox;
};

TEST_F(StorePage, CoinBonusMultipliesInBitOrderAndRoundsToNearest) {
    struct Case {
        std::vector<mulCoinChkList> bits;
        int coins, after;
        std::string label;
    };
    // Percentages compound: 1000 with 10% and 3% is 1000 × 1.1 × 1.03 = 1133, where a sum of 13%
    // would give 1130. Three bonuses give 1189.65, expected as 1190, so cutting off the fraction
    // would fail here.
    const Case cases[] = {
        {{}, 1000, 1000, ""},
        {{mulCoinChkList::mul_1st_10p, mulCoinChkList::mul_1st_3p}, 1000, 1133, " (코인 보너스)"},
        {{mulCoinChkList::mul_1st_3p}, 6000, 6180, " (코인 보너스)"},
        {{mulCoinChkList::mul_1st_5p}, 1000, 1050, " (코인 보너스)"},
        {{mulCoinChkList::mul_1st_10p, mulCoinChkList::mul_1st_5p, mulCoinChkList::mul_1st_3p},
         1000,
         1190,
         " (코인 보너스)"},
        {{mulCoinChkList::removeAD}, 1000, 1000, ""}, // remove-ads is no coin bonus
    };
    for (const auto& c : cases) {
        UserGameData p;
        for (auto b : c.bits)
            p.AddMulCoinList(b);
        // calCoinBonus changes its argument in place and returns the label, so the case's constant
        // is copied first.
        int coins = c.coins;
        EXPECT_EQ(storeComp::calCoinBonus(p, coins), c.label) << c.coins << " " << c.bits.size();
        EXPECT_EQ(coins, c.after) << c.coins << " " << c.bits.size();
    }
}

TEST_F(StorePage, PackAmountsAddTheirExtrasOnlyWhenThePermanentPartWasOwned) {
    struct Case {
        std::string pack;
        bool owned, bonus;
        int coin, gem, ap;
    };
    // The extras are 4000 coins, 40 gems and 4 AP for the start pack, 25000 coins and 250 gems for
    // the skin pack. The bonus applies to the summed coins, (6000 + 4000) × 1.03 = 10300, while
    // gems and AP stay as they are.
    const Case cases[] = {
        {"startpack", false, false, 6000, 60, 3},      {"startpack", true, false, 10000, 100, 7},
        {"startpack", false, true, 6180, 60, 3},       {"startpack", true, true, 10300, 100, 7},
        {"wildskinpack", false, false, 10000, 100, 0}, {"wildskinpack", true, false, 35000, 350, 0},
    };
    for (const auto& c : cases) {
        UserGameData p;
        if (c.bonus) p.AddMulCoinList(mulCoinChkList::mul_1st_3p);
        auto g = storeComp::packGift(p, c.pack, c.owned);
        EXPECT_EQ(g.coin, c.coin) << c.pack << c.owned << c.bonus;
        EXPECT_EQ(g.gem, c.gem) << c.pack << c.owned << c.bonus;
        EXPECT_EQ(g.ap, c.ap) << c.pack << c.owned << c.bonus;
        EXPECT_EQ(g.label, c.bonus ? " (코인 보너스)" : "");
    }
}

TEST_F(StorePage, StartPackWithoutRemoveAdsGrantsRemoveAdsToo) {
    comp->getStartPack("receipt");
    // Remove-ads is kept twice, as its own flag and as an entry in the coin bonus list, and the
    // grant has to set both.
    EXPECT_TRUE(profile().RemoveAd());
    EXPECT_TRUE(profile().StartPack());
    EXPECT_TRUE(profile().chkMulCoinList(mulCoinChkList::removeAD));
    EXPECT_EQ(profile().StoreUseCount(), 2); // the remove-ads grant and the pack
    purchasePopup* win = WindowManager::instance()->Win_purchase;
    EXPECT_TRUE(win->gameObject().activeSelf());
    EXPECT_EQ(win->title->text(), "스타팅팩\n구매 완료!");
    EXPECT_EQ(win->notice->text(), "※구매하신 품목은 우편함으로 보내집니다.");
    win->close(); // its after: the section is sold out now
    EXPECT_FALSE(comp->ad->activeSelf());
    EXPECT_FALSE(comp->start->activeSelf());
    EXPECT_EQ(comp->limit->size(), (Vector2{1350, 150}));
    EXPECT_FALSE(comp->limitFitter->enabled());
    EXPECT_TRUE(comp->limitNote->activeSelf());
}

TEST_F(StorePage, SectionsShrinkOnlyWhenBothOffersAreBought) {
    comp->getAdd3per();
    // The test asks for the layout itself after each grant. One offer is still on sale here, so
    // the fitter stays on and the note hidden.
    comp->setSpecialFitter();
    EXPECT_TRUE(profile().MulCoin3p());
    EXPECT_TRUE(profile().chkMulCoinList(mulCoinChkList::mul_1st_3p));
    EXPECT_FALSE(comp->bonus->activeSelf());
    EXPECT_TRUE(comp->skin->activeSelf());
    EXPECT_TRUE(comp->specialFitter->enabled());
    EXPECT_FALSE(comp->specialNote->activeSelf());
    // HasSkin is a bit mask. The shift binds tighter than the OR, so the expected value is the old
    // mask plus the wildman bit: skins owned before must stay owned.
    const int hadSkins = profile().HasSkin();
    comp->getSkinPack("receipt");
    comp->setSpecialFitter();
    EXPECT_EQ(profile().HasSkin(), hadSkins | 1 << toInt(SkinKeyList::wildman));
    EXPECT_FALSE(comp->skin->activeSelf());
    EXPECT_EQ(comp->special->size(), (Vector2{1350, 150}));
    EXPECT_TRUE(comp->specialNote->activeSelf());
}

TEST_F(StorePage, CoinsForGemsAddTheBonusAndNeedTheGems) {
    struct Case {
        bool bonus;
        int gems, gemsAfter, coinsAdded;
        std::string message;
    };
    // The price is 30 gems for 3000 coins. Exactly 30 is enough; 40 leaves 10, and the 3% bonus
    // makes 3090; 29 is one short, so neither balance moves.
    const Case cases[] = {
        {false, 30, 0, 3000, ""},
        {true, 40, 10, 3090, ""},
        {false, 29, 29, 0, "보석이 모자랍니눈!"},
    };
    for (const auto& c : cases) {
        if (c.bonus) profile().AddMulCoinList(mulCoinChkList::mul_1st_3p);
        profile().Gem(c.gems);
        // Coins carry over from case to case, so the gain is measured from here. The bonus stays
        // on after the second case too, which doesn't matter to the third because it buys nothing.
        const int coins = profile().Coin();
        comp->getSmallCoin();
        ASSERT_EQ(message(), "3000코인");
        // The question naming the amount appears even with too few gems; the shortage is reported
        // only after this confirmation.
        WindowManager::instance()->Win_message->okButton();
        EXPECT_EQ(profile().Gem(), c.gemsAfter);
        EXPECT_EQ(profile().Coin() - coins, c.coinsAdded);
        EXPECT_EQ(message(), c.message);
        WindowManager::instance()->Win_message->gameObject().SetActive(false);
    }
}

TEST_F(StorePage, CancelledFailedOrRefusedPurchasesGrantNothing) {
    struct Case {
        PurchaseOutcome choice;
        std::optional<std::string> serverReceipt;
    };
    const Case cases[] = {
        {PurchaseOutcome::Cancelled, std::string("r")},
        {PurchaseOutcome::Failed, std::string("r")},
        {PurchaseOutcome::Completed, std::nullopt}, // the server refused the order
    };
    // The store and the server both have to agree. The third case completes the dialog, yet a
    // missing receipt ends it like a cancelled one.
    for (const auto& c : cases) {
        openSandbox(c.serverReceipt);
        comp->buy("removead");
        ASSERT_TRUE(sandbox->showing());
        sandbox->choose(c.choice);
        EXPECT_FALSE(sandbox->showing());
        EXPECT_EQ(message(), "결제에 실패했습눈다");
        EXPECT_FALSE(profile().RemoveAd());
        EXPECT_EQ(profile().StoreUseCount(), 0);
        WindowManager::instance()->Win_message->gameObject().SetActive(false);
    }
    // A completed one grants.
    openSandbox(std::string("receipt"));
    comp->buy("removead");
    sandbox->choose(PurchaseOutcome::Completed);
    EXPECT_TRUE(profile().RemoveAd());
    EXPECT_EQ(profile().StoreUseCount(), 1);
    // A product outside the catalog fails at once, without a dialog.
    comp->buy("l_ap");
    EXPECT_FALSE(sandbox->showing());
    EXPECT_EQ(message(), "결제에 실패했습눈다");
}

TEST_F(StorePage, FreeGemTimerShowsMinutesAndSecondsWithoutLeadingZeros) {
    // Zero and negative remainders give the button text. Otherwise the value splits into whole
    // minutes and the rest: 605 is 10 × 60 + 5, shown as 10:5.
    EXPECT_EQ(storeComp::timerText(0), "광고보기");
    EXPECT_EQ(storeComp::timerText(-3), "광고보기");
    EXPECT_EQ(storeComp::timerText(605), "10:5 남음");
    EXPECT_EQ(storeComp::timerText(59), "0:59 남음");
    EXPECT_EQ(storeComp::timerText(1800), "30:0 남음");
    EXPECT_EQ(comp->timer->text(), "광고보기");
    EXPECT_EQ(comp->ad_gemBox->color, Color::white());
}

TEST_F(StorePage, MessagesOfTheInfoControls) {
    comp->chkPresent();
    EXPECT_EQ(message(), "해당 상품은 더 이상 구매할 수 없습니눈.");
    comp->limitInfo();
    // These numbers are the gaps between the owned and unowned start pack rows above, such as
    // 10000 − 6000 coins, so the message and packGift have to change together.
    EXPECT_NE(message().find("4000코인, 40보석, 4AP 대체 지급"), std::string::npos);
    comp->specialInfo();
    EXPECT_NE(message().find("25000코인, 250보석 대체 지급"), std::string::npos);
}

} // namespace
} // namespace pellora::test
