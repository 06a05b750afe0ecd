// LandObject: one pooled piece of land on a tile: a boss zone (kind 0) that summons bosses at its
// spawn points, ordinary land (kinds 1..10) with pick-ups and seasonal objects, or a ruin (11, 12)
// with a trap and a gift. Everything visible lies under `pocket`, which is shown only while the
// snowman is near (the visibility watch); a ruin also watches for the snowman near its trap.
// Breakable scenery is whole again at every use of its land; pausing the run stills the trap and
// the rigs of the dressing.
// Both watches are routines of this object, so releasing (hiding) the land ends them.
#pragma once

#include "foundation/Enums.h"
#include "foundation/poolingObject.h"

#include <vector>

namespace pellora {

class GameObject;
class IGameScene;
class LandItem;
class IBoss;
class ISnowman;
class Transform;
class baseRuinTrap;
class destructiveObstacle;
class environmentObject;
class seasonlyBase;
class tileBase;

class LandObject : public poolingObject {
public:
    static constexpr float nearReach = 17.5f; // per axis, for the pocket
    static constexpr float trapReach = 9.f;   // distance, for the ruin's trap
    static constexpr float watchStep = 0.1f;  // seconds between visibility checks

    // Template references.
    mapObstacle type = mapObstacle::map_0;
    GameObject* pocket = nullptr;
    std::vector<Transform*> bosPos;
    baseRuinTrap* trap = nullptr;
    std::vector<LandItem*> normalTem;
    std::vector<seasonlyBase*> objs;
    std::vector<environmentObject*> envs;
    std::vector<destructiveObstacle*> breakables;

    mapObstacle getType() const { return type; }
    bool isBossZone() const { return type == mapObstacle::bosszone; }
    bool isRuin() const { return toInt(type) > toInt(mapObstacle::gem_1); }

    void FixInit(IGameScene& gs, tileBase& tile, season s);
    void RepeatInit(tileBase& tile, season s);
    void Destroy() override;
    void onPause(bool bl) override;

    tileBase* HomePos() const { return homePos; }
    const std::vector<IBoss*>& Bosss() const { return bosss; }
    // The boss a zone made in season `s` summons: the season's boss with probability 4/5, else the bear.
    static Boss chooseBoss(season s);

protected:
    virtual void otherSetInit();
    virtual void otherInDestroy();

private:
    Routine visibilityWatch();
    Routine trapWatch();
    bool snowmanNear() const;

    IGameScene* gs = nullptr;
    ISnowman* player = nullptr;
    tileBase* homePos = nullptr;
    std::vector<IBoss*> bosss;
};

} // namespace pellora
