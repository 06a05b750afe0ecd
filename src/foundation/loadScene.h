// loadScene: the loading screen shown while content scenes change. It lives on the window layer;
// when its object starts it finds its panel image and hides itself; open() shows it and close()
// hides it (the application controller's scene-change callbacks call them).
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"

namespace pellora {

class loadScene : public Behaviour, public UIInterface {
public:
    void Start() override;
    void open() override;
    void close() override;
    GameObject* panel() const { return panel_; }

private:
    GameObject* panel_ = nullptr;
};

} // namespace pellora
