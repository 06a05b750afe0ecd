/*
 * Splits an amount into portions and sends one pooled icon per portion, spaced out by a coroutine.
 * Each icon gets a callback that runs when it lands, so the pending counters grow with the
 * arrivals and not at the call. The direct variant flies icons without amounts, and its callback
 * only refreshes the display.
 */
#include "foundation/coingenerator.h"

#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "foundation/curFabs.h"
#include "platform/GameObject.h"

namespace pellora {

std::vector<int> coingenerator::splitWealth(int count, int cnt) {
    int n = cnt;
    // With `cnt` 0, a `count` of 0 gives no portions and so no icons.
    if (n == 0) n = count > 10 ? 10 : count < 5 ? count : 5;
    std::vector<int> portions;
    int remaining = count;
    for (int i = 0; i < n; ++i) {
        // Dividing what is left by the icons left makes the portions add up to `count` exactly,
        // with the larger ones last: 7 over 3 gives 2, 2, 3. A `count` below `cnt` starts with
        // zeros: 3 over 5 gives 0, 0, 1, 1, 1.
        int portion = remaining / (n - i);
        remaining -= portion;
        portions.push_back(portion);
    }
    return portions;
}

// Does not mark the icon as used; launching it does. The caller must launch it before the next
// take, or the same icon is handed out twice.
curFabs* coingenerator::take(Vector3 target) {
    for (curFabs* icon : pool) {
        if (icon->IsUse) continue;
        icon->lastPos = target;
        return icon;
    }
    curFabs* icon = iconTemplate ? iconTemplate(&gameObject()) : nullptr;
    if (!icon) {
        Log::error("coingenerator: no icon template");
        return nullptr;
    }
    icon->lastPos = target;
    pool.push_back(icon);
    return icon;
}

std::function<void()> coingenerator::credit(currency cur, int portion) {
    return [this, cur, portion] {
        // The profile is looked up on landing, so an icon that arrives when there is none credits
        // nothing but still refreshes.
        if (UserGameData* profile = BaseManager::userGameData.get()) {
            if (cur == currency::coin) profile->followCoin += portion;
            if (cur == currency::gem) profile->followGem += portion;
        }
        if (RefreshFollowCost) RefreshFollowCost();
    };
}

void coingenerator::getWealth2Point(Vector3 start, Vector3 target, currency cur, int count, int posNum,
                                    int cnt) {
    gameObject().SetActive(true);
    StartCoroutine(wealth(start, target, cur, count, posNum, cnt));
}

Routine coingenerator::wealth(Vector3 start, Vector3 target, currency cur, int count, int posNum, int cnt) {
    for (int portion : splitWealth(count, cnt)) {
        if (curFabs* icon = take(target)) {
            icon->transform().setPosition(start);
            icon->setCur(cur, posNum, credit(cur, portion));
        }
        co_await WaitForSeconds{0.05f};
    }
}

void coingenerator::getDirect(Vector3 target, currency cur, int count) {
    gameObject().SetActive(true);
    StartCoroutine(direct(target, cur, count));
}

Routine coingenerator::direct(Vector3 target, currency cur, int count) {
    for (int i = 0; i < count; ++i) {
        if (curFabs* icon = take(target)) {
            icon->transform().setPosition(transform().position());
            icon->setCurinGame(cur, [this] {
                if (RefreshFollowCost) RefreshFollowCost();
            });
        }
        co_await WaitForSeconds{0.05f};
    }
}

} // namespace pellora
