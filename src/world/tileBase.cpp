// tileBase: ground, new land and the seasonal cross-fade of one tile.
#include "world/tileBase.h"

#include "foundation/IGameScene.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "world/LandObject.h"
#include "world/MapManager.h"
#include "world/ObstacleManager.h"

#include <algorithm>

namespace pellora {

void tileBase::setOBMng(IGameScene& g, ObstacleManager* lands, season s) {
    gs = &g;
    obm = lands;
    // `renders[1]` carries the current ground; `renders[0]` is needed only for the outgoing ground
    // during a cross-fade.
    if (renders[0]) renders[0]->gameObject().SetActive(false);
    if (renders[1] && mpm) {
        renders[1]->gameObject().SetActive(true);
        renders[1]->sprite = mpm->SeasonMaps()[static_cast<std::size_t>(s)];
        renders[1]->color = Color::white();
    }
}

mapObstacle tileBase::makeOb(bool first) {
    if (first)
        return static_cast<mapObstacle>(
            Random::Range(toInt(mapObstacle::map_0), toInt(mapObstacle::map_7) + 1));
    // Draws 0 to 200. The 4 values 0-3 give a boss zone (about 2%), the 20 values 181-200 a ruin
    // (about 10%), and the other 177 an even pick from `map_0` to `gem_1`.
    const int a = Random::Range(0, 201);
    if (a < 4) return mapObstacle::bosszone;
    if (a > 180)
        return static_cast<mapObstacle>(
            Random::Range(toInt(mapObstacle::ruin0), toInt(mapObstacle::ruin1) + 1));
    return static_cast<mapObstacle>(Random::Range(toInt(mapObstacle::map_0), toInt(mapObstacle::gem_1) + 1));
}

void tileBase::setTransform(Vector3 position, bool first) {
    transform().setPosition(position);
    if (reclaim) {
        // The callback is moved out and the member cleared before the call, so it runs once and
        // anything set on `reclaim` during the call survives. The old land is released before a
        // new one is requested.
        auto release = std::move(reclaim);
        reclaim = nullptr;
        release();
    }
    mapType = makeOb(first);
    if (!obm) return;
    if (LandObject* land = obm->getObstacle(mapType, *this, position))
        land->transform().setPosition(position);
}

void tileBase::changeSeasonMap(season s) {
    if (!renders[0] || !renders[1] || !mpm) return;
    renders[0]->gameObject().SetActive(true);
    renders[1]->gameObject().SetActive(true);
    // The old sprite must be copied before the next line overwrites it.
    renders[0]->sprite = renders[1]->sprite;
    renders[1]->sprite = mpm->SeasonMaps()[static_cast<std::size_t>(s)];
    renders[0]->color = {1, 1, 1, 1};
    renders[1]->color = {1, 1, 1, 0};
    StartCoroutine(crossFade());
}

Routine tileBase::crossFade() {
    // The fade takes about a second; after 0.25 s the alphas are 0.75 and 0.25. Clamping to
    // exactly 1 ends the loop.
    while (renders[1]->color.a < 1) {
        co_await NextFrame{};
        const float dt = Time::deltaTime();
        renders[0]->color.a = std::max(0.0f, renders[0]->color.a - dt);
        renders[1]->color.a = std::min(1.0f, renders[1]->color.a + dt);
    }
    renders[0]->gameObject().SetActive(false);
}

} // namespace pellora
