// Boss templates ("prefabs/enemy/boss/<kind>"). A boss is a kinematic solid circle tagged "Boss":
// the game moves it, it pushes monsters aside and meets the snowman's body and shots, and its
// contacts reach its controller. Above it floats its hit-point bar. The four rigged bosses carry
// their rig (data/rigs/boss_<kind>.json) on a "body" child that the controller mirrors; the flower
// is built of sprites: a potted base, a stem of segments and the head on the top one.
//
// Parts that have contacts of their own (the butterfly's cloud, the owl's and the bear's
// hit-boxes) get their own kinematic body, so their contacts reach only their own behaviour and
// never count as the boss's body touching something.
#include "enemies/bossTemplates.h"

#include "enemies/EnPoisonAreaCtrl.h"
#include "enemies/MobWeapon.h"
#include "enemies/bossBearCtrl.h"
#include "enemies/bossButterflyCtrl.h"
#include "enemies/bossFlowerControl.h"
#include "enemies/bossOwlCtrl.h"
#include "enemies/bossScareCrowCtrl.h"
#include "enemies/enemyTemplates.h"
#include "foundation/EnumHelper.h"
#include "foundation/FieldLayers.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Tags.h"
#include "platform/skeleton/SkeletonAnimation.h"

#include <string>

namespace pellora {

namespace {

// Builds each boss as a tree of game objects and registers one builder per kind.
// registerBossTemplates ties a resource path to makeBoss, which picks the builder for that kind.
// Each builder starts with makeRoot for the collider, controller and bar, then adds its rig or
// sprites and stores pointers to the parts in the controller's fields. Those fields are how the
// controller reaches its parts, so a new part has to be both created and assigned.
constexpr int bossOrder = 9;
constexpr float rigScale = 0.9f;

// Orders are set around bossOrder, 9: ground marks at 7, shadows at 8, rigs and stem at 9, the
// flower's base at 10 and head at 11, the bar at 12 and 13. A size with x of 0 leaves the
// renderer's own size in place.
SpriteRenderer* sprite(GameObject* o, const std::string& path, int order, Vector2 size = {}) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(path);
    r->setSortingOrder(order);
    if (size.x > 0) r->size = size;
    return r;
}

SpriteRenderer* child(GameObject* parent, const std::string& name, const std::string& path, Vector3 at,
                      int order, Vector2 size = {}) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(at);
    return sprite(o, path, order, size);
}

Transform* point(GameObject* parent, const std::string& name, Vector3 at) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(at);
    return &o->transform();
}

// The root every boss shares: body collider, controller, hit-point bar `barHeight` above the feet.
template <typename Ctrl> Ctrl* makeRoot(Boss kind, GameObject* parent, float radius, float barHeight) {
    GameObject* o = GameObject::Create(std::string(EnumHelper::EnumToString(kind)), parent);
    FieldLayers::tagActor(*o, Tags::boss);
    o->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    auto* col = o->AddComponent<CircleCollider>();
    col->radius = radius;
    // The circle is raised by 0.6 of its radius so that most of it covers the body above the feet.
    // With a radius of 1 it reaches from 0.4 below the root to 1.6 above it.
    col->offset = {0, radius * 0.6f};
    auto* boss = o->AddComponent<Ctrl>();
    boss->boss = kind;
    boss->isBoss = true;

    GameObject* bar = GameObject::Create("hpCase", o);
    bar->transform().setLocalPosition({0, barHeight, 0});
    sprite(bar, "sprite/hud/hp_back", bossOrder + 3, {2.4f, 0.24f});
    SpriteRenderer* fill =
        child(bar, "hpbar", "sprite/hud/hp_fill", {-1.14f, 0, 0}, bossOrder + 4, {2.28f, 0.16f});
    // The pivot sits on the left edge, so scaling the fill in x shrinks it towards the left. Its
    // start at -1.14 is half its width of 2.28, which centres it in the 2.4 wide back with a
    // border of 0.06 at each end.
    fill->pivot = {0, 0.5f};
    boss->hpCase = bar;
    boss->hpbar = &fill->transform();
    return boss;
}

SkeletonAnimation* makeRig(GameObject* root, Boss kind, float scale) {
    GameObject* body = GameObject::Create("body", root);
    // The scale goes on the child, so mirroring or resizing the rig leaves the root's collider and
    // bar untouched.
    body->transform().setLocalScale({scale, scale, 1});
    auto* rig = body->AddComponent<SkeletonAnimation>();
    rig->Load(std::string(EnumHelper::EnumToString(kind)));
    rig->setSortingOrder(bossOrder);
    return rig;
}

// A contact hit-box of one trigger circle, off until its boss switches it on.
MobWeapon* makeWeapon(GameObject* root, const std::string& name, Vector3 at, float radius) {
    GameObject* o = GameObject::Create(name, root);
    o->transform().setLocalPosition(at);
    o->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    auto* col = o->AddComponent<CircleCollider>();
    col->radius = radius;
    col->isTrigger = true;
    auto* w = o->AddComponent<MobWeapon>();
    // The circle joins the weapon's list before active(false) runs, so the list is already filled
    // when the weapon is switched off.
    w->col.push_back(col);
    w->active(false);
    return w;
}

