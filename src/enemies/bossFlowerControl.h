// bossFlowerControl: the summer boss. A giant flower rooted in its zone: it never walks. Its stem
// of segments sways, each segment following its target at the flower's follow speed; every few
// seconds while the snowman is within bossRange it marks the snowman's spot with a red zone that
// trails the snowman for a second, then slams its head down on the mark (the camera shakes), and
// every bossSkillCool seconds in range it casts one of its skills: four rings of ten thorns, each
// ring turned half a gap against the last, or ten lobbed mines around itself. The head hurts the
// snowman it touches, as the body does.
//
// Sprites, the stem and the mark live in the flower's own space (its root is never turned or
// scaled), so the foot is the origin of the sway and the strike.
#pragma once

#include "enemies/bossControl.h"

#include "platform/Sprite.h"

#include <array>
#include <vector>

namespace pellora {

class SpriteRenderer;

class bossFlowerControl : public bossControl {
public:
    static constexpr float normalCool = 5;
    static constexpr int thornVolleys = 4;
    static constexpr int thornCount = 10;
    static constexpr int mineCount = 10;
    static constexpr float mineRadius = 5;
    static constexpr float strikeSpeed = 15;
    static constexpr float markSpeed = 1.5f;
    static constexpr float aimTime = 1;

    // Template references.
    SpriteRenderer* head = nullptr;
    std::array<Sprite, 3> headType{}; // calm, striking, seen from behind
    std::vector<SpriteRenderer*> allbody;
    std::vector<Transform*> stem; // bottom to top; the head rides the top one
    Transform* foot = nullptr;
    GameObject* mark = nullptr; // its Animator plays "redzone" and "crack"

    bool IsNormalPlay() const { return isNormalPlay; }
    int HeadPicture() const { return headPicture; }

    void onPause(bool) override {}

protected:
    Routine lifeCycle() override;
    void switchStat(stat s) override { stats = s; }
    void whenEnemyEnter() override {}
    void otherWhenFixInit() override;
    void otherWhenRepeatInit() override;
    void otherWhenDie() override {}
    Routine damageAni() override;

private:
    void idleRule(float t);
    void sway(float phase);
    void casts(float t);
    Routine stemFollow();
    Routine headStrike();
    Routine thorns();
    void mines();
    void setColor(Color c);
    Vector3 footLocal() const;

    int stemLeng = 0;
    std::vector<Vector3> stemDir;
    std::vector<float> stemHight;
    bool isNormalPlay = false;
    float normalCoolTime = 0;
    float runningTime = 0;
    float xPos = 0;
    int headPicture = 0;
};

} // namespace pellora
