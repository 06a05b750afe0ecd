// playerSkillManager: finding, making, pausing and freeing the snowman's pooled skill objects.
#include "player/playerSkillManager.h"

#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/PauseRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "player/BaseProjControl.h"
#include "player/SsuddenAppearCtrl.h"
#include "player/hailSkill.h"

namespace pellora {

namespace {

// Hands out skill objects from three pools along one path: the first free object that matches is
// returned, and otherwise the catalog template is instantiated under this object, checked for its
// component, hidden, stored in its pool and set up. Init has to come first, since nothing new is
// made without a scene. A missing template or component is logged and gives nullptr, so callers
// must test the result.
GameObject* makeFromCatalog(SkillKeyList sk, GameObject& parent) {
    const auto& fabs = DataManager::ShotFabs();
    const auto it = fabs.find(sk);
    if (it == fabs.end()) return nullptr;
    return it->second.Instantiate(&parent);
}

} // namespace

// The lists are emptied so that later requests cannot hand out an object pooled before this call.
void playerSkillManager::Init(IGameScene& g, PlayerCtrl& player) {
    gs = &g;
    owner = &player;
    shotSkillList.clear();
    suddenList.clear();
    hailList.clear();
}

BaseProjControl* playerSkillManager::getPrej(SkillKeyList sk) {
    // This relies on the enum order: each key numbered below snowball is an ability and has no
    // object to fire.
    if (toInt(sk) < toInt(SkillKeyList::snowball)) {
        Log::error("잘못된, 능력치 생성 요청");
        return nullptr;
    }
    if (BaseProjControl* p =
            shotSkillList.firstFree([sk](const BaseProjControl& s) { return s.getSkillType() == sk; }))
        return p;
    if (!gs) return nullptr;
    GameObject* o = makeFromCatalog(sk, gameObject());
    BaseProjControl* p = o ? o->GetComponent<BaseProjControl>() : nullptr;
    if (!p) {
        Log::error("playerSkillManager: no shot template for {}", EnumHelper::EnumToString(sk));
        // The instance exists but lacks the component, so it is destroyed instead of staying under
        // this object outside the pool.
        if (o) GameObject::Destroy(o);
        return nullptr;
    }
    o->SetActive(false);
    shotSkillList.keep(p);
    // Joining happens only on the creation path, so a reused shot is not added to the pause list a
    // second time.
    gs->Pausables().add(*p);
    p->fixedInit(*gs, owner);
    return p;
}

SsuddenAppearCtrl* playerSkillManager::getSudden(SkillKeyList sk) {
    if (SsuddenAppearCtrl* s =
            suddenList.firstFree([sk](const SsuddenAppearCtrl& w) { return w.getSkillType() == sk; })) {
        // The object is marked here, unlike a shot from getPrej, so a second request before it
        // appears gets a different one.
        s->select();
        return s;
    }
    if (!gs) return nullptr;
    GameObject* o = makeFromCatalog(sk, gameObject());
    SsuddenAppearCtrl* s = o ? o->GetComponent<SsuddenAppearCtrl>() : nullptr;
    if (!s) {
        Log::error("playerSkillManager: no template for {}", EnumHelper::EnumToString(sk));
        if (o) GameObject::Destroy(o);
        return nullptr;
    }
    o->SetActive(false);
    suddenList.keep(s);
    gs->Pausables().add(*s);
    s->select();
    s->setting(*gs);
    return s;
}

hailSkill* playerSkillManager::getHail() {
    if (hailSkill* h = hailList.firstFree()) {
        h->select();
        return h;
    }
    if (!gs) return nullptr;
    GameObject* o = makeFromCatalog(SkillKeyList::hail, gameObject());
    hailSkill* h = o ? o->GetComponent<hailSkill>() : nullptr;
    if (!h) {
        Log::error("playerSkillManager: no template for hail");
        if (o) GameObject::Destroy(o);
        return nullptr;
    }
    o->SetActive(false);
    hailList.keep(h);
    h->select();
    h->setting(*gs, owner);
    return h;
}

void playerSkillManager::onClear() {
    // Each object's own Destroy is called and the lists are left as they are.
    for (BaseProjControl* p : shotSkillList)
        p->Destroy();
    for (SsuddenAppearCtrl* s : suddenList)
        s->Destroy();
    for (hailSkill* h : hailList)
        h->Destroy();
}

} // namespace pellora
