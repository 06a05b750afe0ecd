// PlayerCtrl's buff list: adding, boss rewards, ageing, recomputing and removal.
#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "player/BuffParticleManager.h"
#include "player/PlayerCtrl.h"

#include <algorithm>

namespace pellora {

// Multiplies the factor straight into the slot and lists the effect, so the running product equals
// what reCalBuff would rebuild for a multiplied slot. The list owns the effect; the returned raw
// pointer is a handle for manualRemoveDeBuff and dies with the entry. A slow refused through
// invSlow returns null, so callers must allow for that.
BuffEffect* PlayerCtrl::setDeBuff(eBuff bff, float term, float val, BuffEffect::buffTermType isterm) {
    if (bff == eBuff::speed && val < 1 && invSlow) {
        tally.slowsRefused += 1;
        return nullptr;
    }
    auto made = std::make_unique<BuffEffect>(bff, term, val, isterm);
    BuffEffect* raw = made.get();
    buffStt[bff] *= val;
    buffList.push_back(std::move(made));
    return raw;
}

// Only builds the effect: neither buffStt nor buffList changes until the caller applies the value
// and stores it.
std::unique_ptr<BuffEffect> PlayerCtrl::setNamedDeBuff(eBuff bff, float term, float val,
                                                       BuffEffect::buffTermType isterm) {
    return std::make_unique<BuffEffect>(bff, term, val, isterm);
}

void PlayerCtrl::getNamedBuff(Boss boss) {
    eBuff slot;
    float value;
    switch (boss) {
    case Boss::boss_butterfly:
        slot = eBuff::att;
        value = 1.2f;
        break;
    case Boss::boss_flower:
        slot = eBuff::def;
        value = 1.1f;
        break;
    case Boss::boss_scarecrow:
        slot = eBuff::hpgen;
        value = 1.3f;
        break;
    case Boss::boss_owl:
        slot = eBuff::cool;
        value = 0.85f;
        break;
    case Boss::boss_bear:
        slot = eBuff::coin;
        value = 1.25f;
        break;
    default:
        Log::warn("보스 : {}// _boss : {}", gameObject().name(), toInt(boss));
        return;
    }
    if (slot == eBuff::hpgen) {
        // The hpgen slot is a sum of shares of maximum hp per second that starts at 0, so the
        // scarecrow's reward adds to it: (value - 1) x Hpgen more hit points per second when that
        // exceeds 5, else 5 per second, kept as a share of maximum hp.
        const float extra = (value - 1) * Hpgen() > 5 ? (value - 1) * Hpgen() : 5.0f;
        // With Hpgen 20, 0.3 x 20 = 6 exceeds 5, so at 200 maximum hp the share is 0.03; with
        // Hpgen 10 the gain of 3 is replaced by 5, a share of 0.025.
        value = MaxHp() > 0 ? extra / MaxHp() : 0.0f;
    }
    auto effect = setNamedDeBuff(slot, 30, value, BuffEffect::buffTermType::term);

    // The boss's number is reused as the buff's name, so Boss and buffNamed must keep matching
    // values.
    const auto name = static_cast<BuffEffect::buffNamed>(toInt(boss));
    for (const auto& b : buffList) {
        if (b->Name() != name) continue;
        // A repeated reward lengthens the running buff instead of stacking: 12 s left become 42 s.
        // The first effect's value stays and the new one is dropped.
        b->Term(b->Term().value_or(0) + 30);
        return;
    }
    if (bffParticle) bffParticle->getBuffParticle(name);
    effect->setNamed(name, [this, name] {
        if (bffParticle) bffParticle->Buffoff(name);
    });
    if (slot == eBuff::hpgen)
        buffStt[slot] += value;
    else
        buffStt[slot] *= value;
    buffList.push_back(std::move(effect));
}

void PlayerCtrl::deBuffChk(float dt) {
    for (std::size_t i = 0; i < buffList.size();) {
        BuffEffect& b = *buffList[i];
        if (b.Term()) b.Term(*b.Term() - dt);
        if (!b.TermOver()) {
            ++i;
            continue;
        }
        // whenOver needs the effect alive, and the slot is copied because erase destroys it. The
        // index stays put after an erase, since the next effect moves into this place.
        b.whenOver();
        const eBuff slot = b.Bff();
        buffList.erase(buffList.begin() + static_cast<std::ptrdiff_t>(i));
        reCalBuff(slot);
    }
}

// Rebuilds the slot from the remaining effects instead of dividing the old one out, so rounding
// does not build up. With none left it returns to neutral: 0 for hpgen, 1 for the others.
void PlayerCtrl::reCalBuff(eBuff bff) {
    float v = bff == eBuff::hpgen ? 0.0f : 1.0f;
    for (const auto& b : buffList) {
        if (b->Bff() != bff) continue;
        if (bff == eBuff::hpgen)
            v += b->Val();
        else
            v *= b->Val();
    }
    buffStt[bff] = v;
}

void PlayerCtrl::manualRemoveDeBuff(BuffEffect* b) {
    if (!b) return;
    // The pointer is looked up by address before it is read, so an effect no longer listed is
    // ignored.
    const auto it =
        std::find_if(buffList.begin(), buffList.end(), [b](const auto& p) { return p.get() == b; });
    if (it == buffList.end()) return;
    const eBuff slot = b->Bff();
    buffList.erase(it);
    reCalBuff(slot);
}

} // namespace pellora
