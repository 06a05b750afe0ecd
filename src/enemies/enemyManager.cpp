// enemyManager: the spawn routine and placement, pooling of monsters and bosses, enemy-wide
// debuffs and the broadcasts.
#include "enemies/enemyManager.h"

#include "enemies/MobControl.h"
#include "enemies/bossControl.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "foundation/PauseRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace pellora {

namespace {

// atan2 answers in radians while compAngle works in degrees, so both angles are scaled by this
// before they are compared.
constexpr float toDegrees = 180.0f / std::numbers::pi_v<float>;

// A new object from the catalog entry of `kind`, or from its resource path when the catalogs are
// not built; nullptr (logged) when no template is registered.
template <typename E>
GameObject* instantiate(const DataManager::PrefabCatalog<E>& catalog, const char* folder, E kind,
                        GameObject& parent) {
    // Looks the kind up without adding an entry, so an empty catalog falls through to the path
    // built from `folder` and the kind's name.
    const auto it = catalog.find(kind);
    GameObject* made =
        it != catalog.end()
            ? it->second.Instantiate(&parent)
            : Resources::Instantiate(folder + std::string(EnumHelper::EnumToString(kind)), &parent);
    if (!made) Log::error("enemyManager: no template for {}", EnumHelper::EnumToString(kind));
    return made;
}

} // namespace

// ---- Set-up -------------------------------------------------------------------------------------

void enemyManager::Init(IGameScene& g, EnemyProjManager* shots) {
    gs = &g;
    epm = shots;
    player = g.Player();
    mobList.clear();
    bossList.clear();
    mobTargets.clear();
    bossTargets.clear();
    bffEff.clear();
    // Goes back to 0 together with the lists, because makeEnemy checks this count against
    // maxPerKind. The stats start at 1, the product of no debuffs at all.
    mobCount.fill(0);
    buffStt.fill(1);
    const bool loaded = DataManager::isLoaded(DataTable::monster);
    if (!loaded) Log::error("enemyManager: the monster table is not loaded; no monster will spawn");
    for (int i = 0; i < kindCount; ++i) {
        const auto kind = static_cast<Mob>(i);
        // Without the table a term that is never reached keeps every kind from spawning.
        const float term = loaded ? DataManager::GetTable<float>(
                                        DataTable::monster, EnumHelper::EnumToString(kind), "appear_term")
                                  : std::numeric_limits<float>::infinity();
        // The gathered time starts at 0, so the first monster of a kind comes only after a full
        // term.
        mobDatas[kind] = mobData{kind, term, 0};
    }
}

// ---- Spawn routine ------------------------------------------------------------------------------

void enemyManager::startMakeEnemy() {
    // spawnRoutine uses gs without a check of its own, so it must not start before Init has set
    // it.
    if (!gs) {
        Log::error("enemyManager: startMakeEnemy before Init");
        return;
    }
    StartCoroutine(spawnRoutine());
}

Routine enemyManager::spawnRoutine() {
    co_await WaitUntil{[this] { return gs->StagePlay(); }};
    while (!gs->GameOver()) {
        co_await WaitUntil{[this] { return !gs->Pause(); }};
        // Read once per pass, so the spawn timers and the debuffs advance by the same amount. Both
        // stand still during a pause, since the wait above comes first.
        const float dt = Time::deltaTime();
        spawnStep(dt);
        // Debuffs age only after this wait, so one that runs out in this frame still counts in the
        // spawn step before it.
        co_await EndOfFrame{};
        deBuffChk(dt);
    }
}

void enemyManager::spawnStep(float dt) {
    chkKind(Mob::mob_fire, dt);
    const int s = toInt(gs->Season());
    // Outside the known seasons the sum below would name a kind that does not belong to any wave,
    // so only the fire monster spawns then.
    if (s < 0 || s > toInt(season::winter)) return;
    // Season 2 with wave 1 gives kind 7. The timer of a kind advances only while its wave is open,
    // so its first monster comes a full term after the opening.
    for (int wave = 1; wave <= 3; ++wave)
        if (gs->waveOpen(wave)) chkKind(static_cast<Mob>(3 * s + wave), dt);
}

