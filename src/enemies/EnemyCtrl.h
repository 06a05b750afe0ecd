// EnemyCtrl: the abstract base of every enemy, the monsters and the bosses. Enemies are pooled
// run objects that the snowman's attacks hurt (IDamage); their stats, damage rule, hit flash and
// knock-back are filled in with the monsters.
#pragma once

#include "player/IDamage.h"
#include "run/poolingObject.h"

namespace pellora {

class EnemyCtrl : public poolingObject, public IDamage {};

} // namespace pellora
