// destructiveObstacle: a piece of scenery the snowman's straight shots can break (a crate on the
// field). Its collider is tagged "interOb"; `fix` is the part that blocks the way and goes when it
// breaks. 20 hp; a hit shakes it, the hit that takes it to 0 breaks it for the rest of its land's
// use. The land sets it up again (Init) every time it is laid out. Defence, knock-back and
// freezing do not apply to it.
#pragma once

#include "foundation/IDamage.h"
#include "platform/Component.h"

#include <string>
#include <string_view>

namespace pellora {

class SkeletonAnimation;

class destructiveObstacle : public Behaviour, public IDamage {
public:
    static constexpr float maxHp = 20.f;

    // Template references: the rig (on this object) and the blocking part.
    SkeletonAnimation* skeleton = nullptr;
    GameObject* fix = nullptr;

    // Whole again: 20 hp, the blocking part shown, idling.
    void Init();
    float getDamaged(float val, bool ignoreDef) override;
    void getKnock(Vector3, float, float) override {}
    void setFrozen(float) override {}

    void skeletonPause(bool bl);

    float Hp() const { return hp; }
    bool Broken() const { return hp <= 0; }
    const std::string& Animation() const { return cur_animation; }

private:
    void SetAnimation(std::string_view name, bool loop, float speed);
    float hp = maxHp;
    std::string cur_animation;
    int listening = 0;
};

} // namespace pellora
