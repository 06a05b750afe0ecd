// UserGameData: accessors with logic, derived stats and skins, records and the device save.
#include "foundation/UserGameData.h"

#include "foundation/WindowManager.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/gameValues.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include "Version.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>

namespace pellora {

namespace {

// Status table cells are addressed by quantity (origin, addition, additrate) as the row and by
// stat as the column, and are whole numbers.
int statusCell(statusKeyList key, StatusData s) {
    return DataManager::GetTable<int>(DataTable::status, key, s);
}

std::string skinText(SkinKeyList skin, SkinValData column) {
    return DataManager::GetTable<std::string>(DataTable::skin, skin, column);
}
float skinFloat(SkinKeyList skin, SkinValData column) {
    return DataManager::GetTable<float>(DataTable::skin, skin, column);
}

// Nearest integer, halves to even (the default rounding mode).
int roundEven(float x) {
    return static_cast<int>(std::nearbyint(x));
}

// A float in its general form with the seven significant digits a float holds: 12.5, 30, and 1.9
// for the 1.9000001 that 1 + 0.1 x 9 lands on in float arithmetic.
std::string generalText(float x) {
    return fmt::format("{:.7g}", x);
}

// `max` is the end marker of the list, not a skin. The check guards table reads, since a skin
// number may come from a cast.
bool isSkin(SkinKeyList skin) {
    return toInt(skin) >= 0 && toInt(skin) < toInt(SkinKeyList::max);
}

} // namespace

// The order matters: applyLevel sets skinEnhance_, which applySkin uses for the growing shares.
// Both read the data tables, so these must be readable before an object is constructed.
UserGameData::UserGameData() {
    applyLevel();
    applySkin();
}

// ---- Creation, replacement and storage --------------------------------------------------------

void UserGameData::setUserEntity(const UserEntity& entity) {
    entity_ = entity;
    applySkin();
}

// Reports a failure to the log and the caller only; the overload without a store adds the message
// to the player.
bool UserGameData::saveOffLineData(KeyValueStore& store) const {
    if (store.setString(std::string(gameValues::offlineKey), entity_.saveData())) return true;
    Log::error("the profile could not be written to the device store under {}", gameValues::offlineKey);
    return false;
}

bool UserGameData::saveOffLineData() const {
    // The whole profile stays in memory and every save point writes all of it, so a failed save
    // (a full disk, a locked store) is retried by the next one and nothing is lost meanwhile.
    KeyValueStore* store = BaseManager::store();
    // A missing store and a failed write both fall through to the same player message and a false
    // result. The window manager may be absent too, and then only the log tells of it.
    if (!store) Log::error("no device store: the profile was not saved");
    if (store && saveOffLineData(*store)) return true;
    if (WindowManager* windows = WindowManager::instance())
        windows->showMessage("기록을 저장하지 못했습니다. 다음 저장 때 다시 시도합니다.");
    return false;
}

bool UserGameData::loadOffLineData() {
    KeyValueStore* store = BaseManager::store();
    if (!store) {
        Log::error("no device store: no profile to load");
        return false;
    }
    return loadOffLineData(*store);
}

// Returns true only when a readable profile replaced entity_. False covers both a device without a
// profile, which is logged without a message to the player, and an unreadable one, which is copied
// aside. In both cases entity_ stays as it was.
bool UserGameData::loadOffLineData(KeyValueStore& store) {
    const std::string key(gameValues::offlineKey);
    const auto text = store.getString(key);
    if (!text) {
        Log::warn("no profile on the device under {}", key);
        return false;
    }
    std::string reason;
    auto loaded = UserEntity::loadData(*text, &reason);
    if (loaded) {
        entity_ = std::move(*loaded);
        return true;
    }

    // The player hears that the device record could not be read (the game goes on with the profile
    // in memory). The text stays under its key untouched; a copy is kept aside once, so nothing
    // overwrites it later.
    if (WindowManager* windows = WindowManager::instance())
        windows->showMessage("기기의 기록을 읽을 수 없어 사본을 따로 보관했습니다.");
    const std::string latestKey(unreadableLatestKey);
    // The latest key holds the name of the newest copy, not its text. If that copy equals the
    // present text there is nothing new to keep, so repeated starts with the same broken profile
    // do not pile up copies. A copy that has vanished compares unequal, and a new one is made.
    if (const auto latest = store.getString(latestKey); latest && store.getString(*latest) == text) {
        Log::error("the device profile is unreadable ({}); its copy is kept under {}; the profile in memory "
                   "is unchanged",
                   reason, *latest);
        return false;
    }
    const auto now =
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    std::string copyKey = std::string(unreadableCopyPrefix) + std::to_string(gameValues::toMillis(now));
    // Looks for a free key so that an earlier copy is not overwritten. The suffixes add up: if K
    // is taken K-1 is tried, then K-1-2.
    for (int n = 1; store.hasKey(copyKey); ++n)
        copyKey += "-" + std::to_string(n);
    // The copy is written before the key that points to it, and a failed copy stops the second
    // write, so the pointer is not moved to a copy that was not stored.
    if (store.setString(copyKey, *text) && store.setString(latestKey, copyKey)) {
        Log::error("the device profile is unreadable ({}); its text is copied to {} and left under {}; the "
                   "profile in memory is unchanged",
                   reason, copyKey, key);
    } else {
        Log::error("the device profile is unreadable ({}) and no copy could be written; its text is left "
                   "under {}; the profile in memory is unchanged",
                   reason, key);
    }
    return false;
}

// ---- Accessors with logic ---------------------------------------------------------------------

std::array<int, 8> UserGameData::StatusLevel() const {
    // Returns plain numbers copied out of the guarded fields; changing the result does not change
    // the profile.
    std::array<int, 8> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = entity_.status._statusLevel[i];
    return out;
}

// Replaces the stored levels only. The o_ stats and skinEnhance_ are derived from them by
// applyLevel.
void UserGameData::StatusLevel(const std::array<int, 8>& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        entity_.status._statusLevel[i] = v[i];
}

std::array<int, 3> UserGameData::DayQuest() const {
    std::array<int, 3> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = entity_.quest._dayQuest[i];
    return out;
}

void UserGameData::DayQuest(const std::array<int, 3>& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        entity_.quest._dayQuest[i] = v[i];
}

void UserGameData::LastSave(std::int64_t v) {
    // Without a check installed the time is accepted. With one that answers false the call does
    // nothing, and the caller is not told.
    if (networkCheck_ && !networkCheck_()) return;
    entity_.gameUtility._lastSave = v;
}

// ---- Records ----------------------------------------------------------------------------------

void UserGameData::setNewSeasonRecord(int t) {
    // The time is stored without comparing it with the old record, so the caller decides that it
    // is one. The skin worn at this moment is kept beside it.
    entity_.record._seasonTimeRecord = t;
    entity_.record._recordSeasonSkin = Skin();
}

void UserGameData::setNewAllRecord(int t) {
    entity_.record._allTimeRecord = t;
    entity_.record._recordAllSkin = Skin();
}

// Starts a season with the same time and skin values as a new profile, under the new rank key. The
// all-time record is not touched.
void UserGameData::whenRecordNewSeason(std::string_view rankCode) {
    entity_.record._seasonTimeRecord = 0;
    entity_.record._recordSeasonSkin = 1;
    entity_.record._nowSeasonRankKey = rankCode;
}

// Packs the game version and the given skin into a short JSON text. The skin is a parameter, so it
// can be one stored with a record instead of the one worn now.
std::string UserGameData::getRankData(int skin) const {
    nlohmann::ordered_json j;
    j["_version"] = PELLORA_VERSION;
    j["_skin"] = skin;
    return j.dump();
}

// ---- Stats and skins --------------------------------------------------------------------------

float UserGameData::getAddit(StatusData s) const {
    // The growth per level is the quotient of two whole table numbers, and the casts keep its
    // fraction: an addition of 1 at a rate of 10 gives 0.1, where integer division would give 0.
    const int rate = statusCell(statusKeyList::additrate, s);
    if (rate == 0) return 0.0f; // a stat without growth; avoids an infinite share
    return static_cast<float>(statusCell(statusKeyList::addition, s)) / static_cast<float>(rate);
}

void UserGameData::applyStat(StatusData s) {
    // The stat is linear in the level and computed afresh from the tables, not added to the old
    // value, so repeated calls give the same result. With origin 1 and 0.1 per level, level 9
    // gives 1.9.
    const float value = getAddit(s) * static_cast<float>(StatusLevel(s)) +
                        static_cast<float>(statusCell(statusKeyList::origin, s));
    switch (s) {
    case StatusData::hp:
        o_Hp = value;
        break;
    case StatusData::att:
        o_Att = value;
        break;
    case StatusData::def:
        o_Def = value;
        break;
    case StatusData::hpgen:
        o_Hpgen = value;
        break;
    case StatusData::cool:
        o_Cool = value;
        break;
    case StatusData::exp:
        o_ExpFactor = value;
        break;
    case StatusData::coin:
        o_CoinFactor = value;
        break;
    // The skin strength has no o_ value; it is kept in skinEnhance_ by applyLevel and
    // statusLevelUp.
    case StatusData::skin:
    case StatusData::max:
        break;
    }
}

void UserGameData::applyLevel() {
    // The loop counts through the enumeration's numbers, so the stats with an o_ value must stay
    // consecutive from hp to coin.
    for (int s = toInt(StatusData::hp); s <= toInt(StatusData::coin); ++s)
        applyStat(static_cast<StatusData>(s));
    skinEnhance_ = static_cast<float>(StatusLevel(StatusData::skin));
}

void UserGameData::statusLevelUp(StatusData s) {
    // `max` is the end marker and has no level of its own, so it is turned away before it can be
    // used as an index.
    if (s == StatusData::max) return;
    auto& level = entity_.status._statusLevel[index(s)];
    // Neither a price nor an upper limit is checked here; the caller must have settled both.
    // Afterwards only the value derived from this one level is renewed.
    level += 1;
    if (s == StatusData::skin)
        skinEnhance_ = static_cast<float>(level.get());
    else
        applyStat(s);
}

// Computes a skin's values from the tables into the caller's arrays without touching the equipped
// skin's state, so it also serves skins that are only being looked at. The arrays are cleared
// first: a number that is no skin yields zeros, not leftovers.
void UserGameData::getSkinInfo(SkinKeyList skin, FvalArray& fval, IvalArray& ival, StatArray& stats) const {
    fval.fill(0.0f);
    ival.fill(0);
    stats.fill(0.0f);
    if (!isSkin(skin)) {
        Log::error("skin {} is no skin; it has no shares", toInt(skin));
        return;
    }
    const float enhance = skinEnhance_;
    // Every share has a d_ column; all but the speed also grow with the skin's enhancement (ex_).
    for (int i = 0; i < toInt(skinStat::max); ++i) {
        // The columns hold percentages. With 110 in the d_ column, 2 in the ex_ column and an
        // enhancement of 5, the share is 1.10 + 0.02 x 5 = 1.20.
        float share = skinFloat(skin, static_cast<SkinValData>(i + skinShareColumnOffset)) * 0.01f;
        if (i < toInt(skinStat::speed))
            share += skinFloat(skin, static_cast<SkinValData>(i + skinExtraColumnOffset)) * 0.01f * enhance;
        stats[static_cast<skinStat>(i)] = share;
    }
    // "n" in a type column means the skin has no such effect. Other text must be the name of a
    // skinFvalue member, which selects the slot to fill. The value grows with the skin level: 10
    // with 0.5 per level gives 12 at level 4.
    if (const std::string f = skinText(skin, SkinValData::typeF); f != "n") {
        fval[index(EnumHelper::StringToEnum<skinFvalue>(f))] =
            skinFloat(skin, SkinValData::Fval0) +
            skinFloat(skin, SkinValData::Fval1) * static_cast<float>(StatusLevel(StatusData::skin));
    }
    // Works like typeF, but the whole-number effect is the same at every skin level.
    if (const std::string i = skinText(skin, SkinValData::typeI); i != "n") {
        ival[index(EnumHelper::StringToEnum<skinIvalue>(i))] =
            DataManager::GetTable<int>(DataTable::skin, skin, SkinValData::Ival);
    }
}

// Derives all the equipped skin's effects from the tables. A number outside the list, which a
// loaded profile could hold, is replaced by the snowman for this calculation; the stored number is
// not corrected.
void UserGameData::applySkin() {
    const auto skin = static_cast<SkinKeyList>(Skin());
    if (Skin() < 0 || Skin() >= toInt(SkinKeyList::max)) {
        Log::error("equipped skin {} is no skin; the snowman's own look is applied", Skin());
    }
    const SkinKeyList k = (Skin() < 0 || Skin() >= toInt(SkinKeyList::max)) ? SkinKeyList::snowman : skin;

    // The lines at the end set a flag, season or ball type only when the table names one. Without
    // this reset the effects of the previous skin would remain after a change.
    for (auto& b : skinBval_)
        b = false;
    ballType_ = snowballType::standard;
    applySeason_.reset();

    FvalArray fval{};
    IvalArray ival{};
    StatArray stats{};
    getSkinInfo(k, fval, ival, stats);
    for (int i = 0; i < toInt(skinStat::max); ++i)
        addStats_[static_cast<skinStat>(i)] = stats[static_cast<skinStat>(i)];
    for (std::size_t i = 0; i < fval.size(); ++i)
        skinFval_[i] = fval[i];
    for (std::size_t i = 0; i < ival.size(); ++i)
        skinIval_[i] = ival[i];

    // An empty applySeason_ means that the skin names no season.
    if (const std::string s = skinText(k, SkinValData::season); s != "n")
        applySeason_ = EnumHelper::StringToEnum<season>(s);
    if (const std::string b = skinText(k, SkinValData::typeB); b != "n")
        skinBval_[index(EnumHelper::StringToEnum<skinBvalue>(b))] = true;
    if (const std::string b = skinText(k, SkinValData::snowball); b != "n")
        ballType_ = EnumHelper::StringToEnum<snowballType>(b);
}

UserGameData::StatArray UserGameData::AddStats() const {
    StatArray out{};
    for (int i = 0; i < toInt(skinStat::max); ++i)
        out[static_cast<skinStat>(i)] = addStats_[static_cast<skinStat>(i)];
    return out;
}

// With ApplyData the numbers are those of the skin last applied, whatever `skin` says, so it
// should be true only for that skin. Otherwise they are worked out from the tables for `skin` at
// the current skin level.
std::string UserGameData::getSkinExplain(SkinKeyList skin, bool ApplyData) const {
    if (!isSkin(skin)) return ""; // a skin of no table row has no text
    StatArray S{};
    FvalArray F{};
    IvalArray I{};
    if (ApplyData) {
        S = AddStats();
        for (std::size_t i = 0; i < F.size(); ++i)
            F[i] = skinFval_[i];
        for (std::size_t i = 0; i < I.size(); ++i)
            I[i] = skinIval_[i];
    } else {
        getSkinInfo(skin, F, I, S);
    }
    // The cast goes by number, so the stats used below must have the same value in StatusData and
    // in skinStat.
    const auto s = [&S](StatusData x) { return S[static_cast<skinStat>(x)]; };
    const auto speed = S[skinStat::speed];
    const auto f = [&F](skinFvalue x) { return generalText(F[index(x)]); };
    const auto i = [&I](skinIvalue x) { return I[index(x)]; };
    // These shares are multipliers, with 1 meaning no change: 1.2 becomes 120 - 100 = 20 percent.
    // Rounding comes before the subtraction and hides float noise.
    const auto P = [](float x) { return roundEven(x * 100.0f) - 100; };
    // The defence share is a fraction (0.05 = 5 %), so its percent is the share times 100.
    const auto Rdef = [&s] { return roundEven(s(StatusData::def) * 100.0f); };

    switch (skin) {
    case SkinKeyList::snowman:
        return "겨울에 만들어진 눈사람";
    case SkinKeyList::fireman:
        return fmt::format("여름한정!\n공격력 {}% 증가", P(s(StatusData::att)));
    case SkinKeyList::grassman:
        return fmt::format("봄 한정!\n체력재생량 {}% 증가", P(s(StatusData::hpgen)));
    case SkinKeyList::rockman:
        return fmt::format("눈 대신 돌을 던진다.\n체력 {}% 증가", P(s(StatusData::hp)));
    case SkinKeyList::citrusman:
        return "눈 대신 귤을 던진다.";
    case SkinKeyList::bulbman:
        return "머리의 전구로 밤을 밝힌다.";
    case SkinKeyList::wildman:
        return fmt::format("잃은 체력 1%당 공격력 {}% 증가", f(skinFvalue::wild));
    case SkinKeyList::mineman:
        return fmt::format("지뢰 개수 +{}\n지뢰 공격력 {}% 증가", i(skinIvalue::mine), f(skinFvalue::mine));
    case SkinKeyList::robotman:
        // Shown with two decimals instead of through Rdef, so small fractions of a percent stay
        // visible: 0.0525 reads 5.25.
        return fmt::format("늪지 무효\n추가 방어 {:.2f}% ", s(StatusData::def) * 100.0f);
    case SkinKeyList::icecreamman:
        return fmt::format("눈덩이가 빙결 적용\n블리자드, 아이스에이지 발동시 체력 {}% 회복",
                           f(skinFvalue::iceHeal));
    case SkinKeyList::goldman:
        // The 30 seconds are part of the text, not read from the table; only the duration and the
        // defence follow the data.
        return fmt::format("30초에 한번씩 {}초간 무적\n방어력 {}% 증가", f(skinFvalue::invincible), Rdef());
    case SkinKeyList::angelman:
        return fmt::format("눈사람이 죽을때 최대체력의 {}%로 부활\n(유적과 버프 상실)\n이동속도 {}% 증가",
                           f(skinFvalue::rebirth), P(speed));
    case SkinKeyList::squareman:
        return fmt::format("네모난 눈을 던진다.\n30% 확률로 {}%의 추가데미지를 준다.",
                           f(skinFvalue::criticDmg));
    case SkinKeyList::spiderman:
        return fmt::format("추가로 달린 다리로 더 많은 눈덩이를 던진다.\n눈덩이 공격력 {}% 증가",
                           f(skinFvalue::snowball));
    case SkinKeyList::vampireman:
        return fmt::format("눈덩이로 준 피해의 {}%만큼 체력을 회복한다.\n공격력 {}% 증가",
                           f(skinFvalue::blood), P(s(StatusData::att)));
    case SkinKeyList::heroman:
        return fmt::format(
            "용사의 검을 찾으면 일시적으로 공격력/방어력이 2배가 된다.\n체력 {}% 증가/공격력 {}% "
            "증가/방어력 {}% 증가",
            P(s(StatusData::hp)), P(s(StatusData::att)), Rdef());
    case SkinKeyList::santaman:
        return fmt::format(
            "넌 선물 1개! 난 선물 {}개!\n선물 먹으면 체력 {}% 회복\n낮은 확률로 공격력 or 방어력 증가",
            i(skinIvalue::present), f(skinFvalue::present));
    case SkinKeyList::presentman:
        // The coin share is a multiplier as in P, but keeps one decimal: 1.125 reads 12.5.
        return fmt::format("눈 대신 선물 받아라!\n겨울한정!\n코인획득량 {:.1f}% 증가",
                           s(StatusData::coin) * 100.0f - 100.0f);
    default:
        return "";
    }
}

// ---- Texts ------------------------------------------------------------------------------------

namespace {
// A year is four seasons of 360 seconds and a season is three days of 120, so the divisions in
// calendarOf give at most 3 seasons and 2 days for a time that is not negative.
constexpr float yearSeconds = 1440.0f, seasonSeconds = 360.0f, daySeconds = 120.0f;

struct Calendar {
    int years, seasons, days;
    float rest;
};

// Takes out the largest unit first and passes the remainder on. For 2000 seconds: 1 year leaves
// 560, 1 season leaves 200, 1 day leaves 80 as the rest.
Calendar calendarOf(float t) {
    Calendar c{};
    c.years = static_cast<int>(t / yearSeconds);
    t -= static_cast<float>(c.years) * yearSeconds;
    c.seasons = static_cast<int>(t / seasonSeconds);
    t -= static_cast<float>(c.seasons) * seasonSeconds;
    c.days = static_cast<int>(t / daySeconds);
    t -= static_cast<float>(c.days) * daySeconds;
    c.rest = t;
    return c;
}
} // namespace

// Writes a duration, leaving out years and seasons that are zero and the first day. 2000 seconds
// gives "1년 1계절 둘째날 1분 20초".
std::string UserGameData::getLifeTime(float t, bool isTwoLine) {
    const Calendar c = calendarOf(t);
    float rest = c.rest;
    // The rest is below one day of 120 seconds, so a single minute is the most that can be taken
    // out, and the number printed for it is fixed at 1.
    const bool minute = rest > 60.0f;
    if (minute) rest -= 60.0f;
    const int sec = static_cast<int>(rest);

    std::string text;
    if (c.years >= 1) text += fmt::format("{}년 ", c.years);
    if (c.seasons >= 1) text += fmt::format("{}계절 ", c.seasons);
    if (c.days == 1)
        text += "둘째날 ";
    else if (c.days == 2)
        text += "셋째날 ";
    // The break separates the calendar part from the minutes and seconds. It is added even when
    // the first part is empty, so a short time then starts with an empty line.
    if (isTwoLine) text += "\n";
    if (minute) text += fmt::format("{}분 ", 1);
    text += fmt::format("{}초", sec);
    return text;
}

// Names a point in the calendar rather than a duration: the season appears by name and the seconds
// are dropped. 2000 seconds gives "1년 여름 둘째날". On the first day of a season no day is written and
// the text ends with the space after the season.
std::string UserGameData::getTimeRecordToString(int t) {
    const Calendar c = calendarOf(static_cast<float>(t));
    static constexpr const char* seasonNames[] = {"봄 ", "여름 ", "가을 ", "겨울 "};
    std::string text;
    if (c.years > 0) text += fmt::format("{}년 ", c.years);
    // The range check protects the array of names: a time of -500 would give season -1.
    if (c.seasons >= 0 && c.seasons < 4) text += seasonNames[c.seasons];
    if (c.days == 1)
        text += "둘째날";
    else if (c.days == 2)
        text += "셋째날";
    return text;
}

} // namespace pellora
