// lobbyParts: the shared UiParts placed as the lobby's pages are drawn on paper, from the parent's
// centre with y up — labels, plain and sprite boxes, and buttons with a caption.
#pragma once

#include "platform/Math.h"
#include "platform/ui/Text.h"

#include <string>

namespace pellora {

class Button;
class GameObject;
class Image;

inline constexpr Color kLobbyGray = Color(0.55f, 0.55f, 0.55f);

// A label of `size` reference pixels, centred, placed at `pos` (from the parent's centre, y up)
// with `box` size.
Text* lobbyLabel(GameObject* parent, const char* name, const std::string& text, float size, Color color,
                 Vector2 pos, Vector2 box, FontFace face = FontFace::RoundBold);
// An image at `pos` of size `box`; a sprite path of "" draws a plain `color` rectangle.
Image* lobbyImage(GameObject* parent, const char* name, const std::string& sprite, Color color, Vector2 pos,
                  Vector2 box);
// A yellow button with a caption; its Image is the button's target graphic.
Button* lobbyButton(GameObject* parent, const char* name, const std::string& caption, Vector2 pos,
                    Vector2 box, float fontSize = 56);

} // namespace pellora
