// EnSecondEffCtrl: the landing effect of the lobbed shots, by kind:
//   banana          a peel that hurts at every step on it and rots after 2 s;
//   flower_mine     a seed mine that blows up on the first touch, or fizzles after 12 s;
//   scarecrow_shot  a patch of fire that burns at every touch for 2 s, then fades for 1 s.
// Lifetimes count unpaused frames. Only the snowman's body ("Player") sets it off.
#pragma once

#include "enemies/EnCurvedEffBase.h"

namespace pellora {

class Collider;

class EnSecondEffCtrl : public EnCurvedEffBase {
public:
    static constexpr float bananaKeep = 2;
    static constexpr float fireKeep = 2;
    static constexpr float fireFade = 1;

    void OnTriggerEnter(Collider& other) override;

protected:
    void prevInit() override;

private:
    Routine lifetime(float seconds, float fade);
};

} // namespace pellora
