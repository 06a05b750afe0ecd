// MapManager: laying out the nine tiles and shifting rows and columns as the snowman walks.
#include "world/MapManager.h"

#include "foundation/IGameScene.h"
#include "platform/Transform.h"
#include "world/tileBase.h"

namespace pellora {

// Keeps a 3 x 3 grid around the snowman by recycling the row or column left behind. Each
// playerMove method places the three trailing tiles one tileSize beyond the leading edge, marks
// them unused, rotates the array so that indexes match places again, and calls setMapObj. That
// method gives land to the tiles whose isUse is false and skips the rest, so Init clears the flag
// on all nine to fill the entire grid.
void MapManager::Init(IGameScene& g, ObstacleManager* lands) {
    gs = &g;
    obm = lands;
    temp = {};
    for (Tile& t : tiles)
        t.isUse = false;
    setMapObj(true);
    // The callback captures the map pointer and not the Tile, because array entries change their
    // contents at each shift.
    for (Tile& t : tiles)
        if (tileBase* map = t.map) g.onSeasonChange([map](season s) { map->changeSeasonMap(s); });
}

Vector3 MapManager::middleTilePos() const {
    const Tile& mid = tiles[4];
    return mid.Tr ? mid.Tr->position() : Vector3{};
}

void MapManager::setMapObj(bool first) {
    const season now = gs->Season();
    for (Tile& t : tiles) {
        if (t.isUse || !t.map || !t.Tr) continue;
        if (!t.map->mpm) t.map->mpm = this;
        t.map->setOBMng(*gs, obm, now);
        t.map->setTransform(t.Tr->position(), first);
        t.isUse = true;
    }
}

void MapManager::playerMoveUp() {
    for (int c = 0; c < 3; ++c) {
        Tile& moved = at(2, c);
        // The new place is measured from the current top row, so this must come before the
        // rotation: with that row at y = 20, the moved tile lands at y = 40.
        if (moved.Tr && at(0, c).Tr) moved.Tr->setPosition(at(0, c).Tr->position() + Vector3{0, tileSize, 0});
        moved.isUse = false;
        temp[static_cast<std::size_t>(c)] = moved;
    }
    for (int c = 0; c < 3; ++c) {
        // The bottom entry is overwritten first, which is why the moved tiles wait in temp.
        at(2, c) = at(1, c);
        at(1, c) = at(0, c);
        at(0, c) = temp[static_cast<std::size_t>(c)];
    }
    setMapObj(false);
}

void MapManager::playerMoveDown() {
    for (int c = 0; c < 3; ++c) {
        Tile& moved = at(0, c);
        if (moved.Tr && at(2, c).Tr)
            moved.Tr->setPosition(at(2, c).Tr->position() + Vector3{0, -tileSize, 0});
        moved.isUse = false;
        temp[static_cast<std::size_t>(c)] = moved;
    }
    for (int c = 0; c < 3; ++c) {
        at(0, c) = at(1, c);
        at(1, c) = at(2, c);
        at(2, c) = temp[static_cast<std::size_t>(c)];
    }
    setMapObj(false);
}

void MapManager::playerMoveRight() {
    for (int r = 0; r < 3; ++r) {
        Tile& moved = at(r, 0);
        if (moved.Tr && at(r, 2).Tr) moved.Tr->setPosition(at(r, 2).Tr->position() + Vector3{tileSize, 0, 0});
        moved.isUse = false;
        temp[static_cast<std::size_t>(r)] = moved;
    }
    for (int r = 0; r < 3; ++r) {
        at(r, 0) = at(r, 1);
        at(r, 1) = at(r, 2);
        at(r, 2) = temp[static_cast<std::size_t>(r)];
    }
    setMapObj(false);
}

void MapManager::playerMoveLeft() {
    for (int r = 0; r < 3; ++r) {
        Tile& moved = at(r, 2);
        if (moved.Tr && at(r, 0).Tr)
            moved.Tr->setPosition(at(r, 0).Tr->position() + Vector3{-tileSize, 0, 0});
        moved.isUse = false;
        temp[static_cast<std::size_t>(r)] = moved;
    }
    // The copy runs from the right, the reverse of playerMoveRight, so each entry is read before
    // it is overwritten.
    for (int r = 0; r < 3; ++r) {
        at(r, 2) = at(r, 1);
        at(r, 1) = at(r, 0);
        at(r, 0) = temp[static_cast<std::size_t>(r)];
    }
    setMapObj(false);
}

} // namespace pellora
