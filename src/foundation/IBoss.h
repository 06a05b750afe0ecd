// IBoss: a boss as its zone sees it. A boss-zone piece of land asks the run for its bosses when it
// is placed (IGameScene::makeBoss), starts each one, and tells them when the land is given away.
#pragma once

namespace pellora {

class poolingObject;

class IBoss {
public:
    virtual ~IBoss() = default;
    // Starts the boss at its spawn point.
    virtual void PlayObject() = 0;
    // The zone `land` is released: a boss of that zone leaves without a reward.
    virtual void chkDestroy(poolingObject& land) = 0;
};

} // namespace pellora
