// MobOnlyFollow: a monster that runs at the snowman and hurts it at the start of every contact,
// staying on. Frozen, it stands still but still hurts.
#pragma once

#include "enemies/MobControl.h"

namespace pellora {

class MobOnlyFollow : public MobControl {
protected:
    Routine lifeCycle() override;
    void contact(Collider& other) override;
    void otherWhenFixInit() override {}
    void otherWhenRepeatInit() override {}
    void otherWhenDie() override {}
};

} // namespace pellora
