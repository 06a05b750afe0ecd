// couponComp: the coupon panel, reached from the options — a typed code is sent to the game
// backend and what it yields is added to the profile.
//
// buildCouponPanel makes it under a given parent (the options panel makes its own); Init gives it
// the lobby and the callback its close runs (the options panel closes with it).
//
// A coupon pays coins, gems or ap by its count, or a skin by its number; the purchase window says
// what was received in the currency's own words ("보석{0}개 선물", "{0}코인 선물", "{0}AP 선물",
// or the skin's name), and the matching currency flies to the lobby. A refused or failed call is
// logged by the backend client and changes nothing; the input keeps the code for another try.
#pragma once

#include "foundation/Enums.h"
#include "foundation/UIInterface.h"
#include "lobby/lobbyLink.h"
#include "platform/Component.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace pellora {

class InputField;

class couponComp : public Behaviour, public UIInterface {
public:
    InputField* input = nullptr; // set by the template

    void Init(const lobbyLink& lobby, std::function<void()> whenClose);
    void open() override;
    void close() override;
    void useCoupon();

    // What a coupon reply yields: the product whose picture and name stand for it, the title of
    // the window, and the amounts.
    struct Yield {
        productKeyList presentSize = productKeyList::m_gem;
        std::string title;
        int coin = 0, gem = 0, ap = 0, skin = -1;
    };
    static Yield yieldOf(const nlohmann::json& reply);
    static bool isBlank(const std::string& s);

    void OnDestroy() override;

private:
    void received(const nlohmann::json& reply);

    lobbyLink lobby_;
    std::function<void()> whenClose_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

GameObject* buildCouponPanel(GameObject& parent);

} // namespace pellora
