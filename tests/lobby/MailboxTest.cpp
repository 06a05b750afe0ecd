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

// ---- A claim whose answer is lost

// The server used the entries but the game never saw its answer. The claim stays in the profile
// (and, saved before it was sent, in the cloud copy) with its claim key, and the next attempt — a
// tap on the mailbox, or the mailbox at the lobby's start after a restart — gets the same items
// from the server, which the profile gains exactly once.
struct LostAnswer {
    const char* name;
    bool all; // "모두 받기", otherwise the first entry's own claim
    LossyRelay::Fault fault;
    bool restart; // retried by the next start of the game, otherwise by the next tap
};

void PrintTo(const LostAnswer& a, std::ostream* os) {
    *os << a.name;
}

class LostClaim : public Mailbox, public ::testing::WithParamInterface<LostAnswer> {
protected:
    void startThroughRelay() {
        server_ = std::make_unique<ServerProcess>(freshFolder("panel-server"), testServerSettings());
        ASSERT_TRUE(server_->start());
        relay_ = std::make_unique<LossyRelay>(server_->port());
        // A time-out short enough to wait out, long enough for a busy machine's other calls.
        settings_.requestTimeoutMs = 4000;
        startGame(relay_->url(), settings_);
        ASSERT_TRUE(startedUp());
        ASSERT_TRUE(auth().isLoginFb());
    }
    void restartGame() {
        panel_ = nullptr;
        canvas_ = nullptr;
        startGame(relay_->url(), settings_);
        ASSERT_TRUE(startedUp());
        ASSERT_TRUE(auth().isLoginFb());
    }
    // The account's entries the server has marked used.
    int usedOnServer() {
        Call c = admin("GET", "/v1/admin/players/" + auth().Uid() + "/mailbox?limit=100");
        int used = 0;
        for (const json& e : c.body.value("items", json::array()))
            if (!e["used_at"].is_null()) ++used;
        return used;
    }

    Settings settings_ = testSettings();
    std::unique_ptr<LossyRelay> relay_;
};

TEST_P(LostClaim, IsSentAgainWithItsKeyAndGrantedOnce) {
    const LostAnswer& c = GetParam();
    startThroughRelay();
    gift("gem", 300, "g1/보석 조금/0/300/0");
    gift("pack", 0, "p1/스타팅팩/1000/10/1");
    panel().open();
    ASSERT_TRUE(stepUntil([&] { return shown().size() == 2; }));
    const int coin = profile().Coin(), gem = profile().Gem(), ap = profile().Ap();
    const int entries = c.all ? 2 : 1;

    relay_->loseNextAnswer("POST", "/use", c.fault,
                           std::chrono::milliseconds(settings_.requestTimeoutMs + 2000));
    LogCapture log;
    if (c.all)
        panel().requestAllPost();
    else
        shown()[0]->requestPost();
    ASSERT_TRUE(stepUntil([&] { return log.contains(c.all ? "Fail" : "PostboxItemUse : Fail"); }));
    EXPECT_EQ(relay_->answersLost(), 1);
    EXPECT_EQ(usedOnServer(), entries) << "the server used the entries";
    EXPECT_EQ(profile().Gem(), gem) << "nothing is granted without the answer";
    ASSERT_TRUE(profile().PostClaim());
    const std::string key = profile().PostClaim()->key;
    EXPECT_EQ(profile().PostClaim()->ids.size(), static_cast<std::size_t>(entries));
    EXPECT_EQ(cloudRecord(server_->url())["value"]["_postClaim"]["_key"], key)
        << "the claim was saved before it was sent";

    if (c.restart) {
        restartGame();
        ASSERT_TRUE(profile().PostClaim()) << "the cloud copy brings the claim back";
        EXPECT_EQ(profile().PostClaim()->key, key);
        panel(); // the lobby's start sends it again
    } else {
        // A new claim waits for the kept one: the tap sends the kept claim again.
        shown()[c.all ? 0 : 1]->requestPost();
    }
    const int wantGem = gem + (c.all ? 310 : 300);
    ASSERT_TRUE(stepUntil([&] { return profile().Gem() == wantGem; }));
    frames(60);
    EXPECT_EQ(profile().Gem(), wantGem) << "granted once";
    EXPECT_EQ(profile().Coin(), coin + (c.all ? 1000 : 0));
    EXPECT_EQ(profile().Ap(), ap + (c.all ? 1 : 0));
    EXPECT_FALSE(profile().PostClaim());
    EXPECT_EQ(usedOnServer(), entries);
    EXPECT_EQ(relay_->answersLost(), 1);
    // The save after the grant holds the items and no longer the claim.
    ASSERT_TRUE(stepUntil([&] {
        json record = cloudRecord(server_->url())["value"];
        return record["_property"]["_currency"][1] == wantGem && !record.contains("_postClaim");
    }));
    // Nothing is left to send again.
    panel().open();
    frames(30);
    EXPECT_EQ(profile().Gem(), wantGem);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LostClaim,
    ::testing::Values(LostAnswer{"OneEntryCutOffRetriedByTheNextTap", false, LossyRelay::Fault::cut, false},
                      LostAnswer{"ClaimAllCutOffRetriedAfterARestart", true, LossyRelay::Fault::cut, true},
                      LostAnswer{"OneEntryAnsweredAfterTheTimeOutRetriedAfterARestart", false,
                                 LossyRelay::Fault::late, true}),
    [](const ::testing::TestParamInfo<LostAnswer>& info) { return std::string(info.param.name); });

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
