// Player shot templates. Every shot is a kinematic body with a trigger circle on the default layer,
// its picture in a child so that it can be turned, lifted or hidden apart from the body:
//   straight shots   SprojCtrl (SsnowballCtrl) + child "sprite", drawn at order 9;
//   shells           ScurvedPorjCtrl + "bomb" (the flying picture, lifted on its arc), "shadow"
//                    (on the ground line) and "eff" (the hidden area with its own trigger and
//                    animator: "start" grows it in, "end" fades it out);
//   thunder          a trigger strike whose "start" clip flashes in and fades, ending with "end";
//   ice wall         a solid box that grows in with "icewall";
//   hail stone       hailSkill + "ice" (the falling stone, above everything on the field) and
//                    "mark" (its ground mark), with a trigger circle that wakes on landing.
#include "player/playerShotTemplates.h"

#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/ScurvedPorjCtrl.h"
#include "player/SprojCtrl.h"
#include "player/SsnowballCtrl.h"
#include "player/SsuddenEnergeCtrl.h"
#include "player/SsuddenObstacleCtrl.h"
#include "player/hailSkill.h"
#include "player/secondEffCtrl.h"

#include <string>

namespace pellora {

namespace {

// Builds the player's shot objects in code and registers one factory per skill under a resource
// path. Each factory adds the body and its collider, then the controller, then the picture
// children, and wires the controller's pointers to them, because the controllers reach their parts
// through those fields. Animated objects also get their clips here, and the clip and event names
// must match the strings the controllers use. Registration has to come before these paths are
// loaded.
const std::string root = "prefabs/skill/playerSkill/";
const std::string art = "sprite/playerSkill/";

// The enum's name serves as object name, template path and, for most kinds, sprite file name, so
// renaming an enum value also changes which assets and templates are found.
std::string keyName(SkillKeyList k) {
    return std::string(EnumHelper::EnumToString(k));
}

// The collider sits on the root together with the controller, so hiding or lifting a picture child
// leaves the hit area alone.
GameObject* body(const std::string& name, GameObject* parent, float radius, bool trigger) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    auto* c = o->AddComponent<CircleCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    return o;
}

// Returns the renderer rather than the object, so callers can still set its size or pivot and
// reach the child through gameObject.
SpriteRenderer* picture(GameObject* parent, const std::string& name, const std::string& file, int order) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(art + file);
    r->setSortingOrder(order);
    return r;
}

// ---- Straight projectiles -----------------------------------------------------------------------

float straightRadius(SkillKeyList k) {
    switch (k) {
    case SkillKeyList::icefist:
    case SkillKeyList::hammer:
        return 0.26f;
    case SkillKeyList::halficicle:
    case SkillKeyList::pet:
        return 0.13f;
    // Of the straight shots built here, only the icicle takes the default; the snowball passes its
    // own 0.18.
    default:
        return 0.18f;
    }
}

GameObject* makeStraight(SkillKeyList k, GameObject* parent) {
    GameObject* o = body(keyName(k), parent, straightRadius(k), true);
    auto* shot = o->AddComponent<SprojCtrl>();
    shot->skillType = k;
    // Setting the field here spares whenFixedInit its fallback of taking the first child.
    shot->sprite = &picture(o, "sprite", keyName(k), 9)->gameObject();
    return o;
}

GameObject* makeSnowball(GameObject* parent) {
    GameObject* o = body("snowball", parent, 0.18f, true);
    auto* ball = o->AddComponent<SsnowballCtrl>();
    ball->skillType = SkillKeyList::snowball;
    ball->render = picture(o, "sprite", "snowball_standard", 9);
    ball->sprite = &ball->render->gameObject();
    // The enum value is the array index that setSprite reads later. The loop counts on the looks
    // running without gaps from 0 to present, and on present fitting the five slots; a look added
    // after it needs a larger array and a new bound.
    for (int i = 0; i <= toInt(snowballType::present); ++i) {
        const std::string look(EnumHelper::EnumToString(static_cast<snowballType>(i)));
        ball->snowballs[static_cast<std::size_t>(i)] = Resources::LoadSprite(art + "snowball_" + look);
    }
    return o;
}

