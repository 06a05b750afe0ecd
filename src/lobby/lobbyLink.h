// lobbyLink: what a lobby panel needs from the lobby that opens it — where the lobby shows the
// coins and the gems (the flying currency lands there) and the redraws of its wealth. The lobby
// fills it once and hands it to each panel's Init; a field left empty is skipped, so a panel also
// runs on its own (the tests and the screenshots open panels without a lobby).
#pragma once

#include "foundation/Enums.h"
#include "platform/Math.h"

#include <functional>

namespace pellora {

struct lobbyLink {
    std::function<Vector3()> coinPlace; // the lobby's `Coin` display, world position
    std::function<Vector3()> gemPlace;  // the lobby's `Gem` display
    std::function<void()> refreshAp;    // the lobby redraws the ap count
    std::function<void()> refreshCost;  // the lobby redraws coins, gems and ap

    Vector3 placeOf(currency cur) const;
    void redrawAp() const {
        if (refreshAp) refreshAp();
    }
    void redrawCost() const {
        if (refreshCost) refreshCost();
    }
};

// Sends `count` of `cur` flying from `from` to its lobby place (coins and ap to `Coin`, gems to
// `Gem`) through the shared coin generator; nothing when the window layer is not up.
void flyCurrency(const lobbyLink& lobby, currency cur, int count, Vector3 from);

} // namespace pellora
