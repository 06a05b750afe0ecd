// LandItem: one pick-up on a piece of land: a heal pack, a gem, a present (the gift choice) or the
// hero's sword. It sits on the object with the item's trigger collider; `tem` is the visible item.
// Taking an item hides `tem` and switches the collider off with it, so a hidden item cannot be
// taken again; every new use of the land shows its items again, and a heal pack also comes back
// after 15 s of plain time. That timer runs on the land the item lies on, not on the item: the
// land's pocket hides (and would stop the item's own routines) whenever the snowman walks off.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <functional>

namespace pellora {

class Collider;
class GameObject;
class IGameScene;
class ISnowman;

class LandItem : public Behaviour {
public:
    static constexpr float regenTime = 15.f;

    // Template references.
    landtem temtype = landtem::heal;
    GameObject* tem = nullptr;
    Collider* area = nullptr;

    void Init(IGameScene& gs, std::function<void()> getEquip);
    // Shows the item again.
    void presentRespone();
    // What a touch of the snowman does; OnTriggerEnter calls it for colliders tagged "Player".
    void take(ISnowman* player);
    bool Shown() const;

    void OnTriggerEnter(Collider& other) override;

private:
    void hide();
    void regrow();
    Routine regen();

    IGameScene* gs = nullptr;
    std::function<void()> getEquip;
    // The running regrowth and the behaviour that runs it.
    Behaviour* regrowOwner = nullptr;
    RoutineHandle regrowing{};
};

} // namespace pellora
