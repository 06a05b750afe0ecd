/*
 * Builds UI objects and dresses them with components, the larger parts on top of the smaller ones.
 * box and placeCentre make and place an empty object, image and text put one component on it, and
 * button, slider, toggle and page start from those. A child placed by its centre is measured in
 * its parent's own pixels, so the middle of a parent is half its size. The remaining parts leave
 * the position open, and messageBox and messageButton work as a pair: the list of the first uses
 * the height that the second asks for.
 */
#include "foundation/UiParts.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace pellora {

// ---- Placed by the centre -----------------------------------------------------------------------

GameObject* UiParts::box(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size) {
    GameObject* o = CreateUiObject(name, parent);
    placeCentre(*o, centre, size);
    return o;
}

// Anchoring to the corner makes the anchored position a plain distance from it, so the place does
// not depend on the parent's size. The pivot is not set here.
void UiParts::placeCentre(GameObject& object, Vector2 centre, Vector2 size) {
    RectTransform& rt = rectOf(object);
    rt.setAnchor({0, 0});
    rt.setSize(size);
    rt.setAnchoredPosition(centre);
}

Image* UiParts::image(GameObject* parent, const std::string& name, const std::string& path, Vector2 centre,
                      Vector2 size, bool touch) {
    auto* img = box(parent, name, centre, size)->AddComponent<Image>();
    img->sprite = Resources::LoadSprite(path);
    img->type = Image::Type::Sliced;
    img->raycastTarget = touch;
    return img;
}

Text* UiParts::text(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size, float fontSize,
                    Color color, std::string value, FontFace face) {
    auto* t = box(parent, name, centre, size)->AddComponent<Text>();
    t->font = face;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->wrap = false;
    t->setText(std::move(value));
    return t;
}

Image* UiParts::button(GameObject* parent, const std::string& name, const std::string& art, Vector2 centre,
                       Vector2 size, const std::string& label, std::function<void()> onClick,
                       float labelSize) {
    Image* img = image(parent, name, art, centre, size, true);
    // The label is a child as large as the button, centred at half its size: on a button of 400 x
    // 120 it sits at (200, 60).
    text(&img->gameObject(), name + "Text", {size.x / 2, size.y / 2}, size, labelSize, Color::white(), label);
    img->gameObject().AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    return img;
}

// The fill and the knob are children of the track and let touches through, so the track's image is
// the touch target over the full `size`. Neither child is positioned here; they are handed to the
// Slider as fillRect and handleRect.
Slider* UiParts::slider(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size,
                        float knobSize, Image** knobOut) {
    Image* track = image(parent, name, "ui/slider_bg", centre, size, true);
    auto* slider = track->gameObject().AddComponent<Slider>();
    GameObject* fill = CreateUiObject(name + "Fill", &track->gameObject());
    auto* fillImg = fill->AddComponent<Image>();
    fillImg->sprite = Resources::LoadSprite("ui/slider_fill");
    fillImg->type = Image::Type::Sliced;
    fillImg->raycastTarget = false;
    rectOf(*fill).setSizeDelta({0, 0});
    slider->fillRect = &rectOf(*fill);
    GameObject* knob = CreateUiObject(name + "Handle", &track->gameObject());
    rectOf(*knob).setSize({knobSize, knobSize});
    auto* knobImg = knob->AddComponent<Image>();
    // No sprite is set on the knob: the caller supplies it through `knobOut`. A null `knobOut` is
    // allowed and leaves the knob undressed.
    knobImg->raycastTarget = false;
    slider->handleRect = &rectOf(*knob);
    if (knobOut) *knobOut = knobImg;
    return slider;
}

Toggle* UiParts::toggle(GameObject* parent, const std::string& name, Vector2 centre, float size) {
    Image* back = image(parent, name, "ui/box", centre, {size, size}, true);
    auto* toggle = back->gameObject().AddComponent<Toggle>();
    // The tick is 20 smaller than the box, a margin of 10 on each side: a box of 80 gets a tick of
    // 60 centred at (40, 40). `size` must therefore be above 20.
    toggle->checkmark =
        image(&back->gameObject(), "check", "ui/check", {size / 2, size / 2}, {size - 20, size - 20});
    return toggle;
}

// The panel picture and the title are siblings under an object that draws nothing itself, and the
// caller adds its content to that object. The title's box is 130 high around 120, so it covers 55
// to 185 from the top, with 50 free at each side.
GameObject* UiParts::page(GameObject* root, const std::string& name, Vector2 centre, Vector2 size,
                          const std::string& title, float titleSize, Text** titleOut) {
    GameObject* p = box(root, name, centre, size);
    image(p, name + "Panel", "sprite/hud/popup_panel", {size.x / 2, size.y / 2}, size, true);
    Text* t = text(p, name + "Title", {size.x / 2, 120}, {size.x - 100, 130}, titleSize, ink, title);
    if (titleOut) *titleOut = t;
    return p;
}

// ---- Placed by the parent -----------------------------------------------------------------------

Image* UiParts::dim(GameObject* parent, const std::string& name, Color color) {
    // raycastTarget keeps Image's default here, unlike in image(), and the blocking of touches
    // rests on that default.
    GameObject* o = CreateUiObject(name, parent);
    rectOf(*o).stretch();
    auto* img = o->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* UiParts::label(GameObject* parent, const std::string& name, const std::string& value, FontFace face,
                     float size, Color color) {
    auto* t = CreateUiObject(name, parent)->AddComponent<Text>();
    t->font = face;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->setText(value);
    return t;
}

// The button itself gets no size; the caption stretches over it, so it follows whatever size the
// layout or the caller gives later.
Button* UiParts::yellowButton(GameObject* parent, const std::string& name, const std::string& caption,
                              float fontSize, Text** captionOut) {
    GameObject* go = CreateUiObject(name, parent);
    auto* img = go->AddComponent<Image>();
    img->sprite = Resources::LoadSprite("ui/button_yellow");
    img->type = Image::Type::Sliced;
    Text* t = label(go, "label", caption, FontFace::RoundBold, fontSize, ink);
    rectOf(t->gameObject()).stretch();
    if (captionOut) *captionOut = t;
    return go->AddComponent<Button>();
}

GameObject* UiParts::messageBox(GameObject* parent, const std::string& name, float width) {
    GameObject* box = CreateUiObject(name, parent);
    // Only the width lasts: the fitter below replaces the height of 300 with what the list needs.
    // Two message buttons give 70 + 150 + 36 + 150 + 70 = 476.
    rectOf(*box).setSize({width, 300});
    auto* panel = box->AddComponent<Image>();
    panel->sprite = Resources::LoadSprite("ui/panel");
    panel->type = Image::Type::Sliced;
    auto* list = box->AddComponent<VerticalLayoutGroup>();
    list->padding = {70, 70, 70, 70};
    list->spacing = 36;
    list->childForceExpandWidth = true;
    list->childControlHeight = true;
    box->AddComponent<ContentSizeFitter>()->fitHeight = true;
    return box;
}

Button* UiParts::messageButton(GameObject* box, const std::string& name, const std::string& caption,
                               Text** captionOut) {
    Button* b = yellowButton(box, name, caption, 60, captionOut);
    // The preferred height takes effect through childControlHeight of the box's list, so `box`
    // should come from messageBox or have a similar layout group.
    b->gameObject().AddComponent<LayoutElement>()->preferredHeight = 150;
    return b;
}

} // namespace pellora
