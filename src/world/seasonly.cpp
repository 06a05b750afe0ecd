// Seasonal dressing: choosing the season's look, and the breakable tree's hits and fall.
#include "world/seasonly.h"

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/TrackEntry.h"

namespace pellora {

namespace {

std::size_t at(season s) {
    return static_cast<std::size_t>(s);
}

} // namespace

void seasonlyGo::setSeason(season s) {
    current = s;
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (objs[i]) objs[i]->SetActive(i == at(s));
}

void seasonlySprite::setSeason(season s) {
    current = s;
    if (render) render->sprite = imgs[at(s)];
}

void seasonlySkeleton::FixedInit(IGameScene&) {
    // Every season's rig gets the handler once, here, so `setSeason` need not touch it. It returns
    // a finished shake to idle, while the `Broken` test keeps a falling tree from standing up
    // again.
    for (SkeletonAnimation* rig : skeletons) {
        if (!rig || !rig->state()) continue;
        rig->state()->addEventHandler([this](TrackEntry&, std::string_view name) {
            if (name == "endMotion" && !Broken()) SetAnimation("idle", true, 0.5f);
        });
    }
}

void seasonlySkeleton::setSeason(season s) {
    current = s;
    hp = maxHp;
    gone = false;
    for (std::size_t i = 0; i < trees.size(); ++i)
        if (trees[i]) trees[i]->SetActive(i == at(s));
    if (shadow) shadow->SetActive(true);
    // `SetAnimation` ignores a name that is already current, so without this clearing a new
    // season's rig would not start its idle when the last one was idling.
    cur_animation.clear();
    SetAnimation("idle", true, 0.5f);
}

void seasonlySkeleton::SetAnimation(std::string_view name, bool loop, float speed) {
    // A hit during a shake therefore does not restart the shake.
    if (name == cur_animation) return;
    SkeletonAnimation* rig = skeletons[at(current)];
    if (!rig || !rig->valid()) return;
    // The speed goes on the track entry, not the rig, whose own time scale belongs to
    // `skeletonPause`.
    if (TrackEntry* e = rig->SetAnimation(0, name, loop)) e->timeScale = speed;
    cur_animation = name;
}

void seasonlySkeleton::skeletonPause(bool bl) {
    if (SkeletonAnimation* rig = skeletons[at(current)]) rig->setTimeScale(bl ? 0.f : 1.f);
}

// Returns the damage that counts for the shooter. Three hits of 8 on a fresh tree leave 12, 4 and
// -4 hp and return 8, 8 and 0.
float seasonlySkeleton::getDamaged(float val, bool) {
    if (Broken()) return 0;
    hp -= val;
    if (Broken()) {
        SetAnimation("break", false, 0.7f);
        StartCoroutine(Destroy());
        return 0;
    }
    SetAnimation("shake", false, 1);
    return val;
}

Routine seasonlySkeleton::Destroy() {
    co_await WaitForSeconds{breakTime};
    fallen();
}

void seasonlySkeleton::fallen() {
    // Tells `OnEnable` that the fall is complete, so showing the land again does not repeat it.
    gone = true;
    if (GameObject* tree = trees[at(current)]) tree->SetActive(false);
    if (shadow) shadow->SetActive(false);
}

void seasonlySkeleton::OnEnable() {
    // A fall cut short by the land's pocket hiding ends when it shows again: the tree stays down.
    if (Broken() && !gone) fallen();
}

} // namespace pellora
