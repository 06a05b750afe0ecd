// NotificationPopup: the start-up's notice — a required update, or a network error.
//
// The update notice offers one button that opens the game's store page. The network notice offers
// "재시도", which reloads the logo scene and so runs the start-up again, and "종료", which logs and
// ends the application (a player who cannot reach the server and will not retry has nothing else
// to do on this screen). The window is built in code on a canvas of its own above the scene's and
// hides itself until asked.
#pragma once

#include "platform/Component.h"

#include <array>

namespace pellora {

class Image;
class Text;

class NotificationPopup : public Behaviour {
public:
    enum class pType { notif = 0, net = 1 };

    // Builds the window (hidden) in the active scene.
    static NotificationPopup* create();

    void newVersionChker();
    void networkError();
    void Btn_stand();
    void Btn_added();

    Text* title = nullptr;
    Text* explain = nullptr;
    GameObject* secondButton = nullptr;
    Image* updateImg = nullptr;
    Text* updateExplain = nullptr;
    std::array<Text*, 2> btnTxt{};
    pType ptype = pType::notif;
};

} // namespace pellora
