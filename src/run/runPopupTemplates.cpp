// The pause, result and revival popups' objects. Positions are centres in reference pixels within
// the parent's rectangle, from its top left corner.
#include "run/runPopupTemplates.h"

#include "foundation/UiParts.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "run/adRebirthPopup.h"
#include "run/getSkillCase.h"
#include "run/pausePopup.h"
#include "run/resultPopup.h"

#include <functional>
#include <string>

namespace pellora {

namespace {

// The result popup gives each currency row's number one of these colours: coins, gems and ap in
// that order.
constexpr Color coinColor = Color::hex(0xffc52c), gemColor = Color::hex(0xf758a6),
                apColor = Color::hex(0x38ddb2);

// The run's popups letter their buttons and titles larger than the lobby's panels.
Image* button(GameObject* parent, const std::string& name, const std::string& art, Vector2 centre,
              Vector2 size, const std::string& label, std::function<void()> onClick) {
    return UiParts::button(parent, name, art, centre, size, label, std::move(onClick), 68);
}

GameObject* page(GameObject* root, const std::string& name, Vector2 centre, Vector2 size,
                 const std::string& title) {
    return UiParts::page(root, name, centre, size, title, 96);
}

// A root on its own canvas with a dim over the whole screen that takes every touch.
GameObject* popupRoot(const std::string& name, int order, Image** dimOut = nullptr) {
    // The dim is made before anything else under the root, so the pages and labels added later are
    // drawn over it. Only the pause popup asks for the dim through `dimOut`; the others leave it
    // null.
    GameObject* root = GameObject::Create(name);
    root->AddComponent<Canvas>()->setSortingOrder(order);
    Image* dim = UiParts::dim(root, "dim", UiParts::popupDim);
    if (dimOut) *dimOut = dim;
    return root;
}

// ---- Pause --------------------------------------------------------------------------------------

getSkillCase* skillCell(GameObject& container) {
    // Makes one cell under the container it is given and returns the component with its icon and
    // text wired up. The skill's picture and wording are left to the caller.
    GameObject* cell = CreateUiObject("skillCase", &container);
    // The same size as the cellSize of the grid in buildPausePopup. The centres below are measured
    // in this cell, so x 125 is its middle; a change of size has to be made in both places.
    rectOf(*cell).setSize({250, 300});
    auto* back = cell->AddComponent<Image>();
    back->sprite = Resources::LoadSprite("ui/box");
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    auto* c = cell->AddComponent<getSkillCase>();
    c->icon = UiParts::image(cell, "icon", "", {125, 105}, {160, 160});
    // Drawn whole and in proportion: a picture twice as wide as high fills 160 x 80 of the square
    // instead of being stretched.
    c->icon->type = Image::Type::Simple;
    c->icon->preserveAspect = true;
    c->text = UiParts::text(cell, "text", {125, 240}, {240, 110}, 40, UiParts::ink);
    c->text->lineSpacing = 1.05f;
    return c;
}

} // namespace

// The popup component is added before the pages because the button and slider callbacks capture it
// and the sliders write their handles into it. This builder does not deactivate the root before
// returning, as the other two do.
pausePopup* buildPausePopup(int order) {
    Image* dim = nullptr;
    GameObject* root = popupRoot("pausePopup", order, &dim);
    auto* popup = root->AddComponent<pausePopup>();
    popup->background = dim;
    // Index 0 is the muted handle and index 1 the sounding one; the order is part of what `imgs`
    // means.
    popup->imgs = {Resources::LoadSprite("sprite/hud/handle_mute"),
                   Resources::LoadSprite("sprite/hud/handle_sound")};

    GameObject* menu = page(root, "menu", {720, 1480}, {1100, 1260}, "일시정지");
    // Half of the 1100 pixel page width, since positions are measured within the page. Both the
    // menu and the option page use it, so the two widths have to stay equal.
    const float x = 550;
    button(menu, "resume", "sprite/hud/button", {x, 380}, {900, 170}, "계속하기",
           [popup] { popup->ask(RunDecision::resume); });
    button(menu, "option", "sprite/hud/button_blue", {x, 590}, {900, 170}, "옵션",
           [popup] { popup->optionOpen(); });
    button(menu, "skills", "sprite/hud/button_blue", {x, 800}, {900, 170}, "배운 스킬",
           [popup] { popup->chkSkillOpen(); });
    // The first three buttons stand 210 apart, which leaves 40 pixels between them; this one is
    // 280 below the last, a gap of 110 that sets leaving apart from the harmless choices.
    button(menu, "exit", "sprite/hud/button_red", {x, 1080}, {900, 170}, "게임 종료",
           [popup] { popup->ask(RunDecision::leave); });
    popup->menu = menu;

    GameObject* options = page(root, "optionPage", {720, 1480}, {1100, 1260}, "옵션");
    UiParts::text(options, "bgmLabel", {x, 300}, {900, 80}, 62, UiParts::ink, "배경음");
    // The call also stores the handle's image in the popup through its last argument.
    popup->bgmSlider = UiParts::slider(options, "bgmSlider", {x, 410}, {760, 60}, 130, &popup->bgmHandle);
    popup->bgmSlider->onValueChanged.AddListener([popup](float v) { popup->bgmCtrl(v); });
    UiParts::text(options, "sfxLabel", {x, 560}, {900, 80}, 62, UiParts::ink, "효과음");
    popup->sfxSlider = UiParts::slider(options, "sfxSlider", {x, 670}, {760, 60}, 130, &popup->sfxHandle);
    popup->sfxSlider->onValueChanged.AddListener([popup](float v) { popup->sfxCtrl(v); });
    Text* dmgLabel =
        UiParts::text(options, "dmgLabel", {450, 850}, {640, 110}, 62, UiParts::ink, "데미지 숫자 표시");
    // The label spans x 130 to 770 and is set from the left, so its text starts at a fixed edge
    // and ends clear of the toggle centred at 880.
    dmgLabel->alignment = TextAnchor::MiddleLeft;
    Toggle* toggle = UiParts::toggle(options, "dmgToggle", {880, 850}, 130);
    // The new state is dropped here: dmgFontToggle takes no argument.
    toggle->onValueChanged.AddListener([popup](bool) { popup->dmgFontToggle(); });
    popup->dmgToggle = toggle;
    button(options, "optionClose", "sprite/hud/button", {x, 1080}, {700, 170}, "닫기",
           [popup] { popup->optionClose(); });
    popup->optionPage = options;

    GameObject* skills = page(root, "skillPage", {720, 1480}, {1240, 1760}, "배운 스킬");
    // Reaches from y 200 to 1520 in the page; the close button below starts at 1535, so a taller
    // grid would run under it.
    GameObject* grid = UiParts::box(skills, "skillContainer", {620, 860}, {1120, 1320});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {250, 300};
    layout->spacing = {20, 20};
    // Four cells and three gaps take 4 x 250 + 3 x 20 = 1060 of the 1120 pixels; a fifth column
    // would not fit. Four rows take 1260 of the 1320.
    layout->constraintCount = 4;
    layout->childAlignment = TextAnchor::UpperCenter;
    popup->skillContainer = grid;
    // The function itself is stored and no cell is made here; cells come into being when it is
    // called with a container.
    popup->skillTemplate = skillCell;
    button(skills, "skillClose", "sprite/hud/button", {620, 1620}, {700, 170}, "닫기",
           [popup] { popup->chkSkillClose(); });
    popup->skillPage = skills;

    // A child of the root and not of a page, so it can show while the pages are hidden. Being made
    // last, it is drawn above them.
    Text* count = UiParts::text(root, "countdown", {720, 1480}, {600, 420}, 360, Color::white(), "3");
    popup->countdown = count;
    return popup;
}

// ---- Result -------------------------------------------------------------------------------------

namespace {

// A currency row: a dark pill with the icon and the count in the currency's colour.
GameObject* currencyRow(GameObject* parent, const std::string& name, const std::string& icon, float y,
                        Color color, Text*& count) {
    // The row is returned so that it can be shown or hidden as a whole, and its number comes back
    // through `count`. The children are placed within the row, so {380, 62} is its middle.
    GameObject* row = UiParts::box(parent, name + "Row", {650, y}, {760, 124});
    Image* back = UiParts::image(row, name + "Back", "ui/box", {380, 62}, {760, 124});
    back->color = Color::hex(0x2b3a55, 0.9f);
    UiParts::image(row, name + "Icon", icon, {90, 62}, {104, 104});
    count = UiParts::text(row, name, {450, 62}, {560, 110}, 84, color, "0");
    count->alignment = TextAnchor::MiddleLeft;
    return row;
}

} // namespace

resultPopup* buildResultPopup(int order) {
    GameObject* root = popupRoot("resultPopup", order);

    // Both groups are anchored at the screen's centre and start 300 pixels outside their places.
    const auto group = [root](const std::string& name, Vector2 size, float startHeight) {
        GameObject* g = CreateUiObject(name, root);
        RectTransform& rt = rectOf(*g);
        rt.setAnchor({0.5f, 0.5f});
        rt.setSize(size);
        rt.setAnchoredPosition({0, startHeight});
        UiParts::image(g, name + "Panel", "sprite/hud/popup_panel", {size.x / 2, size.y / 2}, size)
            ->raycastTarget = true;
        return g;
    };
    // The top group starts 300 below its resting value and the bottom one 300 above, so they
    // travel in opposite directions. Their contents are children of the groups and move with them.
    GameObject* top = group("top", {1300, 560}, resultPopup::topHeight - 300);
    GameObject* bottom = group("bottom", {1300, 1500}, resultPopup::bottomHeight + 300);
    auto* popup = root->AddComponent<resultPopup>();
    popup->topGroup = top->AddComponent<CanvasGroup>();
    popup->bottomGroup = bottom->AddComponent<CanvasGroup>();

    UiParts::text(top, "title", {650, 80}, {1100, 110}, 80, UiParts::ink, "게임 결과");
    popup->titleBackImg =
        UiParts::image(top, "titleBackImg", "sprite/hud/title_back", {650, 240}, {800, 180});
    // Hides only the picture behind the title: recordTitle is its sibling, not its child, and
    // stays visible. It is created after the picture so that it is drawn over it.
    popup->titleBackImg->gameObject().SetActive(false);
    popup->recordTitle = UiParts::text(top, "recordTitle", {650, 232}, {760, 130}, 100, UiParts::ink);
    UiParts::text(top, "bestLabel", {650, 380}, {1100, 70}, 50, Color::hex(0x5a6b88), "이번 시즌 최고 기록",
                  FontFace::Gothic);
    popup->bestRecord = UiParts::text(top, "bestRecord", {650, 470}, {1200, 100}, 76, UiParts::ink);

    popup->record = UiParts::text(bottom, "record", {650, 200}, {1200, 280}, 100, UiParts::ink);
    popup->record->lineSpacing = 1.1f;
    // The rows are 140 apart and 124 high, which leaves 16 pixels between them.
    popup->coinRow = currencyRow(bottom, "coin", "sprite/hud/coin", 440, coinColor, popup->coinText);
    popup->gemRow = currencyRow(bottom, "gem", "sprite/hud/gem", 580, gemColor, popup->gemText);
    popup->apRow = currencyRow(bottom, "ap", "sprite/hud/ap", 720, apColor, popup->apText);

    // The badges of the owned multipliers stand two by two; the grid closes the gaps of the others.
    GameObject* badges = UiParts::box(bottom, "badges", {650, 900}, {1160, 230});
    auto* grid = badges->AddComponent<GridLayoutGroup>();
    // Two columns take 2 x 560 + 24 = 1144 of the box's 1160 pixels, and two rows 2 x 104 + 20 =
    // 228 of its 230.
    grid->cellSize = {560, 104};
    grid->spacing = {24, 20};
    grid->constraintCount = 2;
    grid->childAlignment = TextAnchor::UpperCenter;
    // Entry i labels per[i], so the order must follow the popup's order of multipliers, and the
    // list needs at least badgeCount entries.
    static constexpr const char* badgeTexts[] = {"보상 ×2", "코인 +10%", "코인 +5%", "코인 +5% 젬 +3%"};
    for (std::size_t i = 0; i < resultPopup::badgeCount; ++i) {
        Image* badge =
            UiParts::image(badges, "per" + std::to_string(i), "sprite/hud/badge", {0, 0}, {560, 104});
        UiParts::text(&badge->gameObject(), "perText", {280, 50}, {540, 90}, 52, UiParts::ink, badgeTexts[i]);
        popup->per[i] = &badge->gameObject();
        badge->gameObject().SetActive(false);
    }

    // Spans y 1095 to 1265; the lobby button starts at 1290 and ends at 1460, inside the 1500
    // pixel panel.
    popup->adsButton = button(bottom, "adsButton", "ui/button_yellow", {650, 1180}, {1000, 170},
                              "광고 보고 보상 2배", [popup] { popup->doubleCoin(); });
    UiParts::image(&popup->adsButton->gameObject(), "adIcon", "sprite/hud/ad", {110, 85}, {110, 90});
    popup->lobbyButton = button(bottom, "lobbyButton", "sprite/hud/button", {650, 1375}, {1000, 170},
                                "로비로", [popup] { popup->goHome(); });
    // The finished popup is handed back hidden and has to be activated to be seen.
    root->SetActive(false);
    return popup;
}

// ---- Revival ------------------------------------------------------------------------------------

adRebirthPopup* buildAdRebirthPopup(int order) {
    GameObject* root = popupRoot("adRebirthPopup", order);
    GameObject* p = page(root, "rebirthPage", {720, 1480}, {1100, 1160}, "부활할까요?");
    auto* popup = root->AddComponent<adRebirthPopup>();
    // The track has the same rectangle as the bar drawn over it, so it shows wherever the bar has
    // emptied.
    UiParts::image(p, "timeBack", "ui/slider_bg", {550, 290}, {900, 70});
    Image* bar = UiParts::image(p, "timeBar", "ui/slider_fill", {550, 290}, {900, 70});
    // A filled image is cut off rather than squeezed: at half fill the left 450 of the 900 pixels
    // remain, and the bar empties toward the left.
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillOrigin = Image::FillOrigin::Left;
    popup->timeBar = bar;

    Image* ad = button(p, "adButton", "ui/button_yellow", {550, 500}, {900, 170}, "광고 보고 부활",
                       [popup] { popup->ask(RunDecision::adRevival); });
    // Parented to the button, so the icon moves and hides with it; its centre is measured within
    // the button.
    UiParts::image(&ad->gameObject(), "adIcon", "sprite/hud/ad", {105, 85}, {110, 90});
    // The price in the label is fixed text, so a change of the revival's cost has to be made here
    // as well.
    popup->gemButton = button(p, "gemButton", "sprite/hud/button_blue", {550, 710}, {900, 170},
                              "10 젬으로 부활", [popup] { popup->ask(RunDecision::gemRevival); });
    UiParts::image(&popup->gemButton->gameObject(), "gemIcon", "sprite/hud/gem", {105, 85}, {100, 100});
    button(p, "cancelButton", "sprite/hud/button_red", {550, 960}, {600, 150}, "포기하기",
           [popup] { popup->ask(RunDecision::giveUp); });
    root->SetActive(false);
    return popup;
}

} // namespace pellora
