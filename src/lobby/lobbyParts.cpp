#include "lobby/lobbyParts.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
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
    GameObject* go = CreateUiObject(name, parent);
    place(*go, pos, box);
    auto* t = go->AddComponent<Text>();
    t->font = face;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->setText(text);
    return t;
}

Image* lobbyImage(GameObject* parent, const char* name, const std::string& sprite, Color color, Vector2 pos,
                  Vector2 box) {
    GameObject* go = CreateUiObject(name, parent);
    place(*go, pos, box);
    auto* img = go->AddComponent<Image>();
    if (!sprite.empty()) {
        img->sprite = Resources::LoadSprite(sprite);
        img->type = Image::Type::Sliced;
    }
    img->color = color;
    return img;
}

Button* lobbyButton(GameObject* parent, const char* name, const std::string& caption, Vector2 pos,
                    Vector2 box, float fontSize) {
    Image* img = lobbyImage(parent, name, "ui/button_yellow", Color::white(), pos, box);
    Text* t = lobbyLabel(&img->gameObject(), "label", caption, fontSize, kLobbyNavy, {0, 0}, box);
    rectOf(t->gameObject()).stretch();
    return img->gameObject().AddComponent<Button>();
}

} // namespace pellora
