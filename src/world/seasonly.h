// Seasonal dressing of the ordinary kinds of land. Each piece takes the season its land is laid
// out in and keeps that look until the land is laid out again (the ground's own cross-fade follows
// the clock; the dressing does not).
//   seasonlyGo        a group of objects per season; only the season's group shows.
//   seasonlySprite    one sprite renderer showing the season's sprite.
//   seasonlySkeleton  an animated tree per season that the snowman's shots can break: 20 hp, a
//                     shake per hit, and on the hit that takes it to 0 a 1.5 s fall, after which
//                     tree and shadow are gone until the next laying out. The breaking hit and any
//                     hit on a falling tree deal nothing (a vampire snowball heals nothing from it).
#pragma once

#include "foundation/IDamage.h"
#include "platform/Sprite.h"
#include "world/landParts.h"

#include <array>
#include <string>
#include <string_view>

namespace pellora {

class GameObject;
class SkeletonAnimation;
class SpriteRenderer;

class seasonlyGo : public seasonlyBase {
public:
    std::array<GameObject*, 4> objs{}; // by season

    void FixedInit(IGameScene&) override {}
    void setSeason(season s) override;
};

class seasonlySprite : public seasonlyBase {
public:
    SpriteRenderer* render = nullptr;
    std::array<Sprite, 4> imgs{}; // by season

    void FixedInit(IGameScene&) override {}
    void setSeason(season s) override;
};

class seasonlySkeleton : public seasonlyBase, public IDamage {
public:
    static constexpr float maxHp = 20.f;
    static constexpr float breakTime = 1.5f;

    // Template references, by season: the tree objects (each carries its rig and its "interOb"
    // collider) and their rigs; the ground shadow.
    GameObject* shadow = nullptr;
    std::array<GameObject*, 4> trees{};
    std::array<SkeletonAnimation*, 4> skeletons{};

    void FixedInit(IGameScene& gs) override;
    void setSeason(season s) override;

    float getDamaged(float val, bool ignoreDef) override;
    void getKnock(Vector3, float, float) override {}
    void setFrozen(float) override {}

    void SetAnimation(std::string_view name, bool loop, float speed);
    void skeletonPause(bool bl);

    float Hp() const { return hp; }
    const std::string& Animation() const { return cur_animation; }
    // The tree is down or falling.
    bool Broken() const { return hp <= 0; }

    void OnEnable() override;

private:
    Routine Destroy();
    void fallen();
    float hp = maxHp;
    std::string cur_animation;
    bool gone = false;
};

} // namespace pellora
