// CanvasGroup: opacity and touch switches for an object and everything below it.
//
// Groups multiply: a child group at 0.5 under a parent at 0.5 shows at 0.25, unless it ignores
// its parents' groups. `interactable` false makes every widget below it ignore touches (and look
// disabled); `blocksRaycasts` false lets touches fall through to whatever lies underneath.
#pragma once

#include "platform/Component.h"

namespace pellora {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values at `object`, from its own group (if any) up through its parents.
    static float alphaAt(const GameObject& object);
    static bool interactableAt(const GameObject& object);
    static bool blocksRaycastsAt(const GameObject& object);
};

} // namespace pellora