// ---- Shells and their areas ---------------------------------------------------------------------

float areaRadius(SkillKeyList k) {
    switch (k) {
    case SkillKeyList::snowbomb:
    case SkillKeyList::blackhole:
        return 0.75f;
    case SkillKeyList::poison:
        return 0.7f;
    // Mines and presents use this smaller circle.
    default:
        return 0.35f;
    }
}

void addAreaClips(Animator& ani, SkillKeyList k) {
    AnimationClip start;
    start.name = "start";
    // Every area swells from 0.3 to full size in the first 0.2 s, while its opacity rises from 0.4
    // to 1.
    start.scaleKey(0, {0.3f, 0.3f, 1}).scaleKey(0.2f, {1, 1, 1});
    start.opacityKey(0, 0.4f).opacityKey(0.2f, 1);
    AnimationClip end;
    end.name = "end";
    end.scaleKey(0, {1, 1, 1}).scaleKey(1, {1.15f, 1.15f, 1});
    end.opacityKey(0, 1).opacityKey(1, 0);
    AnimationClip idle;
    idle.name = "idle";
    idle.loop = true;
    if (k == SkillKeyList::blackhole) {
        // The pull throbs while it lasts.
        start.length = 0.6f;
        start.loop = true;
        // These keys follow the shared growth, which ends at 0.2 s: the scale dips to 0.9 at 0.4 s
        // and is back to 1 at 0.6 s, the clip's length.
        start.scaleKey(0.4f, {0.9f, 0.9f, 1}).scaleKey(0.6f, {1, 1, 1});
    }
    // The first and last keys are equal, so the loop repeats without a jump.
    idle.scaleKey(0, {1, 1, 1}).scaleKey(0.5f, {1.06f, 1.06f, 1}).scaleKey(1, {1, 1, 1});
    // The clips are moved into the animator, so keys have to be added before this point.
    ani.addClip(std::move(start));
    ani.addClip(std::move(end));
    ani.addClip(std::move(idle));
    // Every area owns the idle clip, but only these two kinds have it as their default.
    if (k == SkillKeyList::mine || k == SkillKeyList::present) ani.setDefaultClip("idle");
}

GameObject* makeShell(SkillKeyList k, GameObject* parent) {
    GameObject* o = GameObject::Create(keyName(k), parent);
    auto* shell = o->AddComponent<ScurvedPorjCtrl>();
    shell->skillType = k;
    // Order 7 keeps the shadow under the flying picture even at lowOrder, which is 8.
    shell->shadow = &picture(o, "shadow", "shadow", 7)->gameObject();
    shell->bombSp = picture(o, "bomb", keyName(k), ScurvedPorjCtrl::lowOrder);
    shell->bomb = &shell->bombSp->gameObject();

    // The area has a body and trigger of its own, while the shell's root has no collider, so a
    // shell in flight touches nothing.
    GameObject* area = body("eff", o, areaRadius(k), true);
    auto* r = area->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(art + "area_" + keyName(k));
    // Poison and mine areas lie at 1, beneath the shadow and the shots. The others use 12, above a
    // shell at highOrder, which is 11.
    r->setSortingOrder(k == SkillKeyList::poison || k == SkillKeyList::mine ? 1 : 12);
    auto* eff = area->AddComponent<secondEffCtrl>();
    eff->type = k;
    eff->ani = area->AddComponent<Animator>();
    eff->ani->setTarget(r);
    addAreaClips(*eff->ani, k);
    // The area must start hidden, or its trigger would be live during the flight.
    // bombEffBase::Init switches it on.
    area->SetActive(false);
    shell->eff = eff;
    return o;
}

// ---- Appearing objects --------------------------------------------------------------------------

