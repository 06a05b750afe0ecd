// The mailbox and coupon panels: their rules on their own, then the panels built as the lobby
// builds them and driven against a real pellora-server.
#include "PanelFixture.h"

#include "foundation/WindowManager.h"
#include "foundation/messagePopup.h"
#include "foundation/purchasePopup.h"
#include "lobby/couponComp.h"
#include "lobby/postBoxScript.h"
#include "lobby/postComp.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pellora::test {
namespace {

using nlohmann::json;

TEST(PostRules, TimeLeftIsShownInItsLargestWholeUnit) {
    const std::pair<int, const char*> cases[] = {
        {90000, "1일"}, {86400, "1일"}, {86399, "23시간"}, {7200, "2시간"}, {3600, "1시간"},
        {3599, "59분"}, {60, "1분"},    {59, "59초"},      {0, "0초"},      {604800, "7일"}};
    for (auto [t, shown] : cases)
        EXPECT_EQ(postBoxScript::timeLeft(t), shown) << t;
}

TEST(PostRules, AMessageIsReadAsFiveFieldsAndShortOnesReadEmpty) {
    using F = std::array<std::string, 5>;
    EXPECT_EQ(postBoxScript::splitMessage("k/보석 조금/0/300/0"), (F{"k", "보석 조금", "0", "300", "0"}));
    EXPECT_EQ(postBoxScript::splitMessage("k/a/1/2/3/extra"), (F{"k", "a", "1", "2", "3"}));
    EXPECT_EQ(postBoxScript::splitMessage("점검 보상"), (F{"점검 보상", "", "", "", ""}));
    EXPECT_EQ(postBoxScript::splitMessage(""), (F{}));
    EXPECT_EQ(postBoxScript::amountOf("12x"), 0);
    EXPECT_EQ(postBoxScript::amountOf(""), 0);
}

TEST(PostRules, AClaimGrantsByTheKindTheServerNames) {
    struct Case {
        json item;
        int coin, gem, ap, skin;
    } cases[] = {
        // A store gem gift: the count decides, whatever the message says.
        {{{"item_code", "gem"}, {"item_count", 300}, {"message", "k/보석 조금/0/300/0"}}, 0, 300, 0, -1},
        {{{"item_code", "gem"}, {"item_count", 300}, {"message", "k/보석 조금/0/1/0"}}, 0, 300, 0, -1},
        {{{"item_code", "pack"}, {"item_count", 0}, {"message", "k/스타팅팩/1000/10/1"}}, 1000, 10, 1, -1},
        {{{"item_code", "coin"}, {"item_count", 50}, {"message", "짧은 글"}}, 50, 0, 0, -1},
        {{{"item_code", "ap"}, {"item_count", "7"}, {"message", "k/t/0/0/7"}}, 0, 0, 7, -1},
        {{{"item_code", "skin"}, {"item_count", 3}, {"message", "k/스킨/0/0/0"}}, 0, 0, 0, 3},
        // A skin number past the list would set a bit no skin owns.
        {{{"item_code", "skin"}, {"item_count", 40}, {"message", "k/스킨/0/0/0"}}, 0, 0, 0, -1},
        // A kind the game does not know reads as coins.
        {{{"item_code", "ruby"}, {"item_count", 5}, {"message", "k/t/0/0/0"}}, 5, 0, 0, -1},
        {{{"item_code", "pack"}, {"item_count", 0}, {"message", "k/t/-5/x/2"}}, 0, 0, 2, -1},
    };
    for (const Case& c : cases) {
        postGrant g = postBoxScript::grantOf(c.item);
        EXPECT_EQ(g.coin, c.coin) << c.item.dump();
        EXPECT_EQ(g.gem, c.gem) << c.item.dump();
        EXPECT_EQ(g.ap, c.ap) << c.item.dump();
        EXPECT_EQ(g.skin, c.skin) << c.item.dump();
    }
}

TEST(CouponRules, TheWindowSaysWhatTheCouponGave) {
    struct Case {
        json reply;
        productKeyList present;
        std::string title;
        int coin, gem, ap;
    } cases[] = {
        {{{"item_code", "coin"}, {"item_count", 500}}, productKeyList::m_coin, "500코인 선물", 500, 0, 0},
        {{{"item_code", "gem"}, {"item_count", 100}}, productKeyList::m_gem, "보석100개 선물", 0, 100, 0},
        {{{"item_code", "ap"}, {"item_count", 3}}, productKeyList::m_ap, "3AP 선물", 0, 0, 3},
        {{{"item_code", "pack"}, {"item_count", 3}}, productKeyList::m_gem, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        couponComp::Yield y = couponComp::yieldOf(c.reply);
        EXPECT_EQ(y.presentSize, c.present) << c.reply.dump();
        EXPECT_EQ(y.title, c.title);
        EXPECT_EQ(y.coin, c.coin);
        EXPECT_EQ(y.gem, c.gem);
        EXPECT_EQ(y.ap, c.ap);
    }
    EXPECT_TRUE(couponComp::isBlank(" \t "));
    EXPECT_TRUE(couponComp::isBlank(""));
    EXPECT_FALSE(couponComp::isBlank(" a "));
}

class Mailbox : public PanelFixture {
protected:
    postComp& panel() {
        if (!panel_) {
            panel_ = buildPostPanel(canvas())->GetComponent<postComp>();
            panel_->Init(lobbyLink{}, [this](bool any) { badge_ = any; });
        }
        return *panel_;
    }
    std::vector<postBoxScript*> shown() const {
        std::vector<postBoxScript*> out;
        for (postBoxScript* b : panel_->boxies)
            if (b->IsUsed()) out.push_back(b);
        return out;
    }
    bool lineShown(postBoxScript* b, int j) const { return b->postMsgBox[j]->activeSelf(); }

    postComp* panel_ = nullptr;
    std::optional<bool> badge_;
};

TEST_F(Mailbox, EntriesShowTheirLinesHeightsAndHeads) {
    startOffline();
    panel().open();
    panel().showList(json::parse(R"({"item": [
        {"uid": "1", "item_code": "gem", "item_count": 300, "message": "a/보석 조금/0/300/0", "expire_sec": 90000},
        {"uid": "2", "item_code": "pack", "item_count": 0, "message": "b/스타팅팩/1000/10/1", "expire_sec": 7200},
        {"uid": "3", "item_code": "pack", "item_count": 0, "message": "c/미니/3000/30/0", "expire_sec": 59},
        {"uid": "4", "item_code": "coin", "item_count": 77, "message": "점검", "expire_sec": 10},
        {"uid": "5", "item_code": "skin", "item_count": 1, "message": "d//0/0/0", "expire_sec": 10}]})"));
    auto boxes = shown();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0]->postMsg[0]->text(), "<color=#F758A6>보석 300개</color>를 받았습니다.");
    EXPECT_TRUE(lineShown(boxes[0], 0));
    EXPECT_FALSE(lineShown(boxes[0], 1));
    EXPECT_EQ(boxes[0]->postHead->text(), "보석 조금");
    EXPECT_EQ(boxes[0]->postExpire->text(), "1일");
    EXPECT_EQ(boxes[1]->postSize->size().y, 425);
    EXPECT_TRUE(lineShown(boxes[1], 0) && lineShown(boxes[1], 1) && lineShown(boxes[1], 2));
    EXPECT_EQ(boxes[1]->postMsg[2]->text(), "<color=#38DDB2>1AP</color>를 받았습니다.");
    EXPECT_EQ(boxes[1]->postExpire->text(), "2시간");
    EXPECT_EQ(boxes[2]->postSize->size().y, 315);
    EXPECT_FALSE(lineShown(boxes[2], 2));
    EXPECT_EQ(boxes[2]->postExpire->text(), "59초");
    // A short message has no title field: the head names the gift's kind.
    EXPECT_EQ(boxes[3]->postHead->text(), "코인 선물");
    EXPECT_EQ(boxes[3]->postMsg[0]->text(), "<color=#FFC52C>77코인</color>을 받았습니다.");
    EXPECT_EQ(boxes[4]->postHead->text(), "스킨 선물");

    // A shorter list reuses the entries from the top and hides the rest at their base height.
    panel().showList(json::parse(R"({"item": [
        {"uid": "9", "item_code": "coin", "item_count": 5, "message": "k/코인/5/0/0", "expire_sec": 61}]})"));
    boxes = shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(panel().boxies.size(), 5u);
    EXPECT_EQ(boxes[0]->PostId(), "9");
    EXPECT_EQ(boxes[0]->postSize->size().y, postBoxScript::baseHeight);
    EXPECT_EQ(boxes[0]->postExpire->text(), "1분");
}