void enemyManager::chkKind(Mob kind, float dt) {
    // chkTime has already restarted the timer when it answers true, so a spawn refused by the cap
    // in makeEnemy is lost and the next try comes a term later.
    if (!mobDatas[kind].chkTime(dt)) return;
    // makeEnemySet places a single monster, so this loop makes up the group, and each member draws
    // its own position.
    for (int i = 0; i < stageEnemyAmount; ++i)
        makeEnemySet(kind);
}

// ---- Placement ----------------------------------------------------------------------------------

Vector3 enemyManager::mopRespawnsPos() const {
    // `y` is the sideways part of the offset and `a` the vertical one, found by Pythagoras so that
    // the distance stays at the radius: 6 gives 8 for radius 10. The fmax keeps a rounding error
    // at the rim from putting a negative number under the root.
    const float y = Random::Range(-spawnRadius, spawnRadius);
    float a = std::sqrt(std::fmax(0.0f, spawnRadius * spawnRadius - y * y));
    if (Random::Range(0, 2) == 1) a = -a;
    Vector3 offset{y, a, 0};
    // With x passed first, the angle is 0 for straight up and grows clockwise.
    const float b = std::atan2(offset.x, offset.y) * toDegrees;
    const Vector3 stick = gs ? gs->pVector() : Vector3{};
    // The heading plus 90 degrees is where the half circle behind the snowman begins. Heading up
    // gives 90; the offset (6, -8) lies at about 143, inside 90 to 270, and is flipped to (-6, 8),
    // ahead of him. A zero stick counts as heading up.
    const float p = std::atan2(stick.x, stick.y) * toDegrees + 90;
    if (compAngle(p, b)) offset = -offset;
    return (player ? player->position() : Vector3{}) + offset;
}

bool enemyManager::compAngle(float startA, float compA) {
    // True when compA lies in the half turn that begins at startA. A smaller compA is tried one
    // turn further on: 180 against -37 compares 323 with the span 180 to 360 and answers true.
    if (startA > compA) return startA < compA + 360 && compA + 360 < startA + 180;
    return startA <= compA && compA <= startA + 180;
}

// ---- Monsters -----------------------------------------------------------------------------------

void enemyManager::makeEnemySet(Mob kind) {
    makeEnemy(kind, mopRespawnsPos());
}

void enemyManager::makeEnemy(Mob kind, Vector3 position) {
    // Reuse comes before the cap, so a kind that has reached its limit still spawns as long as one
    // of its monsters is free.
    if (MobControl* mob = mobList.firstFree([kind](const MobControl& m) { return m.getType() == kind; })) {
        mob->transform().setPosition(position);
        mob->RepeatInit();
        return;
    }
    // Counts monsters created, not monsters alive. It goes up only at the very end, so a failed
    // template does not use up the cap.
    int& count = mobCount[kind];
    if (count >= maxPerKind || !gs) return;
    GameObject* made = instantiate(DataManager::MobFabs(), "prefabs/enemy/mop/", kind, gameObject());
    MobControl* mob = made ? made->GetComponent<MobControl>() : nullptr;
    if (!mob) {
        if (made) {
            Log::error("enemyManager: the template of {} has no monster", EnumHelper::EnumToString(kind));
            // Without its monster component the object would stay in the scene with nothing here
            // to manage it.
            GameObject::Destroy(made);
        }
        return;
    }
    // The two lists grow together and, like the pause registration, only at creation; a reused
    // monster is already in all three.
    mobList.keep(mob);
    mobTargets.push_back(mob);
    gs->Pausables().add(*mob);
    made->transform().setPosition(position);
    // Hands over the scene, this manager and the shot pool before FixInit begins the first life.
    // Later lives go through RepeatInit instead.
    mob->setting(*gs, *this, epm);
    mob->FixInit();
    count += 1;
}

void enemyManager::allDestroy() {
    for (MobControl* mob : mobList)
        if (mob->IsUse()) mob->Destroy();
}

void enemyManager::enemyFrozen(float term) {
    for (MobControl* mob : mobList)
        mob->setFrozen(term);
}

float enemyManager::enemyDamaged(float dmg) {
    float dealt = 0;
    for (MobControl* mob : mobList)
        if (mob->IsUse()) dealt += mob->getDamaged(dmg, false);
    return dealt;
}

// ---- Bosses -------------------------------------------------------------------------------------

