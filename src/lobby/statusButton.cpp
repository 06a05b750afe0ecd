/*
 * Builds one stat row and fills it in two steps: setInit sets the name and icon, which stay the
 * same, and setData sets the level, value and price, which are written again after each upgrade.
 * The row holds no game state; the caller passes finished texts and numbers.
 */
#include "lobby/statusButton.h"

#include "foundation/UiParts.h"
#include "lobby/lobbyParts.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace pellora {

// Answers the row itself so that calls can be chained. Parts that are null are skipped.
statusButton& statusButton::setInit(const std::string& statName, Sprite sprite) {
    if (name) name->setText(statName);
    if (img) img->sprite = std::move(sprite);
    return *this;
}

void statusButton::setData(int lvl, const std::string& explain, int cost) {
    if (level) level->setText(fmt::format("Lv.{}", lvl));
    if (value) value->setText(explain);
    if (price) price->setText(fmt::format("{}", cost));
}

statusButton* buildStatusButton(GameObject& parent, const char* objectName, float y) {
    Image* row = lobbyImage(&parent, objectName, "ui/panel", Color::white(), {0, y}, {1300, 150});
    GameObject* go = &row->gameObject();
    auto* b = go->AddComponent<statusButton>();
    b->img = lobbyImage(go, "img", "", Color::white(), {-560, 0}, {110, 110});
    b->img->preserveAspect = true;
    b->name = lobbyLabel(go, "name", "", 50, UiParts::ink, {-330, 25}, {320, 70});
    b->level = lobbyLabel(go, "level", "", 40, Color::hex(0x6b7a95), {-330, -35}, {320, 60});
    b->value = lobbyLabel(go, "value", "", 48, UiParts::ink, {90, 0}, {480, 100}, FontFace::Gothic);
    Image* plate = lobbyImage(go, "pricePlate", "ui/button_yellow", Color::white(), {490, 0}, {260, 110});
    lobbyImage(&plate->gameObject(), "apIcon", "ui/ap", Color::white(), {-80, 0}, {70, 70});
    b->price = lobbyLabel(&plate->gameObject(), "price", "", 50, UiParts::ink, {35, 0}, {150, 90});
    // The Button sits on the row's own object, not on the price plate. No handler is attached
    // here; the caller adds it through the button field.
    b->button = go->AddComponent<Button>();
    return b;
}

} // namespace pellora
