// SprojCtrl: flight, hit rules and the hammer's bounces of the straight projectiles.
#include "player/SprojCtrl.h"

#include "foundation/EnumHelper.h"
#include "foundation/IDamage.h"
#include "foundation/IEnemy.h"
#include "foundation/IGameScene.h"
#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"
#include "player/PlayerCtrl.h"

#include <algorithm>
#include <limits>

namespace pellora {

// Runs a shot from launch to release. repeatInit resets the state left by the previous use and
// starts the flight coroutine, which moves the shot and releases it when its time is up. Meanwhile
// trigger contacts go through onTriggerEnemy, which deals damage and side effects, and end in
// destroyChk, which decides whether the shot lives on. The hit list and bounce count are shared by
// these steps, and isUse gates both the flight and the contacts.
void SprojCtrl::whenFixedInit() {
    struck.reserve(maxHammerHits);
    if (!sprite && transform().childCount() > 0) sprite = &transform().GetChild(0)->gameObject();
}

void SprojCtrl::repeatInit(float d, float size, float s, float k) {
    dmg = d;
    // The bonus is a fraction added to the base: damage 10 with a bonus of 0.5 becomes 15.
    if (skillType == SkillKeyList::snowball && player && player->SnowballDmg() > 0)
        dmg = dmg + dmg * player->SnowballDmg();
    speed = gameValues::defaultProjSpeed * s;
    keep = k;
    bounce = 0;
    // Shots are reused, so targets kept from an earlier throw would be passed through by this one.
    struck.clear();
    transform().setLocalScale({size, size, 1});
    preInit();
    if (sprite) sprite->SetActive(true);
    StartCoroutine(flight());
}

Routine SprojCtrl::flight() {
    playShotSound();
    float t = 0;
    while (isUse) {
        const Vector2 up = Vector2::rotate({0, 1}, transform().rotation());
        transform().translate(Vector3{up} * (speed * Time::deltaTime()));
        // The wait sits between the move and the clock, so a paused frame adds neither distance
        // nor lifetime.
        co_await WaitUntil{[this] { return running(); }};
        t += Time::deltaTime();
        if (t > keep) Destroy();
    }
}

void SprojCtrl::OnTriggerEnter(Collider& other) {
    if (!isUse) return;
    if (other.CompareTag(Tags::enemy)) {
        onTriggerEnemy(other.gameObject(), true);
    } else if (other.CompareTag(Tags::boss) || other.CompareTag(Tags::interOb)) {
        onTriggerEnemy(other.gameObject(), false);
    } else if (other.CompareTag(Tags::obstacle)) {
        if (gs) gs->makeEff(effAni::attack, transform().position());
        Destroy();
    }
}

void SprojCtrl::onTriggerEnemy(GameObject& go, bool knock) {
    IDamage* target = go.GetComponentInParent<IDamage>();
    if (!target || !player) return;
    if (skillType == SkillKeyList::hammer) {
        // A hammer passes through what it has already hit on this throw.
        if (std::find(struck.begin(), struck.end(), target) != struck.end()) return;
        struck.push_back(target);
    }

    SpecialTally& tally = player->Tally();
    if (player->HasCritic() && Random::Range(0, 10) <= 2) {
        // The raise compounds: with dmg 10 and CriDmg 0.5 the first critical gives 15 and a second
        // on the same shot gives 22.5. repeatInit sets dmg afresh for the next launch.
        dmg = dmg + dmg * player->CriDmg();
        tally.criticals += 1;
    }
    const float dealt = target->getDamaged(dmg, false);
    // The tally and the healing below use the amount getDamaged returns, not dmg.
    tally.dealt[skillType] += dealt;

    if (skillType == SkillKeyList::pet) {
        target->setFrozen(1);
    } else if (skillType == SkillKeyList::snowball) {
        if (player->BloodMount() > 0) {
            tally.vampireHeal += dealt * player->BloodMount() * player->HealMount();
            player->getHealed(dealt * player->BloodMount());
        } else if (player->HasFrozen()) {
            target->setFrozen(1);
            tally.snowballFreezes += 1;
        }
    } else if (knock) {
        // Pets and snowballs never reach this branch, so they do not push even when knock is true.
        const Vector3 away = (go.transform().position() - transform().position()).normalized();
        target->getKnock(away * 0.05f, 0.05f, 0.1f);
    }
    if (gs) gs->makeEff(effAni::attack, transform().position());
    destroyChk();
}

std::optional<Vector3> SprojCtrl::nextForHammer(Vector3 from) const {
    if (!gs) return std::nullopt;
    std::optional<Vector3> best;
    float bestDist = std::numeric_limits<float>::max();
    const auto consider = [&](IEnemy* e, float within) {
        if (!e->IsUse() || std::find(struck.begin(), struck.end(), e) != struck.end()) return;
        const Vector3 at = e->position();
        const float d = Vector3::distance(at, from);
        // An equal distance keeps the earlier find, and bosses are considered first, so a tie
        // between a boss and a mob goes to the boss.
        if (d <= 0.5f || d >= within || d >= bestDist) return;
        best = at;
        bestDist = d;
    };
    for (IEnemy* boss : gs->Bosses())
        consider(boss, 5);
    for (IEnemy* mob : gs->Monsters())
        consider(mob, std::numeric_limits<float>::max());
    return best;
}

void SprojCtrl::destroyChk() {
    switch (skillType) {
    case SkillKeyList::snowball:
    case SkillKeyList::icefist:
    case SkillKeyList::halficicle:
    case SkillKeyList::pet:
        Destroy();
        return;
    case SkillKeyList::icicle:
        // An icicle is released only by its flight time or by an obstacle.
        return;
    case SkillKeyList::hammer: {
        const Vector3 from = transform().position();
        const std::optional<Vector3> next = nextForHammer(from);
        // The search itself has no such limit for mobs, so its result can lie too far away. The
        // hammer then ends here instead of turning.
        if (!next || Vector3::distance(*next, from) >= 2) {
            Destroy();
            return;
        }
        setTarget(*next, 0, false);
        bounce += 1;
        // The count is checked after it rises. At skillLvl 2 the first two hits turn the hammer
        // and the third makes bounce 3 and releases it, so it lands at most three hits.
        if (skillLvl < bounce) Destroy();
        return;
    }
    default:
        Log::error("잘못된 스킬 : {}", EnumHelper::EnumToString(skillType));
        return;
    }
}

} // namespace pellora
