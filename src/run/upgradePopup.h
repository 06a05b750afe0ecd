// upgradePopup: the level-up panel. The run opens it (levelUpOpen) after pausing, on a level-up
// and on a present pick-up; it then offers three different keys drawn uniformly from the keys
// 0..25 (present is never offered) that are still below their maximum level. Taking one raises
// it through the player's getSkill, runs `close` (the run resumes with a short invulnerability)
// and hides the panel; there is no way to skip. While shown, the light behind the choices turns
// 2 degrees a frame. On a desktop the number keys 1 to 3 take a card at once; the arrows move a
// highlight (the card drawn larger) and Return or Space takes the highlighted card.
//
// When fewer than three keys can still be raised, the panel offers the ones left and hides the
// other buttons; when none is left there is nothing to choose and the panel closes at once, so the
// run goes on.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <array>
#include <functional>
#include <vector>

namespace pellora {

class RunInput;

class GameObject;
class PlayerCtrl;
class Transform;
class upBtn_instance;

class upgradePopup : public Behaviour {
public:
    static constexpr std::size_t choiceCount = 3;

    // Set by the panel's template.
    GameObject* choicePage = nullptr;
    std::array<upBtn_instance*, choiceCount> upBtns{};
    Transform* light = nullptr;

    void setting(PlayerCtrl& player, std::function<void()> close);
    void levelUpOpen();
    // The panel's close: runs `close` and hides the panel.
    void pressThrowBtn();
    int OpenCount() const { return openCount; }
    // The keys the open panel offers, in button order.
    const std::vector<SkillKeyList>& Offered() const { return offered; }
    // Takes the offer of button `i` (the run's input plays a pick this way, and so may the bot).
    void choose(std::size_t i);
    // A press or key on offer `i`: asked of the run's input, or taken at once without one.
    void ask(std::size_t i);
    RunInput* input = nullptr;

    void Update() override;

private:
    void suggest();
    void keys();
    static constexpr float kFocusScale = 1.06f;
    int keyFocus = -1;

    PlayerCtrl* player = nullptr;
    std::function<void()> close;
    std::vector<SkillKeyList> candidates;
    std::vector<SkillKeyList> offered;
    int openCount = 0;
};

} // namespace pellora
