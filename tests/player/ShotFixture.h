// ShotFixture: a run with its spawner stopped and every skill at level 0, so that a test fires
// exactly the shots it means to, at targets it places: real monsters frozen where it wants them,
// or Dummy targets that record every hit they take.
#pragma once

#include "support/RunFixture.h"

#include "enemies/MobControl.h"
#include "enemies/enemyManager.h"
#include "foundation/FieldLayers.h"
#include "foundation/IDamage.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Tags.h"
#include "player/BaseProjControl.h"
#include "player/playerSkillManager.h"

#include <vector>

namespace pellora {

// A target that takes every hit whole and remembers it.
class Dummy : public Behaviour, public IDamage {
public:
    std::vector<float> hits;
    int knocks = 0;
    float frozen = 0;
    float getDamaged(float f, bool) override {
        hits.push_back(f);
        return f;
    }
    void getKnock(Vector3, float, float) override { knocks += 1; }
    void setFrozen(float f) override { frozen = f; }
};

struct ShotFixture : RunFixture {
    // Starts the run, stops the spawner, clears the field and silences every skill.
    template <typename F> void startQuiet(F&& prepare) {
        startRun(1, prepare);
        gs->EnemyMng()->StopAllCoroutines();
        gs->EnemyMng()->allDestroy();
        for (auto& [key, s] : player().Skills())
            s.lvl = 0;
    }
    void startQuiet() {
        startQuiet([](UserGameData&) {});
    }

    playerSkillManager& psm() { return *gs->SkillMng(); }

    Dummy* dummy(Vector3 at, const char* tag = Tags::enemy) {
        GameObject* o = GameObject::Create("dummy");
        FieldLayers::tagActor(*o, tag); // as the templates tag what shots look for
        o->transform().setPosition(at);
        auto* c = o->AddComponent<CircleCollider>();
        c->radius = 0.2f;
        c->isTrigger = true;
        return o->AddComponent<Dummy>();
    }

    // Real fire monsters, frozen at `at` (one each).
    std::vector<MobControl*> mobsAt(const std::vector<Vector3>& at) {
        std::vector<MobControl*> out;
        enemyManager& em = *gs->EnemyMng();
        while (out.size() < at.size()) {
            em.makeEnemySet(Mob::mob_fire);
            for (MobControl* m : em.EnemyList())
                if (m->IsUse() && std::find(out.begin(), out.end(), m) == out.end() && out.size() < at.size())
                    out.push_back(m);
        }
        for (std::size_t i = 0; i < at.size(); ++i)
            out[i]->transform().setPosition(at[i]);
        em.enemyFrozen(1000);
        return out;
    }

    // A shot from the pool, placed, aimed and started as the firing sequence does it.
    BaseProjControl* fire(SkillKeyList k, Vector3 from, Vector3 target, float dmg, float speed = 1,
                          float keep = 1) {
        BaseProjControl* p = psm().getPrej(k);
        if (!p) return nullptr;
        p->transform().setPosition(from);
        p->setTarget(target, 0, false);
        p->repeatInit(dmg, 1, speed, keep);
        return p;
    }

    std::vector<BaseProjControl*> inUse(SkillKeyList k) {
        std::vector<BaseProjControl*> out;
        for (BaseProjControl* p : psm().ShotSkillList())
            if (p->IsUse() && p->getSkillType() == k) out.push_back(p);
        return out;
    }
};

} // namespace pellora
