// SpetCtrl: the snowman's pet, which follows it and shoots. It answers the run's pause; its
// appearance and shots come with the special skills.
#pragma once

#include "foundation/IPause.h"
#include "platform/Component.h"

#include <functional>

namespace pellora {

class IGameScene;

class SpetCtrl : public Behaviour, public IPause {
public:
    // `up` doubles the attack of the snowball skill (the pet's boost).
    void Init(IGameScene& gs, std::function<void()> up);
    void onPause(bool bl) override;

private:
    IGameScene* gs = nullptr;
    std::function<void()> maxup;
};

} // namespace pellora
