/*
 * Animates an object open each time it is enabled, and shut when Close is called, by fading its
 * CanvasGroup or scaling its transform. Both directions run on unscaled time, so a changed time
 * scale does not affect them. Deactivating the object directly skips the closing animation,
 * because OnDisable only kills the tweens.
 */
#include "foundation/TweenAnim.h"

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"

namespace pellora {

CanvasGroup* TweenAnim::AddCanvasGroup() {
    if (!group_) group_ = gameObject().GetComponent<CanvasGroup>();
    if (!group_) group_ = gameObject().AddComponent<CanvasGroup>();
    return group_;
}

// Fades are tied to the group and scalings to the transform, so both are killed; otherwise an old
// tween would keep writing the value a new one drives.
void TweenAnim::stop() {
    Tweens::Kill(transform());
    if (group_) Tweens::Kill(group_);
}

void TweenAnim::OnEnable() {
    stop();
    if (AnimationType == AnimType::Fade) {
        CanvasGroup* g = AddCanvasGroup();
        g->alpha = 0;
        Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1, openTime, &gameObject(), g)
            .SetEase(Ease::linear)
            .SetUnscaled();
    } else {
        transform().setLocalScale({0, 0, 1});
        Tweens::Scale(transform(), 1, openTime).SetEase(Ease::outBack).SetUnscaled();
    }
}

void TweenAnim::OnDisable() {
    stop();
}

void TweenAnim::Close() {
    if (!gameObject().activeInHierarchy()) return;
    stop();
    auto done = [this] {
        if (CloseDisable) gameObject().SetActive(false);
    };
    if (AnimationType == AnimType::Fade) {
        CanvasGroup* g = AddCanvasGroup();
        // Closing starts from fully open, so a Close halfway through opening jumps to 1 first.
        g->alpha = 1;
        Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0, closeTime, &gameObject(), g)
            .SetEase(Ease::linear)
            .SetUnscaled()
            .OnComplete(done);
    } else {
        transform().setLocalScale({1, 1, 1});
        Tweens::Scale(transform(), 0, closeTime).SetEase(Ease::inBack).SetUnscaled().OnComplete(done);
    }
}

} // namespace pellora
