// Player templates: the boss-reward particles (registered by name) and the snowman's special
// objects, which the scene template builds once per run.
#pragma once

namespace pellora {

class GameObject;
class SpetCtrl;
class shield;
class tornado;

void registerPlayerTemplates();

// The objects of the special skills and the skin's invulnerability: the shield, the tornado and
// the golden aura as children of the snowman `player`, the pet on the field beside it, and the ice
// age's screen overlay. All start hidden.
struct SpecialObjects {
    shield* iceShield = nullptr;
    tornado* iceTornado = nullptr;
    SpetCtrl* pet = nullptr;
    GameObject* iceage = nullptr;
    GameObject* aura = nullptr;
};
SpecialObjects buildSpecialObjects(GameObject& player);

} // namespace pellora
