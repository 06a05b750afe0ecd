// The land parts' hooks; the obstacle and dressing behaviours override them.
#include "world/landParts.h"

namespace pellora {

void baseRuinTrap::fixedInit(IGameScene& g) {
    gs = &g;
}

// Seam: the trap resets for a new use of its ruin.
void baseRuinTrap::repeatInit() {
    onTrap = false;
}

// Seam: the trap arms when its ruin comes into view.
void baseRuinTrap::operate() {}

void seasonlyBase::FixedInit(IGameScene& g) {
    gs = &g;
}

// Seam: the object takes its season's look.
void seasonlyBase::setSeason(season s) {
    current = s;
}

void environmentObject::Init(IGameScene& g) {
    gs = &g;
}

} // namespace pellora
