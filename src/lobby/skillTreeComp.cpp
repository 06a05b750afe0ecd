/*
 * Builds a page of skills grouped by skillType, with a button and a hidden tab for each kind. The
 * numeric value of skillType ties the parts together: it picks the group in skillsOf, the slot in
 * taps and the place of button and tab on the page. buildSkillTreePage fills the slots, and a tap
 * on a button reaches its tab through openTap. A new kind therefore needs a title, a group and a
 * larger size for both arrays.
 */
#include "lobby/skillTreeComp.h"

#include "foundation/DataManager.h"
#include "foundation/UiParts.h"
#include "lobby/lobbyParts.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

namespace pellora {

namespace {

constexpr Color kGray = Color(0.6f, 0.6f, 0.6f);
constexpr Color kYellow = Color(1, 0.8f, 0.2f);
constexpr Color kRed = Color(0.85f, 0.2f, 0.2f);

const char* tabTitle(skillType t) {
    switch (t) {
    case skillType::launch:
        return "발사";
    case skillType::range:
        return "광역";
    case skillType::rush:
        return "돌진";
    case skillType::shield:
        return "방어";
    case skillType::environment:
        return "설치";
    default:
        return "소환";
    }
}

} // namespace

// For a goal of 5, 3 points give gray, 5 yellow and 6 red. Without a frame nothing happens.
void skillBox::colorSetting(int point, int end) {
    if (!frame) return;
    frame->color = point < end ? kGray : point == end ? kYellow : kRed;
}

// Slots are null until buildSkillTreePage stores the tabs, so each one is tested.
void skillTreeComp::Awake() {
    for (GameObject* tap : taps)
        if (tap) tap->SetActive(false);
}

void skillTreeComp::openTap(skillType type) {
    if (GameObject* tap = taps[static_cast<std::size_t>(toInt(type))]) tap->SetActive(true);
}

const std::vector<SkillKeyList>& skillsOf(skillType type) {
    using S = SkillKeyList;
    // The outer order must match skillType from launch to summon, since the value is used as the
    // index. Being static, the table is built once and the returned reference stays valid.
    static const std::array<std::vector<SkillKeyList>, 6> groups{{
        {S::snowball, S::icefist, S::icicle, S::halficicle, S::hammer},
        {S::hail, S::iceage, S::blizzard, S::thunder},
        {S::icetornado, S::snowbomb, S::poison},
        {S::iceshield, S::icewall},
        {S::mine, S::blackhole},
        {S::pet},
    }};
    return groups[static_cast<std::size_t>(toInt(type))];
}

GameObject* buildSkillTreePage(GameObject& parent) {
    GameObject* root = CreateUiObject("skillTreeComp", &parent);
    rectOf(*root).stretch();
    lobbyImage(root, "back", "ui/panel", Color::white(), {0, 0}, {1380, 2300});
    lobbyLabel(root, "title", "스킬 트리", 76, UiParts::ink, {0, 1060}, {900, 120});
    auto* tree = root->AddComponent<skillTreeComp>();
    for (auto t : EnumHelper::getEnumType<skillType>()) {
        // Value 4 lands in column 1, row 1, so its button sits at x = -430 + 430 = 0 and y = 900 -
        // 160 = 740.
        const int i = toInt(t);
        // The tab buttons, two rows of three.
        Button* b = lobbyButton(root, "tapBtn", tabTitle(t),
                                {-430.f + (i % 3) * 430.f, 900.f - (i / 3) * 160.f}, {400, 140});
        b->onClick.AddListener([tree, t] { tree->openTap(t); });
        // The tab: its title and its skills, stacked down the page in the order of the kinds.
        GameObject* tap = CreateUiObject(fmt::format("tap_{}", EnumHelper::EnumToString(t)), root);
        RectTransform& r = rectOf(*tap);
        r.setAnchor({0.5f, 0.5f});
        r.setSize({1300, 260});
        // Neighbouring tabs are 285 apart and 260 high, which leaves a gap of 25.
        r.setAnchoredPosition({0, -(480.f - i * 285.f)});
        lobbyLabel(tap, "tabTitle", tabTitle(t), 50, UiParts::ink, {-560, 0}, {180, 120});
        GameObject* row = CreateUiObject("skills", tap);
        RectTransform& rr = rectOf(*row);
        rr.setAnchor({0.5f, 0.5f});
        // Five boxes, the longest group, take 5 * 200 + 4 * 16 = 1064 of these 1080; a sixth would
        // not fit at that width.
        rr.setSize({1080, 260});
        rr.setAnchoredPosition({90, 0});
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 16;
        for (SkillKeyList s : skillsOf(t)) {
            Image* frame = lobbyImage(row, "skillBox", "ui/box", Color::white(), {0, 0}, {200, 250});
            frame->gameObject().AddComponent<LayoutElement>()->preferredWidth = 200;
            auto* box = frame->gameObject().AddComponent<skillBox>();
            box->frame = frame;
            auto icon = DataManager::Skillicon().find(s);
            Image* img = lobbyImage(&frame->gameObject(), "icon", "", Color::white(), {0, 40}, {140, 140});
            // A skill missing from the icon table still gets its box, name and level; its sprite
            // is just not set here.
            if (icon != DataManager::Skillicon().end()) img->sprite = icon->second;
            img->preserveAspect = true;
            lobbyLabel(&frame->gameObject(), "name",
                       DataManager::GetSkill<std::string>(s, SkillValData::skill), 30, UiParts::ink, {0, -60},
                       {196, 50}, FontFace::Gothic);
            lobbyLabel(&frame->gameObject(), "maxLevel",
                       fmt::format("최대 Lv.{}", DataManager::GetSkill<int>(s, SkillValData::max_level)), 28,
                       Color::hex(0x6b7a95), {0, -100}, {196, 40}, FontFace::Gothic);
        }
        tree->taps[static_cast<std::size_t>(i)] = tap;
        tap->SetActive(false);
    }
    return root;
}

} // namespace pellora
