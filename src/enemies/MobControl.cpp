// MobControl: stats by the day, the shared per-frame steps, freezing, poison, death and the flash.
#include "enemies/MobControl.h"

#include "enemies/enemyManager.h"
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

namespace pellora {

// Carries a pooled mob from set-up to release. FixInit reads the base stats once and starts the
// first life through RepeatInit, which derives the day's stats and starts lifeCycle. Within a
// frame beginFrame has to come first, because stepToPlayer and chkFarAway use the time and
// distance it stores. A life ends as a counted kill (enemyDie), a death without one
// (enemyDieToBoss) or a silent removal (chkFarAway), and all three finish in Destroy.
std::string_view statName(MobControl::stat s) {
    switch (s) {
    case MobControl::stat::trace:
        return "trace";
    case MobControl::stat::attack:
        return "attack";
    case MobControl::stat::attack2:
        return "attack2";
    case MobControl::stat::die:
        return "die";
    }
    return "?";
}

// ---- Set-up and the start of a life -------------------------------------------------------------

void MobControl::setting(IGameScene& g, enemyManager& enemies, EnemyProjManager* shots) {
    gs = &g;
    player = g.Player();
    enMng = &enemies;
    enProjMng = shots;
    // The scene is captured by reference, so it has to outlive the use of both callbacks.
    dmgFunc = [&g](const Transform& at, std::string text, dmgTxtType type, bool force) {
        g.dmgText(at, std::move(text), type, force);
    };
    killFunc = [&g] { g.getKill(); };
}

void MobControl::FixInit() {
    ani = gameObject().GetComponentInChildren<Animator>(true);
    const std::string_view key = EnumHelper::EnumToString(enemy);
    if (!DataManager::isLoaded(DataTable::monster)) {
        Log::error("MobControl: the monster table is not loaded; {} keeps its template stats", key);
    } else {
        standardStt[snowStt::maxHp] = static_cast<float>(DataManager::GetTable<int>(DataTable::monster, key, "hp"));
        standardStt[snowStt::att] = static_cast<float>(DataManager::GetTable<int>(DataTable::monster, key, "att"));
        standardStt[snowStt::def] = static_cast<float>(DataManager::GetTable<int>(DataTable::monster, key, "def"));
        standardStt[snowStt::speed] =
            DataManager::GetTable<float>(DataTable::monster, key, "speed") * gameValues::defaultSpeed;
        patt = DataManager::GetTable<float>(DataTable::monster, key, "patt");
        pspeed = DataManager::GetTable<float>(DataTable::monster, key, "pspeed");
    }
    // Defence per day: the fire and each season's first wave 0.5, the second wave 1, the third 2.
    if (enemy == Mob::mob_fire) {
        def = 0.5f;
    } else {
        switch (toInt(enemy) % 3) {
        case 1:
            def = 0.5f;
            break;
        case 2:
            def = 1.0f;
            break;
        default:
            def = 2.0f;
            break;
        }
    }
    // The kind's own set-up comes before the first life, which already calls its repeat hook.
    otherWhenFixInit();
    RepeatInit();
}

void MobControl::RepeatInit() {
    const int d = gs ? gs->Day() : 0;
    preInit();
    // Day 0 gives a factor of 1. Hit points and attack grow by this power, while defence grows by
    // a fixed amount per day up to defCap: base 10 with 0.5 a day is 20 on day 20, if the cap
    // allows it. Speed does not grow.
    const float growth = std::pow(gameValues::mobIncrease, static_cast<float>(d));
    finalStt[snowStt::maxHp] = standardStt[snowStt::maxHp] * growth;
    finalStt[snowStt::att] = standardStt[snowStt::att] * growth;
    finalStt[snowStt::def] = std::min(standardStt[snowStt::def] + def * static_cast<float>(d), defCap);
    finalStt[snowStt::speed] = standardStt[snowStt::speed];
    isDie = false;
    isFrozen = false;
    frozenTime = 0;
    frozenTerm = 0;
    if (ice) ice->SetActive(false);
    hp = MaxHp();
    // A new life carries no poison over from the last one.
    dot = dotDmg{};
    // The size buff is read once per life, unlike the attack, defence and speed buffs, which the
    // getters multiply in at each call.
    const float size = enMng ? enMng->BuffStt(eBuff::size) : 1.0f;
    transform().setLocalScale({size, size, 1});
    if (render) render->color = Color::white();
    // damagedAni refuses to start while this is set, so a flash cut short in the last life would
    // block those of the new one.
    isDmgAction = false;
    switchStat(stat::trace);
    StartCoroutine(lifeCycle());
    otherWhenRepeatInit();
}

// ---- Derived stats ------------------------------------------------------------------------------

float MobControl::Att() const {
    return finalStt[snowStt::att] * (enMng ? enMng->BuffStt(eBuff::att) : 1.0f);
}
float MobControl::Def() const {
    return finalStt[snowStt::def] * (enMng ? enMng->BuffStt(eBuff::def) : 1.0f);
}
float MobControl::Speed() const {
    return finalStt[snowStt::speed] * (enMng ? enMng->BuffStt(eBuff::speed) : 1.0f);
}

// ---- Steps of one frame -------------------------------------------------------------------------

void MobControl::beginFrame() {
    deltime = Time::deltaTime();
    if (player) playerDist = Vector3::distance(transform().position(), player->position());
}

void MobControl::faceToPlayer() {
    if (!render || !player) return;
    // A player at the same x counts as being on the left, so the sprite is flipped.
    render->flipX = !(player->position().x - transform().position().x > 0);
}

void MobControl::stepToPlayer() {
    if (isFrozen || !player) return;
    const Vector3 from = transform().position();
    const Vector3 to = player->position();
    const Vector3 gap = to - from;
    const float dist = gap.magnitude();
    const float step = Speed() * deltime;
    // The last step lands on the player instead of overshooting, and a zero distance never reaches
    // the division below. Otherwise a gap of (3, 4) with step 1 moves the mob by (0.6, 0.8).
    if (dist <= step || dist <= 0) {
        transform().setPosition(to);
        return;
    }
    transform().setPosition(from + gap * (step / dist));
}

void MobControl::badStat() const {
    Log::error("잘못된 상태 : {}", statName(stat_));
}

void MobControl::switchStat(stat s) {
    stat_ = s;
    // The state is stored first, so the log names the new one; attack and attack2 are reported
    // here but stay set.
    if (s != stat::trace && s != stat::die) badStat();
}

void MobControl::chkDotDmg(float del) {
    const float r = dot.dotDmging(del);
    if (r <= 0) return;
    // Poison takes 2 % of the maximum hit points per unit of r: 100 points and r = 1.5 cost 3. It
    // goes through getDamaged with defence ignored, so it shows a number and can kill.
    dotAmount = MaxHp() * r * 0.02f;
    getDamaged(dotAmount, true);
}

bool MobControl::chkFarAway(float del) {
    age += del;
    // A monster appears exactly `lifespan` away; far out on the field the float sum of positions
    // reads a hair over that, which must not count as "farther" (an old reused one would vanish).
    if (!(lifespan < age && lifespan + farSlack < playerDist)) return false;
    age = 0;
    // Destroy is called directly, so leaving the field gives no kill and no explosion. The answer
    // true tells the caller that this life is over.
    Destroy();
    return true;
}

void MobControl::chkFrozen(float dt) {
    if (!isFrozen) return;
    frozenTime += dt;
    if (frozenTerm < frozenTime) {
        isFrozen = false;
        frozenTime = 0;
        frozenTerm = 0;
        if (ice) ice->SetActive(false);
    }
}

WaitUntil MobControl::nextStep() const {
    // The test reads gs when it is evaluated; without a run the mob counts as unpaused.
    return WaitUntil{[this] { return !gs || !gs->Pause(); }};
}

// ---- Freezing, death and pause ------------------------------------------------------------------

void MobControl::setFrozen(float term) {
    if (!isFrozen) {
        isFrozen = true;
        frozenTerm = term;
        frozenTime = 0;
    } else if (term > frozenTerm - frozenTime) {
        frozenTerm = term;
        frozenTime = 0;
    }
    if (ice) ice->SetActive(true);
}

void MobControl::enemyDie() {
    // Tested before killFunc as well as in enemyDieToBoss, because a later hit on a dead mob calls
    // this again and would count a second kill.
    if (isDie) return;
    if (killFunc) killFunc();
    enemyDieToBoss();
}

void MobControl::enemyDieToBoss() {
    if (isDie) return;
    if (gs) gs->makeEff(effAni::explosion, transform().position());
    otherWhenDie();
    Destroy();
}

void MobControl::Destroy() {
    preDestroy();
    // Set for every way out, so a removed mob also refuses knock-back and a second death until
    // RepeatInit clears it.
    isDie = true;
}

void MobControl::onPause(bool bl) {
    if (ani) ani->setSpeed(bl ? 0.0f : 1.0f);
}

// ---- Hit flash ----------------------------------------------------------------------------------

void MobControl::setColor() {
    if (render) render->color = originColor;
}

Routine MobControl::damageAni() {
    // Held for the whole 0.3 s, so hits during the two flashes do not start another routine.
    isDmgAction = true;
    // With reduced motion the hit keeps its timing but shows no flash.
    const bool flash = !BaseManager::option.ReducedMotion;
    if (render && flash) render->color = dmgColor;
    co_await WaitForSeconds{0.1f};
    setColor();
    co_await WaitForSeconds{0.1f};
    if (render && flash) render->color = dmgColor;
    co_await WaitForSeconds{0.1f};
    setColor();
    isDmgAction = false;
}

} // namespace pellora
