// nickChangePopup: the nickname popup — free the first time (a new profile is sent here before
// anything else), then for gameValues::nickPrice gems.
//
// buildNickChangePopup makes it under a given parent; the lobby sets completeChange (its redraw
// of the nickname, record and wealth) and calls open. A nickname has 2 to 12 UTF-16 code units
// (a Hangul syllable is one, an emoji two), is not blank and neither starts nor ends with a space.
// A change is written to the profile, its cloud copy and the backend identity; the server shows
// the player's leaderboard entries under the identity's new name (a verified score cannot be sent
// again to carry it). The popup cannot be closed during a change, nor before the free change has
// been used.
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"

#include <functional>
#include <optional>
#include <string>

namespace pellora {

class InputField;
class Text;

class nickChangePopup : public Behaviour, public UIInterface {
public:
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

private:
    bool changed_ = false;
    Routine chkNickName(std::string nick);
};

GameObject* buildNickChangePopup(GameObject& parent);

} // namespace pellora
