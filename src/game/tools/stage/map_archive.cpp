/*
 * Turns stage text files into sealed archives and back. Seal runs a text through BZip2, Base64 and
 * the export cipher, and Unseal undoes the three steps in the opposite order; both give nothing as
 * soon as one step fails. ZipList and UnZipList apply them to a folder: they clear the target
 * folder first, write one output per input, and stop at the first failure with the reason in the
 * result. They work on the files on disk and share no state between calls.
 */
#include "game/tools/stage/map_archive.h"

#include <bzlib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>

#include "game/tools/common/tool_paths.h"
#include "game/tools/stage/export_cipher.h"
#include "game/tools/stage/map_list.h"

namespace fs = std::filesystem;

namespace tools::stage {

namespace {

constexpr int kBlockSize = 9;  // the highest BZip2 level
// Ceiling for the buffer Decompress grows, 67108864 bytes, so that an archive cannot make it claim
// memory without end.
constexpr unsigned kMaxUnpacked = 64u << 20;

std::string ToBase64(const std::string& bytes) {
    // Every 3 bytes, or part of 3, take 4 characters, and EVP_EncodeBlock adds a closing NUL: 5
    // bytes need 4 * 2 + 1 = 9, of which 8 remain after the resize.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(std::max(length, 0)));
    return out;
}

std::optional<std::string> FromBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padded positions as decoded zero bytes, so each closing '=' takes one
    // off: "TWE=" decodes to length 3 and keeps 2 bytes.
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    out.resize(static_cast<size_t>(length) - padding);
    return out;
}

std::optional<std::string> Compress(const std::string& bytes) {
    // bzip2 asks for room of the input plus 1% plus 600 bytes, 1610 for 1000. The call reads size
    // as the capacity and leaves the packed length in it.
    unsigned size = static_cast<unsigned>(bytes.size() + bytes.size() / 100 + 600);
    std::string out(size, '\0');
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(bytes.data()),
                                 static_cast<unsigned>(bytes.size()), kBlockSize, 0, 0) != BZ_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<std::string> Decompress(const std::string& bytes) {
    // The unpacked length is not known beforehand, so buffers are tried from 8 times the packed
    // size (at least 4096), each 4 times the last.
    for (unsigned capacity = std::max<unsigned>(4096, static_cast<unsigned>(bytes.size()) * 8);
         capacity <= kMaxUnpacked; capacity *= 4) {
        std::string out(capacity, '\0');
        unsigned size = capacity;
        const int result = BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(bytes.data()),
                                                      static_cast<unsigned>(bytes.size()), 0, 0);
        if (result == BZ_OK) {
            out.resize(size);
            return out;
        }
        if (result != BZ_OUTBUFF_FULL) return std::nullopt;
    }
    return std::nullopt;
}

// Makes the folder, or empties the files in it.
bool Reset(const fs::path& folder, std::string& error) {
    if (!ToolPaths::MakeFolder(folder, &error)) return false;
    // Output left from an earlier run would otherwise stay, and UnZipList would open archives
    // whose stage file is gone.
    for (const fs::path& file : ToolPaths::FilesIn(folder))
        if (!ToolPaths::RemoveFile(file, &error)) return false;
    return true;
}

// Replaces each occurrence, not only the ending. The search goes on behind the inserted text, so a
// `to` that contains `from` cannot loop.
std::string Renamed(std::string name, const std::string& from, const std::string& to) {
    for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
        name.replace(at, from.size(), to);
    return name;
}

}  // namespace

std::optional<std::string> MapArchive::Seal(const std::string& text) {
    auto packed = Compress(text);
    if (!packed) return std::nullopt;
    std::string sealed = export_cipher::Encrypt(ToBase64(*packed));
    if (sealed.empty()) return std::nullopt;
    return sealed;
}

std::optional<std::string> MapArchive::Unseal(const std::string& sealed) {
    auto inner = export_cipher::Decrypt(sealed);
    if (!inner) return std::nullopt;
    auto packed = FromBase64(*inner);
    if (!packed) return std::nullopt;
    return Decompress(*packed);
}

ArchiveResult MapArchive::ZipList() {
    ArchiveResult result;
    const fs::path data = ToolPaths::Under(kDataFolder);
    if (!Reset(data / "Zip", result.error)) return result;
    for (const fs::path& file : ToolPaths::FilesIn(data, ".txt")) {
        auto text = ToolPaths::ReadText(file);
        auto sealed = text ? Seal(*text) : std::nullopt;
        if (!sealed) {
            result.error = file.filename().string() + (text ? " cannot be sealed" : " cannot be read");
            return result;
        }
        const fs::path target = data / "Zip" / Renamed(file.filename().string(), ".txt", ".bytes");
        if (!ToolPaths::WriteAtomically(target, *sealed, &result.error)) return result;
        // Counts only what was written, so after a failure it tells how many outputs are already
        // in the folder.
        ++result.files;
    }
    result.ok = true;
    return result;
}

ArchiveResult MapArchive::UnZipList() {
    ArchiveResult result;
    const fs::path data = ToolPaths::Under(kDataFolder);
    if (!Reset(data / "UnZip", result.error)) return result;
    for (const fs::path& file : ToolPaths::FilesIn(data / "Zip", ".bytes")) {
        auto text = ToolPaths::ReadText(file);
        auto opened = text ? Unseal(*text) : std::nullopt;
        if (!opened) {
            result.error = file.filename().string() + " does not open";
            return result;
        }
        const fs::path target = data / "UnZip" / Renamed(file.filename().string(), ".bytes", ".txt");
        if (!ToolPaths::WriteAtomically(target, *opened, &result.error)) return result;
        ++result.files;
    }
    result.ok = true;
    return result;
}

}  // namespace tools::stage
