// Enemy templates. A monster is a dynamic solid circle tagged "Enemy" (so monsters push apart
// and bump into the snowman), with its body sprite under it bobbing in a 1 s walk loop and an ice
// overlay shown while frozen; shooters carry a muzzle at hand height. Art faces right and is
// mirrored by code. Straight shots are small triggers that face their course; lobbed shots carry
// a bullet drawn above a ground shadow and their landing effect, hidden until they land; the rings
// of fire are sixteen small triggers on one kinematic body, so every fire reports to the area.
#include "enemies/enemyTemplates.h"

#include "enemies/EnPoisonAreaCtrl.h"
#include "enemies/EnSecondEffCtrl.h"
#include "enemies/EnSkill_Curved.h"
#include "enemies/EnSkill_Proj.h"
#include "enemies/EnStaticControl.h"
#include "enemies/MobExplosion.h"
#include "enemies/MobOnlyFollow.h"
#include "enemies/MobShooter.h"
#include "enemies/bossTemplates.h"
#include "foundation/EnumHelper.h"
#include "foundation/FieldLayers.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Tags.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace pellora {

namespace {

using B = MobBehaviour;

// Indexed by Mob.
constexpr std::array<MobKindTraits, toInt(Mob::max)> kinds = {{
    {B::explosion, EnShot::fireball, false, 0.35f},  // mob_fire: a spark that bursts on the snowman
    {B::onlyFollow, EnShot::fireball, false, 0.35f}, // mob_ant
    {B::onlyFollow, EnShot::fireball, false, 0.45f}, // mob_beetle
    {B::onlyFollow, EnShot::fireball, false, 0.5f},  // mob_snail
    {B::onlyFollow, EnShot::fireball, false, 0.4f},  // mob_flamingo
    {B::shooter, EnShot::banana, true, 0.45f},       // mob_monkey: lobs bananas
    {B::onlyFollow, EnShot::fireball, false, 0.55f}, // mob_crab
    {B::explosion, EnShot::fireball, false, 0.4f},   // mob_dragonfly: dives in and bursts
    {B::shooter, EnShot::fireball, false, 0.4f},     // mob_candle: spits fireballs
    {B::onlyFollow, EnShot::fireball, false, 0.6f},  // mob_rino
    {B::onlyFollow, EnShot::fireball, false, 0.45f}, // mob_deer
    {B::shooter, EnShot::lightning, false, 0.4f},    // mob_stick: a twig that casts lightning
    {B::onlyFollow, EnShot::fireball, false, 0.65f}, // mob_mam
}};

// Higher orders are drawn on top. Bodies at 9 and their ice at 10 cover the lobbed shots (6 to 8)
// and the rings (5), while straight shots and ring fires at 12 pass over them.
constexpr int mobLayerOrder = 9;

// Answers the new renderer so that callers can set its size or pass it on.
SpriteRenderer* sprite(GameObject* o, const std::string& path, int order) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(path);
    r->setSortingOrder(order);
    return r;
}

// The body is 6 percent wider and flatter at a quarter of the loop and 4 percent slimmer and
// taller at three quarters. The first and last keys are equal, so the loop closes without a jump.
AnimationClip walkClip() {
    AnimationClip clip;
    clip.name = "walk";
    clip.loop = true;
    clip.scaleKey(0, {1, 1, 1}).scaleKey(0.25f, {1.06f, 0.94f, 1}).scaleKey(0.5f, {1, 1, 1});
    clip.scaleKey(0.75f, {0.96f, 1.04f, 1}).scaleKey(1.0f, {1, 1, 1});
    return clip;
}

// `amount` is the swell as a fraction of the size: 0.12 over 0.4 s grows to 1.12 at 0.2 s and is
// back at 1 at 0.4 s. The clip loops, and a caller that needs another name changes it afterwards.
AnimationClip pulseClip(float amount, float length) {
    AnimationClip clip;
    clip.name = "pulse";
    clip.loop = true;
    clip.scaleKey(0, {1, 1, 1})
        .scaleKey(length * 0.5f, {1 + amount, 1 + amount, 1})
        .scaleKey(length, {1, 1, 1});
    return clip;
}

