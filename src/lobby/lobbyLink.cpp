/*
 * Finds where the lobby shows a currency and sends flying icons there through the window layer's
 * coin generator; a place the lobby did not set reads as the zero vector, and a count of zero or
 * less sends nothing.
 */
#include "lobby/lobbyLink.h"

#include "foundation/ServiceSlot.h"
#include "foundation/WindowManager.h"
#include "foundation/coingenerator.h"

namespace pellora {

Vector3 lobbyLink::placeOf(currency cur) const {
    const auto& place = cur == currency::gem ? gemPlace : coinPlace;
    return place ? place() : Vector3{};
}

void flyCurrency(const lobbyLink& lobby, currency cur, int count, Vector3 from) {
    if (count <= 0) return;
    WindowManager* windows = ServiceSlot<WindowManager>::get();
    if (!windows || !windows->Win_coinGenerator) return;
    windows->Win_coinGenerator->getWealth2Point(from, lobby.placeOf(cur), cur, count, 0, 0);
}

} // namespace pellora
