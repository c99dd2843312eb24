#pragma once
// The desktop kit's access tokens, which the local server checks at login, and the signature
// of its billing reports, which the server checks before it marks an order paid.
//
// The kit keeps its accounts but never a token: it mints one at every start-up and
// sign-in, "<nonce>.<mac>", where the mac is an HMAC-SHA256 over the user key and the
// nonce under a key that the kit and the server share. The key is a setting of each (the
// kit's "tokenKey", the server's `--kit-key`); without one, each makes its own at its first
// start in its data folder and keeps it there, readable by its owner alone. The game that
// runs the server in its own process hands the server's key to its kit. No key is built
// in. A token made for one user key fails for every other.

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kit {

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

// The key kept in `file`, made there from 32 random bytes when it is missing or empty;
// empty when it can be neither read nor made (a folder or a blank file in its place).
inline std::string LoadOrMakeTokenKey(const std::filesystem::path& file) {
    constexpr size_t kKeyBytes = 32;
    auto read = [&] {
        // A folder opens as a stream too, and its read throws.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return std::string();
        std::ifstream in(file, std::ios::binary);
        std::string key((std::istreambuf_iterator<char>(in)), {});
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
        return key;
    };
    if (std::string key = read(); !key.empty()) return key;
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    const std::string key = token_detail::Hex(bytes, sizeof bytes);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Made under another name and moved into place, so that two starting at once keep one key.
    const std::filesystem::path made = file.string() + ".new" + std::to_string(::getpid());
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        std::filesystem::remove(made, ec);
        return {};
    }
    if (::link(made.c_str(), file.c_str()) != 0) {
        if (errno != EEXIST) std::filesystem::rename(made, file, ec);  // a folder without hard links
        std::filesystem::remove(made, ec);
        return read();
    }
    std::filesystem::remove(made, ec);
    return key;
}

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

// The signature of a billing report: the mac of the user key and the report's body, under the
// key the kit and the server share. The server pays an order only for a report it verifies.
inline std::string SignReport(const std::string& key, const std::string& userKey, const std::string& body) {
    return token_detail::Mac(key, userKey, body);
}

inline bool CheckReport(const std::string& key, const std::string& userKey, const std::string& body,
                        const std::string& signature) {
    if (userKey.empty() || key.empty()) return false;
    const std::string expected = token_detail::Mac(key, userKey, body);
    return !expected.empty() && signature.size() == expected.size() &&
           CRYPTO_memcmp(signature.data(), expected.data(), signature.size()) == 0;
}

}  // namespace kit
