// MapManager: the endless field as nine 20 x 20 tiles laid out 3 x 3 around the snowman.
//
// Index = row x 3 + column, row 0 at the top (largest y), column 0 at the left; tile 4 is the
// middle. When the snowman leaves the middle tile the row or column left behind moves to the far
// side and gets new ground and new land; GameScene calls at most one vertical and one horizontal
// shift per frame. Only the tiles' places and land change; no tile is ever made or dropped.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

#include <array>

namespace pellora {

class IGameScene;
class ObstacleManager;
class tileBase;

class MapManager : public Behaviour {
public:
    static constexpr float tileSize = 20.f;

    struct Tile {
        bool isUse = false;
        tileBase* map = nullptr;
        Transform* Tr = nullptr;
    };

    // Scene references: the nine tiles and the ground of each season.
    std::array<Tile, 9> tiles{};
    std::array<Sprite, 4> seasonMaps{}; // indexed by season

    // `lands` is the pool every tile takes its piece of land from.
    void Init(IGameScene& gs, ObstacleManager* lands);
    Vector3 middleTilePos() const;
    void playerMoveUp();
    void playerMoveDown();
    void playerMoveRight();
    void playerMoveLeft();

    const std::array<Sprite, 4>& SeasonMaps() const { return seasonMaps; }
    const Tile& tileAt(int row, int col) const { return tiles[static_cast<std::size_t>(row * 3 + col)]; }

private:
    void setMapObj(bool first);
    Tile& at(int row, int col) { return tiles[static_cast<std::size_t>(row * 3 + col)]; }

    std::array<Tile, 3> temp{};
    IGameScene* gs = nullptr;
    ObstacleManager* obm = nullptr;
};

} // namespace pellora
