// upBtn_instance: one of the level-up panel's three choice buttons. setBtn fills it with a key
// (its icon, its name from the skill table, "Lvl." and the level the choice leads to, and its
// explanation with the table's "\n" marks turned into line breaks); selectSkill, bound to its
// Button's click, raises the key through `btnFunction` and then runs `close`.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <functional>
#include <string>

namespace pellora {

class Image;
class Text;

class upBtn_instance : public Behaviour {
public:
    // Set by the panel's template.
    Image* icon = nullptr;
    Text* nameText = nullptr;
    Text* lvlText = nullptr;
    Text* explainText = nullptr;

    void setBtn(SkillKeyList sk, int lvl, std::function<void(SkillKeyList)> BtnFunction,
                std::function<void()> close);
    void selectSkill();

    // The table's explanation text with every "\\n" written out as a line break.
    static std::string lineBreaks(std::string text);

private:
    SkillKeyList skType = SkillKeyList::hp;
    std::function<void(SkillKeyList)> btnFunction;
    std::function<void()> close;
};

} // namespace pellora