std::array<GameObject*, 2> makeShadows(GameObject* root, Vector2 round, Vector2 side) {
    // The order is part of the contract: index 0 is the shadow for the front and back views, index
    // 1 the one for the side view.
    return {
        &child(root, "shadow0", "sprite/boss/shadow_round", {0, 0.05f, 0}, bossOrder - 1, round)
             ->gameObject(),
        &child(root, "shadow1", "sprite/boss/shadow_side", {0, 0.05f, 0}, bossOrder - 1, side)->gameObject()};
}

// ---- The five bosses ----------------------------------------------------------------------------

GameObject* makeButterfly(GameObject* parent) {
    auto* b = makeRoot<bossButterflyCtrl>(Boss::boss_butterfly, parent, 1.1f, 4.0f);
    GameObject* o = &b->gameObject();
    b->skeleton = makeRig(o, Boss::boss_butterfly, rigScale);
    b->body = &b->skeleton->transform();
    b->shotPos = point(o, "shotPos", {0, 1.9f, 0});
    GameObject* cloud = makePoisonArea(o, 2.8f);
    cloud->transform().setLocalPosition({0, 1.2f, 0});
    cloud->AddComponent<Rigidbody>()->bodyType = BodyType::kinematic;
    b->area = cloud->GetComponent<EnPoisonAreaCtrl>();
    return o;
}

GameObject* makeScarecrow(GameObject* parent) {
    auto* b = makeRoot<bossScareCrowCtrl>(Boss::boss_scarecrow, parent, 1.1f, 4.1f);
    GameObject* o = &b->gameObject();
    b->skeleton = makeRig(o, Boss::boss_scarecrow, 0.5f);
    b->body = &b->skeleton->transform();
    b->foot = point(o, "foot", {0, 0.1f, 0});
    return o;
}

GameObject* makeOwl(GameObject* parent) {
    auto* b = makeRoot<bossOwlCtrl>(Boss::boss_owl, parent, 1.3f, 3.6f);
    GameObject* o = &b->gameObject();
    b->shadows = makeShadows(o, {3.0f, 0.8f}, {3.4f, 0.7f});
    b->skeleton = makeRig(o, Boss::boss_owl, rigScale);
    b->body = &b->skeleton->transform();
    b->skillA = point(o, "skillA", {0, 1.6f, 0});
    // At 1.6 the talons reach 0.3 further to each side than the body circle of 1.3, so the charge
    // can hit beyond the body itself.
    b->skillBWeapon.push_back(makeWeapon(o, "talons", {0, 0.9f, 0}, 1.6f));
    return o;
}

GameObject* makeBear(GameObject* parent) {
    auto* b = makeRoot<bossBearCtrl>(Boss::boss_bear, parent, 1.4f, 3.9f);
    GameObject* o = &b->gameObject();
    b->shadows = makeShadows(o, {3.2f, 0.9f}, {3.6f, 0.8f});
    b->skeleton = makeRig(o, Boss::boss_bear, rigScale);
    b->body = &b->skeleton->transform();
    b->skillB = point(o, "skillB", {0, 1.3f, 0});
    b->skillBWeapon.push_back(makeWeapon(o, "paws", {0, 0.8f, 0}, 1.7f));

    // The warning ring of the slam: its radius is the slam's reach.
    GameObject* area = GameObject::Create("jumpArea", o);
    // The sprite's size is a diameter, so the slam's radius is doubled. Taking it from slamRadius
    // keeps the drawn ring in step with the slam.
    const float d = bossBearCtrl::slamRadius * 2;
    sprite(area, "sprite/boss/bear_warn", bossOrder - 2, {d, d});
    auto* ani = area->AddComponent<Animator>();
    AnimationClip warn;
    warn.name = "warn";
    warn.loop = true;
    // The ring pulses every 0.6 seconds and shows the true reach only at its peak, where the scale
    // is 1; at 0.9 it is drawn slightly smaller.
    warn.scaleKey(0, {0.9f, 0.9f, 1}).scaleKey(0.3f, {1, 1, 1}).scaleKey(0.6f, {0.9f, 0.9f, 1});
    warn.opacityKey(0, 0.5f).opacityKey(0.3f, 1).opacityKey(0.6f, 0.5f);
    AnimationClip wave;
    wave.name = "wave";
    // The wave starts at full size and opacity, then grows by a quarter while fading out. It does
    // not loop, so the ring ends invisible after 0.4 seconds.
    wave.scaleKey(0, {1, 1, 1}).scaleKey(0.4f, {1.25f, 1.25f, 1});
    wave.opacityKey(0, 1).opacityKey(0.4f, 0);
    ani->addClip(std::move(warn));
    ani->addClip(std::move(wave));
    area->SetActive(false);
    b->jumpArea = area;
    return o;
}

