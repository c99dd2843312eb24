/*
 * Turns text into base64 of its UTF-16 bytes under AES-256-CBC, and back. Both directions share
 * one cipher routine, which takes the key and vector from a per-thread cache that is derived again
 * when the pass phrase or salt differs. The settings come from a JSON file named by an environment
 * variable and are read once per process; without a pass phrase the cipher routine refuses to run.
 * Static initialisation also installs the decrypting side as a hook in VXCommon.
 */
#include "game/tools/stage/export_cipher.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/app/vx_common.h"

namespace {
constexpr size_t kKeyBytes = 32, kIvBytes = 16, kSha1Bytes = 20;
constexpr int kBaseRounds = 99;

struct KeyAndIv {
    std::array<unsigned char, kKeyBytes> key{};
    std::array<unsigned char, kIvBytes> iv{};
};

// The SHA-1 of the pieces, one after another.
std::array<unsigned char, kSha1Bytes> Sha1(std::initializer_list<std::string_view> pieces) {
    std::array<unsigned char, kSha1Bytes> digest{};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr);
    for (std::string_view piece : pieces) EVP_DigestUpdate(ctx.get(), piece.data(), piece.size());
    EVP_DigestFinal_ex(ctx.get(), digest.data(), nullptr);
    return digest;
}

