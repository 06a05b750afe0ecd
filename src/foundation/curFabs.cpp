/*
 * Flies one icon to `lastPos` and reports its arrival through a callback. The pool sets the start
 * position and `lastPos` first, because both flights read them when the tweens are built. `IsUse`
 * stays true from launch to landing, which keeps the pool from handing the icon out mid-flight.
 */
#include "foundation/curFabs.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace pellora {

void curFabs::launch(currency c) {
    IsUse = true;
    cur = c;
    gameObject().SetActive(true);
    // The currency's number is the index, so it must lie within the three sprites.
    if (img) img->sprite = sps[static_cast<std::size_t>(toInt(c))];
    if (light) light->color = Color::white();
}

void curFabs::setCur(currency c, int pos, std::function<void()> act) {
    launch(c);
    posNum = pos;
    Vector2 disc = ShowRandom::insideUnitCircle() * 200.f;
    Vector3 scatter = transform().position() + Vector3{disc.x, disc.y, 0};
    // The random y offset of -200 to 200 becomes 30 to 430, so the icon always lands below its
    // start.
    if (pos == 3) scatter.y += 230; // down the screen
    if (pos == 2) scatter.x += 175;
    if (pos == 1) scatter.x -= 175;
    transform().setLocalScale({0.5f, 0.5f, 1});
    Sequence s = Tweens::NewSequence();
    // A negative hop rises on screen: UI space points down.
    s.Append(Tweens::Jump(transform(), scatter, -300, 1, 0.1f));
    s.Append(Tweens::Scale(transform(), 1, 0.5f));
    s.Append(Tweens::Move(transform(), lastPos, 1));
    s.SetEase(Ease::inCubic);
    s.OnComplete([this, act = std::move(act)] {
        // Freed before the callback runs, so the callback may already take this icon again.
        IsUse = false;
        gameObject().SetActive(false);
        if (act) act();
    });
}

void curFabs::setCurinGame(currency c, std::function<void()> act) {
    launch(c);
    transform().setLocalScale({1, 1, 1});
    Tweens::Move(transform(), lastPos, 0.5f).SetEase(Ease::inCubic).OnComplete([this, act = std::move(act)] {
        IsUse = false;
        gameObject().SetActive(false);
        if (act) act();
    });
}

} // namespace pellora
