// panelParts: the pieces the lobby's popup panels are built from, in the look of the game's other
// popups (a white rounded page on a navy dim, thumb-sized pill buttons, the round Korean face).
// Positions are centres in reference pixels within the parent's rectangle, from its top left.
#pragma once

#include "platform/Math.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace pellora {

class GameObject;
class Image;
class InputField;

namespace panelParts {

inline constexpr Color ink = Color::hex(0x2b3a55);
inline constexpr Color dimColor = Color::hex(0x2b3a55, 0.78f);

GameObject* box(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size);
Image* image(GameObject* parent, const std::string& name, const std::string& path, Vector2 centre,
             Vector2 size, bool touch = false);
Text* text(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size, float fontSize,
           Color color, std::string value = {});
// A pill button with its label; answers its image (the touch target).
Image* button(GameObject* parent, const std::string& name, const std::string& art, Vector2 centre,
              Vector2 size, const std::string& label, std::function<void()> onClick);
// The panel's root stretched over `parent`, with a dim that takes every touch behind the page.
GameObject* popupRoot(GameObject& parent, const std::string& name);
// A page of `size` centred on `centre` with its title near the top.
GameObject* page(GameObject* root, const std::string& name, Vector2 centre, Vector2 size,
                 const std::string& title, Text** titleOut = nullptr);
// A one-line text input with its grey hint.
InputField* input(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size,
                  const std::string& hint);

} // namespace panelParts

} // namespace pellora