// Adds the one component that drives this kind. Only a shooter takes more from the traits: its
// shot, whether it lobs, and a muzzle placed in proportion to the body.
MobControl* addBehaviour(GameObject* o, const MobKindTraits& traits) {
    switch (traits.behaviour) {
    case B::explosion:
        return o->AddComponent<MobExplosion>();
    case B::onlyFollow:
        return o->AddComponent<MobOnlyFollow>();
    case B::shooter: {
        auto* s = o->AddComponent<MobShooter>();
        s->shotType = traits.shot;
        s->isCurved = traits.curved;
        GameObject* muzzle = GameObject::Create("shotPos", o);
        // A radius of 0.4 puts the muzzle at (0.32, 0.24), to the right of the centre because the
        // art faces right.
        muzzle->transform().setLocalPosition({traits.radius * 0.8f, traits.radius * 0.6f, 0});
        s->shotPos.push_back(&muzzle->transform());
        return s;
    }
    }
    // Reached only by a value outside the enum. makeMob uses the answer without a check, so a new
    // behaviour needs its own case above.
    return nullptr;
}

// The root carries the physics and the behaviour, and the pictures hang under it as children. The
// monster gets no scene or position here; enemyManager::makeEnemy supplies those after
// instantiating the template.
GameObject* makeMob(Mob kind, GameObject* parent) {
    const MobKindTraits& traits = mobKindTraits(kind);
    // The kind's text names both the object and its sprite file, so renaming an enumerator means
    // renaming its art and its monster table row too.
    const std::string name(EnumHelper::EnumToString(kind));
    GameObject* o = GameObject::Create(name, parent);
    FieldLayers::tagActor(*o, Tags::enemy);
    o->AddComponent<Rigidbody>();
    o->AddComponent<CircleCollider>()->radius = traits.radius;
    MobControl* mob = addBehaviour(o, traits);
    mob->enemy = kind;

    // The animator sits on this child, so the walk clip stretches the picture and leaves the
    // collider on the root at its size.
    GameObject* body = GameObject::Create("body", o);
    mob->render = sprite(body, "sprite/enemy/" + name, mobLayerOrder);
    auto* ani = body->AddComponent<Animator>();
    ani->addClip(walkClip());
    ani->setDefaultClip("walk");

    mob->ice = GameObject::Create("ice", o);
    // The overlay is 2.6 radii wide, 30 percent more than the body circle: a radius of 0.5 gives
    // 1.3 against 1.0.
    sprite(mob->ice, "sprite/enemy/ice", mobLayerOrder + 1)->size = {traits.radius * 2.6f,
                                                                     traits.radius * 2.6f};
    mob->ice->SetActive(false);
    return o;
}

// ---- Shots --------------------------------------------------------------------------------------

struct ProjTraits {
    EnShot kind;
    // Radius of the trigger circle; the picture's size does not depend on it.
    float radius;
    bool lookRotate;
    bool triggDestroy;
};

// Builds a straight shot from its traits: the script and the trigger on the root, the picture on a
// child. The fields are copied into the shot, so the traits may be a temporary.
GameObject* makeProj(const ProjTraits& traits, GameObject* parent) {
    const std::string name(EnumHelper::EnumToString(traits.kind));
    GameObject* o = GameObject::Create(name, parent);
    auto* shot = o->AddComponent<EnSkill_Proj>();
    shot->shotType = traits.kind;
    shot->lookRotate = traits.lookRotate;
    shot->triggDestroy = traits.triggDestroy;
    auto* col = o->AddComponent<CircleCollider>();
    col->radius = traits.radius;
    // A trigger reports overlaps without pushing, so a shot does not shove the bodies it meets.
    col->isTrigger = true;
    // Kept apart from the root so that the pulse does not swell the collider along with the
    // picture.
    GameObject* art = GameObject::Create("sprite", o);
    sprite(art, "sprite/enemyShot/" + name, 12);
    auto* ani = art->AddComponent<Animator>();
    ani->addClip(pulseClip(0.12f, 0.4f));
    ani->setDefaultClip("pulse");
    return o;
}

// A lobbed shot has no collider in flight; the only one belongs to its landing effect, and
// effRadius is its size.
struct CurvedTraits {
    EnShot kind;
    // Goes into the same lookRotate field that straight shots use.
    bool spin;
    // A number and not a flag, in spite of the name: 0.4 for the banana, 1.2 for the other two
    // lobbed shots.
    float isHigh;
    float effRadius;
};

