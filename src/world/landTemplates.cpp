// Land templates: the scenery, pick-ups, boss spawn points, seasonal-object places and ruin traps of
// each kind of land. Positions are local to the land's centre, in world units (a tile is 20 x 20);
// everything visible hangs under the pocket.
#include "world/landTemplates.h"

#include "foundation/EnumHelper.h"
#include "foundation/FieldLayers.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Tags.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "world/LandItem.h"
#include "world/LandObject.h"
#include "world/destructiveObstacle.h"
#include "world/landParts.h"
#include "world/ruinTraps.h"
#include "world/seasonly.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pellora {

namespace {

// Builds the object tree of each kind of land and registers a factory for it by name. makeLand
// creates the root with its LandObject and pocket, then branches: a boss zone gets spawn points, a
// ruin gets a trap and two items, and the other kinds are filled from the LandPlan that planOf
// returns. The add functions build one part each under a given parent. makeLand stores the parts
// that LandObject must drive later in its lists, so a part left out of them is never set up or
// reset.
struct Piece {
    const char* sprite;
    Vector2 at;
    float scale = 1;
};

// The contents of one ordinary land as plain data. planOf fills the fields by their order in
// nested braces, so the order here must stay scenery, items, seasonal, crates, swamps.
struct LandPlan {
    std::vector<Piece> scenery;
    std::vector<std::pair<landtem, Vector2>> items;
    // Places of the seasonal pieces: the first is a breakable tree, the others a seasonal group.
    std::vector<Vector2> seasonal;
    std::vector<Vector2> crates;
    std::vector<Vector2> swamps;
};

// The order has to follow the season enum, because the looks are stored by this index and
// addSeasonSprite picks one by toInt(season::winter). The words also serve as image suffixes, rig
// skins and object names.
constexpr std::array<const char*, 4> seasonNames = {"spring", "summer", "fall", "winter"};

// Scenery drawn once per season: a seasonlySprite instead of a plain sprite.
bool seasonalSprite(const char* sprite) {
    // strcmp compares the text; == on two C strings would compare their addresses. A name added
    // here needs four images, such as tree_spring to tree_winter.
    for (const char* name : {"tree", "pine", "bush", "flowers", "snowpile"})
        if (std::strcmp(sprite, name) == 0) return true;
    return false;
}

// Returns the renderer and not the object, so that callers can both change the picture and hang
// more components on the object through gameObject(). Marks on the ground pass negative orders
// (-50 to -30) and standing pieces positive ones.
SpriteRenderer* addSprite(GameObject* parent, const std::string& sprite, Vector2 at, float scale, int order) {
    GameObject* o = GameObject::Create(sprite, parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale({scale, scale, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite("sprite/land/" + sprite);
    r->setSortingOrder(order);
    return r;
}

seasonlySprite* addSeasonSprite(GameObject* parent, const char* sprite, Vector2 at, float scale) {
    SpriteRenderer* r = addSprite(parent, sprite, at, scale, 2);
    auto* look = r->gameObject().AddComponent<seasonlySprite>();
    look->render = r;
    for (std::size_t i = 0; i < seasonNames.size(); ++i)
        look->imgs[i] = Resources::LoadSprite(std::string("sprite/land/") + sprite + "_" + seasonNames[i]);
    // Replaces the plain image that addSprite loaded with the winter look, matching the season
    // that seasonlyBase starts with.
    r->sprite = look->imgs[toInt(season::winter)];
    return look;
}

// A small group of pieces per season around one place.
seasonlyGo* addSeasonGroup(GameObject* parent, Vector2 at) {
    // Built once and shared by all lands. The outer index is the season's number, as in
    // seasonNames; winter has two pieces, the others three.
    static const std::array<std::vector<std::pair<const char*, Vector2>>, 4> groups = {{
        {{"deco_tulips", {-0.6f, 0}}, {"deco_tulips", {0.5f, -0.4f}}, {"deco_butterfly", {0.1f, 0.9f}}},
        {{"deco_sunflower", {-0.5f, 0.2f}}, {"deco_grass", {0.4f, -0.3f}}, {"deco_grass", {-0.2f, -0.6f}}},
        {{"deco_mushrooms", {-0.4f, 0}}, {"deco_leaves", {0.6f, -0.3f}}, {"deco_leaves", {-0.8f, -0.6f}}},
        {{"deco_snowman", {-0.3f, 0.2f}}, {"deco_iceshard", {0.6f, -0.2f}}},
    }};
    GameObject* root = GameObject::Create("seasonalGroup", parent);
    root->transform().setLocalPosition(at);
    auto* look = root->AddComponent<seasonlyGo>();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        GameObject* group = GameObject::Create(seasonNames[i], root);
        // Offsets add to the place of the group: the tulips at (-0.6, 0) in a group at (-6, -6)
        // stand at (-6.6, -6) on the land.
        for (const auto& [sprite, offset] : groups[i])
            addSprite(group, sprite, offset, 1, 2);
        look->objs[i] = group;
    }
    return look;
}

// A tree of each season on the "breaktree" rig; the snowman's shots break it.
seasonlySkeleton* addBreakTree(GameObject* parent, Vector2 at) {
    GameObject* root = GameObject::Create("breakTree", parent);
    root->transform().setLocalPosition(at);
    auto* tree = root->AddComponent<seasonlySkeleton>();
    GameObject* shadow = GameObject::Create("shadow", root);
    auto* shade = shadow->AddComponent<SpriteRenderer>();
    shade->sprite = Resources::LoadSprite("rigs/breaktree/shadow");
    shade->setSortingOrder(1);
    tree->shadow = shadow;
    // All four seasons get their own rig and trigger on the same spot. trees and skeletons are
    // filled with the same index, so a season's number finds both.
    for (std::size_t i = 0; i < seasonNames.size(); ++i) {
        GameObject* o = GameObject::Create(seasonNames[i], root);
        auto* rig = o->AddComponent<SkeletonAnimation>();
        rig->Load("breaktree");
        rig->SetSkin(seasonNames[i]);
        rig->setSortingOrder(3);
        auto* hit = o->AddComponent<CircleCollider>();
        hit->isTrigger = true;
        hit->radius = 0.7f;
        // With radius 0.7 around a centre 1.4 up, the trigger covers heights 0.7 to 2.1 above the
        // tree's foot.
        hit->offset = {0, 1.4f};
        FieldLayers::tagActor(*o, Tags::interOb);
        tree->trees[i] = o;
        tree->skeletons[i] = rig;
    }
    return tree;
}

// The rig and the script sit on the crate itself and the blocking box on the child "fix". Breaking
// can then switch off the box alone while the break animation still plays on the parent.
destructiveObstacle* addCrate(GameObject* parent, Vector2 at) {
    GameObject* o = GameObject::Create("crate", parent);
    o->transform().setLocalPosition(at);
    auto* rig = o->AddComponent<SkeletonAnimation>();
    rig->Load("crate");
    rig->setSortingOrder(3);
    auto* crate = o->AddComponent<destructiveObstacle>();
    crate->skeleton = rig;
    GameObject* fix = GameObject::Create("fix", o);
    FieldLayers::tagActor(*fix, Tags::interOb);
    auto* box = fix->AddComponent<BoxCollider>();
    box->size = {0.95f, 0.85f};
    // The box is 0.85 high around a centre at 0.45, so it spans heights 0.025 to 0.875 and rests
    // almost on the crate's foot.
    box->offset = {0, 0.45f};
    crate->fix = fix;
    return crate;
}

// The picture, the trigger and the environmentObject share one object, so the circle's enter and
// exit events reach the script that adds and removes the slow.
environmentObject* addSwamp(GameObject* parent, Vector2 at) {
    SpriteRenderer* r = addSprite(parent, "swamp", at, 1, -30);
    auto* area = r->gameObject().AddComponent<CircleCollider>();
    area->isTrigger = true;
    area->radius = 1.3f;
    return r->gameObject().AddComponent<environmentObject>();
}

const char* itemSprite(landtem t) {
    switch (t) {
    case landtem::heal:
        return "sprite/item/heal";
    case landtem::gem:
        return "sprite/item/gem";
    case landtem::present:
        return "sprite/item/present";
    // Any kind without a case of its own gets the sword's picture, so a new landtem needs a case
    // here.
    default:
        return "sprite/item/sward";
    }
}

// Splits the item in two: the outer object holds the trigger and the LandItem, the child "tem"
// only the picture. Taking the item hides the child and disables the collider, while the outer
// object stays active.
LandItem* addItem(GameObject* parent, landtem type, Vector2 at) {
    GameObject* o = GameObject::Create(std::string(EnumHelper::EnumToString(type)), parent);
    o->transform().setLocalPosition(at);
    auto* area = o->AddComponent<CircleCollider>();
    area->isTrigger = true;
    area->radius = 0.45f;
    auto* item = o->AddComponent<LandItem>();
    item->temtype = type;
    item->area = area;

    GameObject* tem = GameObject::Create("tem", o);
    auto* r = tem->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(itemSprite(type));
    r->setSortingOrder(5);
    auto* bob = tem->AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "bob";
    clip.loop = true;
    // The first and last keys are equal, so the loop has no jump. The motion is on "tem", so the
    // picture rises by 0.12 units while the trigger stays still.
    clip.positionKey(0, {0, 0, 0}).positionKey(0.5f, {0, 0.12f, 0}).positionKey(1.0f, {0, 0, 0});
    bob->addClip(std::move(clip));
    bob->setDefaultClip("bob");
    item->tem = tem;
    return item;
}

// Everything that blocks, breaks or slows keeps 3.5 units off the centre, where the snowman starts.
LandPlan planOf(mapObstacle type) {
    switch (type) {
    case mapObstacle::map_0:
        // Read by field, this land has four pieces of scenery, one heal pack at (0, -5), a
        // breakable tree at (4, 6), a seasonal group at (-6, -6), one crate at (-4, -2) and no
        // swamp.
        return {{{"tree", {-5, 4}}, {"tree", {-3.5f, 5.5f}}, {"rock", {6, -3}}, {"flowers", {2, 2}}},
                {{landtem::heal, {0, -5}}},
                {{4, 6}, {-6, -6}},
                {{-4, -2}},
                {}};
    case mapObstacle::map_1:
        // The empty braces that follow stand for no pick-ups and cannot be dropped, because the
        // later lists would then move into the wrong fields.
        return {{{"pine", {-6, -5}}, {"pine", {-4, -6.5f}}, {"pine", {5, 6}}, {"snowpile", {1, 0}}},
                {},
                {{-2, 4}, {6, -5}},
                {},
                {{4, 1}}};
    case mapObstacle::map_2:
        return {{{"bush", {-4, 0}}, {"bush", {4, 1}}, {"flowers", {0, -6}}, {"rock", {-7, 7}}},
                {{landtem::heal, {0, 3}}},
                {{7, -6}, {-6, -5}},
                {{3, -3}},
                {{-3, 5}}};
    case mapObstacle::map_3:
        // A third value in a piece is its scale: the second rock is drawn at 0.7, and pieces
        // without one keep 1.
        return {{{"rock", {-5, -5}}, {"rock", {-3.6f, -5.8f}, 0.7f}, {"tree", {6, 5}}},
                {},
                {{-6, 6}, {3, -6}},
                {{-2, -4}, {5, -2}},
                {}};
    case mapObstacle::map_4:
        return {{{"snowpile", {-6, 3}}, {"snowpile", {5, -4}}, {"pine", {0, 7}}},
                {{landtem::heal, {-2, -3}}},
                {{6, 5}, {-6, -6}},
                {},
                {{4, -1}}};
    case mapObstacle::map_5:
        return {{{"flowers", {-5, -2}}, {"flowers", {5, 3}}, {"bush", {0, -7}}, {"tree", {-7, 6}}},
                {},
                {{3, -2}, {-2, 6}},
                {{-4, 2}},
                {{6, -6}}};
    case mapObstacle::map_6:
        return {{{"tree", {4, -5}}, {"pine", {-5, 5}}, {"rock", {0, 1}, 1.3f}},
                {{landtem::heal, {6, 6}}},
                {{-6, -6}, {6, 1}},
                {{-3, -3}},
                {{-6, 0}}};
    case mapObstacle::map_7:
        // The hero's sword lies here; only the hero skin can take it.
        return {{{"rock", {-2, 1}}, {"rock", {2, 1}}, {"flowers", {0, -3}}, {"pine", {7, -7}}},
                {{landtem::sward, {0, 1.2f}}},
                {{-7, 6}, {6, 5}},
                {{-5, -4}},
                {}};
    case mapObstacle::gem_0:
        // Three gems here and four on gem_1. Only heal packs regrow, so that is the most one use
        // of the land can yield.
        return {{{"crystal", {-5, 5}}, {"crystal", {5, -5}}},
                {{landtem::gem, {-2, 0}}, {landtem::gem, {2, 0}}, {landtem::gem, {0, 2.5f}}},
                {{6, 5}, {-6, -5}},
                {{0, -4}},
                {}};
    case mapObstacle::gem_1:
        return {{{"crystal", {0, 6}}, {"crystal", {-6, -3}}, {"crystal", {6, -3}}},
                {{landtem::gem, {-3, -1}},
                 {landtem::gem, {0, -3}},
                 {landtem::gem, {3, -1}},
                 {landtem::gem, {0, 1}}},
                {{-6, 6}, {6, 6}},
                {},
                {{0, -7}}};
    default:
        // The boss zone and the ruins have no plan; makeLand returns before it would ask for one.
        return {};
    }
}

// Two axes on one axle about the ruin's centre (and its gift): the long one turning one way, the
// short one the other and faster.
baseRuinTrap* addAxes(GameObject* trapObject) {
    auto* trap = trapObject->AddComponent<axRuinTrap>();
    const float lengths[2] = {4.2f, 2.4f};
    for (int i = 0; i < 2; ++i) {
        GameObject* arm = GameObject::Create(i == 0 ? "outer" : "inner", trapObject);
        // The inner arm starts a quarter turn ahead, so the two arms form a cross at first.
        arm->transform().setLocalRotation(i == 0 ? 0.f : 90.f);
        for (int side = 0; side < 2; ++side) {
            GameObject* haft = GameObject::Create("axe", arm);
            // The second haft is turned half way round, so both sides can place their parts along
            // the same local x axis and still end up opposite each other.
            haft->transform().setLocalRotation(side == 0 ? 0.f : 180.f);
            GameObject* blade = GameObject::Create("blade", haft);
            // The centre lies at half the length, so the blade extends to both sides of that
            // point. The outer blade sits at 2.1 with an x scale of 4.2 / 3.5 = 1.2, the inner one
            // at 1.2 with about 0.69.
            blade->transform().setLocalPosition({lengths[i] / 2, 0});
            blade->transform().setLocalScale({lengths[i] / 3.5f, 0.9f, 1});
            auto* r = blade->AddComponent<SpriteRenderer>();
            r->sprite = Resources::LoadSprite("sprite/land/axe");
            r->setSortingOrder(6 - i);
            GameObject* edge = GameObject::Create("edge", haft);
            // Only the tip touches. With radius 0.45 the outer circle is centred at 3.9 and sweeps
            // distances 3.45 to 4.35, the inner one at 2.1 sweeps 1.65 to 2.55, and the ring
            // between them is free.
            edge->transform().setLocalPosition({lengths[i] - 0.3f, 0});
            auto* c = edge->AddComponent<CircleCollider>();
            c->isTrigger = true;
            c->radius = 0.45f;
            // trapTouch finds its trap by searching the parents, so the edge must stay somewhere
            // under trapObject.
            edge->AddComponent<trapTouch>();
        }
        // axis[0] is the outer arm and axis[1] the inner. Turning an arm carries its blades and
        // triggers along, as they are its children.
        trap->axis[i] = &arm->transform();
    }
    addSprite(trapObject, "axle", {0, 0}, 0.7f, 3);
    return trap;
}

// Two crystals, each with its muzzle at the tip.
baseRuinTrap* addCrystals(GameObject* trapObject) {
    auto* trap = trapObject->AddComponent<shotRuinTrap>();
    // The two places mirror each other through the centre, so the gift lies midway between the
    // crystals.
    for (Vector2 at : {Vector2{-4.5f, 3.5f}, Vector2{4.5f, -3.5f}}) {
        SpriteRenderer* crystal = addSprite(trapObject, "crystal_trap", at, 1.2f, 4);
        GameObject* muzzle = GameObject::Create("muzzle", &crystal->gameObject());
        // The muzzle inherits the crystal's scale of 1.2, so its local height of 0.7 comes to 0.84
        // units on the land.
        muzzle->transform().setLocalPosition({0, 0.7f});
        trap->shotPos.push_back(&muzzle->transform());
    }
    return trap;
}

// Twelve spikes, sunk while idle and bursting out on the trigger "spike".
baseRuinTrap* addSpikes(GameObject* trapObject) {
    auto* trap = trapObject->AddComponent<spikeRuinTrap>();
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 30 degrees close the full circle; spike 3, for example, stands at 90
        // degrees.
        const float a = static_cast<float>(i) * 30.f;
        GameObject* o = GameObject::Create("spike", trapObject);
        // The ring's radius of 7.5 lies inside LandObject::trapReach, so the trap is already armed
        // when the snowman comes to the spikes from outside.
        o->transform().setLocalPosition(Vector2::rotate({0, 7.5f}, a));
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Resources::LoadSprite("sprite/land/spike");
        r->setSortingOrder(4);
        auto* c = o->AddComponent<CircleCollider>();
        c->isTrigger = true;
        c->radius = 0.35f;
        o->AddComponent<trapTouch>();
        auto* ani = o->AddComponent<Animator>();
        AnimationClip idle;
        idle.name = "idle";
        // One key is enough for a held pose: flattened to 0.15 of the height and fully
        // transparent.
        idle.scaleKey(0, {1, 0.15f, 1}).opacityKey(0, 0.f);
        ani->addClip(std::move(idle));
        AnimationClip burst;
        burst.name = "spike";
        // The spike shoots up past its full size by 0.08 s, settles at 0.14 s, holds until 0.6 s
        // and sinks by 0.78 s. The last scale and opacity equal the idle pose, so going back to
        // idle shows no jump.
        burst.scaleKey(0, {0.6f, 0.1f, 1}).scaleKey(0.08f, {1.1f, 1.15f, 1}).scaleKey(0.14f, {1, 1, 1});
        burst.scaleKey(0.6f, {1, 1, 1}).scaleKey(0.78f, {1, 0.15f, 1});
        burst.opacityKey(0, 1.f).opacityKey(0.6f, 1.f).opacityKey(0.78f, 0.f);
        ani->addClip(std::move(burst));
        ani->setDefaultClip("idle");
        trap->spikes.push_back(o);
    }
    return trap;
}

// The root carries the LandObject and everything visible goes under the pocket, so the pocket can
// be hidden while the watches on the root keep running.
GameObject* makeLand(mapObstacle type, GameObject* parent) {
    GameObject* root = GameObject::Create(std::string(EnumHelper::EnumToString(type)), parent);
    auto* land = root->AddComponent<LandObject>();
    land->type = type;
    GameObject* pocket = GameObject::Create("pocket", root);
    land->pocket = pocket;

    if (type == mapObstacle::bosszone) {
        addSprite(pocket, "bossring", {0, 0}, 2.0f, -50);
        for (Vector2 at : {Vector2{-3, 2}, Vector2{3, -2}}) {
            // The points hang under the root and not the pocket, so hiding the pocket leaves them
            // active for summoning.
            GameObject* point = GameObject::Create("bossPoint", root);
            point->transform().setLocalPosition(at);
            land->bosPos.push_back(&point->transform());
        }
        return root;
    }
    if (type == mapObstacle::ruin0 || type == mapObstacle::ruin1) {
        const bool first = type == mapObstacle::ruin0;
        // The two ruins mirror each other left to right: the larger piece stands at x = -3 in
        // ruin0 and at x = 3 in ruin1, with the heal pack on the opposite side.
        addSprite(pocket, "ruin", {first ? -3.f : 3.f, 2}, 1.4f, 2);
        addSprite(pocket, "ruin", {first ? 3.f : -3.f, -2}, 1.1f, 2);
        // Being under the pocket, the trap goes inactive with it, which is why LandObject calls
        // operate each time the pocket is shown.
        GameObject* trapObject = GameObject::Create("trap", pocket);
        // The first ruin guards its gift with axes; each piece of the second carries crystals or
        // spikes, drawn when the piece is made. The mark on the ground covers where spikes burst.
        const bool spikes = !first && Random::Range(0, 2) == 1;
        addSprite(trapObject, "trapmark", {0, 0}, spikes ? 1.5f : 1.0f, -40);
        if (first)
            land->trap = addAxes(trapObject);
        else
            land->trap = spikes ? addSpikes(trapObject) : addCrystals(trapObject);
        // The gift comes first: the ruin's first item is its present.
        land->normalTem.push_back(addItem(pocket, landtem::present, {0, 0}));
        // This must be added after the present, because RepeatInit takes the front of normalTem as
        // the gift and gives it the callback that clears onTrap.
        land->normalTem.push_back(addItem(pocket, landtem::heal, {first ? 5.f : -5.f, 5}));
        return root;
    }
    const LandPlan plan = planOf(type);
    for (const Piece& p : plan.scenery) {
        // Seasonal pieces go into objs so that setSeason reaches them at every use; plain ones
        // never change and are not kept.
        if (seasonalSprite(p.sprite))
            land->objs.push_back(addSeasonSprite(pocket, p.sprite, p.at, p.scale));
        else
            addSprite(pocket, p.sprite, p.at, p.scale, 2);
    }
    for (const auto& [kind, at] : plan.items)
        land->normalTem.push_back(addItem(pocket, kind, at));
    // The cast gives both branches one type, since a tree pointer and a group pointer do not
    // convert to each other. A plan with one place would get the tree alone, an empty one neither.
    for (std::size_t i = 0; i < plan.seasonal.size(); ++i)
        land->objs.push_back(i == 0 ? static_cast<seasonlyBase*>(addBreakTree(pocket, plan.seasonal[i]))
                                    : addSeasonGroup(pocket, plan.seasonal[i]));
    for (Vector2 at : plan.crates)
        land->breakables.push_back(addCrate(pocket, at));
    for (Vector2 at : plan.swamps)
        land->envs.push_back(addSwamp(pocket, at));
    return root;
}

} // namespace

// Covers each kind from 0 up to but not including max. Only a name and a factory are stored here;
// no object is made until a template is instantiated.
void registerLandTemplates() {
    for (int i = 0; i < toInt(mapObstacle::max); ++i) {
        const auto type = static_cast<mapObstacle>(i);
        // The factory captures type by value, because it runs after the loop variable is gone. The
        // path ends in the enum's name, so renaming a kind changes its path too.
        Resources::registerTemplate("prefabs/obstacle/" + std::string(EnumHelper::EnumToString(type)),
                                    [type](GameObject* parent) { return makeLand(type, parent); });
    }
}

} // namespace pellora
