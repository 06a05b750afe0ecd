// MobExplosion: a monster that runs at the snowman and blows itself up on contact. The blast
// hurts the snowman once and gives no kill credit; touching a "Finish" object removes it quietly.
#pragma once

#include "enemies/MobControl.h"

namespace pellora {

class MobExplosion : public MobControl {
protected:
    Routine lifeCycle() override;
    void contact(Collider& other) override;
    void otherWhenFixInit() override {}
    void otherWhenRepeatInit() override {}
    void otherWhenDie() override { switchStat(stat::die); }
};

} // namespace pellora
