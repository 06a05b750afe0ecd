// PlayerCtrl skills: the level-up of a key, the abilities' stat changes and the firing sequence
// that the skill loop runs every unpaused frame.
//
// The sequence tests the skills in a fixed order, each with the frame time, the player's Cool
// and, for the aimed ones, the distance of the nearest enemy; several may fire in one frame. An
// aimed shot is placed at the snowman (the pet's at the pet), aimed and then started. Damage is
// the skill's attack times the player's Att, except the poison pool (a rate) and the present (a
// heal of MaxHp x the skin's present share); size is the skill's size times the player's Size,
// except the pet's shot.
//
// Ice shield: every raise, the one at the level-up as the ones after each cool-down, gives the
// shield the skill's attack times the player's Att as hit points, so the first shield holds as
// much as the later ones.
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/UserGameData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "player/BaseProjControl.h"
#include "player/PlayerCtrl.h"
#include "player/SpetCtrl.h"
#include "player/SsnowballCtrl.h"
#include "player/SsuddenAppearCtrl.h"
#include "player/playerSkillManager.h"
#include "player/shield.h"

#include <algorithm>

namespace pellora {

// ---- Level-ups ----------------------------------------------------------------------------------

void PlayerCtrl::getSkill(SkillKeyList num) {
    const int k = toInt(num);
    if (k < toInt(SkillKeyList::snowball)) {
        abils[num].skillUp();
        return;
    }
    if (k > toInt(SkillKeyList::present)) return;
    skill& s = skills[num];
    s.skillUp();
    if (s.active()) {
        if (num == SkillKeyList::pet) petAppear(s.lvl);
        if (num == SkillKeyList::iceshield && iceShield && !iceShield->IsUse()) raiseShield(s.att * Att());
        if (num == SkillKeyList::icetornado) tornadoUp(s);
    }
    chkSkillObj();
}

void PlayerCtrl::abilityApply(SkillKeyList type) {
    if (toInt(type) > toInt(SkillKeyList::spd)) {
        Log::error("에바세바 얄리얄리얄랑성 : {}", EnumHelper::EnumToString(type));
        return;
    }
    const float v = abils[type].val / 100;
    switch (type) {
    case SkillKeyList::hp:
        MaxHp(MaxHp() * v);
        setHp(hp * v);
        refreshHpBar();
        return;
    case SkillKeyList::def:
        skillStt[type] -= v;
        return;
    case SkillKeyList::hpgen:
        skillStt[type] += v;
        return;
    case SkillKeyList::cool:
        // The table's value is negative: each level takes its share off every skill delay.
        skillStt[type] = std::max(minSkillCool, skillStt[type] + v);
        return;
    default: // att, exp, size, healmount, spd
        skillStt[type] *= v;
        return;
    }
}

void PlayerCtrl::chkSkillObj() {
    if (!pet) return;
    if (!skills[SkillKeyList::pet].active()) pet->gameObject().SetActive(false);
}

// ---- Firing -------------------------------------------------------------------------------------

BaseProjControl* PlayerCtrl::aimedShot(SkillKeyList sk, Vector3 from, Vector3 target, float addAngle) {
    BaseProjControl* p = psm ? psm->getPrej(sk) : nullptr;
    if (!p) return nullptr;
    p->transform().setPosition(from);
    p->setTarget(target, addAngle, false);
    return p;
}

void PlayerCtrl::scatterShells(SkillKeyList sk, int n, float range, float dmg, float size, float keep) {
    const Vector3 at = transform().position();
    for (int i = 0; i < n; ++i) {
        BaseProjControl* p = psm ? psm->getPrej(sk) : nullptr;
        if (!p) return;
        p->transform().setPosition(at);
        p->setTarget(at + Vector3{Random::insideUnitCircle() * range}, 0, false);
        p->repeatInit(dmg, size, 1, keep);
    }
}

void PlayerCtrl::iceHeal() {
    if (iceHealMount <= 0) return;
    tally.iceHealed += MaxHp() * iceHealMount * HealMount();
    getHealed(MaxHp() * iceHealMount);
}

void PlayerCtrl::raiseShield(float shieldHp) {
    iceShield->repeatInit(shieldHp, [this] { skills[SkillKeyList::iceshield].timer = 0; });
}

void PlayerCtrl::skillSequence(Vector3 target, float mobDist, float dt) {
    const float cool = Cool();
    const float att = Att();
    const float sz = Size();
    const Vector3 at = transform().position();
    const UserGameData* user = gs ? gs->profile() : nullptr;
    const auto ival = [user](skinIvalue v) { return user ? user->SkinIval(v) : 0; };

    // 1. Snowballs: n + 1 in a fan 20 degrees apart, centred on the target.
    if (skill& s = skills[SkillKeyList::snowball]; s.chk_shotable(dt, cool, mobDist)) {
        const int n = ival(skinIvalue::snowball);
        for (int i = 0; i <= n; ++i) {
            BaseProjControl* p = aimedShot(SkillKeyList::snowball, at, target, 20.0f * i - 10.0f * n);
            if (!p) break;
            if (auto* ball = dynamic_cast<SsnowballCtrl*>(p)) ball->setSprite(ballType);
            p->repeatInit(s.att * att, s.size * sz, 1, 1);
        }
    }
    // 2, 3. Ice fist and icicle: one aimed projectile each.
    for (SkillKeyList k : {SkillKeyList::icefist, SkillKeyList::icicle}) {
        skill& s = skills[k];
        if (!s.chk_shotable(dt, cool, mobDist)) continue;
        if (BaseProjControl* p = aimedShot(k, at, target, 0)) p->repeatInit(s.att * att, s.size * sz, 1, 1);
    }
    // 4. Half icicles: lvl projectiles spread evenly round the snowman, the first at the target.
    if (skill& s = skills[SkillKeyList::halficicle]; s.chk_shotable(dt, cool, mobDist)) {
        for (int i = 0; i < s.lvl; ++i) {
            const float angle = 360.0f / static_cast<float>(s.lvl) * static_cast<float>(i);
            BaseProjControl* p = aimedShot(SkillKeyList::halficicle, at, target, angle);
            if (!p) break;
            p->repeatInit(s.att * att, s.size * sz, 1, 1);
        }
    }
    // 5. Hail.
    if (skills[SkillKeyList::hail].chk_Time(dt, cool)) hailShower = StartCoroutine(fallingHail());
    // 6. Ice wall, behind the direction of movement.
    if (skill& s = skills[SkillKeyList::icewall]; s.chk_Time(dt, cool)) {
        if (SsuddenAppearCtrl* wall = psm ? psm->getSudden(SkillKeyList::icewall) : nullptr) {
            const Vector3 dir = gs ? gs->pVector() : Vector3{};
            wall->transform().setPosition(at + dir * -1.2f);
            wall->Init(s);
        }
    }
    // 7, 8. Ice age and blizzard, each followed by the skin's ice heal.
    if (skills[SkillKeyList::iceage].chk_Time(dt, cool)) {
        StartCoroutine(iceageCast());
        iceHeal();
    }
    // A storm still blowing (a very short cool-down) is not started over.
    if (skills[SkillKeyList::blizzard].chk_Time(dt, cool) && !storming) {
        storm = StartCoroutine(blizzarding());
        iceHeal();
    }
    // 9. Snow bomb.
    if (skill& s = skills[SkillKeyList::snowbomb]; s.chk_shotable(dt, cool, mobDist)) {
        if (BaseProjControl* p = aimedShot(SkillKeyList::snowbomb, at, target, 0))
            p->repeatInit(s.att * att, s.size * sz, 1, 1);
    }
    // 10. Ice shield, when it is not up.
    if (skill& s = skills[SkillKeyList::iceshield]; s.chk_Time(dt, cool)) {
        if (iceShield && !iceShield->IsUse()) raiseShield(s.att * att);
    }
    // 11. Poison: its damage is a rate, not multiplied by Att.
    if (skill& s = skills[SkillKeyList::poison]; s.chk_shotable(dt, cool, mobDist)) {
        if (BaseProjControl* p = aimedShot(SkillKeyList::poison, at, target, 0))
            p->repeatInit(s.att, s.size * sz, 1, s.keep);
    }
    // 12. Hammer: its level is its bounce budget.
    if (skill& s = skills[SkillKeyList::hammer]; s.chk_shotable(dt, cool, mobDist)) {
        if (BaseProjControl* p = aimedShot(SkillKeyList::hammer, at, target, 0)) {
            p->skillLvl = s.lvl;
            p->repeatInit(s.att * att, s.size * sz, 1.2f, 1);
        }
    }
    // 13. Thunder, on an enemy within its range.
    if (skill& s = skills[SkillKeyList::thunder]; s.chk_rangeshotable(dt, cool, mobDist)) {
        if (SsuddenAppearCtrl* strike = psm ? psm->getSudden(SkillKeyList::thunder) : nullptr) {
            strike->transform().setPosition(gs->randomCloseEnemy(at, s.range));
            strike->Init(s);
        }
    }
    // 14. Mines round the snowman.
    if (skill& s = skills[SkillKeyList::mine]; s.chk_Time(dt, cool))
        scatterShells(SkillKeyList::mine, s.lvl + ival(skinIvalue::mine) + 1, s.range, s.att * att,
                      s.size * sz, s.keep);
    // 15. Black hole.
    if (skill& s = skills[SkillKeyList::blackhole]; s.chk_shotable(dt, cool, mobDist)) {
        if (BaseProjControl* p = aimedShot(SkillKeyList::blackhole, at, target, 0))
            p->repeatInit(s.att * att, s.size * sz, 1, s.keep);
    }
    // 16. The pet's shot, from the pet, at its own size.
    if (skill& s = skills[SkillKeyList::pet]; s.chk_shotable(dt, cool, mobDist)) {
        if (pet && pet->IsUse()) {
            if (BaseProjControl* p = aimedShot(SkillKeyList::pet, pet->Pos(), target, 0))
                p->repeatInit(s.att * att, s.size, 1, 1);
        }
    }
    // 17. Presents round the snowman, each carrying a heal.
    if (skill& s = skills[SkillKeyList::present]; s.chk_Time(dt, cool))
        scatterShells(SkillKeyList::present, ival(skinIvalue::present), s.range, MaxHp() * presentHeal,
                      s.size * sz, s.keep);
}

} // namespace pellora
