// runBot: seeing the field, steering, weighing bosses and choosing level-ups.
#include "assembly/runBot.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnSkill_Proj.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobControl.h"
#include "enemies/bossControl.h"
#include "enemies/enemyManager.h"
#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/stickThumb.h"
#include "run/upgradePopup.h"
#include "world/LandItem.h"
#include "world/LandObject.h"
#include "world/ObstacleManager.h"
#include "world/landParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pellora {

namespace {

Vector2 flat(Vector3 v) {
    return {v.x, v.y};
}

// Pushes `flee` away from `from` with a weight that grows as the distance shrinks.
void repel(Vector2& flee, Vector2 me, Vector2 from, float radius, float weight) {
    const Vector2 d = me - from;
    const float dist = d.magnitude();
    if (dist >= radius || dist < 1e-4f) return;
    flee = flee + d * (weight * (radius - dist) / (radius * dist));
}

bool alive(const bossControl& b) {
    return b.IsUse() && !b.IsDie() && b.MaxHp() > 0;
}

float share(float hp, float maxHp) {
    return maxHp > 0 ? hp / maxHp : 0.0f;
}

// Something on the field that hurts near it: it drifts by `vel` (a shot in flight) or closes in on
// a spot at `speed` (a monster), and counts within `radius`, more the nearer.
struct Danger {
    Vector2 at;
    float speed;
    float radius;
    float weight;
    Vector2 vel{};
};

float dangerAt(const std::vector<Danger>& dangers, Vector2 spot, float ahead) {
    float sum = 0;
    for (const Danger& d : dangers) {
        const float dist = std::max(0.0f, Vector2::distance(spot, d.at + d.vel * ahead) - d.speed * ahead);
        if (dist >= d.radius) continue;
        const float near = (d.radius - dist) / d.radius;
        sum += d.weight * near * near;
    }
    return sum;
}

// A ruin's trap works within its reach of the land's middle: nothing there is safe to fetch.
bool nearTrap(const ObstacleManager& lands, Vector2 at) {
    for (LandObject* land : lands.ObstacleList())
        if (land->IsUse() && land->trap &&
            Vector2::distance(at, flat(land->transform().position())) < LandObject::trapReach + 1)
            return true;
    return false;
}

// The monsters in use within `radius` of `me`.
int crowdNear(GameScene& gs, Vector2 me, float radius) {
    int n = 0;
    for (MobControl* mob : gs.EnemyMng()->EnemyList())
        if (mob->IsUse() && Vector2::distance(me, flat(mob->transform().position())) < radius) ++n;
    return n;
}

// ---- The snowman's damage -----------------------------------------------------------------------

// Targets one cast of `key` reaches on average (its damage is counted once per target), with
// `crowd` monsters around the snowman, or against a boss (which the screen-wide skills miss).
float targetsOf(SkillKeyList key, const skill& s, float crowd, bool boss) {
    const float few = std::min(crowd, 3.0f);
    switch (key) {
    case SkillKeyList::snowball:
    case SkillKeyList::thunder:
    case SkillKeyList::pet:
        return 1;
    case SkillKeyList::icefist:
    case SkillKeyList::icicle:
        return boss ? 1 : std::min(crowd, 2.0f);
    case SkillKeyList::halficicle:
        return boss ? 1 : std::min(static_cast<float>(s.lvl), crowd) * 0.5f;
    case SkillKeyList::hail:
        return static_cast<float>(s.count) * (boss ? 0.2f : 0.3f * few);
    case SkillKeyList::icetornado:
        return boss ? 0 : std::min(crowd, 2.0f) * 0.5f;
    case SkillKeyList::iceage:
        return boss ? 0 : std::min(crowd, 15.0f);
    case SkillKeyList::blizzard:
        return boss ? 0 : 4 * std::min(crowd, 15.0f);
    case SkillKeyList::snowbomb:
    case SkillKeyList::hammer:
        return boss ? 1 : few;
    case SkillKeyList::poison:
        return s.keep * (boss ? 0.3f : 0.3f * few);
    case SkillKeyList::mine:
        return static_cast<float>(s.lvl + 1) * (boss ? 0.3f : 0.4f * few);
    case SkillKeyList::blackhole:
        return s.keep * (boss ? 1 : 2 * std::min(crowd, 4.0f));
    default:
        return 0;
    }
}

// Seconds between two casts of `s` at the cool factor `cool`.
float castDelay(SkillKeyList key, const skill& s, float cool) {
    float delay = s.delay;
    if (key == SkillKeyList::thunder) delay = (1.5f + s.delay) / 2; // a random delay in [1.5, delay]
    if (key == SkillKeyList::blizzard) delay += 4;                  // its cool-down counts after the storm
    return std::max(0.05f, delay * cool);
}

// One skill's damage a second: `att` × the snowman's attack per target, less the target's defence.
float skillDamage(SkillKeyList key, const skill& s, float att, float cool, float crowd,
                  const bossControl* boss) {
    if (!s.active()) return 0;
    const float targets = targetsOf(key, s, crowd, boss != nullptr);
    if (targets <= 0) return 0;
    float hit = s.att * att;
    if (boss) hit = std::max(0.0f, hit - boss->FinalStt()[snowStt::def]);
    return hit * targets / castDelay(key, s, cool);
}

float totalDamage(PlayerCtrl& p, float crowd, const bossControl* boss) {
    float sum = 0;
    for (auto& [key, s] : p.Skills())
        sum += skillDamage(key, s, p.Att(), p.Cool(), crowd, boss);
    return sum;
}

// ---- Level-up gains ------------------------------------------------------------------------------

// Damage taken a second assumed for weighing regeneration and the shield: 4 % of the hit points.
constexpr float assumedIntake = 0.04f;

struct Gain {
    float offence = 0;
    float staying = 0;
};

Gain gainOf(PlayerCtrl& p, SkillKeyList key, float crowd) {
    Gain g;
    const float dps = std::max(1e-3f, totalDamage(p, crowd, nullptr));
    if (toInt(key) <= toInt(SkillKeyList::spd)) {
        const float val = p.Abils()[key].val / 100;
        switch (key) {
        case SkillKeyList::hp:
            g.staying = val - 1;
            break;
        case SkillKeyList::att:
            g.offence = val - 1;
            break;
        case SkillKeyList::def: {
            const float factor = p.DamageFactor();
            g.staying = factor > val ? factor / (factor - val) - 1 : 0;
            break;
        }
        case SkillKeyList::hpgen:
            g.staying = val / assumedIntake;
            break;
        case SkillKeyList::cool: {
            const float cool = p.Cool();
            g.offence = cool + val > 0.05f ? cool / (cool + val) - 1 : 0;
            break;
        }
        case SkillKeyList::exp:
            g.offence = (val - 1) * 0.5f;
            break;
        case SkillKeyList::size:
            g.offence = (val - 1) * 0.4f;
            break;
        case SkillKeyList::healmount:
            g.staying = (val - 1) * 0.2f;
            break;
        case SkillKeyList::spd:
            g.staying = val - 1;
            break;
        default:
            break;
        }
        return g;
    }
    const skill& now = p.Skills()[key];
    skill next = now;
    next.skillUp();
    g.offence = (skillDamage(key, next, p.Att(), p.Cool(), crowd, nullptr) -
                 skillDamage(key, now, p.Att(), p.Cool(), crowd, nullptr)) /
                dps;
    const auto blockRate = [&](const skill& s, float hitPoints) {
        return s.active() ? hitPoints / castDelay(key, s, p.Cool()) / (assumedIntake * p.MaxHp()) : 0.0f;
    };
    switch (key) {
    case SkillKeyList::iceshield:
        g.staying = blockRate(next, next.att * p.Att()) - blockRate(now, now.att * p.Att());
        break;
    case SkillKeyList::icewall:
        g.staying = blockRate(next, next.keep * 2) - blockRate(now, now.keep * 2);
        break;
    case SkillKeyList::iceage:
        // Frozen monsters do not close in: the share of the time the field stands still.
        g.staying = (next.active() ? next.keep / castDelay(key, next, p.Cool()) : 0) -
                    (now.active() ? now.keep / castDelay(key, now, p.Cool()) : 0);
        break;
    default:
        break;
    }
    return g;
}

constexpr SkillKeyList survivalKeys[] = {SkillKeyList::hp,    SkillKeyList::def,     SkillKeyList::iceshield,
                                         SkillKeyList::hpgen, SkillKeyList::icewall, SkillKeyList::healmount};

int levelOf(PlayerCtrl& p, SkillKeyList k) {
    return toInt(k) <= toInt(SkillKeyList::spd) ? p.Abils()[k].lvl : p.Skills()[k].lvl;
}

} // namespace

