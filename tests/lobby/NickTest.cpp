// The nickname popup: its rules in UTF-16 units, the free and the paid change, and the player's
// leaderboard entries shown under the new name by a real server; then the whole way a player goes:
// a gem pack in the mailbox, a coupon, a new nickname on the board.
#include "PanelFixture.h"

#include "foundation/WindowManager.h"
#include "foundation/messagePopup.h"
#include "lobby/couponComp.h"
#include "lobby/nickChangePopup.h"
#include "lobby/postBoxScript.h"
#include "lobby/postComp.h"
#include "online/BackendManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace pellora::test {
namespace {

using nlohmann::json;

TEST(NickRules, ANicknameHasTwoToTwelveUnitsAndNoBlankEnds) {
    const std::string syllable = "눈";
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Case {
        std::string nick;
        bool freeUsed;
        int gem;
        std::optional<std::string> message;
    } cases[] = {
        {syllable, false, 0, "닉네임이 너무 짧다리~"},
        {times(syllable, 12), false, 0, std::nullopt},
        {times(syllable, 13), false, 0, "닉네임이 너무 길다눈~"},
        // An emoji outside the basic plane is two UTF-16 units: six of them fill the twelve.
        {times("☃", 12), false, 0, std::nullopt},
        {times("😀", 6), false, 0, std::nullopt},
        {times("😀", 6) + "a", false, 0, "닉네임이 너무 길다눈~"},
        {"  ", false, 0, "공백만으로는 닉네임을 만들수 없지"},
        {"\u3000\u3000", false, 0, "공백만으로는 닉네임을 만들수 없지"},
        {" 눈사람", false, 0, "양끝단은 공백으로 두지 말아줭"},
        {"눈사람 ", false, 0, "양끝단은 공백으로 두지 말아줭"},
        {"눈 사람", false, 0, std::nullopt},
        {"눈사람", true, 30, "사실 닉변하는데 보석 듬ㅋㅋ\n(딱- 20개만 더모으면 바꿀 수 있어요!)"},
        {"눈사람", true, 50, std::nullopt},
        {"눈사람", false, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nickChangePopup::nickRule(c.nick, c.freeUsed, c.gem), c.message) << c.nick;
}

class Nickname : public PanelFixture {
protected:
    nickChangePopup& popup() {
        if (!popup_) {
            popup_ = buildNickChangePopup(canvas())->GetComponent<nickChangePopup>();
            popup_->completeChange = [this] { ++redraws_; };
        }
        return *popup_;
    }
    bool change(const std::string& nick) {
        popup().field->setText(nick);
        popup().changeNick();
        return stepUntil([&] { return popup().closable; });
    }
    // The board's entry of this account, as the operator sees it.
    json boardEntry(const std::string& code) {
        return admin("GET", "/v1/admin/leaderboards/" + code + "/players/" + auth().Uid()).body;
    }

    nickChangePopup* popup_ = nullptr;
    int redraws_ = 0;
};

TEST_F(Nickname, TheFirstChangeIsFreeAndCannotBeSkipped) {
    startOffline();
    profile().FreeNichkChange(false);
    profile().Gem(0);
    popup().open();
    EXPECT_EQ(popup().price->text(), "무료");
    popup().close();
    EXPECT_TRUE(popup().gameObject().activeSelf());

    popup().field->setText("눈");
    popup().changeNick();
    EXPECT_EQ(WindowManager::instance()->Win_message->msg->text(), "닉네임이 너무 짧다리~");
    EXPECT_EQ(popup().field->text(), "눈");

    ASSERT_TRUE(change("첫눈사람"));
    EXPECT_EQ(profile().NickName(), "첫눈사람");
    EXPECT_TRUE(profile().FreeNichkChange());
    EXPECT_EQ(profile().Gem(), 0);
    EXPECT_EQ(redraws_, 1);
    EXPECT_FALSE(popup().gameObject().activeSelf());
    EXPECT_EQ(WindowManager::instance()->Win_message->msg->text(), "새로운 닉네임\n[첫눈사람]\n변경 완료!");

    popup().open();
    EXPECT_EQ(popup().price->text(), "50");
    profile().Gem(30);
    popup().field->setText("둘째눈");
    popup().changeNick();
    EXPECT_EQ(profile().NickName(), "첫눈사람");
    profile().Gem(80);
    ASSERT_TRUE(change("둘째눈"));
    EXPECT_EQ(profile().Gem(), 30);
}

TEST_F(Nickname, TheSeasonEntryShowsTheNewName) {
    startOnline();
    BackendManager& backend = *BackendManager::instance();
    profile().FreeNichkChange(true);
    profile().Gem(100);
    profile().setNewSeasonRecord(125);
    // The entry a run of 125 s with 3 bosses made (the test server takes it without its replay).
    ASSERT_EQ(asPlayer("POST", "/v1/leaderboards/" + backend.getRANK_CODE() + "/scores", {{"score", 125003}})
                  .status,
              200);

    popup().open();
    ASSERT_TRUE(change("새눈사람"));
    EXPECT_EQ(profile().SeasonTimeRecord(), 125) << "the record is the run's, as its replay made it";
    EXPECT_EQ(profile().Gem(), 50);
    ASSERT_TRUE(stepUntil([&] {
        return boardEntry(backend.getRANK_CODE()).dump().find("새눈사람") != std::string::npos;
    })) << boardEntry(backend.getRANK_CODE()).dump();
    EXPECT_EQ(boardEntry(backend.getRANK_CODE()).value("score", 0), 125003);
    // No all-time entry: none is written.
    EXPECT_EQ(asPlayer("GET", "/v1/leaderboards/" + backend.static_RANK_CODE() + "/me").body["ranking"], -1);
    EXPECT_EQ(asPlayer("GET", "/v1/identity").body["nickname"], "새눈사람");
}

// The operator sends the gem pack (the store's purchase is the store panel's own test), the player
// claims it, redeems a coupon once, changes the nickname and finds the board's entry renamed.
TEST_F(Nickname, GiftCouponAndNewNameEndToEnd) {
    startOnline();
    BackendManager& backend = *BackendManager::instance();
    profile().setNewAllRecord(300);
    ASSERT_EQ(
        asPlayer("POST", "/v1/leaderboards/" + backend.static_RANK_CODE() + "/scores", {{"score", 300002}})
            .status,
        200);
    ASSERT_TRUE(
        stepUntil([&] { return boardEntry(backend.static_RANK_CODE()).value("score", 0) == 300002; }));

    gift("gem", 330, "e2e00001/보석 뭉치/0/330/0");
    auto* mailbox = buildPostPanel(canvas())->GetComponent<postComp>();
    mailbox->Init(lobbyLink{}, nullptr);
    mailbox->open();
    ASSERT_TRUE(stepUntil([&] { return !mailbox->boxies.empty() && mailbox->boxies[0]->IsUsed(); }));
    const int gem = profile().Gem();
    mailbox->boxies[0]->requestPost();
    ASSERT_TRUE(stepUntil([&] { return profile().Gem() == gem + 330; }));
    mailbox->close();

    ASSERT_EQ(
        admin("POST", "/v1/admin/coupons", {{"code", "SNOW2026"}, {"item_code", "gem"}, {"item_count", 100}})
            .status,
        201);
    auto* coupon = buildCouponPanel(canvas())->GetComponent<couponComp>();
    coupon->Init(lobbyLink{}, nullptr);
    coupon->open();
    for (int twice = 0; twice < 2; ++twice) {
        coupon->input->setText("snow2026");
        coupon->useCoupon();
        frames(60);
    }
    ASSERT_TRUE(stepUntil([&] { return profile().Gem() >= gem + 430; }));
    frames(60);
    EXPECT_EQ(profile().Gem(), gem + 430);

    profile().FreeNichkChange(true);
    popup().open();
    ASSERT_TRUE(change("끝눈사람"));
    EXPECT_EQ(profile().Gem(), gem + 380);
    ASSERT_TRUE(stepUntil([&] {
        return boardEntry(backend.static_RANK_CODE()).dump().find("끝눈사람") != std::string::npos;
    })) << boardEntry(backend.static_RANK_CODE()).dump();
    EXPECT_EQ(boardEntry(backend.static_RANK_CODE()).value("score", 0), 300002);
    // The cloud copy holds the new name and the wealth.
    ASSERT_TRUE(stepUntil([&] {
        json v = cloudRecord(server_->url())["value"];
        return v["_property"]["_nickName"] == "끝눈사람" && v["_property"]["_currency"][1] == gem + 380;
    }));
}

} // namespace
} // namespace pellora::test
