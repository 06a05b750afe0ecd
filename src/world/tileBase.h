// tileBase: one 20 x 20 ground tile of the field, with the land piece lying on it.
//
// renders[1] is the ground; renders[0] is used only while the ground cross-fades to a new season
// (one second of frame time, also while the run is paused). Moving the tile releases its old land
// (`reclaim`) and draws new land: the opening nine tiles are always ordinary land.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <array>
#include <functional>

namespace pellora {

class IGameScene;
class MapManager;
class ObstacleManager;
class SpriteRenderer;

class tileBase : public Behaviour {
public:
    std::array<SpriteRenderer*, 2> renders{}; // template references
    MapManager* mpm = nullptr;
    // Releases the land object now on the tile.
    std::function<void()> reclaim;

    // The run and the land pool for this tile, with the ground of season `s`.
    void setOBMng(IGameScene& gs, ObstacleManager* lands, season s);
    void setTransform(Vector3 position, bool first);
    void changeSeasonMap(season s);

    mapObstacle MapType() const { return mapType; }

    // The land kind for a new tile: first tiles are map_0..map_7; later ones a boss zone with
    // probability 4/201, a ruin with 20/201, else map_0..map_7 or a gem field.
    static mapObstacle makeOb(bool first);

private:
    Routine crossFade();

    IGameScene* gs = nullptr;
    ObstacleManager* obm = nullptr;
    mapObstacle mapType = mapObstacle::map_0;
};

} // namespace pellora
