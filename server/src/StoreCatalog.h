// StoreCatalog: the server's own list of what each store product grants, and the signed receipts
// of its sandbox store.
//
// A gift of currency that a player sends to their own mailbox is accepted only with a receipt of
// a completed purchase; its amounts come from this catalog, never from the request. The amounts
// match the game's product table (data/tables/product.csv; a test keeps the two equal).
//
// A receipt is "<payload hex>.<HMAC-SHA256 hex>", the MAC keyed with the store key that only the
// server holds, over the payload {"order", "uid", "product", "issued_at"}. Any change to the
// payload or the MAC makes it fail to verify.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellora::server {

struct Product {
    std::string_view key;
    bool oneTime = false;       // bought once per account
    std::string_view itemCode;  // the mailbox item of its gift; empty when it grants no currency
    std::int64_t itemCount = 0; // the item's count (the skin's number for the skin pack)
    std::int64_t coin = 0, gem = 0, ap = 0;
    // Added when the product's permanent part was owned before the purchase.
    std::int64_t addCoin = 0, addGem = 0, addAp = 0;
    bool coinBonus = false; // its coins grow by the coin bonus the account bought
};

// The product of the store by its key, or null.
const Product* findProduct(std::string_view key);

// The free gems a rewarded ad pays.
const Product& adGemProduct();

// The product whose purchase raises the coins of later packs, and by how much.
inline constexpr std::string_view kCoinBonusProduct = "bonus_3_0";
inline constexpr double kCoinBonusFactor = 1.03;
// The product whose ownership before a starting-pack purchase adds the pack's extra amounts.
inline constexpr std::string_view kRemoveAdsProduct = "removead";

// Coins times the coin bonus, rounded to the nearest integer (ties to even).
std::int64_t withCoinBonus(std::int64_t coin);

struct Receipt {
    std::string order;
    std::string uid;
    std::string product;
    std::int64_t issuedAt = 0;
};

std::string signReceipt(const Receipt& r, std::string_view key);
// The receipt's content when its MAC verifies under `key` and its payload is well formed.
std::optional<Receipt> verifyReceipt(std::string_view text, std::string_view key);

} // namespace pellora::server