// Borrows the digest's bytes without copying, so the view must not outlive the digest. A temporary
// digest passed here lasts until the end of the full expression, long enough for the appends in
// Derive.
std::string_view View(const std::array<unsigned char, kSha1Bytes>& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

// The key and the initialisation vector are the first 48 bytes of one stream. Its base is
// the pass phrase and the salt hashed 99 times over; the stream is the base hashed once more
// (PBKDF1 at 100 rounds), then the base behind the counter "1", "2", ... hashed in turn.
KeyAndIv Derive(const ExportCipherSettings& settings) {
    auto base = Sha1({settings.passPhrase, settings.salt});
    // The hash of pass phrase and salt above is round 1, so the loop starts at 1 and adds 98 more.
    for (int round = 1; round < kBaseRounds; ++round) base = Sha1({View(base)});
    std::string stream(View(Sha1({View(base)})));
    // The stream starts with 20 bytes; counter 1 makes it 40 and counter 2 makes it 60, which ends
    // the loop. The key takes bytes 0 to 31, the vector bytes 32 to 47, and the last 12 go unused.
    for (int counter = 1; stream.size() < kKeyBytes + kIvBytes; ++counter)
        stream += View(Sha1({std::to_string(counter), View(base)}));
    KeyAndIv out;
    std::copy_n(stream.begin(), kKeyBytes, out.key.begin());
    std::copy_n(stream.begin() + kKeyBytes, kIvBytes, out.iv.begin());
    return out;
}

// Each archive of a stage asks for the key: the last one is kept with the setting it came from.
const KeyAndIv& DerivedKey(const ExportCipherSettings& settings) {
    struct Cached {
        std::string passPhrase, salt;
        KeyAndIv key;
        bool valid = false;
    };
    // One cache per thread, so no lock is needed. The returned reference shows new contents once
    // the same thread asks with other settings, so use it before the next call.
    thread_local Cached cached;
    if (!cached.valid || cached.passPhrase != settings.passPhrase || cached.salt != settings.salt)
        cached = {settings.passPhrase, settings.salt, Derive(settings), true};
    return cached.key;
}

// UTF-8 <-> UTF-16 little-endian, as the exports store their text.
std::vector<unsigned char> ToUtf16(const std::string& text) {
    std::vector<unsigned char> out;
    auto put = [&out](uint32_t unit) {
        out.push_back(static_cast<unsigned char>(unit & 0xFF));
        out.push_back(static_cast<unsigned char>(unit >> 8));
    };
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes. E2 82 AC gives 0x20AC, stored as AC 20.
        if (extra) cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        i += 1 + extra;
        if (cp >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, whose
            // upper bits give 0xD83D and lower ten bits 0xDE00.
            cp -= 0x10000;
            put(0xD800 | (cp >> 10));
            put(0xDC00 | (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::string FromUtf16(const std::vector<unsigned char>& bytes) {
    std::string out;
    auto append = [&out](uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    // Reads two bytes at a time, low byte first; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                append(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low half of the pair; the loop's own step then skips the high half.
                i += 2;
                continue;
            }
        }
        append(unit);
    }
    return out;
}

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Encrypts or decrypts the whole buffer in one go. An empty pass phrase or any failing cipher step
// gives nullopt, never partial output.
std::optional<std::vector<unsigned char>> Run(bool encrypt, const std::vector<unsigned char>& in,
                                              const ExportCipherSettings& settings) {
    if (settings.passPhrase.empty()) return std::nullopt;
    const KeyAndIv& k = DerivedKey(settings);
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key.data(), k.iv.data(), encrypt) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when encrypting, so one extra block is enough: 16 bytes in become
    // 32 out. The vector's size equals the AES block size.
    std::vector<unsigned char> out(in.size() + kIvBytes);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // Writes the last block behind what the update produced. When decrypting, this is where a
    // broken length or bad padding shows, as a wrong key usually causes.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(written + tail));
    return out;
}
}  // namespace

const ExportCipherSettings& ExportCipherSettings::Current() {
    // Initialised on the first call and kept, so later changes to the variable or the file have no
    // effect until a restart. The early returns leave the pass phrase empty, which is what makes
    // Run refuse.
    static const ExportCipherSettings settings = [] {
        ExportCipherSettings s;
        const char* file = std::getenv("MABREL_EXPORT_CIPHER");
        if (!file || !*file) {
            engine::Log::Error("no export cipher setting (MABREL_EXPORT_CIPHER): archives are refused");
            return s;
        }
        std::ifstream in(file);
        // With exceptions off, a missing or malformed file yields a discarded value, which the
        // object check below catches.
        auto json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_object()) {
            engine::Log::Error("export cipher setting {} is not a JSON object: archives are refused", file);
            return s;
        }
        // A missing entry or one that is not a string reads as empty text.
        auto text = [&](const char* key) {
            auto it = json.find(key);
            return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        s.passPhrase = text("passPhrase");
        // The salt is kept as a number; its decimal text salts the key.
        if (auto it = json.find("salt"); it != json.end() && it->is_number_integer())
            s.salt = std::to_string(it->get<long long>());
        else
            s.salt = text("salt");
        return s;
    }();
    return settings;
}

namespace export_cipher {

std::string Encrypt(const std::string& text, const ExportCipherSettings& settings) {
    auto bytes = Run(true, ToUtf16(text), settings);
    if (!bytes) return "";
    // Base64 takes 4 characters for each 3 bytes begun, and the encoder also writes a closing
    // null: 16 bytes need 24 characters and a buffer of 25. The returned length leaves the null
    // out, so the resize drops it.
    std::string out(4 * ((bytes->size() + 2) / 3) + 1, '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes->data(), static_cast<int>(bytes->size()));
    out.resize(static_cast<size_t>(length));
    return out;
}

std::optional<std::string> Decrypt(const std::string& base64, const ExportCipherSettings& settings) {
    if (base64.empty() || base64.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> raw(base64.size() / 4 * 3);
    int length = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                 static_cast<int>(base64.size()));
    if (length < 0) return std::nullopt;
    // The block decoder counts the padding characters as bytes.
    size_t pad = base64.ends_with("==") ? 2 : base64.ends_with("=") ? 1 : 0;
    // A 24-character text ending in "==" decodes to 18 bytes, and dropping 2 leaves the 16 of one
    // cipher block. Untrimmed, the length would not be a whole number of blocks and decryption
    // would fail.
    raw.resize(static_cast<size_t>(length) - pad);
    auto plain = Run(false, raw, settings);
    if (!plain) return std::nullopt;
    return FromUtf16(*plain);
}

}  // namespace export_cipher

namespace {
// The common root reads exports through this cipher once the editor's library is loaded.
const bool kInstalled = [] {
    // The constant exists for its initialiser, which sets the hook as a side effect. Callers of
    // the hook get empty text for a failed decryption, the same as for an export whose text is
    // empty.
    VXCommon::s_exportDecrypt = [](const std::string& text) {
        return export_cipher::Decrypt(text).value_or(std::string());
    };
    return true;
}();
}  // namespace
