// coingenerator: the flying-currency window (Windows::win_coinAni). It sends pooled icons from a
// point to a target and credits the profile's pending display counters (`followCoin`,
// `followGem`) as each icon lands, running RefreshFollowCost so the wealth display counts up.
//
// getWealth2Point scatters `count` over a few icons: `cnt` of them, or when `cnt` is 0, ten for
// more than ten, `count` itself below five, five otherwise; each carries what is left divided by
// the icons left, so 23 flies as 2,2,2,2,2,2,2,3,3,3. Icons leave 0.05 s apart.
#pragma once

#include "foundation/Enums.h"
#include "foundation/UIInterface.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <functional>
#include <vector>

namespace pellora {

class curFabs;

class coingenerator : public Behaviour, public UIInterface {
public:
    // Makes a new icon under the generator (set by the window's template).
    std::function<curFabs*(GameObject* parent)> iconTemplate;
    std::vector<curFabs*> pool;
    std::function<void()> RefreshFollowCost;

    void getWealth2Point(Vector3 start, Vector3 target, currency cur, int count, int posNum, int cnt);
    void getDirect(Vector3 target, currency cur, int count);
    // What each icon carries.
    static std::vector<int> splitWealth(int count, int cnt);

    void open() override { gameObject().SetActive(true); }
    void close() override { gameObject().SetActive(false); }

private:
    curFabs* take(Vector3 target);
    std::function<void()> credit(currency cur, int portion);
    Routine wealth(Vector3 start, Vector3 target, currency cur, int count, int posNum, int cnt);
    Routine direct(Vector3 target, currency cur, int count);
};

} // namespace pellora
