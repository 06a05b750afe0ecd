// runEndPanel: the end of a run, shown by GameScene::gameOver with the totals it hands over
// (survival time, coins, gems, ap, monsters and bosses killed, artifacts) and a button back to the
// lobby. It stands in for the result popup, which also banks the rewards and stores the records.
#pragma once

#include "platform/Component.h"

#include <string>

namespace pellora {

class Text;

class runEndPanel : public Behaviour {
public:
    Text* totals = nullptr; // template reference

    void resultInit(float time, int coin, int gem, int ap, int mob, int boss, int arti);
    // Back to the lobby (the "로비로" button, or Return).
    void goHome();
    const std::string& Totals() const;

    void Update() override;

private:
    bool leaving = false;
};

} // namespace pellora