// Builds the three parts of a lobbed shot, shadow, bullet and landing effect, as siblings and
// gives the shot a handle to each of them.
GameObject* makeCurved(const CurvedTraits& traits, GameObject* parent) {
    const std::string name(EnumHelper::EnumToString(traits.kind));
    GameObject* o = GameObject::Create(name, parent);
    auto* shot = o->AddComponent<EnSkill_Curved>();
    shot->shotType = traits.kind;
    shot->lookRotate = traits.spin;
    shot->isHigh = traits.isHigh;

    shot->shadow = GameObject::Create("shadow", o);
    sprite(shot->shadow, "sprite/enemyShot/shadow", 7);
    // Beside the shadow and not under it, so the shot can move the bullet while the shadow stays
    // on the ground.
    GameObject* bullet = GameObject::Create("bullet", o);
    sprite(bullet, "sprite/enemyShot/" + name, 8);
    shot->bullet = &bullet->transform();

    GameObject* effObj = GameObject::Create("eff", o);
    auto* eff = effObj->AddComponent<EnSecondEffCtrl>();
    // The effect carries the kind as well, because it is a component of its own with its own
    // trigger.
    eff->type = traits.kind;
    auto* col = effObj->AddComponent<CircleCollider>();
    col->radius = traits.effRadius;
    col->isTrigger = true;
    auto* look = sprite(effObj, "sprite/enemyShot/" + name + "_land", 6);
    // Only this kind has an animated landing; the others show a still picture.
    if (traits.kind == EnShot::scarecrow_shot) {
        auto* ani = effObj->AddComponent<Animator>();
        ani->setTarget(look);
        AnimationClip start;
        start.name = "start";
        start.scaleKey(0, {0.2f, 0.2f, 1}).scaleKey(0.25f, {1, 1, 1});
        start.opacityKey(0, 0.4f).opacityKey(0.25f, 1);
        // Growing in takes 0.25 s and then leads into "burn", which loops because pulseClip makes
        // looping clips. No clip leads to "end", so code has to start that 1 s fade by name.
        start.next = "burn";
        AnimationClip burn = pulseClip(0.08f, 0.3f);
        // Clips are told apart by name, so the "pulse" set by pulseClip is replaced to match the
        // `next` above.
        burn.name = "burn";
        AnimationClip fade;
        fade.name = "end";
        fade.scaleKey(0, {1, 1, 1}).scaleKey(1, {0.6f, 0.6f, 1});
        fade.opacityKey(0, 1).opacityKey(1, 0);
        ani->addClip(std::move(start));
        ani->addClip(std::move(burn));
        ani->addClip(std::move(fade));
    }
    effObj->SetActive(false);
    shot->eff = eff;
    return o;
}

// Builds both rings at rest: pictures hidden, fires shrunk to nothing close to the centre. The
// area script receives each circle and fire, so it can move them without searching for them.
GameObject* makeRings(GameObject* parent) {
    GameObject* o = GameObject::Create("scare_fire", parent);
    auto* area = o->AddComponent<EnStaticControl>();
    area->shotType = EnShot::scare_fire;
    o->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    for (std::size_t c = 0; c < area->circles.size(); ++c) {
        area->circles[c] = GameObject::Create("circle" + std::to_string(c), o);
        auto* r = sprite(area->circles[c], "sprite/enemyShot/scare_ring", 5);
        // The first circle is the small one at the centre, 2.4 units across; any other is 13.6
        // across.
        r->size = c == 0 ? Vector2{2.4f, 2.4f} : Vector2{13.6f, 13.6f};
        area->circles[c]->SetActive(false);
    }
    constexpr float baseOffset = 0.6f;
    for (int ring = 0; ring < 2; ++ring) {
        // Both rings start from the same eight places; only the array that holds them differs.
        auto& fires = ring == 0 ? area->fires0 : area->fires1;
        for (int i = 0; i < EnStaticControl::fireCount; ++i) {
            GameObject* f = GameObject::Create("fire" + std::to_string(ring) + std::to_string(i), o);
            // Steps of 45 degrees, clockwise from straight up: fire 0 sits at (0, 0.6), fire 1
            // near (0.42, 0.42), fire 2 at (0.6, 0). The step suits eight fires and does not
            // follow fireCount, so the two must change together.
            const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
            f->transform().setLocalPosition({std::sin(a) * baseOffset, std::cos(a) * baseOffset, 0});
            // Zero width and height keep the fire invisible until it is scaled up.
            f->transform().setLocalScale({0, 0, 1});
            sprite(f, "sprite/enemyShot/scare_fire", 12);
            auto* col = f->AddComponent<CircleCollider>();
            col->radius = 0.35f;
            col->isTrigger = true;
            fires[static_cast<std::size_t>(i)] = &f->transform();
        }
    }
    return o;
}

