// SpecialFixture: the quiet run of ShotFixture with what the special skills and skin traits need:
// a target that is an enemy (IEnemy) and records its hits, a way to wear a skin at a strength, and
// a look at the floating numbers shown.
#pragma once

#include "ShotFixture.h"

#include "foundation/IEnemy.h"
#include "foundation/dotDmg.h"
#include "platform/Time.h"
#include "run/dmgFontControl.h"
#include "run/dmgFontManager.h"

#include <string>
#include <vector>

namespace pellora {

// An enemy that takes every hit whole, never dies and remembers each hit with the time it came.
class EnemyDummy : public Behaviour, public IEnemy {
public:
    std::vector<float> hits;
    std::vector<float> hitTimes;
    bool inUse = true;
    float getDamaged(float f, bool) override {
        hits.push_back(f);
        hitTimes.push_back(Time::time());
        return f;
    }
    void getKnock(Vector3, float, float) override {}
    void setFrozen(float) override {}
    bool IsUse() const override { return inUse; }
    bool IsDie() const override { return false; }
    Vector3 position() const override { return transform().position(); }
    float getDamage() const override { return 0; }
    dotDmg& DotDmg() override { return dot; }
    void enemyDie() override {}

private:
    dotDmg dot;
};

struct SpecialFixture : ShotFixture {
    // Wears `skin` at skin strength `strength` (the enhancement that raises its numeric trait).
    static void wear(UserGameData& u, SkinKeyList skin, int strength = 0) {
        auto levels = u.StatusLevel();
        levels[static_cast<std::size_t>(StatusData::skin)] = strength;
        u.StatusLevel(levels);
        u.applyLevel();
        u.Skin(toInt(skin));
        u.applySkin();
    }

    EnemyDummy* enemyAt(Vector3 at, const char* tag = Tags::enemy, float radius = 0.2f) {
        GameObject* o = GameObject::Create("enemyDummy");
        FieldLayers::tagActor(*o, tag); // as the templates tag what shots look for
        o->transform().setPosition(at);
        auto* c = o->AddComponent<CircleCollider>();
        c->radius = radius;
        c->isTrigger = true;
        return o->AddComponent<EnemyDummy>();
    }

    // Whether a floating number reading `text` is on screen.
    bool numberShown(const std::string& text) {
        for (const dmgFontControl* t : gs->DmgfntMng()->Texts())
            if (t->IsUse() && t->Text() == text) return true;
        return false;
    }

    skill& ready(SkillKeyList k, int lvl = 1) {
        skill& s = player().Skills()[k];
        s.lvl = lvl;
        s.timer = 1000;
        return s;
    }
};

} // namespace pellora
