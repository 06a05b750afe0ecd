// Crypto: the few primitives the server needs, all from OpenSSL.
//
// Tokens and ids come from the OS random source through RAND_bytes. Bearer tokens are high-entropy
// random strings, so a plain SHA-256 of them is enough to store; device secrets are chosen by the
// client and may be weak, so they get a salted PBKDF2-HMAC-SHA256 whose iteration count is kept in
// the stored string (it can be raised later without breaking old accounts). Comparisons of secrets
// are constant-time.
#pragma once

#include <string>
#include <string_view>

namespace pellora::server {

// `bytes` random bytes from the OS generator, hex encoded (2 × bytes characters).
std::string randomHex(std::size_t bytes);

// Lower-case hex SHA-256 of `data`.
std::string sha256Hex(std::string_view data);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" for `secret` with a fresh random salt.
std::string hashSecret(std::string_view secret, int iterations);

// True when `secret` matches a string made by hashSecret. Malformed stored strings never match.
bool verifySecret(std::string_view secret, std::string_view stored);

// Constant-time equality of two strings of possibly different length.
bool constantTimeEquals(std::string_view a, std::string_view b);

} // namespace pellora::server
