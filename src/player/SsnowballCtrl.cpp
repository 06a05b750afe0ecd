// SsnowballCtrl: the snowball's look.
#include "player/SsnowballCtrl.h"

#include "foundation/EnumHelper.h"
#include "platform/SpriteRenderer.h"

namespace pellora {

// Swaps the ball's picture for the given look and leaves it unchanged when there is no renderer or
// no slot for that look.
void SsnowballCtrl::setSprite(snowballType type) {
    const auto i = static_cast<std::size_t>(toInt(type));
    if (!render || i >= snowballs.size()) return;
    render->sprite = snowballs[i];
}

} // namespace pellora
