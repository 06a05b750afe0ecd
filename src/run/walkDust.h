// walkDust: one pooled dust puff under the walking snowman. It lives one second of game time
// (not held by the run's pause) and then frees itself; its animation freezes with the pause.
#pragma once

#include "foundation/poolingObject.h"

namespace pellora {

class Animator;

class walkDust : public poolingObject {
public:
    static constexpr float lifetime = 1.0f;
    Animator* ani = nullptr; // template reference

    void init();
    void Destroy() override;
    void onPause(bool bl) override;
    void Update() override;

private:
    float age = 0;
};

} // namespace pellora
