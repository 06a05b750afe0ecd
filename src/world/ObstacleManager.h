// ObstacleManager: the pool of land pieces (LandObject), by kind. A tile asks for a piece of a
// kind; the first free one of that kind is reused, else a new one is made from the land catalog
// (DataManager::ObstacleFabs) under this object. Walking one way therefore makes new pieces only
// until each kind has enough.
#pragma once

#include "foundation/Enums.h"
#include "foundation/Pool.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <vector>

namespace pellora {

class IGameScene;
class LandObject;
class baseRuinTrap;
class tileBase;

class ObstacleManager : public Behaviour {
public:
    void Init(IGameScene& gs);
    // A piece of land of `type` placed at `position` on `tile`; nullptr when the kind has no template.
    LandObject* getObstacle(mapObstacle type, tileBase& tile, Vector3 position);

    const std::vector<LandObject*>& ObstacleList() const { return obstacleList.items(); }

private:
    IGameScene* gs = nullptr;
    Pool<LandObject> obstacleList;
    std::vector<baseRuinTrap*> trapList;
};

} // namespace pellora
