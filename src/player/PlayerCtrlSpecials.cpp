// PlayerCtrl specials: the special skills that are casts or objects of their own (the hail shower,
// the ice age, the blizzard, the tornado and the pet) and the skin specials that act every frame
// (the periodic invulnerability). The ice shield's raises are in the firing sequence.
//
// Enemy-wide effects go out through the callbacks GameScene sets (EnemyDamage, EnemyFrozen,
// EnemySlow, Blizzard), so the snowman never reaches the enemy manager itself. Damage: a hail stone
// carries the hail skill's attack times the player's Att (Att already holds the profile's upgraded
// attack, so it is not applied a second time); the ice age's and the blizzard's hits are their
// skill's attack times Att; the tornado's tick is its skill's attack times the profile's upgraded
// attack (tornado.h).
#include "foundation/IGameScene.h"
#include "foundation/UserGameData.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "player/PlayerCtrl.h"
#include "player/SpetCtrl.h"
#include "player/hailSkill.h"
#include "player/playerSkillManager.h"
#include "player/tornado.h"

namespace pellora {

// ---- Hail shower --------------------------------------------------------------------------------

Routine PlayerCtrl::fallingHail() {
    const skill& s = skills[SkillKeyList::hail];
    const int count = s.count;
    for (int i = 0; i < count; ++i) {
        hailSkill* stone = psm ? psm->getHail() : nullptr;
        if (!stone) co_return;
        const Vector3 landing =
            transform().position() + Vector3{Random::Range(-2.0f, 2.0f), Random::Range(-3.0f, 3.0f), 0};
        stone->transform().setPosition(landing + hailSkill::fallFrom);
        stone->Init(landing, s.att * Att());
        co_await WaitForSeconds{0.1f};
        if (gs->Pause()) co_await WaitUntil{[this] { return !gs->Pause(); }};
    }
}

// ---- Ice age and blizzard -----------------------------------------------------------------------

Routine PlayerCtrl::iceageCast() {
    const skill& s = skills[SkillKeyList::iceage];
    if (iceage) {
        iceage->SetActive(true);
        if (auto* ani = iceage->GetComponent<Animator>()) ani->SetTrigger("iceage");
    }
    if (EnemyFrozen) EnemyFrozen(s.keep);
    if (EnemyDamage) tally.dealt[SkillKeyList::iceage] += EnemyDamage(s.att * Att());
    // Plain seconds: the overlay goes whether the run is paused or not.
    co_await WaitForSeconds{3};
    if (iceage) iceage->SetActive(false);
}

Routine PlayerCtrl::blizzarding() {
    storming = true;
    if (Blizzard) Blizzard(true);
    if (EnemySlow) EnemySlow(3.5f, 0.5f);
    // Four hits: one at once, then one about every second.
    int cnt = 0;
    float time = 1;
    while (cnt < 4) {
        time += Time::deltaTime();
        if (time > 1) {
            time = 0;
            cnt += 1;
            if (EnemyDamage)
                tally.dealt[SkillKeyList::blizzard] +=
                    EnemyDamage(skills[SkillKeyList::blizzard].att * Att());
        }
        co_await WaitUntil{[this] { return !gs->Pause(); }};
    }
    // The cool-down counts from the end of the storm.
    skills[SkillKeyList::blizzard].timer = 0;
    if (Blizzard) Blizzard(false);
    storming = false;
}

// ---- Tornado and pet ----------------------------------------------------------------------------

void PlayerCtrl::tornadoUp(const skill& s) {
    if (tornado) tornado->Init(s.att, s.delay, s.size);
}

void PlayerCtrl::petAppear(int lvl) {
    if (pet) pet->appear(lvl);
}

// ---- Skin specials of every frame ---------------------------------------------------------------

void PlayerCtrl::skinSequence(Vector3, float, float dt) {
    if (!hasInvincible || isInvinc) return;
    chkInvincTime += dt;
    if (chkInvincTime <= invincibleCool) return;
    chkInvincTime = 0;
    invincLoop = StartCoroutine(invincible());
}

Routine PlayerCtrl::invincible() {
    IsInvinc(true);
    // The length is read every frame: it is the skin's value, raised by its enhancement.
    float t = 0;
    while (t < gs->profile()->SkinFval(skinFvalue::invincible)) {
        co_await WaitUntil{[this] { return !gs->Pause(); }};
        t += Time::deltaTime();
    }
    IsInvinc(false);
    chkInvincTime = 0;
}

} // namespace pellora
