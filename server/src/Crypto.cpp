// Crypto: OpenSSL-backed random ids, SHA-256 and PBKDF2 (see Crypto.h for the choices).
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace pellora::server {

namespace {

std::string toHex(const unsigned char* data, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        // The high four bits come first, so the byte 0xAF is written as "af".
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0xF];
    }
    return out;
}

// Reads the form that toHex writes, so upper-case digits are refused. After a false return, out
// may hold the bytes decoded so far and must not be used; empty input succeeds with no bytes.
bool fromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]);
        int lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> pbkdf2(std::string_view secret, const std::vector<unsigned char>& salt,
                                  int iterations) {
    // 32 bytes is exactly one SHA-256 output. PBKDF2 repeats all its iterations for each further
    // block, so a longer key would multiply the cost.
    std::vector<unsigned char> out(32);
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    // RAND_bytes reports success only with 1. Throwing on anything else keeps the zero-filled
    // buffer from being used as a token or salt.
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1)
        throw std::runtime_error("random source failed");
    return toHex(buf.data(), buf.size());
}

std::string sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return toHex(digest, len);
}

std::string hashSecret(std::string_view secret, int iterations) {
    std::vector<unsigned char> salt;
    // The result needs no check, since randomHex gives an even number of lower-case digits: 32 of
    // them for these 16 bytes.
    fromHex(randomHex(16), salt);
    auto hash = pbkdf2(secret, salt, iterations);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + toHex(salt.data(), salt.size()) + "$" +
           toHex(hash.data(), hash.size());
}

bool verifySecret(std::string_view secret, std::string_view stored) {
    const std::string_view prefix = "pbkdf2-sha256$";
    if (stored.substr(0, prefix.size()) != prefix) return false;
    stored.remove_prefix(prefix.size());
    auto d1 = stored.find('$');
    if (d1 == std::string_view::npos) return false;
    auto d2 = stored.find('$', d1 + 1);
    if (d2 == std::string_view::npos) return false;
    int iterations = 0;
    for (char c : stored.substr(0, d1)) {
        // The bound is tested before multiplying, so the largest possible value is 100,000,000 *
        // 10 + 9 = 1,000,000,009, which still fits in a 32-bit int.
        if (c < '0' || c > '9' || iterations > 100'000'000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    // An empty count field passes the loop untouched and leaves 0, which is refused here.
    if (iterations <= 0) return false;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    if (!fromHex(stored.substr(d1 + 1, d2 - d1 - 1), salt) || !fromHex(stored.substr(d2 + 1), expected))
        return false;
    auto actual = pbkdf2(secret, salt, iterations);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // buffers.
    return actual.size() == expected.size() &&
           CRYPTO_memcmp(actual.data(), expected.data(), actual.size()) == 0;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // Compare digests so the running time does not depend on where the strings differ nor on
    // the length of the secret one.
    auto da = sha256Hex(a);
    auto db = sha256Hex(b);
    // Both digests are 64 characters long, so da.size() is valid for either one even when a and b
    // differ in length.
    return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

} // namespace pellora::server
