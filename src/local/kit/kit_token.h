#pragma once
// The desktop kit's access tokens, which the local server checks at login.
//
// The kit keeps its accounts but never a token: it mints one at every start-up and
// sign-in, "<nonce>.<mac>", where the mac is an HMAC-SHA256 over the user key and the
// nonce under a key that the kit and the server share as a setting of each (the kit's
// "tokenKey", the server's `--kit-key`), both defaulting to the same value. A token made
// for one user key fails for every other.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <string>

namespace kit {

inline constexpr const char* kDefaultTokenKey = "mabrel-desktop-kit-v1";

namespace token_detail {
inline std::string Hex(const unsigned char* bytes, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}
inline std::string Mac(const std::string& key, const std::string& userKey, const std::string& nonce) {
    const std::string message = userKey + "." + nonce;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length))
        return {};
    return Hex(mac, length);
}
}  // namespace token_detail

// A new token for `userKey`; empty when no random bytes could be had.
inline std::string MintToken(const std::string& key, const std::string& userKey) {
    unsigned char nonce[16];
    if (RAND_bytes(nonce, sizeof nonce) != 1) return {};
    std::string hexNonce = token_detail::Hex(nonce, sizeof nonce);
    std::string mac = token_detail::Mac(key, userKey, hexNonce);
    return mac.empty() ? std::string() : hexNonce + "." + mac;
}

// Whether `token` was minted for `userKey` under `key`.
inline bool CheckToken(const std::string& key, const std::string& userKey, const std::string& token) {
    size_t dot = token.find('.');
    if (userKey.empty() || dot == std::string::npos || dot == 0) return false;
    std::string expected = token_detail::Mac(key, userKey, token.substr(0, dot));
    std::string given = token.substr(dot + 1);
    return !expected.empty() && given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

}  // namespace kit
