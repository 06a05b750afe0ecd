// runBot: fleeing, picking up and choosing.
#include "assembly/runBot.h"

#include "enemies/MobControl.h"
#include "enemies/bossControl.h"
#include "enemies/enemyManager.h"
#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/stickThumb.h"
#include "run/upgradePopup.h"
#include "world/LandItem.h"
#include "world/LandObject.h"
#include "world/ObstacleManager.h"

#include <limits>

namespace pellora {

namespace {

// Pushes `flee` away from `from` with a weight that grows as the distance shrinks.
void repel(Vector2& flee, Vector2 me, Vector2 from, float radius, float weight) {
    const Vector2 d = me - from;
    const float dist = d.magnitude();
    if (dist >= radius || dist < 1e-4f) return;
    flee = flee + d * (weight * (radius - dist) / (radius * dist));
}

} // namespace

Vector2 runBot::steer(GameScene& gs) const {
    if (!gs.Player() || !gs.EnemyMng()) return {};
    const Vector3 p3 = gs.Player()->transform().position();
    const Vector2 me{p3.x, p3.y};
    Vector2 flee{};
    for (MobControl* mob : gs.EnemyMng()->EnemyList()) {
        if (!mob->IsUse()) continue;
        const Vector3 at = mob->transform().position();
        repel(flee, me, {at.x, at.y}, fearRadius, 1.0f);
    }
    // The weakest boss within reach is fought while the snowman is fit, or while the boss is
    // worse off than the snowman (finishing one is worth more than wounding two); the others are
    // fled.
    const bossControl* fought = nullptr;
    const PlayerCtrl& player = *gs.Player();
    const float fit = player.MaxHp() > 0 ? player.Hp() / player.MaxHp() : 0.0f;
    float weakest = std::numeric_limits<float>::max();
    for (bossControl* boss : gs.EnemyMng()->BossList()) {
        if (!boss->IsUse() || boss->IsDie() || boss->MaxHp() <= 0) continue;
        const Vector3 at = boss->transform().position();
        const float share = boss->Hp() / boss->MaxHp();
        if (Vector2::distance(me, {at.x, at.y}) >= bossReach || share >= weakest) continue;
        if (fit < bossCourage && share >= fit) continue;
        weakest = share;
        fought = boss;
    }
    for (bossControl* boss : gs.EnemyMng()->BossList()) {
        if (!boss->IsUse()) continue;
        const Vector3 at = boss->transform().position();
        if (boss != fought) {
            repel(flee, me, {at.x, at.y}, fearRadius, 3.0f);
            continue;
        }
        // Circle the boss at the ring (backing out when inside it, closing in when outside), and
        // follow it closely while it walks home, when it does not fight back.
        const Vector2 out = me - Vector2{at.x, at.y};
        const float dist = out.magnitude();
        if (dist < 1e-4f) continue;
        const Vector2 away = out / dist;
        if (boss->Stat() == bossControl::stat::back) {
            flee = flee + away * (2 * (chaseRing - dist));
            continue;
        }
        flee = flee + away * (2 * (bossRing - dist)) + Vector2{-away.y, away.x} * orbitPull;
    }

    Vector2 seek{};
    float best = itemRadius;
    if (ObstacleManager* lands = gs.ObtMng()) {
        for (LandObject* land : lands->ObstacleList()) {
            if (!land->IsUse()) continue;
            for (LandItem* item : land->normalTem) {
                if (!item->Shown()) continue;
                const Vector3 at = item->transform().position();
                const Vector2 d = Vector2{at.x, at.y} - me;
                const float dist = d.magnitude();
                if (dist >= best) continue;
                best = dist;
                seek = d.normalized() * itemPull;
            }
        }
    }

    Vector2 dir = flee + seek;
    // With nothing to flee or fetch, walk on steadily so that new land (and its items) comes.
    if (dir.magnitude() < 1e-3f) dir = {0, 0.5f};
    return dir.magnitude() > 1 ? dir.normalized() : dir;
}

std::size_t runBot::pick(GameScene& gs, const upgradePopup& panel) const {
    const auto& offers = panel.Offered();
    PlayerCtrl* player = gs.Player();
    if (!player || offers.empty()) return 0;
    std::size_t best = 0;
    int bestRank = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const SkillKeyList k = offers[i];
        int rank = 200 + toInt(k);
        if (toInt(k) > toInt(SkillKeyList::spd)) rank = (player->Skills()[k].active() ? 0 : 100) + toInt(k);
        if (rank < bestRank) {
            bestRank = rank;
            best = i;
        }
    }
    return best;
}

void runBot::drive(GameScene& gs) const {
    upgradePopup* panel = gs.upgrade;
    if (panel && panel->gameObject().activeSelf()) {
        panel->choose(pick(gs, *panel));
        return;
    }
    if (FloatingJoystick* stick = gs.stick) stickThumb(*stick).setDirection(steer(gs));
}

} // namespace pellora
