// getSkillCase: filling one learned-skill cell.
#include "run/getSkillCase.h"

#include "foundation/DataManager.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace pellora {

// Fills a cell that may be reused for another skill; the icon and the text are optional, and a
// skill without an icon entry gets an empty sprite.
void getSkillCase::Init(SkillKeyList skill, int lvl) {
    if (icon) {
        const auto& icons = DataManager::Skillicon();
        const auto it = icons.find(skill);
        icon->sprite = it != icons.end() ? it->second : Sprite{};
    }
    // The icon is already set here, so without the table only the text keeps its previous content.
    if (!DataManager::isLoaded(DataTable::skill)) {
        Log::error("getSkillCase: skill table not loaded");
        return;
    }
    if (text)
        text->setText(DataManager::GetSkill<std::string>(skill, SkillValData::skill) + "\nLvl." +
                      std::to_string(lvl));
}

} // namespace pellora
