// runEndPanel: the end of a run, shown by GameScene::gameOver with the totals it hands over
// (survival time, coins, gems, ap, monsters and bosses killed, artifacts) and a button back to the
// lobby. It stands in for the result popup, which also banks the rewards and stores the records.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace pellora {

class Label;

class runEndPanel : public Behaviour {
public:
    Label* totals = nullptr; // template references
    Rect lobbyButton{};      // the button's area, reference pixels

    void resultInit(float time, int coin, int gem, int ap, int mob, int boss, int arti);
    // Back to the lobby (the button).
    void goHome();
    const std::string& Totals() const;

    void Update() override;

private:
    bool leaving = false;
};

} // namespace pellora
