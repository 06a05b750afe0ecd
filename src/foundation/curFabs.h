// curFabs: one flying currency icon of the coin generator, pooled and reused.
//
// setCur scatters the icon from where it was put (a hop of 300 reference pixels up the screen to
// a random point within 200 of it, pushed down, right or left by `posNum`), grows it to full size
// and flies it to `lastPos`, the whole flight eased in-cubic; setCurinGame flies straight there.
// On arrival it frees and hides itself, then runs the callback.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

#include <array>
#include <functional>

namespace pellora {

class Image;

class curFabs : public Behaviour {
public:
    Image* img = nullptr;
    Image* light = nullptr;
    std::array<Sprite, 3> sps; // by currency
    Vector3 lastPos;
    currency cur = currency::coin;
    int posNum = 0;
    bool IsUse = false;

    void setCur(currency c, int pos, std::function<void()> act);
    void setCurinGame(currency c, std::function<void()> act);

private:
    void launch(currency c);
};

} // namespace pellora
