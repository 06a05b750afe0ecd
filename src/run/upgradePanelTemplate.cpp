// The level-up choice page, on the panel's canvas: a light turning behind the title and three
// cards stacked down the panel, each a thumb-sized button at the bottom half of the screen with
// the key's icon, name, level and explanation. Positions are reference pixels from the top left.
#include "run/upgradePanelTemplate.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/upBtn_instance.h"
#include "run/upgradePopup.h"

#include <string>
#include <vector>

namespace pellora {

namespace {

constexpr Color ink = Color::hex(0x2b3a55);
constexpr float cardWidth = 1000, cardHeight = 340;
constexpr float cardTop[] = {1150, 1530, 1910};

// A UI object of `size` whose top left corner is `topLeft`, within `parent`'s top left corner.
GameObject* box(GameObject* parent, const std::string& name, Vector2 topLeft, Vector2 size) {
    GameObject* o = CreateUiObject(name, parent);
    RectTransform& rt = rectOf(*o);
    rt.setAnchor({0, 0});
    rt.setPivot({0, 0});
    rt.setSize(size);
    rt.setAnchoredPosition(topLeft);
    return o;
}

Text* text(GameObject* parent, const std::string& name, Vector2 topLeft, Vector2 size, float fontSize,
           FontFace font, TextAnchor alignment, bool wrap) {
    auto* t = box(parent, name, topLeft, size)->AddComponent<Text>();
    t->font = font;
    t->fontSize = fontSize;
    t->color = ink;
    t->alignment = alignment;
    t->wrap = wrap;
    return t;
}

upBtn_instance* card(GameObject* page, std::size_t i, upgradePopup* popup) {
    GameObject* o =
        box(page, "upBtn" + std::to_string(i), {720 - cardWidth / 2, cardTop[i]}, {cardWidth, cardHeight});
    o->AddComponent<Image>()->sprite = Resources::LoadSprite("sprite/hud/choice_card");
    auto* btn = o->AddComponent<upBtn_instance>();
    o->AddComponent<Button>()->onClick.AddListener([popup, i] { popup->ask(i); });

    btn->icon = box(o, "icon", {40, 65}, {190, 190})->AddComponent<Image>();
    btn->icon->raycastTarget = false;
    btn->icon->preserveAspect = true;
    btn->nameText =
        text(o, "name", {260, 30}, {520, 90}, 64, FontFace::RoundBold, TextAnchor::MiddleLeft, false);
    btn->lvlText =
        text(o, "lvl", {780, 30}, {180, 90}, 54, FontFace::RoundBold, TextAnchor::MiddleRight, false);
    btn->explainText =
        // Three lines of 40 px end above the card's shaded lower rim (its last 40 px).
        text(o, "explain", {260, 125}, {700, 170}, 40, FontFace::Gothic, TextAnchor::UpperLeft, true);
    return btn;
}

} // namespace

upgradePopup* buildUpgradePage(GameObject& panelRoot) {
    // The light sits right over the panel's background, under the title and the cards, and turns
    // about its centre.
    std::vector<Transform*> above;
    for (Transform* child : panelRoot.transform().children())
        if (child->gameObject().name() != "dim" && child->gameObject().name() != "panel")
            above.push_back(child);
    GameObject* light = CreateUiObject("light", &panelRoot);
    RectTransform& lr = rectOf(*light);
    lr.setAnchor({0, 0});
    lr.setSize({620, 620});
    lr.setAnchoredPosition({720, 860});
    auto* glow = light->AddComponent<Image>();
    glow->sprite = Resources::LoadSprite("sprite/hud/levelup_light");
    glow->raycastTarget = false;
    for (Transform* t : above)
        t->SetAsLastSibling();

    GameObject* page = box(&panelRoot, "choicePage", {0, 0}, {0, 0});
    auto* popup = panelRoot.AddComponent<upgradePopup>();
    popup->light = &light->transform();
    popup->choicePage = page;
    for (std::size_t i = 0; i < upgradePopup::choiceCount; ++i)
        popup->upBtns[i] = card(page, i, popup);
    return popup;
}

} // namespace pellora
