/*
 * Fills one ranking row and reads the extra data stored with a leaderboard entry. An entry's JSON
 * goes through rankSubData::from, and setRankBox then writes the result into the widgets, while
 * blink writes placeholders for a player without an entry. Widgets are optional: a null pointer is
 * skipped.
 */
#include "lobby/rankBox.h"

#include "Version.h"
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/UserGameData.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace pellora {

namespace {

Sprite skinSprite(int skin) {
    const auto& sprites = DataManager::SkinSprite();
    // Entries carry a plain number, so one outside the key list, such as -1, falls back to skin 0.
    // A key without a sprite gives an empty Sprite.
    if (skin < 0 || skin >= EnumHelper::Length<SkinKeyList>()) skin = 0;
    auto it = sprites.find(static_cast<SkinKeyList>(skin));
    return it == sprites.end() ? Sprite{} : it->second;
}

} // namespace

rankSubData::rankSubData(int skin) : _version(PELLORA_VERSION), _skin(skin) {}

rankSubData rankSubData::from(const nlohmann::json& data) {
    rankSubData d;
    // Accepts an object or the same object as JSON text. The false argument turns parse errors
    // into a discarded value instead of an exception, and the is_object test below then returns
    // the defaults.
    nlohmann::json j =
        data.is_string() ? nlohmann::json::parse(data.get<std::string>(), nullptr, false) : data;
    if (!j.is_object()) return d;
    if (auto v = j.find("_version"); v != j.end() && v->is_string()) d._version = v->get<std::string>();
    if (auto s = j.find("_skin"); s != j.end() && s->is_number_integer()) d._skin = s->get<int>();
    return d;
}

std::string rankBox::preRankText() {
    UserGameData* p = BaseManager::userGameData.get();
    const int pre = p ? static_cast<int>(p->preRank) : -1;
    return pre == -1 ? "#--" : fmt::format("#{0}", pre);
}

void rankBox::setRankBox(int rankNo, const std::string& nick, long long score, const rankSubData& data) {
    if (skinIcon) {
        skinIcon->sprite = skinSprite(data._skin);
        skinIcon->color = Color::white();
    }
    // score packs both values as seconds * 1000 + bosses: 125012 gives 125 seconds and 12 bosses.
    const int seconds = static_cast<int>(score / 1000);
    const int bosses = static_cast<int>(score % 1000);
    if (rank) rank->setText(fmt::format("#{0}", rankNo));
    if (nickName) nickName->setText(nick);
    if (time)
        time->setText(UserGameData::getLifeTime(static_cast<float>(seconds), false) +
                      fmt::format("({0})", seconds));
    if (boss) boss->setText(std::to_string(bosses));
    if (version) version->setText(data._version);
    if (preRank) preRank->setText(preRankText());
}

void rankBox::blink() {
    if (skinIcon) {
        skinIcon->sprite = skinSprite(0);
        skinIcon->color = Color{0.5f, 0.5f, 0.5f, 1};
    }
    UserGameData* p = BaseManager::userGameData.get();
    if (rank) rank->setText("#--");
    if (nickName) nickName->setText(p ? p->NickName() : "");
    if (time) time->setText("응애 나 아기눈사람");
    if (boss) boss->setText("-");
    if (version) version->setText("ver-");
    if (preRank) preRank->setText(preRankText());
}

void rankBox::setBoxType(bool isSeason) {
    if (preRank) preRank->gameObject().SetActive(isSeason);
}

} // namespace pellora