// ---- Set skills ------------------------------------------------------------------------------------

runBot runBot::of(botSkill s) {
    runBot b;
    b.skill = s;
    if (s != botSkill::careful) return b;
    b.fearRadius = 6.0f;
    b.itemRadius = 5.0f;
    b.itemCrowd = 0;
    b.itemSafety = 4.0f;
    b.healBelow = 0.6f;
    b.bossSeek = 0;
    b.reactFrames = 12;
    return b;
}

// ---- Bosses ----------------------------------------------------------------------------------------

float runBot::damagePerSecond(GameScene& gs, const bossControl* boss, int crowd) {
    PlayerCtrl* p = gs.Player();
    return p ? totalDamage(*p, static_cast<float>(crowd), boss) : 0.0f;
}

float runBot::threatWithin(GameScene& gs, float radius) const {
    PlayerCtrl* p = gs.Player();
    if (!p || !gs.EnemyMng() || p->Hp() <= 0) return 0;
    const Vector2 me = flat(p->transform().position());
    float toKill = 0, hurt = 0;
    for (bossControl* b : gs.EnemyMng()->BossList()) {
        if (!alive(*b) || Vector2::distance(me, flat(b->transform().position())) >= radius) continue;
        const float dps = damagePerSecond(gs, b, 0);
        if (dps <= 0) return std::numeric_limits<float>::max();
        toKill += b->Hp() / dps;
        // Half its skills land on a snowman that keeps moving; its body does not reach the ring.
        hurt += (b->Skill0() + b->Skill1()) / 2 / bossControl::bossSkillCool * 0.5f * p->DamageFactor();
    }
    if (toKill <= 0) return 0;
    const float toDie = hurt > 0 ? p->Hp() / hurt : std::numeric_limits<float>::max();
    return toKill / toDie;
}

