// EnSkill_Curved: a lobbed enemy shot. It travels on the ground line from where it was launched
// to the target point in dest / speed x 2 seconds (dest is half the distance) while its bullet
// rises and falls on a half-ellipse that peaks `dest` units high halfway; its shadow stays on the
// ground. Where it lands it starts its landing effect and stays in use until that effect ends.
#pragma once

#include "enemies/EnSkillControl.h"

namespace pellora {

class EnCurvedEffBase;
class GameObject;
class SpriteRenderer;

class EnSkill_Curved : public EnSkillControl {
public:
    static constexpr float landingKeep = 12;

    // Template references and properties.
    EnCurvedEffBase* eff = nullptr;
    Transform* bullet = nullptr;
    GameObject* shadow = nullptr;
    float isHigh = 0; // extra starting height of the bullet

    void operation(Vector3 target, float addAngle) override;
    // A lobbed shot needs a point to land on: launching it at a bearing does nothing.
    void operation(float) override {}
    void onPause(bool bl) override;

    Vector3 Direct() const { return direct; }
    float Dest() const { return dest; }
    // Height of the bullet over the ground line now.
    float Height() const { return height; }
    bool Landed() const { return landed; }

protected:
    void whenInit() override;
    void whenRecycleInit() override;
    void setTarget(Vector3 target, float addAngle) override;

private:
    Routine arc(bool spin, float high);

    SpriteRenderer* render = nullptr;
    Vector3 direct{};
    float dest = 0;
    float height = 0;
    bool landed = false;
};

} // namespace pellora