bossControl* enemyManager::makeBoss(Boss boss, poolingObject& bo, Transform& home) {
    const Vector3 at = home.position();
    if (bossControl* b = bossList.firstFree([boss](const bossControl& c) { return c.getType() == boss; })) {
        // A reused boss may be called to another zone, so its home is replaced before the new life
        // begins.
        b->setHome(bo, at);
        b->transform().setPosition(at);
        b->RepeatInit();
        return b;
    }
    // Only a new boss needs the scene; the reuse above works without it.
    if (!gs) return nullptr;
    GameObject* made = instantiate(DataManager::BobFabs(), "prefabs/enemy/boss/", boss, gameObject());
    bossControl* b = made ? made->GetComponent<bossControl>() : nullptr;
    if (!b) {
        if (made) {
            Log::error("enemyManager: the template of {} has no boss", EnumHelper::EnumToString(boss));
            GameObject::Destroy(made);
        }
        return nullptr;
    }
    bossList.keep(b);
    bossTargets.push_back(b);
    gs->Pausables().add(*b);
    // Both callbacks hold a copy of the scene pointer, so the scene must outlive the boss.
    EnemyCtrl::DmgFunc dmg = [g = gs](const Transform& t, std::string text, dmgTxtType type, bool force) {
        g->dmgText(t, std::move(text), type, force);
    };
    b->setting(*gs, epm, std::move(dmg), [g = gs](float coin) { g->getBossKill(coin); });
    b->setHome(bo, at);
    made->transform().setPosition(at);
    b->FixInit();
    return b;
}

// ---- Enemy-wide debuffs -------------------------------------------------------------------------

std::shared_ptr<BuffEffect> enemyManager::setDeBuff(eBuff bff, float term, float val,
                                                    BuffEffect::buffTermType isterm) {
    if (!buffStt.holds(bff)) {
        Log::error("enemyManager: no enemy-wide stat {}", EnumHelper::EnumToString(bff));
        return nullptr;
    }
    auto b = std::make_shared<BuffEffect>(bff, term, val, isterm);
    // Adding needs only one more factor: 0.5 and then 0.8 leave the stat at 0.4. The caller and
    // the list share the debuff, and that pointer is what manualRemoveDeBuff looks for.
    buffStt[bff] *= b->Val();
    bffEff.push_back(b);
    return b;
}

void enemyManager::manualRemoveDeBuff(const std::shared_ptr<BuffEffect>& bff) {
    for (std::size_t i = 0; i < bffEff.size(); ++i) {
        // Compares pointers, so two debuffs with equal values stay distinct.
        if (bffEff[i] != bff) continue;
        // Read before the erase, since `bff` may refer to the very list element that is removed.
        const eBuff stat = bff->Bff();
        bffEff.erase(bffEff.begin() + static_cast<std::ptrdiff_t>(i));
        reCalBuff(stat);
        return;
    }
}

// Multiplies again from 1 instead of dividing the old factor out, which would gather rounding
// errors and fail for a factor of 0. It also overwrites a value set directly through BuffStt.
void enemyManager::reCalBuff(eBuff bff) {
    float& v = buffStt[bff];
    v = 1;
    for (const auto& b : bffEff)
        if (b->Bff() == bff) v *= b->Val();
}

void enemyManager::deBuffChk(float delTime) {
    for (std::size_t i = 0; i < bffEff.size(); ++i) {
        BuffEffect& b = *bffEff[i];
        // A debuff without a term does not age here and stays until manualRemoveDeBuff takes it
        // out.
        if (!b.Term()) continue;
        b.Term(*b.Term() - delTime);
        if (!b.TermOver()) continue;
        // Copied first because the erase may free the debuff that `b` refers to.
        const eBuff stat = b.Bff();
        bffEff.erase(bffEff.begin() + static_cast<std::ptrdiff_t>(i));
        reCalBuff(stat);
        // The next debuff has moved into this slot, so the index steps back to visit it. At 0 the
        // unsigned index wraps round and the loop's increment brings it to 0 again.
        --i;
    }
}

std::shared_ptr<BuffEffect> enemyManager::enemySlow(float term, float val, BuffEffect::buffTermType bf) {
    return setDeBuff(eBuff::speed, term, val, bf);
}

} // namespace pellora
