// The run's physics layers: whatever the run makes, an object with a tag the contact handlers ask
// for is an actor and everything else an effect, and the matrix keeps effects from meeting.
#include "foundation/FieldLayers.h"
#include "assembly/runSimulator.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Tags.h"
#include "run/GameScene.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace pellora {
namespace {

struct LayerCheck {
    const std::set<std::string> actorTags{Tags::player,  Tags::enemy,    Tags::boss,
                                          Tags::interOb, Tags::obstacle, Tags::finish};
    std::map<std::string, int> actorsSeen;
    std::set<std::string> wrong;

    // Every object with a collider at or under `from`.
    void walk(const Transform& from, const std::string& where) {
        for (const Transform* child : from.children())
            walk(*child, where);
        const GameObject& o = from.gameObject();
        if (!o.GetComponent<Collider>()) return;
        const bool actor = actorTags.contains(o.tag());
        if (actor) ++actorsSeen[o.tag()];
        if (o.layer() != (actor ? FieldLayers::actor : FieldLayers::effect))
            wrong.insert(where + ": " + o.name());
    }
};

TEST(FieldLayers, EveryObjectAHandlerLooksForIsAnActorAndEffectsNeverMeet) {
    LayerCheck check;
    runSimulator sim;
    sim.invincible = true;
    sim.maxSeconds = 7 * 60; // past the first bosses, through two seasons of the land
    std::uint64_t step = 0;
    bool templatesBuilt = false;
    sim.watch = [&](GameScene& gs) {
        if (++step % 300 != 0) return;
        PhysicsWorld* world = PhysicsWorld::instance();
        ASSERT_NE(world, nullptr);
        EXPECT_FALSE(world->layersCollide(FieldLayers::effect, FieldLayers::effect));
        EXPECT_TRUE(world->layersCollide(FieldLayers::actor, FieldLayers::effect));
        EXPECT_TRUE(world->layersCollide(FieldLayers::actor, FieldLayers::actor));
        // What the run has made so far, where and as it made it.
        for (GameObject* root : gs.gameObject().scene()->GetRootGameObjects())
            check.walk(root->transform(), "in the run");
        // And once, every template the run knows, bosses it did not reach included.
        if (!templatesBuilt) {
            templatesBuilt = true;
            for (const std::string& path : Resources::templatePaths()) {
                GameObject* made = Resources::Instantiate(path);
                ASSERT_NE(made, nullptr) << path;
                check.walk(made->transform(), path);
                made->SetActive(false);
            }
        }
    };
    sim.run(3);
    EXPECT_TRUE(templatesBuilt);
    EXPECT_TRUE(check.wrong.empty()) << "on the wrong layer: " << *check.wrong.begin();
    for (const char* tag : {Tags::player, Tags::enemy, Tags::boss, Tags::interOb})
        EXPECT_GT(check.actorsSeen[tag], 0) << tag << " never met: the check did not cover it";
}

} // namespace
} // namespace pellora
