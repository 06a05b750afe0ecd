// hailSkill: one stone of the hail shower. playerSkillManager hands it out marked in use (select);
// PlayerCtrl.fallingHail places it with Init. The stone falls in diagonally from the upper right,
// speeding up, towards its landing point; on landing its trigger wakes, the hail effect plays and a
// ground mark fades out over one second. The first monster it touches while the mark shows takes
// its damage and the stone is released at once, so a stone hits at most one monster. Bosses are
// tagged apart and never hit. The fall and the fade wait while the run is paused.
#pragma once

#include "foundation/poolingObject.h"
#include "platform/Math.h"

namespace pellora {

class Collider;
class GameObject;
class IGameScene;
class PlayerCtrl;
class SpriteRenderer;

class hailSkill : public poolingObject {
public:
    // Where the stone starts, from its landing point.
    static constexpr Vector3 fallFrom{6, 6, 0};

    // Template properties.
    Collider* collider = nullptr;
    GameObject* ice = nullptr;
    SpriteRenderer* mark = nullptr;

    void select() { isUse = true; }
    // The run and the snowman whose shower this stone belongs to; once, when the pool makes it.
    void setting(IGameScene& gs, PlayerCtrl* owner);
    // Drops the stone on `pos` with `dmg` damage.
    void Init(Vector3 pos, float dmg);
    void Destroy() override;
    // The fall and the fade wait for the run themselves.
    void onPause(bool) override {}
    void OnTriggerEnter(Collider& other) override;

    bool Landed() const { return landed; }
    float Dmg() const { return dmg; }
    Vector3 Pos() const { return pos; }

private:
    Routine fall();
    bool running() const;

    IGameScene* gs = nullptr;
    PlayerCtrl* player = nullptr;
    Vector3 pos{};
    float dmg = 0;
    bool landed = false;
};

} // namespace pellora
