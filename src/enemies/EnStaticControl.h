// EnStaticControl: the scarecrow's rings of fire (scare_fire). Around its centre a ring of 8
// fires grows, then ten times a new ring appears one base offset farther out (2x .. 11x) and a
// little bigger (1.05 .. 1.5) while the last one shrinks away, and the last ring shrinks to
// nothing: twelve phases of 0.3 s of unpaused play, about 3.6 s in all. The two rings of fires
// take turns. Every fire hurts the snowman each time it walks into one.
#pragma once

#include "enemies/EnSkillControl.h"

#include <array>

namespace pellora {

class Collider;
class GameObject;

class EnStaticControl : public EnSkillControl {
public:
    static constexpr int fireCount = 8;
    static constexpr int steps = 10;
    // Phase clock per second of play: a phase lasts 0.3 s.
    static constexpr float phaseRate = 3.3333333f;

    // Template references.
    std::array<GameObject*, 2> circles{};
    std::array<Transform*, fireCount> fires0{};
    std::array<Transform*, fireCount> fires1{};

    void operation(Vector3 target, float addAngle) override;
    void operation(float addAngle) override;
    void OnTriggerEnter(Collider& other) override;

    Vector3 Home() const { return home; }
    const std::array<Vector3, fireCount>& Vec() const { return vec; }

protected:
    void whenInit() override;
    void whenRecycleInit() override {}
    void setTarget(Vector3, float) override {}

private:
    Routine fire();
    void place(const std::array<Transform*, fireCount>& ring, float factor);
    static void scale(const std::array<Transform*, fireCount>& ring, float s);

    Vector3 home{};
    std::array<Vector3, fireCount> vec{};
};

} // namespace pellora
