// MailRoutes: the player's mailbox. Entries are listed with the fields the game reads ("uid" is
// the entry id as text, "expire_sec" the seconds left); use-one and use-many hand each entry out
// at most once, and use-many is all or nothing so the game never adds up an entry it was not
// granted.
//
// A claim may bring a claim key ("claim_key", made by the game once per claim and kept until the
// claim is settled), so that a claim whose answer was lost can be sent again: the store writes the
// key on the entries it uses, and the same key on the same entries is answered with the same items
// instead of 409 entry_used. A key already used for other entries is refused (422), so one key
// never stands for two different claims. A claim without a key is used once, as before keys.
//
// A player's gift to their own mailbox is where the game's purchases arrive, so it is trusted only
// as far as the server can check it: it must bring a receipt of a completed purchase (its amounts
// then come from the server's catalog, once per receipt) or an ad reward the server issued (the
// free gems, once per reward). Anything else is refused. The operator's gifts (AdminRoutes) are
// not self-sent and are not checked here.
#include "ApiServer.h"
#include "Limits.h"
#include "StoreCatalog.h"
#include "Validation.h"

#include <set>

namespace pellora::server {

namespace {

nlohmann::json postJson(const Post& p, std::int64_t now) {
    return {{"uid", std::to_string(p.id)},
            {"item_code", p.itemCode},
            {"item_count", p.itemCount},
            {"message", p.message},
            {"expire_sec", std::max<std::int64_t>(0, p.expiresAt - now)}};
}

std::int64_t entryId(const nlohmann::json& v) {
    std::string s;
    if (v.is_number_unsigned() && v.get<std::uint64_t>() < 1'000'000'000'000'000'000ULL)
        return v.get<std::int64_t>();
    if (v.is_string()) s = v.get<std::string>();
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos)
        badRequest("invalid_request", "entry ids are decimal numbers");
    return std::stoll(s);
}

// The request's claim key, or empty when it brings none (a body that is not an object brings none,
// as the single use read no body before keys).
std::string claimKeyOf(const ApiCall& call) {
    if (!call.body.is_object()) return "";
    auto it = call.body.find("claim_key");
    if (it == call.body.end() || it->is_null()) return "";
    if (!it->is_string() || !isClaimKey(it->get_ref<const std::string&>()))
        badRequest("invalid_claim_key", "\"claim_key\" must be 16 to 64 characters of A-Z a-z 0-9 _ . -");
    return it->get<std::string>();
}

nlohmann::json usedJson(const Post& p) {
    return {{"uid", std::to_string(p.id)},
            {"item_code", p.itemCode},
            {"item_count", p.itemCount},
            {"message", p.message}};
}

[[noreturn]] void refuse(const UseOutcome& out) {
    const std::string id = std::to_string(out.failedId);
    switch (out.status) {
    case UseStatus::KeyReused:
        throw ApiError(422, "claim_key_reused",
                       "this claim key already claimed other entries than these (entry " + id + ")");
    case UseStatus::Used:
        throw ApiError(409, "entry_used", "mailbox entry " + id + " has already been used");
    case UseStatus::Expired:
        throw ApiError(410, "entry_expired", "mailbox entry " + id + " has expired");
    default:
        throw ApiError(404, "entry_not_found", "no mailbox entry " + id);
    }
}

// The key and title fields of a gift message "key/title/coin/gem/ap".
std::pair<std::string, std::string> keyAndTitle(const std::string& message) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t slash; (slash = message.find('/', start)) != std::string::npos; start = slash + 1)
        fields.push_back(message.substr(start, slash - start));
    fields.push_back(message.substr(start));
    if (fields.size() != 5)
        badRequest("invalid_request", "\"message\" must have the five fields key/title/coin/gem/ap");
    return {fields[0], fields[1]};
}

std::string giftMessage(const std::string& message, std::int64_t coin, std::int64_t gem, std::int64_t ap) {
    auto [key, title] = keyAndTitle(message);
    return key + "/" + title + "/" + std::to_string(coin) + "/" + std::to_string(gem) + "/" +
           std::to_string(ap);
}

[[noreturn]] void refuseClaim(ClaimStatus status, const std::string& what) {
    switch (status) {
    case ClaimStatus::Used:
        throw ApiError(409, what + "_used", "this " + what + " has already been used");
    case ClaimStatus::Expired:
        throw ApiError(410, what + "_expired", "this " + what + " has expired");
    default:
        throw ApiError(403, what + "_invalid", "the server issued no such " + what);
    }
}

} // namespace

