// effManager: the pools of one-shot effects and dust puffs, the snowman's fall at its death and the
// revival animation. One per run,
// on the enemy manager's object. Objects are made from their templates on first need, under this
// object, and reused once free; the pools only grow.
#pragma once

#include "foundation/Enums.h"
#include "foundation/Pool.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace pellora {

class GameObject;
class GameScene;
class effControl;
class walkDust;

class effManager : public Behaviour {
public:
    static constexpr const char* effectTemplate = "prefabs/effect/effControl";
    static constexpr const char* dustTemplate = "prefabs/effect/walkDust";
    static constexpr const char* rebirthTemplate = "prefabs/effect/rebirth";
    static constexpr const char* deathTemplate = "prefabs/effect/snowmanDie";
    // The fall: the snowman tips over, then fades out, while the run is paused for the death.
    static constexpr float fallSeconds = 0.35f, fadeSeconds = 0.45f;
    // Where the snowman rig puts the head on the body, in the rig's own units.
    static constexpr float deathHeadHeight = 4.3f;

    void Init(GameScene& gs);
    void makeEff(effAni e, Vector3 position);
    void makeDust(Vector3 position);
    void getRebirth(Vector3 position, std::function<void()> reAct, std::function<void()> endAct);
    // The dead snowman in `skin` (its rig's pictures) falls over where its rig stood, at
    // `position`, and fades away.
    void makeDeath(Vector3 position, SkinKeyList skin);

private:
    GameScene* gs = nullptr;
    Pool<effControl> effList;
    Pool<walkDust> dustList;
    GameObject* rebirthObject = nullptr;
    GameObject* deathObject = nullptr;
};

} // namespace pellora
