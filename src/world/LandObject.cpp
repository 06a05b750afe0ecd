// LandObject: first use, every use, the two watches and the release of a piece of land.
#include "world/LandObject.h"

#include "foundation/IBoss.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "world/LandItem.h"
#include "world/destructiveObstacle.h"
#include "world/landParts.h"
#include "world/seasonly.h"
#include "world/tileBase.h"

#include <cmath>

namespace pellora {

// Drives one piece of land through its uses. FixInit stores the run's references, sets up the trap
// or the seasonal parts and swamps once, and goes on to RepeatInit, which is the part that runs
// again on each reuse and resets bosses or items, dressing and breakables. RepeatInit leaves the
// pocket hidden and starts the coroutines that show it near the snowman and, in a ruin, keep the
// trap's onTrap current. The tile gives the land back through its reclaim callback, which ends in
// Destroy.
void LandObject::FixInit(IGameScene& g, tileBase& tile, season s) {
    preInit();
    gs = &g;
    player = g.Player();
    if (isRuin()) {
        if (trap) trap->fixedInit(g);
    } else if (!isBossZone()) {
        for (seasonlyBase* o : objs)
            o->FixedInit(g);
        for (environmentObject* e : envs)
            e->Init(g);
    }
    otherSetInit();
    RepeatInit(tile, s);
}

Boss LandObject::chooseBoss(season s) {
    // The draw is one of 0 to 4, so only a 4 gives the bear; 0 to 3 go on to the season's boss.
    if (Random::Range(0, 5) >= 4) return Boss::boss_bear;
    switch (s) {
    case season::spring:
        return Boss::boss_butterfly;
    case season::summer:
        return Boss::boss_flower;
    case season::fall:
        return Boss::boss_scarecrow;
    default:
        return Boss::boss_owl;
    }
}

void LandObject::RepeatInit(tileBase& tile, season s) {
    preInit();
    homePos = &tile;
    tile.reclaim = [this] { Destroy(); };

    if (isBossZone()) {
        bosss.clear();
        const Boss boss = chooseBoss(s);
        for (Transform* point : bosPos) {
            if (!point) continue;
            if (IBoss* made = gs->makeBoss(boss, *this, *point)) {
                bosss.push_back(made);
                made->PlayObject();
            }
        }
    } else {
        for (LandItem* item : normalTem)
            item->Init(*gs, nullptr);
        for (seasonlyBase* o : objs)
            o->setSeason(s);
        for (destructiveObstacle* d : breakables)
            d->Init();
        if (isRuin()) {
            if (!normalTem.empty()) {
                LandItem* gift = normalTem.front();
                gift->presentRespone();
                // This second Init replaces the null callback from the loop above, so taking the
                // gift also clears the trap's onTrap.
                gift->Init(*gs, [this] {
                    if (trap) trap->onTrap = false;
                });
            }
            if (trap) {
                StartCoroutine(trapWatch());
                trap->repeatInit();
            }
        }
    }
    // Hidden until the first watch finds the snowman near, so a ruin's trap always hears operate.
    if (pocket) pocket->SetActive(false);
    StartCoroutine(visibilityWatch());
}

bool LandObject::snowmanNear() const {
    if (!player) return false;
    const Vector3 p = player->position();
    const Vector3 c = transform().position();
    // Each axis is tested alone, so the area is a square: with the land at the origin, a snowman
    // at (17, 17) is near although it is about 24 units away, while one at (18, 0) is not.
    return std::fabs(p.x - c.x) < nearReach && std::fabs(p.y - c.y) < nearReach;
}

Routine LandObject::visibilityWatch() {
    while (isUse) {
        if (pocket) {
            const bool near = snowmanNear();
            const bool wasShown = pocket->activeSelf();
            // wasShown has to be read before this call, so that operate runs once per change from
            // hidden to shown and not at each check.
            pocket->SetActive(near);
            if (near && !wasShown && isRuin() && trap) trap->operate();
        }
        co_await WaitForSeconds{watchStep};
        // During a pause the watch waits here, so the pocket keeps its state until play goes on.
        co_await WaitUntil{[this] { return !gs->Pause(); }};
    }
}

Routine LandObject::trapWatch() {
    co_await WaitForSeconds{1.0f};
    while (isUse && trap) {
        co_await WaitUntil{[this] { return !gs->Pause(); }};
        // This is a straight distance, unlike the per-axis test of snowmanNear.
        if (player) trap->onTrap = Vector3::distance(player->position(), transform().position()) < trapReach;
    }
}

void LandObject::Destroy() {
    preDestroy();
    if (isBossZone())
        for (IBoss* boss : bosss)
            boss->chkDestroy(*this);
    otherInDestroy();
}

void LandObject::onPause(bool bl) {
    if (trap) trap->onPause(bl);
    for (seasonlyBase* o : objs)
        if (auto* tree = dynamic_cast<seasonlySkeleton*>(o)) tree->skeletonPause(bl);
    for (destructiveObstacle* d : breakables)
        d->skeletonPause(bl);
}

void LandObject::otherSetInit() {}

void LandObject::otherInDestroy() {}

} // namespace pellora
