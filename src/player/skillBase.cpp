// skillBase, ability, skill: table reads, level-ups and the cool-down tests.
#include "player/skillBase.h"

#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace pellora {

// Keeps the level, table values and cool-down timer of each upgrade key. Init resets a record and
// fills it from the skill table, skillUp raises the level, and the chk_ methods are called with
// the frame time and report when a skill may fire. Because a firing test also resets the timer,
// each skill should be asked through one test once per frame.
bool skillBase::tableReady() const {
    if (DataManager::isLoaded(DataTable::skill)) return true;
    Log::error("skill table not loaded; {} keeps its defaults", EnumHelper::EnumToString(type));
    return false;
}

void skillBase::Init(int i) {
    // The key is set before the table check because both the log message and the row lookups use
    // it.
    type = static_cast<SkillKeyList>(i);
    lvl = 0;
    upGrade = false;
    if (!tableReady()) return;
    max_lvl = DataManager::GetSkill<int>(type, SkillValData::max_level);
    explain = DataManager::GetSkill<std::string>(type, SkillValData::explain);
    information = DataManager::GetSkill<std::string>(type, SkillValData::information);
}

// ---- Abilities ----------------------------------------------------------------------------------

void ability::Init(int i) {
    skillBase::Init(i);
    if (!tableReady()) return;
    val = DataManager::GetSkill<float>(type, SkillValData::val);
}

void ability::skillUp() {
    // The callback runs before the level is counted, so it still sees the old one; with max_lvl 5
    // it runs for levels 0 to 4, five times in all.
    if (lvl < max_lvl && skUp) skUp(type);
    lvl += 1;
}

// ---- Skills -------------------------------------------------------------------------------------

void skill::Init(int i) {
    skillBase::Init(i);
    timer = 0;
    rangeDelay = 0;
    size = 1;
    if (!tableReady()) return;
    const auto f = [this](SkillValData c) { return DataManager::GetSkill<float>(type, c); };
    const auto n = [this](SkillValData c) { return static_cast<float>(DataManager::GetSkill<int>(type, c)); };
    att = f(SkillValData::att);
    // The percentage is converted to float first, so the division keeps its fraction: 20 becomes a
    // factor of 1.2.
    att_increase = (n(SkillValData::att_increase) + 100) / 100;
    delay = f(SkillValData::delay);
    delay_reduce = (100 - n(SkillValData::delay_reduce)) / 100;
    keep = f(SkillValData::keep);
    keep_increase = (100 - n(SkillValData::keep_increase)) / 100;
    size_increase = (n(SkillValData::size_increase) + 100) / 100;
    count = DataManager::GetSkill<int>(type, SkillValData::count);
    count_increase = DataManager::GetSkill<int>(type, SkillValData::count_increase);
    range = f(SkillValData::range);
    const std::string noteName = DataManager::GetSkill<std::string>(type, SkillValData::note);
    if (!EnumHelper::tryParse(noteName, note)) {
        Log::error("skill {}: unknown note {}", EnumHelper::EnumToString(type), noteName);
        note = skillNote::none;
    }
}

void skill::skillUp() {
    // The factors compound: with att 10, a factor of 1.2 and max_lvl 5, the second level gives 12
    // and the third 14.4. The fifth is the last to apply them, though the level itself still rises
    // after that.
    if (lvl != 0 && lvl < max_lvl) {
        att *= att_increase;
        delay *= delay_reduce;
        keep *= keep_increase;
        count += count_increase;
        size *= size_increase;
    }
    lvl += 1;
}

bool skill::chk_Time(float delta, float cool) {
    // Returns before time is added, so a skill does not arrive with a cool-down already run down
    // when it is first learnt.
    if (lvl <= 0) return false;
    timer += delta;
    if (timer <= delay * cool) return false;
    timer = 0;
    return true;
}

bool skill::chk_shotable(float delta, float cool, float dist) {
    if (lvl <= 0) return false;
    timer += delta;
    // Without a target in range the timer is left alone, so a skill that is ready fires on the
    // first frame an enemy comes closer than `range`.
    if (timer <= delay * cool || dist >= range) return false;
    timer = 0;
    return true;
}

bool skill::chk_rangeshotable(float delta, float cool, float dist) {
    if (lvl <= 0) return false;
    // A timer of 0 marks a new cycle, so the delay is drawn once and then kept. With a draw of 2.5
    // and cool 0.8, the skill needs more than 2 s.
    if (timer <= 0) rangeDelay = Random::Range(1.5f, delay);
    timer += delta;
    if (timer <= rangeDelay * cool || dist >= range) return false;
    timer = 0;
    return true;
}

} // namespace pellora
