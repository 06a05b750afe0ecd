// The ruin traps' routines and their blows.
#include "world/ruinTraps.h"

#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"

#include <algorithm>

namespace pellora {

namespace {

// A blow of a trap: the day's damage, then a short throw along `away`.
void strike(ISnowman& player, float dmg, Vector3 away, float power, float duration) {
    player.getDamaged(dmg, false);
    // With the snowman exactly on the trap's position the length is 0, so the direction stays zero
    // instead of dividing by it: the damage lands, the throw goes nowhere.
    const float len = away.magnitude();
    player.getKnock(len > 0 ? away * (1 / len) : Vector3{}, power, duration);
}

} // namespace

// ---- Axes -------------------------------------------------------------------------------------

void axRuinTrap::whenFixedInit() {
    att = baseDamage;
}

void axRuinTrap::whenRepeatInit() {
    scaleByDay();
}

void axRuinTrap::operate() {
    StartCoroutine(roll());
}

Routine axRuinTrap::roll() {
    co_await WaitForSeconds{1.0f};
    while (true) {
        const float dt = Time::deltaTime();
        // Speed ramps by one unit per second and is clamped at both ends, so with `spd` 1 a
        // standing axe needs a second to reach full speed.
        if (onTrap && speed < spd) speed = std::min(spd, speed + dt);
        if (!onTrap && speed > 0) speed = std::max(0.f, speed - dt);
        // The turn is a fixed angle per pass, not scaled by `dt`: at speed 0.5 the outer part
        // turns 0.5 degrees and the inner one -0.75.
        if (axis[0]) axis[0]->setLocalRotation(axis[0]->localRotation() + speed * outAngle);
        if (axis[1]) axis[1]->setLocalRotation(axis[1]->localRotation() + speed * inAngle);
        co_await armed();
    }
}

void axRuinTrap::touched(ISnowman& p) {
    strike(p, Att_, p.position() - transform().position(), knockPower, knockTime);
}

// ---- Lightning crystals -----------------------------------------------------------------------

Color shotRuinTrap::charger::chargingColor() const {
    // Both branches meet at yellow (1, 1, 0) when the charge is 0.5. At 0.75 green is 0.5, giving
    // orange; at 0.25 blue is 0.5, a pale yellow.
    if (chargeMount < 0.5f) return {1, 1, 1 - 2 * chargeMount, 1};
    return {1, 2 * (1 - chargeMount), 0, 1};
}

void shotRuinTrap::whenFixedInit() {
    chargers.clear();
    for (Transform* muzzle : shotPos) {
        charger c;
        c.pos = muzzle;
        // Climbs from the muzzle itself through its parents to the nearest sprite. If none has
        // one, `render` stays null and the crystal fires without showing its charge.
        for (Transform* t = muzzle; t && !c.render; t = t->parent())
            c.render = t->gameObject().GetComponent<SpriteRenderer>();
        if (c.render) c.render->color = c.chargingColor();
        chargers.push_back(c);
    }
    att = DataManager::isLoaded(DataTable::enproj)
              ? DataManager::GetTable<float>(DataTable::enproj, EnumHelper::EnumToString(EnShot::lightning),
                                             "att")
              : 0.f;
}

void shotRuinTrap::whenRepeatInit() {
    scaleByDay();
}

void shotRuinTrap::operate() {
    StartCoroutine(fire());
}

void shotRuinTrap::Destroy() {
    preDestroy();
}

Routine shotRuinTrap::fire() {
    co_await WaitForSeconds{1.0f};
    // The only wait in the loop sits inside the inner `for`, so without crystals the routine must
    // end here rather than spin forever.
    while (!chargers.empty()) {
        // One frame time for the whole round of crystals.
        const float dt = Time::deltaTime();
        for (charger& c : chargers) {
            visit(c, dt);
            co_await armed();
        }
    }
}

void shotRuinTrap::visit(charger& c, float dt) {
    if (c.isCharge) {
        // From empty, a recharge takes half a second of accumulated `dt`, and the crystal cannot
        // fire until a later visit.
        c.chargeMount += 2 * dt;
        if (c.chargeMount > 1) {
            c.chargeMount = 1;
            c.isCharge = false;
        }
        if (c.render) c.render->color = c.chargingColor();
        return;
    }
    c.chkTerm += dt;
    if (!(c.chkTerm > c.shotTerm)) return;
    c.chkTerm = 0;
    c.shotTerm = 0.05f;
    // `shots` counts only bolts the scene accepted, but the charge below is spent either way.
    if (gs && player && c.pos &&
        gs->fireEnemyShot(EnShot::lightning, Att_, c.pos->position(), player->position()))
        shots += 1;
    c.chargeMount -= bolt;
    // Twenty-five steps of 0.04 leave a float rounding crumb above zero; the charge counts as
    // spent within half a step, so a crystal fires exactly 25 bolts a charge.
    if (c.chargeMount <= bolt / 2) {
        c.chargeMount = 0;
        c.isCharge = true;
    }
    if (c.render) c.render->color = c.chargingColor();
}

// ---- Spikes -----------------------------------------------------------------------------------

void spikeRuinTrap::whenFixedInit() {
    trapCnt = static_cast<int>(spikes.size());
    // Records the template's local positions before any burst moves the spikes; `whenRepeatInit`
    // reads them by the same index, so `spikes` must keep its size and order afterwards.
    originPos.clear();
    pos.assign(spikes.size(), pair{});
    for (GameObject* s : spikes)
        originPos.push_back(s->transform().localPosition());
    att = baseDamage;
}

void spikeRuinTrap::whenRepeatInit() {
    for (std::size_t i = 0; i < spikes.size(); ++i) {
        spikes[i]->transform().setLocalPosition(originPos[i]);
        if (auto* a = spikes[i]->GetComponent<Animator>()) a->SetTrigger("idle");
    }
    out = false;
    scaleByDay();
}

void spikeRuinTrap::operate() {
    StartCoroutine(spike());
}

void spikeRuinTrap::burst() {
    // Forgets the previous burst, so its cells can be drawn again. The marker (-10, -10) is itself
    // in range, but the spike being placed still holds it, so the duplicate test below never lets
    // that corner be chosen.
    for (pair& p : pos)
        p.x = p.y = -10;
    for (std::size_t i = 0; i < pos.size(); ++i) {
        pair cell;
        // Redraws until the cell is free and outside the centre. A squared distance below 2 rules
        // out (0, 0) and its four side neighbours, while the diagonal (1, 1) gives exactly 2 and
        // passes. That leaves 435 of the 441 cells; more spikes than that would never finish
        // drawing.
        do {
            cell.x = Random::Range(-cellRange, cellRange + 1);
            cell.y = Random::Range(-cellRange, cellRange + 1);
        } while (cell.x * cell.x + cell.y * cell.y < 2 ||
                 std::find(pos.begin(), pos.end(), cell) != pos.end());
        pos[i].x = cell.x;
        pos[i].y = cell.y;
    }
    const Vector3 centre = transform().position();
    for (std::size_t i = 0; i < spikes.size(); ++i) {
        // Cells are offsets from the trap in world units: cell (3, -2) lands 1.8 right and 1.2
        // down.
        spikes[i]->transform().setPosition(centre + Vector3{cellSize * pos[i].x, cellSize * pos[i].y, 0});
        if (auto* a = spikes[i]->GetComponent<Animator>()) a->SetTrigger("spike");
    }
    out = true;
}

Routine spikeRuinTrap::spike() {
    float t = 0;
    while (true) {
        // The timer is local, so each start of the routine waits a full `term` before its first
        // burst.
        t += Time::deltaTime();
        if (t > term) {
            t = 0;
            burst();
        }
        co_await armed();
    }
}

void spikeRuinTrap::touched(ISnowman& p) {
    if (!out) return;
    // The direction runs from the snowman to the trap, the reverse of the axes' throw.
    strike(p, Att_, transform().position() - p.position(), knockPower, knockTime);
}

void spikeRuinTrap::onPause(bool bl) {
    for (GameObject* s : spikes)
        if (auto* a = s->GetComponent<Animator>()) a->setSpeed(bl ? 0.f : 1.f);
}

} // namespace pellora
