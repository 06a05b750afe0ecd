// Player templates: each reward particle is a ring of sparks that turns and pulses around the
// snowman in its reward's colour.
#include "player/playerTemplates.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "player/BuffParticleManager.h"

#include <string>

namespace pellora {

void registerPlayerTemplates() {
    static constexpr const char* names[] = {"Attack", "Defence", "HpGen", "CoolTime", "BonusCoin"};
    for (std::size_t i = 0; i < BuffParticleManager::particleFabs.size(); ++i) {
        const std::string name = names[i];
        Resources::registerTemplate(BuffParticleManager::particleFabs[i], [name](GameObject* parent) {
            GameObject* o = GameObject::Create("buff_" + name, parent);
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = Resources::LoadSprite("sprite/effect/buff_" + name);
            r->setSortingOrder(9);
            auto* ani = o->AddComponent<Animator>();
            AnimationClip clip;
            clip.name = "pulse";
            clip.loop = true;
            clip.scaleKey(0, {1.1f, 1.1f, 1}).scaleKey(0.5f, {1.3f, 1.3f, 1}).scaleKey(1.0f, {1.1f, 1.1f, 1});
            clip.opacityKey(0, 0.9f).opacityKey(0.5f, 0.5f).opacityKey(1.0f, 0.9f);
            ani->addClip(std::move(clip));
            ani->setDefaultClip("pulse");
            return o;
        });
    }
}

} // namespace pellora
