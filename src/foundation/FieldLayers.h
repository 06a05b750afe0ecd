// FieldLayers: the physics layers of the run's objects.
//
// Every contact handler on the field asks the tag of the other side (Tags.h): the snowman,
// monsters, bosses, interactive objects, obstacles, the finish. An object with one of those tags
// is an actor; everything else (shots, pick-ups, areas, traps, the land's parts, the snowman's
// and the monsters' weapons) is an effect, and no handler acts when two effects meet. So two
// effects never meet: the grid drops their pairs before any contact is made or delivered, and in
// a busy run that is a fifth of all pairs (hundreds of shots over hundreds of pick-ups and areas).
// Untagged bodies are all kinematic or static, so no push between two effects is lost either.
//
// An object given a tag that handlers ask for goes through tagActor, which puts it on the actor
// layer as well; an object tagged otherwise would never meet the effects that look for it.
#pragma once

namespace pellora {

class GameObject;
class PhysicsWorld;

namespace FieldLayers {

inline constexpr int effect = 0; // the default layer
inline constexpr int actor = 1;

// Tags `object` (Tags::player, Tags::enemy, ...) and moves it to the actor layer.
void tagActor(GameObject& object, const char* tag);
// The run's collision matrix: effects never meet effects; actors meet everything.
void configure(PhysicsWorld& world);

} // namespace FieldLayers
} // namespace pellora
