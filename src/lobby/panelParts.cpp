#include "lobby/panelParts.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace pellora::panelParts {

GameObject* box(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size) {
    GameObject* o = CreateUiObject(name, parent);
    RectTransform& rt = rectOf(*o);
    rt.setAnchor({0, 0});
    rt.setSize(size);
    rt.setAnchoredPosition(centre);
    return o;
}

Image* image(GameObject* parent, const std::string& name, const std::string& path, Vector2 centre,
             Vector2 size, bool touch) {
    auto* img = box(parent, name, centre, size)->AddComponent<Image>();
    if (!path.empty()) img->sprite = Resources::LoadSprite(path);
    img->type = Image::Type::Sliced;
    img->raycastTarget = touch;
    return img;
}

Text* text(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size, float fontSize,
           Color color, std::string value) {
    auto* t = box(parent, name, centre, size)->AddComponent<Text>();
    t->font = FontFace::RoundBold;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->wrap = false;
    t->setText(std::move(value));
    return t;
}

Image* button(GameObject* parent, const std::string& name, const std::string& art, Vector2 centre,
              Vector2 size, const std::string& label, std::function<void()> onClick) {
    Image* img = image(parent, name, art, centre, size, true);
    text(&img->gameObject(), name + "Text", {size.x / 2, size.y / 2}, size, 60, Color::white(), label);
    img->gameObject().AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    return img;
}

GameObject* popupRoot(GameObject& parent, const std::string& name) {
    GameObject* root = CreateUiObject(name, &parent);
    rectOf(*root).stretch();
    GameObject* dim = CreateUiObject(name + "Dim", root);
    rectOf(*dim).stretch();
    dim->AddComponent<Image>()->color = dimColor;
    return root;
}

GameObject* page(GameObject* root, const std::string& name, Vector2 centre, Vector2 size,
                 const std::string& title, Text** titleOut) {
    GameObject* p = box(root, name, centre, size);
    Image* back = image(p, name + "Panel", "sprite/hud/popup_panel", {size.x / 2, size.y / 2}, size);
    back->raycastTarget = true;
    Text* t = text(p, name + "Title", {size.x / 2, 120}, {size.x - 100, 130}, 90, ink, title);
    if (titleOut) *titleOut = t;
    return p;
}

InputField* input(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size,
                  const std::string& hint) {
    Image* back = image(parent, name, "ui/box", centre, size, true);
    auto* field = back->gameObject().AddComponent<InputField>();
    Text* shown =
        text(&back->gameObject(), name + "Text", {size.x / 2, size.y / 2}, {size.x - 60, size.y}, 60, ink);
    Text* grey = text(&back->gameObject(), name + "Hint", {size.x / 2, size.y / 2}, {size.x - 60, size.y}, 56,
                      Color::hex(0x2b3a55, 0.45f), hint);
    field->textComponent = shown;
    field->placeholder = grey;
    return field;
}

} // namespace pellora::panelParts
