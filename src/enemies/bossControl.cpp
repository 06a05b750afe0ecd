// bossControl: table stats by the day, the subtractive damage rule, the bar, death and its pay-out,
// the body's contacts and the shared movement helpers.
#include "enemies/bossControl.h"

#include "enemies/MobControl.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "foundation/SoundManager.h"
#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

#include <algorithm>
#include <cmath>

namespace pellora {

// Keeps a boss's numbers and its path from hit to death. FixInit fills standardStt and RepeatInit
// derives finalStt from it for each life, so setting must come first for the day to count. Poison
// ticks join direct hits in getDamaged, which lowers hp, redraws the bar and at zero calls
// enemyDie for the rewards and then Destroy. The isDie flag closes damage, contacts and the life
// loop together, until RepeatInit clears it.
std::string_view statName(bossControl::stat s) {
    switch (s) {
    case bossControl::stat::Idle:
        return "Idle";
    case bossControl::stat::back:
        return "back";
    case bossControl::stat::Patrol:
        return "Patrol";
    case bossControl::stat::Trace:
        return "Trace";
    case bossControl::stat::skill0:
        return "skill0";
    case bossControl::stat::skill1:
        return "skill1";
    case bossControl::stat::die:
        return "die";
    }
    return "?";
}

// ---- Set-up and the start of a life -------------------------------------------------------------

void bossControl::setting(IGameScene& g, EnemyProjManager* shots, DmgFunc dmg, KillFunc kill) {
    gs = &g;
    enProjMng = shots;
    player = g.Player();
    dmgFunc = std::move(dmg);
    killFunc = std::move(kill);
}

void bossControl::setHome(poolingObject& land, Vector3 at) {
    home = &land;
    homePos = at;
}

void bossControl::FixInit() {
    const std::string_view key = EnumHelper::EnumToString(boss);
    if (!DataManager::isLoaded(DataTable::boss)) {
        Log::error("bossControl: the boss table is not loaded; {} keeps its template stats", key);
    } else {
        standardStt[snowStt::maxHp] =
            static_cast<float>(DataManager::GetTable<int>(DataTable::boss, key, "hp"));
        standardStt[snowStt::att] =
            static_cast<float>(DataManager::GetTable<int>(DataTable::boss, key, "att"));
        standardStt[snowStt::def] =
            static_cast<float>(DataManager::GetTable<int>(DataTable::boss, key, "def"));
        standardStt[snowStt::speed] =
            DataManager::GetTable<float>(DataTable::boss, key, "speed") * gameValues::defaultSpeed;
        bossCoin = DataManager::GetTable<float>(DataTable::boss, key, "coin");
        skill0 = DataManager::GetTable<float>(DataTable::boss, key, "skill0");
        skill1 = DataManager::GetTable<float>(DataTable::boss, key, "skill1");
    }
    standardStt[snowStt::exp] = 100;
    // The kind's own set-up runs before RepeatInit, whose otherWhenRepeatInit hook may rely on it.
    otherWhenFixInit();
    RepeatInit();
}

void bossControl::RepeatInit() {
    // Without a run the day counts as 0, both powers are 1 and the stats stay as read.
    const float d = gs ? static_cast<float>(gs->Day()) : 0.0f;
    dot = dotDmg{};
    // Each life starts again from the unscaled stats, so growth never compounds from one life to
    // the next.
    finalStt = standardStt;
    // On day 3 the factor is 1.2 cubed, 1.728, so 1000 hit points become 1728.
    finalStt[snowStt::maxHp] = standardStt[snowStt::maxHp] * std::pow(dayHpAtt, d);
    finalStt[snowStt::att] = standardStt[snowStt::att] * std::pow(dayHpAtt, d);
    finalStt[snowStt::def] = standardStt[snowStt::def] * std::pow(dayDef, d);
    // Skill damage is a multiple of the scaled attack, so it must follow it: attack 10 on day 2 is
    // 14.4, and a multiplier of 1.5 gives 21.6.
    skill0Dmg = skill0 * finalStt[snowStt::att];
    skill1Dmg = skill1 * finalStt[snowStt::att];
    hp = MaxHp();
    isDie = false;
    isDmgAction = false;
    skillCoolTime = 0;
    preInit();
    // Drawn after both hp and the new maximum are set, so a reused boss shows a full bar.
    refreshHpBar();
    otherWhenRepeatInit();
}

// ---- The zone's calls ---------------------------------------------------------------------------

void bossControl::PlayObject() {
    if (!isUse || isDie) return;
    // A second routine beside the first would step the boss twice per frame.
    if (life) StopCoroutine(life);
    life = StartCoroutine(lifeCycle());
}

// Removes the boss without rewards, since it goes to Destroy and not through enemyDie; a call for
// a piece of land other than its home is ignored.
void bossControl::chkDestroy(poolingObject& land) {
    if (home != &land || !isUse) return;
    Destroy();
}

Routine bossControl::lifeCycle() {
    co_await NextFrame{};
}

// ---- Damage, death and removal ------------------------------------------------------------------

float bossControl::getDamaged(float val, bool ignoreDef) {
    if (isDie) return 0;
    // Clamped because a negative result would heal: with defence 40, a hit of 50 deals 10 and a
    // hit of 30 deals 0.
    if (!ignoreDef) val = std::max(val - finalStt[snowStt::def], 0.0f);
    // The number shown is rounded while hp loses the exact value: 12.6 shows as 13.
    if (dmgFunc) dmgFunc(transform(), std::to_string(std::lrint(val)), dmgTxtType::standard, false);
    hp -= val;
    refreshHpBar();
    if (hp <= 0) enemyDie();
    damagedAni();
    return val;
}

void bossControl::enemyDie() {
    if (isDie) return;
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySFX(SFX::bossdie);
    if (killFunc) killFunc(bossCoin);
    if (player) player->getNamedBuff(boss);
    if (gs) gs->makeEff(effAni::bossExplosion, transform().position());
    otherWhenDie();
    Destroy();
}

void bossControl::Destroy() {
    // This flag is what makes beginLifeStep answer false, so a loop built on it ends by itself.
    isDie = true;
    // Forgets the old routine, so PlayObject in the next life finds nothing to stop.
    life = {};
    preDestroy();
}

void bossControl::refreshHpBar() {
    if (!hpbar) return;
    const float max = MaxHp();
    // 30 of 120 hit points give a width of 0.25; a killing blow that leaves hp below zero gives 0,
    // and a zero maximum is never divided by.
    hpbar->setLocalScale({max > 0 ? std::clamp(hp / max, 0.0f, 1.0f) : 0.0f, 1, 1});
}

// ---- Contacts -----------------------------------------------------------------------------------

void bossControl::contact(Collider& other) {
    if (isDie || !isUse) return;
    if (other.CompareTag(Tags::player)) {
        if (player) player->getDamaged(finalStt[snowStt::att], false);
        return;
    }
    if (!other.CompareTag(Tags::enemy)) return;
    // The collider may sit on a child object, so the monster is looked up through the parents.
    MobControl* mob = other.gameObject().GetComponentInParent<MobControl>();
    // A monster already dead or out of use is passed over, so a second contact with it cannot
    // trigger whenEnemyEnter again.
    if (!mob || !mob->IsUse() || mob->IsDie()) return;
    mob->enemyDieToBoss();
    whenEnemyEnter();
}

// ---- Per-frame helpers --------------------------------------------------------------------------

void bossControl::chkDotDmg() {
    const float r = dot.dotDmging(deltime);
    if (r <= 0) return;
    // A rate of 2 on 500 maximum hit points takes 10; the tick goes through getDamaged and can
    // therefore kill.
    dotAmount = MaxHp() * r * 0.01f;
    getDamaged(dotAmount, true);
}

void bossControl::moveToward(Vector3 target, float step) {
    const Vector3 from = transform().position();
    const Vector3 gap = target - from;
    const float dist = gap.magnitude();
    // Landing exactly on the target prevents overshoot, and a zero distance never reaches the
    // division below.
    if (dist <= step || dist <= 0) {
        transform().setPosition(target);
        return;
    }
    // With a gap of 10 and a step of 2, the boss covers 0.2 of the gap.
    transform().setPosition(from + gap * (step / dist));
}

float bossControl::distToPlayer() const {
    // Having no snowman reads as very far away, so range tests such as the bear's slam fail
    // without a null check of their own.
    return player ? Vector3::distance(transform().position(), player->position()) : 1e9f;
}

bool bossControl::beginLifeStep() {
    if (isDie) return false;
    deltime = Time::deltaTime();
    return true;
}

WaitUntil bossControl::nextStep() const {
    return WaitUntil{[this] { return !gs || !gs->Pause(); }};
}

// Adds up frame times only after nextStep lets a frame through, so paused frames do not count. It
// ends on the first frame that reaches the total: 0.25 s at 0.1 s per frame takes three frames.
// Zero seconds returns without waiting.
Routine bossControl::waitPlay(float seconds) const {
    float t = 0;
    while (t < seconds) {
        co_await nextStep();
        t += Time::deltaTime();
    }
}

} // namespace pellora