GameObject* makeThunder(GameObject* parent) {
    GameObject* o = body("thunder", parent, 0.6f, true);
    auto* strike = o->AddComponent<SsuddenEnergeCtrl>();
    strike->skillType = SkillKeyList::thunder;
    SpriteRenderer* r = picture(o, "bolt", "thunder", 13);
    r->pivot = {0.5f, 0.1f};
    strike->ani = o->AddComponent<Animator>();
    strike->ani->setTarget(r);
    AnimationClip clip;
    clip.name = "start";
    // The bolt reaches full opacity in 0.05 s, holds it until 0.3 s and is gone at 0.45 s.
    clip.opacityKey(0, 0).opacityKey(0.05f, 1).opacityKey(0.3f, 1).opacityKey(0.45f, 0);
    clip.scaleKey(0, {0.8f, 1.2f, 1}).scaleKey(0.1f, {1, 1, 1});
    // The event falls on the last opacity key, so the strike is released just as it becomes
    // invisible. OnAnimationEvent compares this name, which is why the constant is shared. Moving
    // the fade means moving the event too.
    clip.event(0.45f, SsuddenEnergeCtrl::endEvent);
    strike->ani->addClip(std::move(clip));
    return o;
}

GameObject* makeIcewall(GameObject* parent) {
    GameObject* o = GameObject::Create("icewall", parent);
    o->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    // The collider is not marked as a trigger, unlike those of the other kinds, because the wall
    // kills through OnCollisionEnter.
    o->AddComponent<BoxCollider>()->size = {1.1f, 0.6f};
    auto* wall = o->AddComponent<SsuddenObstacleCtrl>();
    wall->skillType = SkillKeyList::icewall;
    SpriteRenderer* r = picture(o, "wall", "icewall", 9);
    r->size = {1.2f, 0.96f};
    wall->ani = o->AddComponent<Animator>();
    wall->ani->setTarget(r);
    AnimationClip clip;
    clip.name = "icewall";
    clip.scaleKey(0, {1, 0.2f, 1}).scaleKey(0.2f, {1, 1.1f, 1}).scaleKey(0.3f, {1, 1, 1});
    // The last key at 3 s matches SsuddenObstacleCtrl::lifetime, and the fade from 2.6 s warns
    // that the wall is about to go. A change to the lifetime needs these keys changed with it.
    clip.opacityKey(0, 0.5f).opacityKey(0.2f, 1).opacityKey(2.6f, 1).opacityKey(3, 0.3f);
    wall->ani->addClip(std::move(clip));
    return o;
}

GameObject* makeHail(GameObject* parent) {
    GameObject* o = body("hail", parent, 0.45f, true);
    auto* stone = o->AddComponent<hailSkill>();
    // This finds the circle that body has just added; the stone turns it off for the fall and on
    // at landing.
    stone->collider = o->GetComponent<Collider>();
    SpriteRenderer* ice = picture(o, "ice", "hail_stone", 14);
    ice->size = {0.55f, 0.55f};
    stone->ice = &ice->gameObject();
    // The mark's order of 2 keeps it on the ground beneath the shots, while the stone at 14 is
    // drawn above everything else built here.
    stone->mark = picture(o, "mark", "hail_mark", 2);
    stone->mark->size = {1.0f, 0.6f};
    return o;
}

void registerKind(SkillKeyList k, Resources::Factory f) {
    Resources::registerTemplate(root + keyName(k), f);
}

} // namespace

// The path strings above are built during static initialisation, so calling this from another
// file's static initialiser could use them before they exist.
void registerPlayerShotTemplates() {
    registerKind(SkillKeyList::snowball, makeSnowball);
    // These kinds share one builder, so each lambda captures k by value: it runs when a template
    // is made, long after the loop variable is gone.
    for (SkillKeyList k : {SkillKeyList::icefist, SkillKeyList::icicle, SkillKeyList::halficicle,
                           SkillKeyList::hammer, SkillKeyList::pet})
        registerKind(k, [k](GameObject* parent) { return makeStraight(k, parent); });
    // A kind added here also needs an area sprite named "area_" plus its key, and a radius if 0.35
    // does not suit it.
    for (SkillKeyList k : {SkillKeyList::snowbomb, SkillKeyList::poison, SkillKeyList::blackhole,
                           SkillKeyList::mine, SkillKeyList::present})
        registerKind(k, [k](GameObject* parent) { return makeShell(k, parent); });
    registerKind(SkillKeyList::thunder, makeThunder);
    registerKind(SkillKeyList::icewall, makeIcewall);
    registerKind(SkillKeyList::hail, makeHail);
}

} // namespace pellora
