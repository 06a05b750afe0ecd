// nightDarkCtrl: the darkening overlay of the night. It lives on an object that stays shown (so its
// fades keep running) and shows or hides the overlay child. Both fades last one second of
// unpaused time: opacity moves by frame time x alpha per frame.
#pragma once

#include "platform/Component.h"

namespace pellora {

class GameScene;
class SpriteRenderer;

class nightDarkCtrl : public Behaviour {
public:
    SpriteRenderer* overlay = nullptr; // scene reference

    void Init(GameScene& gs);
    void startNight(float a);
    void endNight();

    float Alpha() const { return alpha; }

private:
    Routine fadeIn();
    Routine fadeOut();

    GameScene* gs = nullptr;
    float alpha = 0;
    RoutineHandle fade;
};

} // namespace pellora
