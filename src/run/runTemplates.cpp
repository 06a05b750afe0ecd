// Run templates: each effect is one burst picture that grows and fades in 0.4 s and ends with
// "endOfAnimation"; the puff drifts up and fades; the revival glows for 1.2 s with "rebirth" at its
// midpoint and "endAni" at its end; the dead snowman is the rig's body and head, tipped over by effManager.
#include "run/runTemplates.h"

#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"
#include "player/PlayerCtrl.h"
#include "run/dmgFontControl.h"
#include "run/dmgFontManager.h"
#include "run/effControl.h"
#include "run/effManager.h"
#include "run/rebirthParticle.h"
#include "run/walkDust.h"

#include <string>

namespace pellora {

namespace {

constexpr float effectLength = 0.4f;

GameObject* makeEffect(GameObject* parent) {
    GameObject* o = GameObject::Create("effControl", parent);
    auto* eff = o->AddComponent<effControl>();
    eff->render = o->AddComponent<SpriteRenderer>();
    eff->render->setSortingOrder(20);
    eff->ani = o->AddComponent<Animator>();
    eff->ani->setTarget(eff->render);
    for (int i = 0; i <= toInt(effAni::selfEx); ++i) {
        const std::string name(EnumHelper::EnumToString(static_cast<effAni>(i)));
        const float size = name == "bossExplosion" ? 2.4f : name == "playerhit" ? 0.8f : 1.2f;
        AnimationClip clip;
        clip.name = name;
        clip.frame(0, Resources::LoadSprite("sprite/effect/" + name));
        clip.scaleKey(0, {size * 0.3f, size * 0.3f, 1}).scaleKey(effectLength, {size, size, 1});
        clip.opacityKey(0, 1).opacityKey(effectLength * 0.5f, 1).opacityKey(effectLength, 0);
        clip.event(effectLength, "endOfAnimation");
        eff->ani->addClip(std::move(clip));
    }
    return o;
}

GameObject* makeDust(GameObject* parent) {
    GameObject* o = GameObject::Create("walkDust", parent);
    auto* dust = o->AddComponent<walkDust>();
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite("sprite/effect/dust");
    r->setSortingOrder(-1);
    dust->ani = o->AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "dust";
    clip.scaleKey(0, {0.5f, 0.5f, 1}).scaleKey(0.6f, {1.1f, 1.1f, 1});
    clip.opacityKey(0, 0.9f).opacityKey(0.6f, 0);
    dust->ani->addClip(std::move(clip));
    return o;
}

GameObject* makeRebirth(GameObject* parent) {
    GameObject* o = GameObject::Create("rebirth", parent);
    o->AddComponent<rebirthParticle>();
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite("sprite/effect/rebirth");
    r->setSortingOrder(21);
    auto* ani = o->AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "rebirth";
    clip.scaleKey(0, {0.2f, 0.2f, 1}).scaleKey(0.6f, {1.6f, 1.6f, 1}).scaleKey(1.2f, {2.2f, 2.2f, 1});
    clip.opacityKey(0, 0).opacityKey(0.3f, 1).opacityKey(1.2f, 0);
    clip.event(0.6f, "rebirth").event(1.2f, "endAni");
    ani->addClip(std::move(clip));
    return o;
}

// The dead snowman: its body and front-facing head drawn as the walking rig draws them (head on
// top of the body, both standing on their lower edge, at the rig's scale), so that the figure that
// falls is the one that walked. effManager gives the pictures of the skin and tips the object over.
GameObject* makeDeath(GameObject* parent) {
    GameObject* o = GameObject::Create("snowmanDie", parent);
    o->transform().setLocalScale({PlayerCtrl::walkScale, PlayerCtrl::walkScale, 1});
    for (const char* part : {"body", "head"}) {
        GameObject* piece = GameObject::Create(part, o);
        auto* r = piece->AddComponent<SpriteRenderer>();
        r->pivot = {0.5f, 0};
        r->setSortingOrder(10);
    }
    o->transform().Find("head")->setLocalPosition({0, effManager::deathHeadHeight, 0});
    o->SetActive(false);
    return o;
}

GameObject* makeText(GameObject* parent) {
    GameObject* o = GameObject::Create("dmgFont", parent);
    o->AddComponent<dmgFontControl>()->setSortingOrder(40);
    return o;
}

} // namespace

void registerRunTemplates() {
    Resources::registerTemplate(effManager::effectTemplate, makeEffect);
    Resources::registerTemplate(effManager::dustTemplate, makeDust);
    Resources::registerTemplate(effManager::rebirthTemplate, makeRebirth);
    Resources::registerTemplate(effManager::deathTemplate, makeDeath);
    Resources::registerTemplate(dmgFontManager::textTemplate, makeText);
}

} // namespace pellora
