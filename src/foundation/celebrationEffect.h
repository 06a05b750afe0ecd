// celebrationEffect: the celebration window (Windows::win_celebrateEff): a burst of fire and
// feathers for a purchase, falling crumbs of fire for a new record. All are off when created.
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace pellora {

class celebrationEffect : public Behaviour, public UIInterface {
public:
    GameObject* Fire = nullptr;
    GameObject* Feather = nullptr;
    GameObject* Firecrumb = nullptr;

    void setFire(bool on);
    void setFeather(bool on);
    void setFirecrumb(bool on);

    void whenPurchase();
    void whenNewResult();
    void allClose();

    void open() override { gameObject().SetActive(true); }
    void close() override { allClose(); }
    void Awake() override { allClose(); }
};

} // namespace pellora
