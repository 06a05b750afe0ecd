#include "lobby/lobbyParts.h"

#include "foundation/UiParts.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace pellora {

namespace {

// Positions are given from the parent's centre with y up, as the pages are drawn on paper; the
// rect layout counts y down.
void place(GameObject& go, Vector2 pos, Vector2 box) {
    RectTransform& r = rectOf(go);
    r.setAnchor({0.5f, 0.5f});
    r.setSize(box);
    r.setAnchoredPosition({pos.x, -pos.y});
}

} // namespace

Text* lobbyLabel(GameObject* parent, const char* name, const std::string& text, float size, Color color,
                 Vector2 pos, Vector2 box, FontFace face) {
    Text* t = UiParts::label(parent, name, text, face, size, color);
    place(t->gameObject(), pos, box);
    return t;
}

Image* lobbyImage(GameObject* parent, const char* name, const std::string& sprite, Color color, Vector2 pos,
                  Vector2 box) {
    Image* img = UiParts::image(parent, name, sprite, {}, box, true);
    place(img->gameObject(), pos, box);
    img->color = color;
    return img;
}

Button* lobbyButton(GameObject* parent, const char* name, const std::string& caption, Vector2 pos,
                    Vector2 box, float fontSize) {
    Button* button = UiParts::yellowButton(parent, name, caption, fontSize);
    place(button->gameObject(), pos, box);
    return button;
}

} // namespace pellora
