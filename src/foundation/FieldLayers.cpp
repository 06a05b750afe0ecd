// FieldLayers: the actor tag and the run's collision matrix (see FieldLayers.h).
#include "FieldLayers.h"

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace pellora::FieldLayers {

void tagActor(GameObject& object, const char* tag) {
    object.setTag(tag);
    object.setLayer(actor);
}

void configure(PhysicsWorld& world) {
    world.setLayerCollision(effect, effect, false);
    world.setLayerCollision(actor, actor, true);
    world.setLayerCollision(actor, effect, true);
}

} // namespace pellora::FieldLayers
