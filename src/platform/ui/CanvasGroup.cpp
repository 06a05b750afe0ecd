/*
 * Answers what the groups on an object and its ancestors add up to, by one upward walk that each
 * query feeds with its own callback. The walk ends when the callback returns false.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"

namespace pellora {

namespace {
// Walks the groups from `object` upward, stopping after one that ignores its parents.
template <typename F> void forGroups(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* g = KindMatch<CanvasGroup>::cast(c.get());
            if (!g || !g->enabled()) continue;
            // The group that ignores its parents is itself still counted, since the callback runs
            // before the test.
            if (!f(*g) || g->ignoreParentGroups) return;
        }
    }
}
} // namespace

float CanvasGroup::alphaAt(const GameObject& object) {
    float a = 1;
    forGroups(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::interactableAt(const GameObject& object) {
    bool on = true;
    // The assigned value is also the result, so the first group that says no ends the walk.
    forGroups(object, [&](const CanvasGroup& g) { return on = on && g.interactable; });
    return on;
}

bool CanvasGroup::blocksRaycastsAt(const GameObject& object) {
    bool on = true;
    forGroups(object, [&](const CanvasGroup& g) { return on = on && g.blocksRaycasts; });
    return on;
}

} // namespace pellora
