// loadScene: the loading screen shown while content scenes change. It lives on the window layer;
// when its object starts it finds its panel image and hides itself; open() shows it and close()
// hides it (the application controller's scene-change callbacks call them).
#pragma once

#include "platform/Component.h"

namespace pellora {

class loadScene : public Behaviour {
public:
    void Start() override;
    void open();
    void close();
    GameObject* panel() const { return panel_; }

private:
    GameObject* panel_ = nullptr;
};

} // namespace pellora