float runBot::bossThreat(GameScene& gs) const {
    return threatWithin(gs, bossReach);
}

// ---- Steering --------------------------------------------------------------------------------------

Vector2 runBot::steer(GameScene& gs) const {
    if (!gs.Player() || !gs.EnemyMng()) return {};
    if (reactFrames > 1 && Time::frameCount() % static_cast<std::uint64_t>(reactFrames) != 0)
        return flat(gs.pVector());
    return skill == botSkill::careful ? steerCareful(gs) : steerGood(gs);
}

const bossControl* runBot::foughtBoss(GameScene& gs) const {
    const PlayerCtrl& player = *gs.Player();
    const Vector2 me = flat(player.transform().position());
    const float fit = share(player.Hp(), player.MaxHp());
    const bool bold = skill != botSkill::careful && bossThreat(gs) < bossCourage;
    // The weakest boss within reach is fought while the fight is winnable, or while the boss is
    // worse off than the snowman (finishing one is worth more than wounding two).
    const bossControl* fought = nullptr;
    float weakest = std::numeric_limits<float>::max();
    for (bossControl* boss : gs.EnemyMng()->BossList()) {
        if (!alive(*boss)) continue;
        const float left = share(boss->Hp(), boss->MaxHp());
        if (Vector2::distance(me, flat(boss->transform().position())) >= bossReach || left >= weakest)
            continue;
        if (!bold && left >= fit) continue;
        weakest = left;
        fought = boss;
    }
    return fought;
}

// Circling the fought boss at the ring (backing out when inside it, closing in when outside), and
// following it closely while it walks home, when it does not fight back.
Vector2 runBot::ringPull(const bossControl& boss, Vector2 me) const {
    const Vector2 out = me - flat(boss.transform().position());
    const float dist = out.magnitude();
    if (dist < 1e-4f) return {};
    const Vector2 away = out / dist;
    if (boss.Stat() == bossControl::stat::back) return away * (2 * (chaseRing - dist));
    return away * (2 * (bossRing - dist)) + Vector2{-away.y, away.x} * orbitPull;
}

