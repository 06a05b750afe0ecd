/*
 * Builds the common pieces of the lobby's popups from UiParts. A builder calls popupRoot first,
 * puts a page on that root and then places its controls, such as the text input, on the page.
 */
#include "lobby/panelParts.h"

#include "foundation/UiParts.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace pellora::panelParts {

GameObject* popupRoot(GameObject& parent, const std::string& name) {
    GameObject* root = CreateUiObject(name, &parent);
    rectOf(*root).stretch();
    // The dim goes in before a page does, so that the page added later lies in front of it.
    UiParts::dim(root, name + "Dim", UiParts::popupDim);
    return root;
}

GameObject* page(GameObject* root, const std::string& name, Vector2 centre, Vector2 size,
                 const std::string& title, Text** titleOut) {
    return UiParts::page(root, name, centre, size, title, 90, titleOut);
}

InputField* input(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size,
                  const std::string& hint) {
    Image* back = UiParts::image(parent, name, "ui/box", centre, size, true);
    auto* field = back->gameObject().AddComponent<InputField>();
    // The text and the hint share one rectangle centred in the box, 60 narrower than it, which
    // leaves 30 at each side. For a box of 1000 by 170 the centre is 500, 85 and the width 940.
    Text* shown = UiParts::text(&back->gameObject(), name + "Text", {size.x / 2, size.y / 2},
                                {size.x - 60, size.y}, 60, UiParts::ink);
    Text* grey = UiParts::text(&back->gameObject(), name + "Hint", {size.x / 2, size.y / 2},
                               {size.x - 60, size.y}, 56, Color::hex(0x2b3a55, 0.45f), hint);
    field->textComponent = shown;
    field->placeholder = grey;
    return field;
}

} // namespace pellora::panelParts
