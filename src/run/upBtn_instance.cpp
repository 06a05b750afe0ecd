// upBtn_instance: filling and pressing one level-up choice.
#include "run/upBtn_instance.h"

#include "foundation/DataManager.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pellora {

// The mark is three characters, two backslashes and an n, and becomes one line break. The search
// resumes just after the break.
std::string upBtn_instance::lineBreaks(std::string text) {
    static constexpr std::string_view mark = "\\\\n";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        text.replace(at, mark.size(), "\n");
    return text;
}

void upBtn_instance::setBtn(SkillKeyList sk, int lvl, std::function<void(SkillKeyList)> BtnFunction,
                            std::function<void()> onClose) {
    // The key and callbacks are stored before the table check, so a press still works when the
    // table is missing; the texts and icon then keep their previous content.
    skType = sk;
    btnFunction = std::move(BtnFunction);
    close = std::move(onClose);
    if (!DataManager::isLoaded(DataTable::skill)) {
        Log::error("upBtn_instance: skill table not loaded");
        return;
    }
    if (nameText) nameText->setText(DataManager::GetSkill<std::string>(sk, SkillValData::skill));
    if (icon) {
        const auto& icons = DataManager::Skillicon();
        const auto it = icons.find(sk);
        // A key without an icon clears the picture, so a refilled button does not keep the
        // previous one.
        icon->sprite = it != icons.end() ? it->second : Sprite{};
    }
    // `lvl` is the level before the choice: 0 shows "Lvl.1".
    if (lvlText) lvlText->setText("Lvl." + std::to_string(lvl + 1));
    if (explainText)
        explainText->setText(lineBreaks(DataManager::GetSkill<std::string>(sk, SkillValData::explain)));
}

void upBtn_instance::selectSkill() {
    // The choice is raised before the panel closes.
    if (btnFunction) btnFunction(skType);
    if (close) close();
}

} // namespace pellora