// The table of shot shapes. Braces fill the traits in declaration order: kind, radius, lookRotate,
// triggDestroy for straight shots; kind, spin, isHigh, effRadius for lobbed ones. With no default
// case, a compiler can warn when a new kind is left out.
GameObject* makeShot(EnShot kind, GameObject* parent) {
    switch (kind) {
    case EnShot::fireball:
        return makeProj({kind, 0.22f, true, true}, parent);
    case EnShot::lightning:
        return makeProj({kind, 0.22f, true, true}, parent);
    // The only straight shot with triggDestroy off.
    case EnShot::bfly_bgPoison:
        return makeProj({kind, 0.45f, true, false}, parent);
    case EnShot::bfly_smPoison:
        return makeProj({kind, 0.2f, true, true}, parent);
    case EnShot::flower_thorn:
        return makeProj({kind, 0.18f, true, true}, parent);
    // The only straight shot with lookRotate off.
    case EnShot::owl_shot:
        return makeProj({kind, 0.22f, false, true}, parent);
    case EnShot::bear_shot:
        return makeProj({kind, 0.35f, true, true}, parent);
    case EnShot::banana:
        return makeCurved({kind, true, 0.4f, 0.4f}, parent);
    case EnShot::flower_mine:
        return makeCurved({kind, false, 1.2f, 0.45f}, parent);
    case EnShot::scarecrow_shot:
        return makeCurved({kind, true, 1.2f, 0.7f}, parent);
    case EnShot::scare_fire:
        return makeRings(parent);
    case EnShot::max:
        break;
    }
    return nullptr;
}

} // namespace

// A kind outside the table, Mob::max for example, gets the first entry; a negative one becomes a
// huge index and ends there too. The reference points into a constant table and stays valid.
const MobKindTraits& mobKindTraits(Mob kind) {
    const auto i = static_cast<std::size_t>(kind);
    return kinds[i < kinds.size() ? i : 0];
}

GameObject* makePoisonArea(GameObject* parent, float radius) {
    GameObject* o = GameObject::Create("poisonArea", parent);
    o->AddComponent<EnPoisonAreaCtrl>();
    auto* col = o->AddComponent<CircleCollider>();
    col->radius = radius;
    col->isTrigger = true;
    // The size is a full width, so twice the radius makes the picture match the collider: radius
    // 1.5 gives 3 by 3.
    sprite(o, "sprite/enemyShot/poison_cloud", 6)->size = {radius * 2, radius * 2};
    auto* ani = o->AddComponent<Animator>();
    // Here the animator shares the object with the collider, so the 5 percent swell applies to the
    // whole cloud and not just to its picture.
    ani->addClip(pulseClip(0.05f, 1.2f));
    ani->setDefaultClip("pulse");
    return o;
}

void registerEnemyTemplates() {
    for (int i = 0; i < toInt(Mob::max); ++i) {
        const auto kind = static_cast<Mob>(i);
        // The prefix must match the folder enemyManager passes when it instantiates by path. The
        // builder runs later than this loop, so it captures its kind by value.
        Resources::registerTemplate("prefabs/enemy/mop/" + std::string(EnumHelper::EnumToString(kind)),
                                    [kind](GameObject* parent) { return makeMob(kind, parent); });
    }
    for (int i = 0; i < toInt(EnShot::max); ++i) {
        const auto kind = static_cast<EnShot>(i);
        Resources::registerTemplate("prefabs/skill/enemySkill/" + std::string(EnumHelper::EnumToString(kind)),
                                    [kind](GameObject* parent) { return makeShot(kind, parent); });
    }
    registerBossTemplates();
}

} // namespace pellora
