// mobData: the spawn timer of one monster kind. The overshoot of a due spawn is dropped, not
// carried, so a kind spawns at most once per frame and never catches up after a long frame.
#pragma once

#include "foundation/Enums.h"

namespace pellora {

struct mobData {
    Mob mob = Mob::mob_fire;
    float eterm = 0; // seconds between spawns (the table's appear_term)
    float etime = 0; // seconds gathered toward the next spawn

    // Adds `deltime`; true (and back to 0) once the gathered time exceeds the term.
    bool chkTime(float deltime) {
        etime += deltime;
        if (eterm < etime) {
            etime = 0;
            return true;
        }
        return false;
    }
};

} // namespace pellora