// The nearest pick-up worth taking within `itemRadius`: a heal pack only while hurt, anything
// else while the crowd around it is thin. Answers the pull towards it, or nothing.
Vector2 runBot::itemPullOf(GameScene& gs, Vector2 me) const {
    ObstacleManager* lands = gs.ObtMng();
    if (!lands) return {};
    const PlayerCtrl& player = *gs.Player();
    const bool hurt = share(player.Hp(), player.MaxHp()) < healBelow;
    Vector2 seek{};
    float best = itemRadius;
    for (LandObject* land : lands->ObstacleList()) {
        if (!land->IsUse()) continue;
        for (LandItem* item : land->normalTem) {
            if (!item->Shown() || (item->temtype == landtem::heal && !hurt)) continue;
            const Vector2 at = flat(item->transform().position());
            const Vector2 d = at - me;
            const float dist = d.magnitude();
            if (dist >= best || crowdNear(gs, at, itemSafety) > itemCrowd || nearTrap(*lands, at)) continue;
            best = dist;
            seek = d.normalized() * itemPull;
        }
    }
    return seek;
}

Vector2 runBot::steerCareful(GameScene& gs) const {
    const Vector2 me = flat(gs.Player()->transform().position());
    Vector2 flee{};
    for (MobControl* mob : gs.EnemyMng()->EnemyList())
        if (mob->IsUse()) repel(flee, me, flat(mob->transform().position()), fearRadius, 1.0f);
    const bossControl* fought = foughtBoss(gs);
    for (bossControl* boss : gs.EnemyMng()->BossList()) {
        if (!boss->IsUse()) continue;
        if (boss == fought)
            flee = flee + ringPull(*boss, me);
        else
            repel(flee, me, flat(boss->transform().position()), fearRadius, 3.0f);
    }
    if (ObstacleManager* lands = gs.ObtMng())
        for (LandObject* land : lands->ObstacleList())
            if (land->IsUse() && land->trap)
                repel(flee, me, flat(land->transform().position()), fearRadius + 7, 3.0f);
    Vector2 dir = flee + itemPullOf(gs, me);
    // With nothing to flee or fetch, walk on steadily so that new land (and its items) comes.
    if (dir.magnitude() < 1e-3f) dir = {0, 0.5f};
    return dir.magnitude() > 1 ? dir.normalized() : dir;
}

Vector2 runBot::steerGood(GameScene& gs) const {
    PlayerCtrl& player = *gs.Player();
    const Vector2 me = flat(player.transform().position());
    const float see = fearRadius + 10;
    const float unit = std::max(0.1f, player.MaxHp() * 0.1f);

    std::vector<Danger> dangers;
    dangers.reserve(gs.EnemyMng()->EnemyList().size() + 16);
    for (MobControl* mob : gs.EnemyMng()->EnemyList()) {
        if (!mob->IsUse()) continue;
        const Vector2 at = flat(mob->transform().position());
        if (Vector2::distance(me, at) > see) continue;
        dangers.push_back({at, mob->IsFrozen() ? 0.0f : mob->Speed(), fearRadius, 1 + mob->Att() / unit});
    }
    const bossControl* fought = foughtBoss(gs);
    Vector2 goal{};
    for (bossControl* boss : gs.EnemyMng()->BossList()) {
        if (!boss->IsUse()) continue;
        const Vector2 at = flat(boss->transform().position());
        if (boss == fought) {
            goal = goal + ringPull(*boss, me);
            continue;
        }
        // A boss that is fought beside its pair keeps its body away; one that is avoided is fled.
        const float body = fought ? bossRing - 1 : fearRadius + 3;
        dangers.push_back({at, boss->Speed(), body, 3 + boss->FinalStt()[snowStt::att] / unit});
    }
    if (EnemyProjManager* shots = gs.EnProjMng()) {
        for (EnSkillControl* shot : shots->EnProjList()) {
            if (!shot->IsUse() || !shot->gameObject().activeInHierarchy()) continue;
            const Vector2 at = flat(shot->transform().position());
            if (Vector2::distance(me, at) >= see) continue;
            // A straight shot that turns to its course flies along it; the others are kept clear of.
            const auto* straight = dynamic_cast<const EnSkill_Proj*>(shot);
            const Vector2 vel = straight && straight->lookRotate && shot->getType() != EnShot::owl_shot
                                    ? Vector2::rotate({0, 1}, shot->transform().rotation()) * shot->Speed()
                                    : Vector2{};
            dangers.push_back({at, 0, vel.magnitude() > 0 ? 1.5f : 2.0f, 1 + shot->Dmg() / unit, vel});
        }
    }
    if (ObstacleManager* lands = gs.ObtMng()) {
        for (LandObject* land : lands->ObstacleList()) {
            if (!land->IsUse()) continue;
            if (land->trap) dangers.push_back({flat(land->transform().position()), 0, 14.0f, 10});
            for (environmentObject* swamp : land->envs)
                if (swamp->gameObject().activeInHierarchy())
                    dangers.push_back({flat(swamp->transform().position()), 0, 1.8f, 0.5f});
        }
    }

    // A boss worth fighting that is not near yet is walked to.
    if (!fought && bossSeek > 0 && threatWithin(gs, bossSeek) < bossCourage) {
        float nearest = bossSeek;
        for (bossControl* boss : gs.EnemyMng()->BossList()) {
            if (!alive(*boss)) continue;
            const Vector2 d = flat(boss->transform().position()) - me;
            if (d.magnitude() >= nearest) continue;
            nearest = d.magnitude();
            goal = d.normalized() * 0.8f;
        }
    }
    goal = goal + itemPullOf(gs, me);
    const Vector2 last = flat(gs.pVector());
    // With nothing to flee or fetch, walk on steadily so that new land (and its items) comes.
    const Vector2 drift = goal.magnitude() > 1e-3f ? goal : Vector2{0, 0.3f};

    const float speed = player.Speed();
    Vector2 best{};
    float bestCost = std::numeric_limits<float>::max();
    for (int i = 0; i < headings; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(headings);
        const Vector2 d{std::sin(a), std::cos(a)};
        const float cost = dangerAt(dangers, me + d * (speed * 0.4f), 0.4f) +
                           dangerAt(dangers, me + d * (speed * 1.0f), 1.0f) - Vector2::dot(d, drift) -
                           0.15f * Vector2::dot(d, last);
        if (cost < bestCost) {
            bestCost = cost;
            best = d;
        }
    }
    return best;
}

