/*
 * Shows one gift of the post box and claims it for the player. setBox fills the entry from the
 * server's JSON and starts a countdown of its remaining time; requestPost sends the claim, and the
 * reply is turned into a postGrant by grantOf and added to the profile by apply. The reply may
 * arrive after the entry is hidden or destroyed, so it works on captured copies and asks the
 * shared alive_ flag before touching the entry. isUsed marks an entry that holds a gift, claiming_
 * one whose claim is unanswered.
 */
#include "lobby/postBoxScript.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/OnlineServices.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UserGameData.h"
#include "online/AnalyticsManager.h"
#include "online/BackendManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <charconv>

namespace pellora {

namespace {

// Positions in the message split by slashes; a pack's gems and ap follow its coins at pmsgCoin + 1
// and + 2, which fills the five fields.
constexpr int pmsgKey = 0, pmsgMsg = 1, pmsgCoin = 2;

// Accepts a whole number as well as a string, so an id sent either way reads the same; a missing
// field or another type gives an empty string.
std::string textOf(const nlohmann::json& item, const char* field) {
    auto it = item.find(field);
    if (it == item.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return {};
}

int intOf(const nlohmann::json& item, const char* field) {
    auto it = item.find(field);
    if (it == item.end()) return 0;
    // A count may come as a number or as digits in a string; a missing field, a fraction or
    // unreadable text counts as 0.
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_string()) return postBoxScript::amountOf(it->get<std::string>());
    return 0;
}

std::string skinName(int skin) {
    // The number comes from the server, so it is checked before it is used as a row of the skin
    // table.
    if (skin < 0 || skin >= EnumHelper::Length<SkinKeyList>()) return {};
    return DataManager::GetTable<std::string>(DataTable::skin, static_cast<SkinKeyList>(skin),
                                              SkinValData::skinname);
}

// Each kind's own title when the message has none.
std::string kindTitle(backendPost kind) {
    switch (kind) {
    case backendPost::coin:
        return "코인 선물";
    case backendPost::gem:
        return "보석 선물";
    case backendPost::ap:
        return "AP 선물";
    case backendPost::skin:
        return "스킨 선물";
    case backendPost::pack:
        return "선물 꾸러미";
    }
    return {};
}

std::string kindIcon(backendPost kind) {
    switch (kind) {
    case backendPost::gem:
        return "ui/gem";
    case backendPost::ap:
        return "ui/ap";
    case backendPost::skin:
        return "sprite/snowmans/snowman";
    case backendPost::pack:
        return "sprite/hud/badge";
    case backendPost::coin:
        break;
    }
    return "ui/coin";
}

} // namespace

// ---- The rules ----------------------------------------------------------------------------------

std::array<std::string, 5> postBoxScript::splitMessage(const std::string& message) {
    std::array<std::string, 5> fields;
    std::size_t start = 0;
    // "k/hi/100/5" gives k, hi, 100, 5 and an empty fifth field; text after a fifth slash is
    // dropped. A slash inside the title would push the amounts one field along, so titles must not
    // contain one.
    for (std::size_t i = 0; i < fields.size() && start <= message.size(); ++i) {
        std::size_t slash = message.find('/', start);
        fields[i] = message.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return fields;
}

int postBoxScript::amountOf(const std::string& field) {
    int value = 0;
    auto [end, err] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field has to be a number: "12" gives 12 and "-5" gives -5, while "12a", an empty
    // field and a value too large for int give 0.
    return err == std::errc{} && end == field.data() + field.size() ? value : 0;
}

backendPost postBoxScript::kindOf(const nlohmann::json& item) {
    // Coin is the starting value and stands when tryParse leaves it untouched.
    backendPost kind = backendPost::coin;
    EnumHelper::tryParse(textOf(item, "item_code"), kind);
    return kind;
}

std::string postBoxScript::timeLeft(int t) {
    // Shows the largest unit that fits, rounded down: 90000 seconds read as 1 day, 7199 as 1 hour,
    // and a negative time as 0 seconds.
    if (t >= 86400) return fmt::format("{0}일", t / 86400);
    if (t >= 3600) return fmt::format("{0}시간", t / 3600);
    if (t >= 60) return fmt::format("{0}분", t / 60);
    return fmt::format("{0}초", t < 0 ? 0 : t);
}

std::string postBoxScript::lineText(backendPost kind, int amount) {
    switch (kind) {
    case backendPost::coin:
        return fmt::format("<color=#FFC52C>{0}코인</color>을 받았습니다.", amount);
    case backendPost::gem:
        return fmt::format("<color=#F758A6>보석 {0}개</color>를 받았습니다.", amount);
    case backendPost::ap:
        return fmt::format("<color=#38DDB2>{0}AP</color>를 받았습니다.", amount);
    case backendPost::skin:
        return skinName(amount) + "을 받았습니다.";
    case backendPost::pack:
        // A pack has no line of its own; setBox asks for one line per currency in it instead.
        break;
    }
    return {};
}

// Works without the entry: the claim's reply calls it when the entry may already be gone, so it
// must stay static, as must apply.
postGrant postBoxScript::grantOf(const nlohmann::json& item) {
    postGrant g;
    g.kind = kindOf(item);
    auto fields = splitMessage(textOf(item, "message"));
    g.key = fields[pmsgKey];
    int n = intOf(item, "item_count");
    switch (g.kind) {
    case backendPost::pack:
        // A pack takes its amounts from the message and ignores item_count. Negative amounts
        // become 0 here and for the single currencies, so a gift cannot take anything away.
        g.coin = std::max(0, amountOf(fields[pmsgCoin]));
        g.gem = std::max(0, amountOf(fields[pmsgCoin + 1]));
        g.ap = std::max(0, amountOf(fields[pmsgCoin + 2]));
        break;
    case backendPost::coin:
        g.coin = std::max(0, n);
        break;
    case backendPost::gem:
        g.gem = std::max(0, n);
        break;
    case backendPost::ap:
        g.ap = std::max(0, n);
        break;
    case backendPost::skin:
        // A number outside the skin list would set a bit no skin owns (or shift past the int).
        if (n >= 0 && n < EnumHelper::Length<SkinKeyList>()) g.skin = n;
        break;
    }
    return g;
}

bool postBoxScript::apply(const postGrant& g, UserGameData& profile) {
    if (g.coin > 0) profile.Coin(profile.Coin() + g.coin);
    if (g.gem > 0) profile.Gem(profile.Gem() + g.gem);
    if (g.ap > 0) profile.Ap(profile.Ap() + g.ap);
    // Skins are kept as one bit each: skin 3 adds 1 << 3 = 8, turning a mask of 5 into 13. A skin
    // already owned leaves the mask as it was.
    if (g.skin >= 0) profile.HasSkin(profile.HasSkin() | (1 << g.skin));
    return g.coin > 0 || g.gem > 0 || g.ap > 0 || g.skin >= 0;
}

// ---- The entry -----------------------------------------------------------------------------------

void postBoxScript::setBox(const nlohmann::json& item, const lobbyLink& lobby) {
    lobby_ = lobby;
    isUsed = true;
    claiming_ = false;
    // Shown before the countdown starts below, since a hidden object's routines end.
    gameObject().SetActive(true);
    transform().setLocalScale({1, 1, 1});
    postId = textOf(item, "uid");
    kind_ = kindOf(item);
    // Kept after the display is filled, because requestPost sends its claim with these fields at
    // hand for the reply.
    postmsg = splitMessage(textOf(item, "message"));
    if (postImg) postImg->sprite = Resources::LoadSprite(kindIcon(kind_));
    if (postHead) postHead->setText(postmsg[pmsgMsg].empty() ? kindTitle(kind_) : postmsg[pmsgMsg]);

    if (kind_ == backendPost::pack) {
        int shown = 0;
        const backendPost lines[3] = {backendPost::coin, backendPost::gem, backendPost::ap};
        for (int j = 0; j < 3; ++j) {
            int a = amountOf(postmsg[pmsgCoin + j]);
            // A currency the pack does not hold loses its line; a pack of 100 coins and 5 ap shows
            // the first and third lines and counts 2.
            if (postMsgBox[j]) postMsgBox[j]->SetActive(a > 0);
            if (a != 0 && postMsg[j]) postMsg[j]->setText(lineText(lines[j], a));
            if (a > 0) ++shown;
        }
        // A pack with nothing in it keeps one line's height, so its head and time still show.
        if (postSize)
            postSize->setHeight(baseHeight + lineHeight * static_cast<float>(std::max(shown, 1) - 1));
    } else {
        int n = intOf(item, "item_count");
        if (postMsgBox[0]) postMsgBox[0]->SetActive(true);
        if (postMsg[0]) postMsg[0]->setText(lineText(kind_, n));
        // A single gift uses the first line; the other two may still be showing from a pack this
        // entry held before.
        for (int j = 1; j < 3; ++j)
            if (postMsgBox[j]) postMsgBox[j]->SetActive(false);
        if (postSize) postSize->setHeight(baseHeight);
    }

    time = intOf(item, "expire_sec");
    calTime();
    // An entry can be filled again while its old countdown runs; two at once would take two
    // seconds off for each one that passes.
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = StartCoroutine(countdown());
}

Routine postBoxScript::countdown() {
    while (isUsed && time > 0) {
        co_await WaitForSecondsRealtime{1};
        // The entry may have been cleared during the wait, and its time is then no longer to be
        // counted. At 0 the loop ends and the entry stays as it is.
        if (!isUsed) break;
        --time;
        calTime();
    }
}

void postBoxScript::calTime() {
    if (postExpire) postExpire->setText(timeLeft(time));
}

void postBoxScript::clear() {
    isUsed = false;
    claiming_ = false;
    // Back to one line's height, so a tall pack leaves no trace on the next gift.
    if (postSize) postSize->setHeight(baseHeight);
    gameObject().SetActive(false);
}

void postBoxScript::requestPost() {
    // One claim per entry at a time: a second tap while the first is answered would only be
    // refused by the server as already used.
    if (!isUsed || claiming_) return;
    BackendManager* backend = ServiceSlot<BackendManager>::get();
    if (!backend) return;
    // While the backend reports a waiting claim, the tap goes to resumeWaiting and no new claim is
    // sent. This comes before claiming_ is set, so the entry can still be tapped afterwards.
    if (backend->postClaimWaiting()) {
        if (resumeWaiting) resumeWaiting();
        return;
    }
    claiming_ = true;
    // The grant is made in the reply itself, not in a routine of this entry: closing the panel
    // while the server answers hides the entry, and the gift the server has marked used must
    // still reach the profile.
    std::string message = fmt::format("{}", fmt::join(postmsg, "/"));
    // The message is joined again from all five fields, so splitting it in the reply gives the
    // same fields back, empty ones included. The lobby link is copied into the reply for the same
    // reason as the message: the entry's own may be gone by then.
    backend->PostboxItemUse(
        postId,
        [alive = alive_, self = this, message, lobby = lobby_](const nlohmann::json& r) {
            nlohmann::json item = r;
            // A pack's contents are the ones this entry listed; the server's reply names its kind.
            if (!item.contains("message")) item["message"] = message;
            postGrant g = grantOf(item);
            if (UserGameData* profile = BaseManager::userGameData.get()) apply(g, *profile);
            // A destroyed entry has no position left to read, so its currency flies from the zero
            // point instead.
            Vector3 from = *alive ? self->transform().position() : Vector3{};
            // All three are called whatever the kind, since flyCurrency skips an amount of 0.
            flyCurrency(lobby, currency::coin, g.coin, from);
            flyCurrency(lobby, currency::gem, g.gem, from);
            flyCurrency(lobby, currency::ap, g.ap, from);
            if (g.ap > 0) lobby.redrawAp();
            if (AnalyticsManager* analytics = ServiceSlot<AnalyticsManager>::get()) {
                Context c(g.key, std::string(EnumHelper::EnumToString(analyticsWhere::post)));
                c.setProduct(std::string(EnumHelper::EnumToString(g.kind)), g.coin, g.gem, g.ap);
                analytics->Send("getPost", c);
            }
            // Saved after the grant has been applied, so that the cloud copy includes the gift.
            if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
            // The entry is cleared last, after its position has been used as the start of the
            // flight.
            if (*alive) self->clear();
        },
        // Not granted (refused, or kept to be sent again): the entry may be tapped again.
        [alive = alive_, self = this] {
            if (*alive) self->claiming_ = false;
        });
}

// Replies still on their way share this flag through their own copies of alive_; once it is false
// they grant the gift without touching the destroyed entry.
void postBoxScript::OnDestroy() {
    *alive_ = false;
}

} // namespace pellora