TEST_F(Mailbox, ClaimAllWithNothingListedSaysSo) {
    startOffline();
    panel().open();
    panel().requestAllPost();
    EXPECT_TRUE(WindowManager::instance()->Win_message->gameObject().activeSelf());
    EXPECT_EQ(WindowManager::instance()->Win_message->msg->text(), "남은 택배가 없어요!");
}

TEST_F(Mailbox, OperatorGiftsAreListedAndClaimedOneByOneAndAll) {
    startOnline();
    gift("gem", 300, "g1/보석 조금/0/300/0");
    gift("pack", 0, "p1/스타팅팩/1000/10/1");
    gift("skin", 3, "s1/스킨 선물/0/0/0");
    gift("coin", 250, "c1/점검 보상/250/0/0");
    panel();
    ASSERT_TRUE(stepUntil([&] { return badge_.has_value(); }));
    EXPECT_TRUE(*badge_);

    panel().open();
    ASSERT_TRUE(stepUntil([&] { return shown().size() == 4; }));
    auto boxes = shown();
    // The operator's gift keeps a week. The box counts the server's seconds down as real time passes
    // and shows the whole days left, so a second gone since the gift already shows 6일.
    EXPECT_NEAR(boxes[0]->time, 7 * 86400, 120);
    EXPECT_EQ(boxes[0]->postExpire->text(), postBoxScript::timeLeft(boxes[0]->time));
    EXPECT_EQ(boxes[1]->postSize->size().y, 425);

    const int coin = profile().Coin(), gem = profile().Gem(), ap = profile().Ap(),
              skins = profile().HasSkin();
    boxes[0]->requestPost();
    boxes[0]->requestPost(); // a second tap while the first is answered sends nothing
    ASSERT_TRUE(stepUntil([&] { return shown().size() == 3; }));
    EXPECT_EQ(profile().Gem(), gem + 300);

    panel().requestAllPost();
    ASSERT_TRUE(stepUntil([&] { return shown().empty(); }));
    EXPECT_EQ(profile().Gem(), gem + 310);
    EXPECT_EQ(profile().Coin(), coin + 1250);
    EXPECT_EQ(profile().Ap(), ap + 1);
    EXPECT_EQ(profile().HasSkin(), skins | (1 << 3));

    // The server has nothing left, and closing the panel puts the badge out.
    EXPECT_TRUE(asPlayer("GET", "/v1/mailbox").body["item"].empty());
    panel().close();
    EXPECT_FALSE(*badge_);
    // The claims reached the cloud copy of the profile.
    ASSERT_TRUE(stepUntil(
        [&] { return cloudRecord(server_->url())["value"]["_property"]["_currency"][1] == gem + 310; }));
}

