// The level-up choice page: a light behind the title and three cards stacked down the panel,
// each a thumb-sized tap area at the bottom half of the screen.
#include "run/upgradePanelTemplate.h"

#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/Resources.h"
#include "platform/SpriteRenderer.h"
#include "run/upBtn_instance.h"
#include "run/upgradePopup.h"

#include <string>

namespace pellora {

namespace {

constexpr Color ink = Color::hex(0x2b3a55);
constexpr float cardWidth = 1000, cardHeight = 340;
constexpr float cardTop[] = {1150, 1530, 1910};

SpriteRenderer* screenPicture(GameObject* parent, const std::string& name, const std::string& path,
                              Vector2 at, Vector2 size, int order) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(Vector3{at});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(path);
    r->size = size;
    r->setSortingOrder(order);
    r->setSpace(DrawSpace::screen);
    return r;
}

Label* text(GameObject* parent, const std::string& name, Vector2 at, float size, TextAlign align,
            FontFace font) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(Vector3{at});
    auto* l = o->AddComponent<Label>();
    l->style = TextStyle{font, size, ink};
    l->align = align;
    l->setSortingOrder(104);
    return l;
}

upBtn_instance* card(GameObject* page, std::size_t i) {
    const float top = cardTop[i];
    const float left = 720 - cardWidth / 2;
    GameObject* o = GameObject::Create("upBtn" + std::to_string(i), page);
    auto* btn = o->AddComponent<upBtn_instance>();
    screenPicture(o, "card", "sprite/hud/choice_card", {720, top + cardHeight / 2}, {cardWidth, cardHeight},
                  102);
    btn->icon = screenPicture(o, "icon", "", {left + 130, top + cardHeight / 2 - 10}, {190, 190}, 103);
    btn->nameText = text(o, "name", {left + 260, top + 40}, 64, TextAlign::left, FontFace::RoundBold);
    btn->lvlText =
        text(o, "lvl", {left + cardWidth - 50, top + 46}, 54, TextAlign::right, FontFace::RoundBold);
    btn->explainText = text(o, "explain", {left + 260, top + 140}, 46, TextAlign::left, FontFace::Gothic);
    btn->area = {left, top, cardWidth, cardHeight};
    return btn;
}

} // namespace

upgradePopup* buildUpgradePage(GameObject& panelRoot) {
    SpriteRenderer* light =
        screenPicture(&panelRoot, "light", "sprite/hud/levelup_light", {720, 860}, {620, 620}, 101);
    GameObject* page = GameObject::Create("choicePage", &panelRoot);
    auto* popup = panelRoot.AddComponent<upgradePopup>();
    popup->light = &light->transform();
    popup->choicePage = page;
    for (std::size_t i = 0; i < upgradePopup::choiceCount; ++i)
        popup->upBtns[i] = card(page, i);
    return popup;
}

} // namespace pellora
