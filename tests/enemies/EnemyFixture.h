// EnemyFixture: a whole run (the run tests' fixture) with an untouchable snowman, so monsters can
// crowd it without ending the run, and helpers to make and find monsters and shots.
#pragma once

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobControl.h"
#include "enemies/enemyManager.h"
#include "support/RunFixture.h"

#include <vector>

namespace pellora {

struct EnemyFixture : RunFixture {
    void SetUp() override {
        startRun(7);
        player().IsInvinc(true);
    }

    enemyManager& enemies() { return *gs->EnemyMng(); }
    EnemyProjManager& shots() { return *gs->EnProjMng(); }

    std::vector<MobControl*> mobsOf(Mob kind, bool inUseOnly = true) {
        std::vector<MobControl*> out;
        for (MobControl* m : enemies().EnemyList())
            if (m->getType() == kind && (!inUseOnly || m->IsUse())) out.push_back(m);
        return out;
    }
    // Makes one monster of `kind` and answers the instance that was placed.
    MobControl* spawn(Mob kind) {
        const auto before = mobsOf(kind);
        enemies().makeEnemySet(kind);
        for (MobControl* m : mobsOf(kind)) {
            bool old = false;
            for (MobControl* b : before)
                old = old || b == m;
            if (!old) return m;
        }
        return nullptr;
    }
    // Advances the run's clock by `s` seconds in frame-sized steps, as unpaused play would, without
    // running the frames themselves (coarser steps would stretch each day past its 120 s).
    void clockAhead(double s) {
        for (; s > frame; s -= frame)
            clock().accTime(frame);
        clock().accTime(s);
    }
};

} // namespace pellora