GameObject* makeFlower(GameObject* parent) {
    auto* b = makeRoot<bossFlowerControl>(Boss::boss_flower, parent, 1.0f, 4.8f);
    GameObject* o = &b->gameObject();
    b->foot = point(o, "foot", {0, 0, 0});
    b->allbody.push_back(
        child(o, "base", "sprite/boss/flower_base", {0, 0.7f, 0}, bossOrder + 1, {3.0f, 1.6f}));
    constexpr int segments = 7;
    for (int i = 0; i < segments; ++i) {
        // Segments are 0.62 tall but only 0.42 apart, so they overlap and leave no gaps while the
        // stem is straight. The top one sits at 1.2 + 0.42 * 6 = 3.72. The lowest starts at 0.89,
        // behind the base, which reaches up to 1.5 and is drawn in front.
        SpriteRenderer* seg = child(o, "stem" + std::to_string(i), "sprite/boss/flower_stem",
                                    {0, 1.2f + 0.42f * static_cast<float>(i), 0}, bossOrder, {0.62f, 0.62f});
        // Segments must be added from bottom to top: the sway grows with the index, and the strike
        // steers the last one.
        b->stem.push_back(&seg->transform());
        b->allbody.push_back(seg);
    }
    // As a child of the top segment the head follows it without code of its own. It gets no
    // Rigidbody, unlike the weapons, so its contacts belong to the boss's body.
    GameObject* headObject = GameObject::Create("head", &b->stem.back()->gameObject());
    FieldLayers::tagActor(*headObject, Tags::boss);
    auto* headCol = headObject->AddComponent<CircleCollider>();
    headCol->radius = 0.9f;
    headCol->isTrigger = true;
    b->head = sprite(headObject, "sprite/boss/flower_head0", bossOrder + 2, {2.6f, 2.6f});
    // The order must match headPicture, which lifeCycle uses as the index.
    b->headType = {Resources::LoadSprite("sprite/boss/flower_head0"),
                   Resources::LoadSprite("sprite/boss/flower_head1"),
                   Resources::LoadSprite("sprite/boss/flower_head2")};

    // The mark of a head strike: a red zone that trails the snowman, then the crack of the blow.
    GameObject* mark = GameObject::Create("mark", o);
    SpriteRenderer* look = sprite(mark, "sprite/boss/flower_mark", bossOrder - 2, {2.0f, 2.0f});
    auto* ani = mark->AddComponent<Animator>();
    ani->setTarget(look);
    AnimationClip red;
    red.name = "redzone";
    red.loop = true;
    // Both clips draw through the same renderer, and the crack leaves its own sprite at opacity 0.
    // This frame and the opacity key below bring the red zone back for the next strike.
    red.frame(0, Resources::LoadSprite("sprite/boss/flower_mark"));
    red.scaleKey(0, {0.85f, 0.85f, 1}).scaleKey(0.25f, {1, 1, 1}).scaleKey(0.5f, {0.85f, 0.85f, 1});
    red.opacityKey(0, 1);
    AnimationClip crack;
    crack.name = "crack";
    crack.frame(0, Resources::LoadSprite("sprite/boss/flower_crack"));
    crack.scaleKey(0, {1.2f, 1.2f, 1});
    // The crack stays fully visible for half a second and then fades to nothing by one second, so
    // the mark can stay active after a strike without being seen.
    crack.opacityKey(0, 1).opacityKey(0.5f, 1).opacityKey(1.0f, 0);
    ani->addClip(std::move(red));
    ani->addClip(std::move(crack));
    mark->SetActive(false);
    b->mark = mark;
    return o;
}

GameObject* makeBoss(Boss kind, GameObject* parent) {
    switch (kind) {
    case Boss::boss_butterfly:
        return makeButterfly(parent);
    case Boss::boss_flower:
        return makeFlower(parent);
    case Boss::boss_scarecrow:
        return makeScarecrow(parent);
    case Boss::boss_owl:
        return makeOwl(parent);
    case Boss::boss_bear:
        return makeBear(parent);
    case Boss::max:
        break;
    }
    // A kind without a case of its own ends here and yields no object, so a new boss needs both an
    // enumerator and a case.
    return nullptr;
}

} // namespace

void registerBossTemplates() {
    // The loop relies on the kinds being numbered from 0 up to max without gaps. Each builder
    // captures its kind by value because it is called later, when the loop variable is gone.
    for (int i = 0; i < toInt(Boss::max); ++i) {
        const auto kind = static_cast<Boss>(i);
        Resources::registerTemplate("prefabs/enemy/boss/" + std::string(EnumHelper::EnumToString(kind)),
                                    [kind](GameObject* parent) { return makeBoss(kind, parent); });
    }
}

} // namespace pellora