// ---- Level-ups -------------------------------------------------------------------------------------

std::size_t runBot::pick(GameScene& gs, const upgradePopup& panel) const {
    if (!gs.Player() || panel.Offered().empty()) return 0;
    return skill == botSkill::careful ? pickCareful(gs, panel) : pickGood(gs, panel);
}

std::size_t runBot::pickCareful(GameScene& gs, const upgradePopup& panel) const {
    const auto& offers = panel.Offered();
    PlayerCtrl& p = *gs.Player();
    std::size_t best = 0;
    int bestRank = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const SkillKeyList k = offers[i];
        int rank = 1000;
        if (std::find(std::begin(survivalKeys), std::end(survivalKeys), k) != std::end(survivalKeys))
            rank = levelOf(p, k);
        else if (toInt(k) > toInt(SkillKeyList::spd) && p.Skills()[k].active())
            rank = 100 + levelOf(p, k);
        if (rank < bestRank) {
            bestRank = rank;
            best = i;
        }
    }
    return best;
}

std::size_t runBot::pickGood(GameScene& gs, const upgradePopup& panel) const {
    const auto& offers = panel.Offered();
    PlayerCtrl& p = *gs.Player();
    const float crowd =
        static_cast<float>(std::max(1, crowdNear(gs, flat(p.transform().position()), fearRadius + 3)));
    const float staying = 0.8f + 1.5f * (1 - share(p.Hp(), p.MaxHp()));
    std::size_t best = 0;
    float bestValue = -std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const Gain g = gainOf(p, offers[i], crowd);
        const float value =
            (g.offence + staying * g.staying) / (1 + 0.15f * static_cast<float>(levelOf(p, offers[i])));
        if (value > bestValue) {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

void runBot::drive(GameScene& gs, BotChoices* choices) const {
    upgradePopup* panel = gs.upgrade;
    if (panel && panel->gameObject().activeSelf()) {
        const std::size_t i = pick(gs, *panel);
        if (choices && i < panel->Offered().size()) {
            for (SkillKeyList k : panel->Offered())
                choices->offered[k] += 1;
            choices->taken[panel->Offered()[i]] += 1;
        }
        panel->choose(i);
        return;
    }
    if (FloatingJoystick* stick = gs.stick) stickThumb(*stick).setDirection(steer(gs));
}

} // namespace pellora
