// buildStorePage: the store page's layout — one list down the page of the one-time section
// (remove-ads, starting pack), the special section (coin bonus, skin pack), then a row each of
// gems (the free gem first), ap and coins. Sections shrink as their offers are bought.
#include "foundation/DataManager.h"
#include "foundation/UiParts.h"
#include "lobby/lobbyParts.h"
#include "lobby/storeComp.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

namespace pellora {

namespace {

// Each row's tiles are sized to use up this width. Two big tiles are (1350 - 40) / 2 = 655 wide,
// and 2 * 655 + 20 spacing + 20 padding makes 1350 again. Four small ones are 322.5 wide with
// three gaps of 20, and the thirds follow the same sum with two gaps.
constexpr float kWidth = 1350;

// Chooses the text by the product's "pricetype": "gem" gives the bare number, "ad" ignores the
// number and gives the watch-ad text, and any other type is shown as won with thousands
// separators.
std::string priceText(const std::string& key) {
    const int price = DataManager::GetTable<int>(DataTable::product, key, "price");
    const std::string type = DataManager::GetTable<std::string>(DataTable::product, key, "pricetype");
    if (type == "gem") return fmt::format("{}", price);
    const std::string digits = std::to_string(price);
    std::string grouped = "₩";
    // A comma goes before a digit when the count of digits left, itself included, is a multiple of
    // three. For 12000 that happens at i = 2, where 5 - 2 = 3, giving "₩12,000"; i > 0 keeps a
    // comma from leading a price such as 900.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return type == "ad" ? "광고보기" : grouped;
}

// One offer tile: the product's picture, name and price; a tap runs `tap`.
GameObject* offer(GameObject* parent, const std::string& key, Vector2 size, std::function<void()> tap) {
    // The tile takes the product key as its name. The gem, ap and coin keys are also the names
    // listed in storeTr, so renaming a product means changing both.
    Image* back = lobbyImage(parent, key.c_str(), "ui/panel", Color::white(), {0, 0}, size);
    GameObject* go = &back->gameObject();
    auto* pic =
        lobbyImage(go, "image", "", Color::white(), {0, size.y * 0.12f}, {size.y * 0.5f, size.y * 0.5f});
    pic->sprite = DataManager::GetTable<Sprite>(DataTable::product, key, "image");
    pic->type = Image::Type::Simple;
    pic->preserveAspect = true;
    // The picture and the plate take no raycasts, so a tap on them is left to the panel, which
    // carries the Button.
    pic->raycastTarget = false;
    lobbyLabel(go, "name", DataManager::GetTable<std::string>(DataTable::product, key, "name"), 42,
               UiParts::ink, {0, -size.y * 0.22f}, {size.x - 20, 60});
    // The plate has to stay the tile's last child, with the price as the first Text under it:
    // buildStorePage finds the free gem's countdown text by that position.
    Image* plate = lobbyImage(go, "pricePlate", "ui/button_yellow", Color::white(), {0, -size.y * 0.38f},
                              {size.x * 0.8f, 70});
    plate->raycastTarget = false;
    // priceText adds no unit to a gem price, so this icon supplies it.
    if (DataManager::GetTable<std::string>(DataTable::product, key, "pricetype") == "gem")
        lobbyImage(&plate->gameObject(), "gemIcon", "ui/gem", Color::white(), {-size.x * 0.28f, 0}, {50, 50});
    lobbyLabel(&plate->gameObject(), "price", priceText(key), 40, UiParts::ink, {0, 0}, {size.x * 0.6f, 60});
    go->AddComponent<Button>()->onClick.AddListener(std::move(tap));
    return go;
}

// A section's title, with an information button at its right end when `info` is given.
GameObject* header(GameObject* list, const char* name, const std::string& title,
                   std::function<void()> info = nullptr) {
    GameObject* go = CreateUiObject(name, list);
    rectOf(*go).setSize({kWidth, 90});
    Text* t = lobbyLabel(go, "title", title, 56, UiParts::ink, {0, 0}, {kWidth, 90});
    t->alignment = TextAnchor::MiddleLeft;
    // The button's centre is 50 in from the right end and it is 90 wide, which leaves a margin of
    // 5. Without `info` the header is a title only.
    if (info)
        lobbyButton(go, "info", "?", {kWidth / 2 - 50, 0}, {90, 90}, 54)
            ->onClick.AddListener(std::move(info));
    return go;
}

// A row that lays its offers side by side.
GameObject* row(GameObject* list, const char* name, float height) {
    GameObject* go = CreateUiObject(name, list);
    rectOf(*go).setSize({kWidth, height});
    auto* h = go->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 20;
    h->childAlignment = TextAnchor::MiddleCenter;
    return go;
}

// A one-time section: its offers in a row the fitter keeps around them, and the note shown once
// all of it is bought.
GameObject* section(GameObject* list, const char* name, RectTransform*& rect, ContentSizeFitter*& fitter,
                    GameObject*& note) {
    // The pointers are handed back through references to the storeComp's own fields, so the page's
    // component can reach the row, its fitter and its note later.
    GameObject* go = row(list, name, 330);
    rect = &rectOf(*go);
    auto* h = go->GetComponent<HorizontalLayoutGroup>();
    h->padding = {10, 10, 10, 10};
    fitter = go->AddComponent<ContentSizeFitter>();
    // The height follows the tiles instead of staying at 330: a 300 high tile with 10 of padding
    // above and below makes 320.
    fitter->fitHeight = true;
    Text* n = lobbyLabel(go, "soldOut", "모두 구매했습니다. 감사합니다!", 46, Color::hex(0x6b7a95), {0, 0},
                         {kWidth - 200, 130}, FontFace::Gothic);
    // Kept out of the layout, the note neither takes a place beside the tiles nor counts in the
    // height the fitter works out.
    n->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
    rectOf(n->gameObject()).setAnchor({0.5f, 0});
    rectOf(n->gameObject()).setAnchoredPosition({0, 75});
    note = &n->gameObject();
    note->SetActive(false);
    return go;
}

} // namespace

// The component is added before any tile because the tap handlers capture its plain pointer. The
// tiles sit under the root that holds it, so they belong to the same page.
GameObject* buildStorePage(GameObject& parent) {
    GameObject* root = CreateUiObject("storeComp", &parent);
    rectOf(*root).stretch();
    auto* comp = root->AddComponent<storeComp>();

    GameObject* list = CreateUiObject("list", root);
    RectTransform& lr = rectOf(*list);
    // The list hangs from the bottom centre of the page, starting 260 up, while its content stacks
    // from its top edge in the order of creation. Five headers of 90, five rows of at most 330 and
    // nine gaps of 16 come to 2244, which fits in the 2400.
    lr.setAnchor({0.5f, 0});
    lr.setPivot({0.5f, 0});
    lr.setSize({kWidth, 2400});
    lr.setAnchoredPosition({0, 260});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->spacing = 16;
    v->childAlignment = TextAnchor::UpperCenter;

    const Vector2 big{(kWidth - 40) / 2, 300};
    header(list, "limitTitle", "한정 상품", [comp] { comp->limitInfo(); });
    GameObject* limit = section(list, "limit", comp->limit, comp->limitFitter, comp->limitNote);
    comp->ad = offer(limit, "removead", big, [comp] { comp->buy("removead"); });
    comp->start = offer(limit, "startpack", big, [comp] { comp->buy("startpack"); });

    header(list, "specialTitle", "스페셜", [comp] { comp->specialInfo(); });
    GameObject* special = section(list, "special", comp->special, comp->specialFitter, comp->specialNote);
    comp->bonus = offer(special, "bonus_3_0", big, [comp] { comp->buy("bonus_3_0"); });
    comp->skin = offer(special, "wildskinpack", big, [comp] { comp->buy("wildskinpack"); });

    const Vector2 small{(kWidth - 60) / 4, 330};
    header(list, "gemTitle", "보석");
    GameObject* gems = row(list, "gems", 330);
    GameObject* adGem = offer(gems, "ad_gem", small, [comp] { comp->getAdGem(); });
    comp->ad_gemBox = adGem->GetComponent<Image>();
    // The last child of the tile is its price plate, so the text found here is the price label; it
    // doubles as the countdown.
    comp->timer = adGem->transform().children().back()->gameObject().GetComponentInChildren<Text>();
    // The key is copied into the handler as a string, so each button keeps its own product after
    // the loop has moved on.
    for (const char* k : {"s_gem", "m_gem", "l_gem"})
        offer(gems, k, small, [comp, key = std::string(k)] { comp->buy(key); });

    const Vector2 third{(kWidth - 40) / 3, 330};
    header(list, "apTitle", "AP");
    GameObject* aps = row(list, "aps", 330);
    for (const char* k : {"s_ap", "m_ap", "l_ap"})
        offer(aps, k, third, [comp, key = std::string(k)] { comp->buy(key); });

    header(list, "coinTitle", "코인");
    GameObject* coins = row(list, "coins", 330);
    // Coins are bought with gems, so these taps go to their own methods and not through buy, which
    // asks the purchase service.
    offer(coins, "s_coin", third, [comp] { comp->getSmallCoin(); });
    offer(coins, "m_coin", third, [comp] { comp->getMiddleCoin(); });
    offer(coins, "l_coin", third, [comp] { comp->getLargeCoin(); });

    // Comes last, when the whole tree of tiles exists and the component's fields are filled.
    comp->SetContent();
    return root;
}

} // namespace pellora
