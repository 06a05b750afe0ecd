// Player templates: each reward particle is a ring of sparks that turns and pulses around the
// snowman in its reward's colour. The special objects: an ice bubble over the snowman (the shield,
// drawn above it), a swirl under it that turns (the tornado, with its own trigger body), a snow
// rabbit that hops on the field (the pet: "standard", bigger at "up0", golden at "up1") and a frost
// frame over the whole screen (the ice age's overlay, "iceage": in, held, out in three seconds) and a
// golden ring that breathes around the snowman while it is invulnerable.
#include "player/playerTemplates.h"

#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/BuffParticleManager.h"
#include "player/SpetCtrl.h"
#include "player/shield.h"
#include "player/tornado.h"

#include <string>

namespace pellora {

namespace {

// Builds the snowman's extra visuals in code, with sprites, looping clips and sorting orders that
// decide what covers what. The special objects are made at once by buildSpecialObjects, which
// returns pointers to them, while the reward particles are registered as factories that build an
// object at each instantiation. The makers share one pattern: create the object, give it a sprite,
// then add the animator and its clips. Looping clips end on the values they start with, so the
// repeat shows no jump.
SpriteRenderer* picture(GameObject* parent, const std::string& name, const std::string& path, Vector2 size,
                        int order) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(path);
    r->size = size;
    r->setSortingOrder(order);
    return r;
}

shield* makeShield(GameObject& player) {
    // Order 13 puts the bubble above the other pictures made here, which use 8 to 10.
    SpriteRenderer* r = picture(&player, "shield", "sprite/playerSkill/iceshield", {1.9f, 1.9f}, 13);
    auto* ani = r->gameObject().AddComponent<Animator>();
    AnimationClip shine;
    shine.name = "shine";
    shine.loop = true;
    shine.scaleKey(0, {1, 1, 1}).scaleKey(0.6f, {1.05f, 1.05f, 1}).scaleKey(1.2f, {1, 1, 1});
    shine.opacityKey(0, 0.9f).opacityKey(0.6f, 0.7f).opacityKey(1.2f, 0.9f);
    ani->addClip(std::move(shine));
    ani->setDefaultClip("shine");
    // The component sits on the picture's own object, so when the shield switches its object off
    // the bubble disappears with it.
    return r->gameObject().AddComponent<shield>();
}

tornado* makeTornado(GameObject& player) {
    GameObject* o = GameObject::Create("tornado", &player);
    // A kinematic body is not pushed by forces or contacts, so the tornado keeps the place its
    // transform gives it.
    o->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    auto* c = o->AddComponent<CircleCollider>();
    // The trigger reaches 1.2 from the centre while the picture reaches 2.6 / 2 = 1.3, so contact
    // begins just inside the drawn edge.
    c->radius = 1.2f;
    c->isTrigger = true;
    auto* t = o->AddComponent<tornado>();
    SpriteRenderer* swirl = picture(o, "sprite", "sprite/playerSkill/icetornado", {2.6f, 2.6f}, 8);
    swirl->color = Color(1, 1, 1, 0.85f);
    // Only the child picture is handed over for turning; the body and trigger on the parent are
    // not rotated with it.
    t->sprite = &swirl->transform();
    return t;
}

AnimationClip hop(const std::string& name, const Sprite& look, float scale) {
    AnimationClip clip;
    clip.name = name;
    clip.loop = true;
    clip.frame(0, look);
    // The rise is a fixed 0.12 at the middle of the cycle and does not grow with `scale`, so a
    // bigger rabbit hops to the same height.
    clip.positionKey(0, {0, 0, 0}).positionKey(0.25f, {0, 0.12f, 0}).positionKey(0.5f, {0, 0, 0});
    // The height is squashed to 92% at landing and is full from 0.1 to 0.45 s; at scale 1.25 it
    // goes between 1.15 and 1.25 while the width stays 1.25.
    clip.scaleKey(0, {scale, scale * 0.92f, 1})
        .scaleKey(0.1f, {scale, scale, 1})
        .scaleKey(0.45f, {scale, scale, 1})
        .scaleKey(0.5f, {scale, scale * 0.92f, 1});
    clip.length = 0.5f;
    return clip;
}

SpetCtrl* makePet() {
    // Created without a parent, so the snowman's movement and mirroring do not carry over to the
    // pet.
    GameObject* o = GameObject::Create("pet");
    auto* pet = o->AddComponent<SpetCtrl>();
    SpriteRenderer* r = picture(o, "sprite", "sprite/playerSkill/pet_rabbit", {0.8f, 0.8f}, 10);
    // The squash scales about the pivot, so it is set a tenth of the way along the height instead
    // of at the middle.
    r->pivot = {0.5f, 0.1f};
    pet->render = r;
    pet->ani = r->gameObject().AddComponent<Animator>();
    // The plain sprite is copied once and shared by "standard" and "up0", which differ only in
    // scale; "up1" changes the picture too.
    const Sprite white = r->sprite;
    const Sprite gold = Resources::LoadSprite("sprite/playerSkill/pet_rabbit_gold");
    pet->ani->addClip(hop("standard", white, 1));
    pet->ani->addClip(hop("up0", white, 1.25f));
    pet->ani->addClip(hop("up1", gold, 1.4f));
    o->SetActive(false);
    return pet;
}

GameObject* makeIceage() {
    GameObject* o = GameObject::Create("iceage");
    // The overlay is placed in screen units, so half the reference size centres a picture that
    // covers the whole reference screen.
    o->transform().setLocalPosition({kReferenceWidth / 2, kReferenceHeight / 2, 0});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite("sprite/hud/iceage");
    r->size = {kReferenceWidth, kReferenceHeight};
    r->setSpace(DrawSpace::screen);
    r->setSortingOrder(-5);
    auto* ani = o->AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "iceage";
    // Fades in over 0.25 s, holds until 2.4 s and fades out during the last 0.6 s.
    clip.opacityKey(0, 0).opacityKey(0.25f, 1).opacityKey(2.4f, 1).opacityKey(3, 0);
    // Starts 8% too large and shrinks to the exact size, so the frame never leaves a gap at the
    // screen border.
    clip.scaleKey(0, {1.08f, 1.08f, 1}).scaleKey(0.25f, {1, 1, 1});
    ani->addClip(std::move(clip));
    o->SetActive(false);
    return o;
}

GameObject* makeAura(GameObject& player) {
    // Order 9 keeps the ring below the shield's 13, so both can show at once.
    SpriteRenderer* r = picture(&player, "invincield", "sprite/hud/aura", {1.8f, 1.8f}, 9);
    auto* ani = r->gameObject().AddComponent<Animator>();
    AnimationClip glow;
    glow.name = "glow";
    glow.loop = true;
    glow.scaleKey(0, {1, 1, 1}).scaleKey(0.4f, {1.08f, 1.08f, 1}).scaleKey(0.8f, {1, 1, 1});
    glow.opacityKey(0, 1).opacityKey(0.4f, 0.75f).opacityKey(0.8f, 1);
    ani->addClip(std::move(glow));
    ani->setDefaultClip("glow");
    r->gameObject().SetActive(false);
    return &r->gameObject();
}

} // namespace

// The pet, overlay and aura are switched off by their makers, while the shield is hidden by its
// own FixedInit.
SpecialObjects buildSpecialObjects(GameObject& player) {
    SpecialObjects made;
    made.iceShield = makeShield(player);
    made.iceTornado = makeTornado(player);
    made.pet = makePet();
    made.iceage = makeIceage();
    made.aura = makeAura(player);
    return made;
}

void registerPlayerTemplates() {
    // Names pair with particleFabs by index, so both must keep the same order: index 2 builds
    // "buff_HpGen" from "sprite/effect/buff_HpGen".
    static constexpr const char* names[] = {"Attack", "Defence", "HpGen", "CoolTime", "BonusCoin"};
    for (std::size_t i = 0; i < BuffParticleManager::particleFabs.size(); ++i) {
        const std::string name = names[i];
        // The name is captured by value because the factory runs after this loop's local string is
        // gone.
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
