// panelParts: what the lobby's popup panels add to the shared UiParts: their root with its dim,
// their page, and a text input. Positions are centres in reference pixels within the parent's
// rectangle, from its top left.
#pragma once

#include "platform/Math.h"

#include <string>

namespace pellora {

class GameObject;
class InputField;
class Text;

namespace panelParts {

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
