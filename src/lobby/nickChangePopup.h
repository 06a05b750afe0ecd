// nickChangePopup: the nickname popup — free the first time (a new profile is sent here before
// anything else), then for gameValues::nickPrice gems.
//
// buildNickChangePopup makes it under a given parent; the lobby sets completeChange (its redraw
// of the nickname, record and wealth) and calls open. A nickname has 2 to 12 UTF-16 code units
// (a Hangul syllable is one, an emoji two), is not blank and neither starts nor ends with a space.
// A change is written to the profile, its cloud copy and the backend identity, and the player's
// leaderboard entries are written again under the new name (with one second more, so that the
// board takes them as a better record). The popup cannot be closed during a change, nor before
// the free change has been used.
//
// A ranking request that gets no answer (the backend client logs a failure and never replies)
// counts as no entry after answerWait seconds, so a lost reply cannot leave the popup open for
// good.
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pellora {

class InputField;
class Text;

class nickChangePopup : public Behaviour, public UIInterface {
public:
    static constexpr float answerWait = 20;

    // Set by the template.
    InputField* field = nullptr;
    Text* price = nullptr;

    std::function<void()> completeChange;
    bool closable = true;

    void open() override;
    void close() override;
    void changeNick();

    // The message of the first rule `nick` breaks, or none.
    static std::optional<std::string> nickRule(const std::string& nick, bool freeUsed, int gem);
    static int utf16Length(const std::string& utf8);

    void Update() override;
    void OnDestroy() override;

private:
    bool changed_ = false;
    std::optional<nlohmann::json> answer_;
    int asked_ = 0;
    double waitUntil_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Routine chkNickName(std::string nick);
    Routine rewrite(bool season);
};

GameObject* buildNickChangePopup(GameObject& parent);

} // namespace pellora