TEST_F(Mailbox, AClaimAnsweredAfterThePanelClosedStillPays) {
    startOnline();
    gift("gem", 40, "g/보석/0/40/0");
    panel().open();
    ASSERT_TRUE(stepUntil([&] { return shown().size() == 1; }));
    const int gem = profile().Gem();
    shown()[0]->requestPost();
    panel().close();
    ASSERT_TRUE(stepUntil([&] { return profile().Gem() == gem + 40; }));
}

class Coupon : public PanelFixture {};

TEST_F(Coupon, ACouponPaysOnceAndTheWindowNamesWhatItGave) {
    startOnline();
    ASSERT_EQ(
        admin("POST", "/v1/admin/coupons", {{"code", "COINS500"}, {"item_code", "coin"}, {"item_count", 500}})
            .status,
        201);
    bool closed = false;
    auto* coupon = buildCouponPanel(canvas())->GetComponent<couponComp>();
    coupon->Init(lobbyLink{}, [&] { closed = true; });
    coupon->open();
    coupon->input->setText("   ");
    coupon->useCoupon(); // blank: nothing is sent
    const int coin = profile().Coin();
    coupon->input->setText(" coins500 ");
    coupon->useCoupon();
    ASSERT_TRUE(stepUntil([&] { return profile().Coin() == coin + 500; }));
    purchasePopup* win = WindowManager::instance()->Win_purchase;
    EXPECT_TRUE(win->gameObject().activeSelf());
    EXPECT_EQ(win->title->text(), "500코인 선물");
    EXPECT_EQ(coupon->input->text(), "");

    // The second redemption is refused by the server: nothing more is paid.
    coupon->input->setText("COINS500");
    coupon->useCoupon();
    frames(120);
    EXPECT_EQ(profile().Coin(), coin + 500);
    EXPECT_EQ(coupon->input->text(), "COINS500");
    coupon->close();
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace pellora::test
