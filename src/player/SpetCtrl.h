// SpetCtrl: the snowman's pet, a snow rabbit that follows it and shoots its own projectile (fired by
// the snowman's firing sequence from `Pos`). One per snowman, part of the scene, hidden until the
// pet skill is learned; once out it stays for the run.
//
// It walks on its own beside the snowman (it is not a child of it): every unpaused frame, when more
// than one unit away, it hops towards the snowman at three units a second and turns to face it.
// Its third level draws the boost once: one time in ten it becomes the golden rabbit ("up1") and the
// snowball's attack doubles for the rest of the run; otherwise it only grows ("up0"). The run's
// pause freezes its animation; its walk waits for the run itself.
#pragma once

#include "foundation/IPause.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <functional>

namespace pellora {

class Animator;
class IGameScene;
class ISnowman;
class SpriteRenderer;

class SpetCtrl : public Behaviour, public IPause {
public:
    static constexpr float followSpeed = 3;
    static constexpr float followGap = 1;
    // Where its shots leave from, above its feet.
    static constexpr Vector3 mouth{0, 0.25f, 0};

    // Template properties.
    Animator* ani = nullptr;
    SpriteRenderer* render = nullptr;

    // `up` doubles the attack of the snowball skill (the pet's boost).
    void Init(IGameScene& gs, std::function<void()> up);
    // A level of the pet skill: level 1 brings the pet out, level 3 draws the boost.
    void appear(int lvl);
    void onPause(bool bl) override;
    void Update() override;

    Vector3 Pos() const;
    bool IsUse() const { return isUse; }
    // The golden rabbit: the third level's draw doubled the snowball.
    bool Boosted() const { return boosted; }

private:
    IGameScene* gs = nullptr;
    ISnowman* player = nullptr;
    std::function<void()> maxup;
    bool isUse = false;
    bool boosted = false;
};

} // namespace pellora
