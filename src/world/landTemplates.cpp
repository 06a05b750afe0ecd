// Land templates: the scenery, pick-ups, boss spawn points, seasonal-object places and ruin traps of
// each kind of land. Positions are local to the land's centre, in world units (a tile is 20 x 20);
// everything visible hangs under the pocket.
#include "world/landTemplates.h"

#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CircleCollider.h"
#include "world/LandItem.h"
#include "world/LandObject.h"
#include "world/landParts.h"

#include <string>
#include <utility>
#include <vector>

namespace pellora {

namespace {

struct Piece {
    const char* sprite;
    Vector2 at;
    float scale = 1;
};

struct LandPlan {
    std::vector<Piece> scenery;
    std::vector<std::pair<landtem, Vector2>> items;
    std::vector<Vector2> seasonal; // places of the seasonal objects
};

void addSprite(GameObject* parent, const char* sprite, Vector2 at, float scale, int order) {
    GameObject* o = GameObject::Create(sprite, parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale({scale, scale, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(std::string("sprite/land/") + sprite);
    r->setSortingOrder(order);
}

const char* itemSprite(landtem t) {
    switch (t) {
    case landtem::heal:
        return "sprite/item/heal";
    case landtem::gem:
        return "sprite/item/gem";
    case landtem::present:
        return "sprite/item/present";
    default:
        return "sprite/item/sward";
    }
}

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
    clip.positionKey(0, {0, 0, 0}).positionKey(0.5f, {0, 0.12f, 0}).positionKey(1.0f, {0, 0, 0});
    bob->addClip(std::move(clip));
    bob->setDefaultClip("bob");
    item->tem = tem;
    return item;
}

LandPlan planOf(mapObstacle type) {
    switch (type) {
    case mapObstacle::map_0:
        return {{{"tree", {-5, 4}}, {"tree", {-3.5f, 5.5f}}, {"rock", {6, -3}}, {"flowers", {2, 2}}},
                {{landtem::heal, {0, -5}}},
                {{4, 6}}};
    case mapObstacle::map_1:
        return {{{"pine", {-6, -5}}, {"pine", {-4, -6.5f}}, {"pine", {5, 6}}, {"snowpile", {1, 0}}},
                {},
                {{-2, 4}, {6, -5}}};
    case mapObstacle::map_2:
        return {{{"bush", {-4, 0}}, {"bush", {4, 1}}, {"flowers", {0, -6}}, {"rock", {-7, 7}}},
                {{landtem::heal, {0, 3}}},
                {{7, -6}}};
    case mapObstacle::map_3:
        return {
            {{"rock", {-5, -5}}, {"rock", {-3.6f, -5.8f}, 0.7f}, {"tree", {6, 5}}}, {}, {{0, 0}, {-6, 6}}};
    case mapObstacle::map_4:
        return {{{"snowpile", {-6, 3}}, {"snowpile", {5, -4}}, {"pine", {0, 7}}},
                {{landtem::heal, {-2, -3}}},
                {{6, 5}}};
    case mapObstacle::map_5:
        return {{{"flowers", {-5, -2}}, {"flowers", {5, 3}}, {"bush", {0, -7}}, {"tree", {-7, 6}}},
                {},
                {{3, -2}}};
    case mapObstacle::map_6:
        return {{{"tree", {4, -5}}, {"pine", {-5, 5}}, {"rock", {0, 1}, 1.3f}},
                {{landtem::heal, {6, 6}}},
                {{-6, -6}}};
    case mapObstacle::map_7:
        // The hero's sword lies here; only the hero skin can take it.
        return {{{"rock", {-2, 1}}, {"rock", {2, 1}}, {"flowers", {0, -3}}, {"pine", {7, -7}}},
                {{landtem::sward, {0, 1.2f}}},
                {{-7, 6}}};
    case mapObstacle::gem_0:
        return {{{"crystal", {-5, 5}}, {"crystal", {5, -5}}},
                {{landtem::gem, {-2, 0}}, {landtem::gem, {2, 0}}, {landtem::gem, {0, 2.5f}}},
                {}};
    case mapObstacle::gem_1:
        return {{{"crystal", {0, 6}}, {"crystal", {-6, -3}}, {"crystal", {6, -3}}},
                {{landtem::gem, {-3, -1}},
                 {landtem::gem, {0, -3}},
                 {landtem::gem, {3, -1}},
                 {landtem::gem, {0, 1}}},
                {}};
    default:
        return {};
    }
}

GameObject* makeLand(mapObstacle type, GameObject* parent) {
    GameObject* root = GameObject::Create(std::string(EnumHelper::EnumToString(type)), parent);
    auto* land = root->AddComponent<LandObject>();
    land->type = type;
    GameObject* pocket = GameObject::Create("pocket", root);
    land->pocket = pocket;

    if (type == mapObstacle::bosszone) {
        addSprite(pocket, "bossring", {0, 0}, 2.0f, -50);
        for (Vector2 at : {Vector2{-3, 2}, Vector2{3, -2}}) {
            GameObject* point = GameObject::Create("bossPoint", root);
            point->transform().setLocalPosition(at);
            land->bosPos.push_back(&point->transform());
        }
        return root;
    }
    if (type == mapObstacle::ruin0 || type == mapObstacle::ruin1) {
        const bool first = type == mapObstacle::ruin0;
        addSprite(pocket, "ruin", {first ? -3.f : 3.f, 2}, 1.4f, 2);
        addSprite(pocket, "ruin", {first ? 3.f : -3.f, -2}, 1.1f, 2);
        GameObject* trapObject = GameObject::Create("trap", pocket);
        addSprite(trapObject, "trapmark", {0, 0}, 4.0f, -40);
        land->trap = trapObject->AddComponent<baseRuinTrap>();
        // The gift comes first: the ruin's first item is its present.
        land->normalTem.push_back(addItem(pocket, landtem::present, {0, 0}));
        land->normalTem.push_back(addItem(pocket, landtem::heal, {first ? 5.f : -5.f, 5}));
        return root;
    }
    const LandPlan plan = planOf(type);
    for (const Piece& p : plan.scenery)
        addSprite(pocket, p.sprite, p.at, p.scale, 2);
    for (const auto& [kind, at] : plan.items)
        land->normalTem.push_back(addItem(pocket, kind, at));
    for (Vector2 at : plan.seasonal) {
        GameObject* place = GameObject::Create("seasonal", pocket);
        place->transform().setLocalPosition(at);
        land->objs.push_back(place->AddComponent<seasonlyBase>());
    }
    return root;
}

} // namespace

void registerLandTemplates() {
    for (int i = 0; i < toInt(mapObstacle::max); ++i) {
        const auto type = static_cast<mapObstacle>(i);
        Resources::registerTemplate("prefabs/obstacle/" + std::string(EnumHelper::EnumToString(type)),
                                    [type](GameObject* parent) { return makeLand(type, parent); });
    }
}

} // namespace pellora
