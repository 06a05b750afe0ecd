// MobWeapon: the boss hit-box's damage on contact.
#include "enemies/MobWeapon.h"

#include "foundation/ISnowman.h"
#include "platform/Log.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Tags.h"

namespace pellora {

// Turns trigger contacts with the snowman into a fixed damage; setting must run before the first
// contact, and active switches the colliders without touching that damage.
void MobWeapon::setting(ISnowman& p, float d) {
    player = &p;
    dmg = d;
}

void MobWeapon::active(bool act) {
    for (CircleCollider* c : col)
        if (c) c->setEnabled(act);
}

void MobWeapon::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(Tags::player)) return;
    // Reached when the snowman touches the hit-box before setting has run.
    if (!player) {
        Log::error("플레이어가 왜없어?!");
        return;
    }
    player->getDamaged(dmg, false);
}

} // namespace pellora
