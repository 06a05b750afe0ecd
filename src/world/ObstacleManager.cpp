// ObstacleManager: reuse or make a piece of land of the asked kind.
#include "world/ObstacleManager.h"

#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/PauseRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "world/LandObject.h"

namespace pellora {

// Hands a tile its piece of land, preferring one that already exists. getObstacle looks for a free
// piece of the kind and gives it only RepeatInit; failing that, it instantiates the template,
// keeps the piece in the pool and runs FixInit. Init supplies the scene that FixInit needs, so it
// comes first.
void ObstacleManager::Init(IGameScene& g) {
    gs = &g;
    obstacleList.clear();
    trapList.clear();
}

LandObject* ObstacleManager::getObstacle(mapObstacle type, tileBase& tile, Vector3 position) {
    const season now = gs ? gs->Season() : season::winter;
    if (LandObject* land =
            obstacleList.firstFree([type](const LandObject& l) { return l.getType() == type; })) {
        // The move comes before RepeatInit, because a boss zone summons at spawn points that move
        // with the land.
        land->transform().setPosition(position);
        land->RepeatInit(tile, now);
        return land;
    }
    const auto& fabs = DataManager::ObstacleFabs();
    const auto it = fabs.find(type);
    GameObject* made = it != fabs.end() ? it->second.Instantiate(&gameObject()) : nullptr;
    LandObject* land = made ? made->GetComponent<LandObject>() : nullptr;
    if (!land) {
        Log::error("ObstacleManager: no land template for {}", EnumHelper::EnumToString(type));
        return nullptr;
    }
    obstacleList.keep(land);
    // Reused pieces return above, so each piece is registered once.
    if (gs) gs->Pausables().add(*land);
    land->transform().setPosition(position);
    land->FixInit(*gs, tile, now);
    return land;
}

} // namespace pellora
