// StoreCatalog: the product amounts and the receipts' MAC (see StoreCatalog.h).
#include "StoreCatalog.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace pellora::server {

namespace {

// key, one time, item code, item count, coin, gem, ap, add coin, add gem, add ap, coin bonus
constexpr std::array<Product, 11> kProducts{{
    {"removead", true, "", 0, 0, 0, 0, 0, 0, 0, false},
    {"bonus_3_0", true, "", 0, 0, 0, 0, 0, 0, 0, false},
    {"startpack", true, "pack", 0, 6000, 60, 3, 4000, 40, 4, true},
    {"wildskinpack", true, "pack", 6, 10000, 100, 0, 25000, 250, 0, true},
    {"s_gem", false, "gem", 60, 0, 60, 0, 0, 0, 0, false},
    {"m_gem", false, "gem", 330, 0, 330, 0, 0, 0, 0, false},
    {"l_gem", false, "gem", 700, 0, 700, 0, 0, 0, 0, false},
    {"s_ap", false, "ap", 3, 0, 0, 3, 0, 0, 0, false},
    {"m_ap", false, "ap", 15, 0, 0, 15, 0, 0, 0, false},
    {"l_ap", false, "ap", 35, 0, 0, 35, 0, 0, 0, false},
    {"ad_gem", false, "gem", 5, 0, 5, 0, 0, 0, 0, false},
}};

// Signing and verifying both build the MAC text here, so equal MACs give equal strings. SHA-256
// yields 32 bytes, written as 64 lower-case digits, the high half of each byte first: 0xAF becomes
// "af".
std::string hmacHex(std::string_view data, std::string_view key) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &len))
        throw std::runtime_error("HMAC failed");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += digits[mac[i] >> 4];
        out += digits[mac[i] & 0xF];
    }
    return out;
}

std::string toHex(std::string_view s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes are read as unsigned char because a negative char would shift to a negative index
    // into digits.
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Inverse of toHex, and just as strict: upper-case digits are refused, so a payload has a single
// accepted spelling. "7b" gives 7 * 16 + 11 = 123, the character '{'. Empty input gives an empty
// string, not nullopt.
std::optional<std::string> fromHex(std::string_view hex) {
    // An even length also keeps hex[i + 1] inside the text in the loop below.
    if (hex.size() % 2 != 0) return std::nullopt;
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]);
        int lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Put before the payload in the MAC input, so a MAC made with the same key over other data does
// not pass as a receipt. Changing it makes the receipts already issued fail to verify.
constexpr std::string_view kMacContext = "pellora-receipt-v1:";

} // namespace

// The pointer leads into the constant table, so it stays valid for the whole run.
const Product* findProduct(std::string_view key) {
    if (key == adGemProduct().key) return nullptr; // paid by an ad reward, never bought
    for (const auto& p : kProducts)
        if (p.key == key) return &p;
    return nullptr;
}

const Product& adGemProduct() {
    // Tied to the row order of kProducts: index 10 is the "ad_gem" row. A row inserted above it
    // would shift the index, and findProduct would then hide the wrong product.
    return kProducts[10];
}

std::int64_t withCoinBonus(std::int64_t coin) {
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back. For example 25 coins give 25.75, which becomes 26.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    auto out = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(coin) * kCoinBonusFactor));
    std::fesetround(mode);
    return out;
}

std::string signReceipt(const Receipt& r, std::string_view key) {
    const std::string payload = nlohmann::json{
        {"order", r.order},
        {"uid", r.uid},
        {"product", r.product},
        {"issued_at", r.issuedAt}}.dump();
    // Hex digits never include a dot, so the first dot always separates payload from MAC.
    return toHex(payload) + "." + hmacHex(std::string(kMacContext) + payload, key);
}

std::optional<Receipt> verifyReceipt(std::string_view text, std::string_view key) {
    if (key.empty()) return std::nullopt;
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto payload = fromHex(text.substr(0, dot));
    if (!payload) return std::nullopt;
    // The MAC is recomputed over the decoded bytes exactly as received, before they are parsed, so
    // the check does not depend on how JSON is serialized again.
    const std::string expected = hmacHex(std::string(kMacContext) + *payload, key);
    const std::string_view mac = text.substr(dot + 1);
    // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from
    // both sides; its running time does not depend on where they differ.
    if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0)
        return std::nullopt;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the
    // is_object test rejects.
    nlohmann::json j = nlohmann::json::parse(*payload, nullptr, false);
    if (!j.is_object() || !j.contains("order") || !j["order"].is_string() || !j.contains("uid") ||
        !j["uid"].is_string() || !j.contains("product") || !j["product"].is_string() ||
        !j.contains("issued_at") || !j["issued_at"].is_number_integer())
        return std::nullopt;
    return Receipt{j["order"], j["uid"], j["product"], j["issued_at"]};
}

} // namespace pellora::server
