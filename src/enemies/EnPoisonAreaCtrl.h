// EnPoisonAreaCtrl: the butterfly's poison cloud. While the snowman stands in it, its poison is
// refreshed every 0.1 s (rate 1.5 for 3 s), so it stays poisoned for 3 s after leaving. The cloud
// lives with its butterfly, which calls Init once when it is made.
#pragma once

#include "platform/Component.h"

namespace pellora {

class Collider;
class IGameScene;
class ISnowman;

class EnPoisonAreaCtrl : public Behaviour {
public:
    static constexpr float refresh = 0.1f;
    static constexpr float rate = 1.5f;
    static constexpr float duration = 3;

    void Init(IGameScene& gs);
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Routine check();

    IGameScene* gs = nullptr;
    ISnowman* player = nullptr;
    bool onPlayer = false;
};

} // namespace pellora
