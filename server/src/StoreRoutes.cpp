// StoreRoutes: the sandbox store and the ad rewards, the two sources of the receipts and rewards
// that a self-sent mailbox gift must bring (see MailRoutes.cpp and StoreCatalog.h).
#include "ApiServer.h"
#include "Crypto.h"
#include "StoreCatalog.h"

namespace pellora::server {

void ApiServer::addStoreRoutes() {
    // Completes a purchase without payment: only where the settings switch the sandbox on.
    route("POST", "/v1/store/sandbox/purchases", Caller::Player, [this](ApiCall& call) {
        if (!settings_.sandboxStore)
            throw ApiError(403, "store_disabled", "this server has no sandbox store");
        const std::string key = call.text("product", 32);
        const Product* product = findProduct(key);
        if (!product) throw ApiError(404, "product_unknown", "the store sells no product \"" + key + "\"");
        Receipt receipt{randomHex(16), call.uid, std::string(product->key), call.now()};
        if (!store_.addOrder({receipt.order, call.uid, receipt.product, product->oneTime, call.now()}))
            throw ApiError(409, "product_owned", "this account has already bought \"" + key + "\"");
        call.status = 201;
        return nlohmann::json{{"product", receipt.product},
                              {"order", receipt.order},
                              {"receipt", signReceipt(receipt, settings_.storeKey)}};
    });

    // A reward for a watched ad, at most one per cool-down per account.
    route("POST", "/v1/ads/rewards", Caller::Player, [this](ApiCall& call) {
        const std::string id = randomHex(16);
        auto out = store_.issueAdReward(call.uid, id, call.now(), settings_.adGemCooldownSec);
        if (!out.issued)
            throw ApiError(409, "ad_cooldown",
                           "the next ad reward is due in " + std::to_string(out.waitSec) + " s");
        call.status = 201;
        return nlohmann::json{
            {"reward", id}, {"gem", adGemProduct().gem}, {"expire_sec", settings_.adRewardTtlSec}};
    });
}

} // namespace pellora::server