std::int64_t ApiServer::sendVerifiedGift(ApiCall& call, NewPost& post) {
    const auto& o = call.object();
    const bool hasReceipt = o.contains("receipt");
    const bool hasReward = o.contains("ad_reward");
    if (hasReceipt && hasReward)
        badRequest("invalid_request", "a gift brings a receipt or an ad reward, not both");
    if (!hasReceipt && !hasReward)
        throw ApiError(403, "gift_unverified",
                       "a gift to one's own mailbox needs a purchase receipt or an ad reward");

    if (hasReward) {
        const std::string reward = call.text("ad_reward", 64);
        const Product& gems = adGemProduct();
        post.itemCode = std::string(gems.itemCode);
        post.itemCount = gems.itemCount;
        post.message = giftMessage(post.message, 0, gems.gem, 0);
        auto out = store_.claimAdReward(reward, call.uid, post, call.now(), settings_.adRewardTtlSec);
        if (out.status != ClaimStatus::Ok) refuseClaim(out.status, "ad_reward");
        return out.postId;
    }

    const std::string text = call.text("receipt", 2048);
    auto receipt = verifyReceipt(text, settings_.storeKey);
    const Product* product = receipt ? findProduct(receipt->product) : nullptr;
    if (!product) throw ApiError(403, "receipt_invalid", "the receipt does not verify");
    if (receipt->uid != call.uid)
        throw ApiError(403, "receipt_not_yours", "the receipt is another account's");
    if (product->itemCode.empty())
        throw ApiError(409, "product_has_no_gift", "\"" + receipt->product + "\" grants nothing by mail");

    // The extra amounts of a pack whose permanent part was owned before: remove-ads is bought only
    // from the store, so the server knows it; the skin is bought with the game's own currencies, so
    // the player states it, which the one-purchase-per-account rule bounds to one pack.
    bool owned = false;
    if (product->key == "startpack")
        owned = store_.hasOrder(call.uid, std::string(kRemoveAdsProduct));
    else if (product->addCoin || product->addGem || product->addAp)
        owned = o.contains("permanent_owned") && o.at("permanent_owned").is_boolean() &&
                o.at("permanent_owned").get<bool>();
    std::int64_t coin = product->coin + (owned ? product->addCoin : 0);
    const std::int64_t gem = product->gem + (owned ? product->addGem : 0);
    const std::int64_t ap = product->ap + (owned ? product->addAp : 0);
    if (product->coinBonus && store_.hasOrder(call.uid, std::string(kCoinBonusProduct)))
        coin = withCoinBonus(coin);
    post.itemCode = std::string(product->itemCode);
    post.itemCount = product->itemCount;
    post.message = giftMessage(post.message, coin, gem, ap);
    auto out = store_.claimOrder(receipt->order, call.uid, receipt->product, post, call.now());
    if (out.status == ClaimStatus::NotFound)
        throw ApiError(403, "receipt_invalid", "the receipt does not verify");
    if (out.status != ClaimStatus::Ok) refuseClaim(out.status, "receipt");
    return out.postId;
}

NewPost readNewPost(ApiCall& call) {
    NewPost post;
    post.itemCode = call.text("item_code", 8);
    if (!isItemCode(post.itemCode))
        badRequest("invalid_request", "\"item_code\" must be coin, gem, ap, skin or pack");
    post.itemCount = call.integer("item_count", 0, limits::kItemCountMax);
    post.message = call.text("message", limits::kMessageMax);
    if (!freeOfControls(post.message, false))
        badRequest("invalid_request", "\"message\" holds control characters");
    post.expiresAt = call.now() + call.integer("expire_sec", 1, limits::kExpireSecMax, 7 * 24 * 3600);
    return post;
}

void ApiServer::addMailRoutes() {
    route("GET", "/v1/mailbox", Caller::Player, [this](ApiCall& call) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& p : store_.listPosts(call.uid, call.now()))
            items.push_back(postJson(p, call.now()));
        return nlohmann::json{{"item", std::move(items)}};
    });

    // Send to one's own mailbox (the store's purchases and the free gems arrive this way).
    route("POST", "/v1/mailbox", Caller::Player, [this](ApiCall& call) {
        NewPost post = readNewPost(call);
        std::int64_t id = sendVerifiedGift(call, post);
        call.status = 201;
        return nlohmann::json{{"uid", std::to_string(id)},
                              {"expire_sec", post.expiresAt - call.now()},
                              {"item_code", post.itemCode},
                              {"item_count", post.itemCount},
                              {"message", post.message}};
    });

    route("POST", R"(/v1/mailbox/([0-9]{1,18})/use)", Caller::Player, [this](ApiCall& call) {
        std::int64_t id = std::stoll(call.req.matches[1]);
        auto out = store_.usePosts(call.uid, {id}, call.now(), claimKeyOf(call));
        if (out.status != UseStatus::Ok) refuse(out);
        return usedJson(out.granted.front());
    });

    route("POST", "/v1/mailbox/use", Caller::Player, [this](ApiCall& call) {
        const auto& o = call.object();
        if (!o.contains("ids") || !o.at("ids").is_array() || o.at("ids").empty())
            badRequest("invalid_request", "\"ids\" must be a non-empty array of entry ids");
        if (o.at("ids").size() > limits::kUseManyIds) badRequest("value_too_long", "too many entry ids");
        std::vector<std::int64_t> ids;
        std::set<std::int64_t> seen;
        for (const auto& v : o.at("ids")) {
            std::int64_t id = entryId(v);
            if (!seen.insert(id).second) badRequest("invalid_request", "an entry id is listed twice");
            ids.push_back(id);
        }
        auto out = store_.usePosts(call.uid, ids, call.now(), claimKeyOf(call));
        if (out.status != UseStatus::Ok) refuse(out);
        nlohmann::json items = nlohmann::json::array();
        for (const auto& p : out.granted)
            items.push_back(usedJson(p));
        return nlohmann::json{{"item", std::move(items)}};
    });
}

} // namespace pellora::server
