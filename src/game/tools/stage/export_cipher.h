#pragma once
// The cipher of the stage editor's exports: AES-256 in cipher-block chaining with PKCS #7
// padding, under a key and an initialisation vector derived from a pass phrase and a salt
// (PBKDF1 with SHA-1 at 100 rounds, carried on by a counter for the bytes past the first 20).
// Exports carry UTF-16 text, written as Base64.
//
// The pass phrase and salt are a setting shared with the editor's export, and nothing else:
// the JSON file {"passPhrase": "...", "salt": 42} that the environment variable
// MABREL_EXPORT_CIPHER names. With no setting there is no pass phrase, and the cipher
// refuses (nothing is sealed or opened under a key built into the program).

#include <optional>
#include <string>

struct ExportCipherSettings {
    std::string passPhrase;
    std::string salt;  // the decimal text of the setting's number

    // The setting in force (read once).
    static const ExportCipherSettings& Current();
};

namespace export_cipher {
// Base64 of the UTF-16 form of `text`, enciphered.
std::string Encrypt(const std::string& text, const ExportCipherSettings& settings = ExportCipherSettings::Current());
// The text back from a Base64 export; none when it is not one (bad Base64, key or padding).
std::optional<std::string> Decrypt(const std::string& base64,
                                   const ExportCipherSettings& settings = ExportCipherSettings::Current());
}  // namespace export_cipher
