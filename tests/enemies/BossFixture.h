// BossFixture: the enemy fixture with the spawner silenced and a stand-in boss zone, so a test
// summons the bosses it needs where it needs them and finds their shots.
#pragma once

#include "enemies/EnemyFixture.h"
#include "enemies/bossControl.h"
#include "foundation/poolingObject.h"
#include "platform/GameObject.h"

#include <functional>
#include <vector>

namespace pellora {

// A piece of land that owns bosses, as the map's boss zone does: its release tells them.
struct TestZone : poolingObject {
    std::vector<bossControl*> bosses;
    void Destroy() override {
        preDestroy();
        for (bossControl* b : bosses)
            b->chkDestroy(*this);
    }
    void onPause(bool) override {}
};

struct BossFixture : EnemyFixture {
    TestZone* zone = nullptr;

    void SetUp() override {
        EnemyFixture::SetUp();
        enemies().stageEnemyAmount = 0;
        enemies().allDestroy();
        zone = makeZone();
    }

    TestZone* makeZone() {
        auto* z = GameObject::Create("zone")->AddComponent<TestZone>();
        z->preInit();
        return z;
    }
    // A boss of `kind` whose home is `offset` from the snowman, started as its zone starts it.
    template <typename T = bossControl> T* summon(Boss kind, Vector3 offset, TestZone* in = nullptr) {
        TestZone& z = in ? *in : *zone;
        GameObject* point = GameObject::Create("bossPoint", &z.gameObject());
        point->transform().setPosition(playerPos() + offset);
        bossControl* b = enemies().makeBoss(kind, z, point->transform());
        if (!b) return nullptr;
        z.bosses.push_back(b);
        b->PlayObject();
        return dynamic_cast<T*>(b);
    }
    // Steps frames until `done` holds, at most `limit` seconds; answers whether it came.
    bool until(const std::function<bool()>& done, double limit) {
        for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    std::vector<EnSkillControl*> shotsOf(EnShot kind) {
        std::vector<EnSkillControl*> out;
        for (EnSkillControl* s : shots().EnProjList())
            if (s->getType() == kind && s->IsUse()) out.push_back(s);
        return out;
    }
    // The bearing of a straight shot: degrees clockwise from straight up, in [0, 360).
    static float bearing(const EnSkillControl& shot) {
        float b = -shot.transform().rotation();
        while (b < 0)
            b += 360;
        while (b >= 360)
            b -= 360;
        return b;
    }
};

} // namespace pellora
