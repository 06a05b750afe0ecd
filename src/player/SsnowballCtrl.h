// SsnowballCtrl: the snowball, a straight projectile whose sprite follows the skin's snowball look
// (standard, citrus, square, rock, present). Its hit heals the snowman by the skin's vampire share
// of the damage dealt or, failing that, freezes the enemy for 1 s when the skin freezes.
#pragma once

#include "foundation/Enums.h"
#include "platform/Sprite.h"
#include "player/SprojCtrl.h"

#include <array>

namespace pellora {

class SpriteRenderer;

class SsnowballCtrl : public SprojCtrl {
public:
    // Set by the template: the renderer of the ball and one sprite per snowballType.
    SpriteRenderer* render = nullptr;
    std::array<Sprite, 5> snowballs{};

    // Shows the sprite of that look.
    void setSprite(snowballType type);
};

} // namespace pellora
