// Any bytes as a stage archive: opening never crashes, an archive that does not open is refused
// with its name and leaves the archive folder as it was, and a text sealed here opens to itself.
// The first byte picks the layer the rest stands for: the archive's text, the Base64 text under
// the cipher, or the compressed bytes under both, so that the inner readers meet arbitrary
// bytes too. The files are kept in a memory store: each input runs the editor's own unpacking
// of the archive folder without a disk write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <openssl/evp.h>

#include "engine/core/log.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_store.h"
#include "game/tools/stage/export_cipher.h"
#include "game/tools/stage/map_archive.h"

namespace fs = std::filesystem;

namespace {

// The pass phrase is a setting: the fuzzer writes one for itself before the first archive.
tools::MemoryToolStore& Store() {
    static tools::MemoryToolStore* store = [] {
        engine::Log::SetConsole(false);
        const fs::path setting =
            fs::temp_directory_path() / ("mabrel-fuzz-map-archive-" + std::to_string(::getpid()) + "-cipher.json");
        std::ofstream(setting) << R"({"passPhrase": "fuzz pass phrase", "salt": 17})";
        ::setenv("MABREL_EXPORT_CIPHER", setting.c_str(), 1);
        auto* made = new tools::MemoryToolStore;
        tools::ToolStore::Use(made);
        tools::ToolPaths::SetRoot("/fuzz-map-archive");
        return made;
    }();
    return *store;
}

std::string Base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(length));
    return out;
}

// The archive text of an input: its bytes at the layer its first byte names.
std::string ArchiveText(const std::string& input) {
    if (input.empty()) return input;
    const std::string rest = input.substr(1);
    switch (static_cast<unsigned char>(input[0]) % 4) {
        case 1: return export_cipher::Encrypt(rest);          // the inner Base64 text
        case 2: return export_cipher::Encrypt(Base64(rest));  // the compressed bytes
        default: return input;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tools::ToolPaths;
    using tools::stage::MapArchive;
    tools::MemoryToolStore& store = Store();
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string input = ArchiveText(raw);
    (void)MapArchive::Unseal(raw);

    // As a file of the archive folder.
    store.Clear();
    const fs::path archive = ToolPaths::Under("VXMapData/Zip/fuzz.bytes");
    ToolPaths::WriteAtomically(archive, input);
    const auto result = MapArchive::UnZipList();
    if (!result.ok && result.error.find("fuzz.bytes") == std::string::npos) std::abort();
    if (ToolPaths::ReadText(archive) != input) std::abort();
    if (result.ok && ToolPaths::ReadText(ToolPaths::Under("VXMapData/UnZip/fuzz.txt")) != MapArchive::Unseal(input))
        std::abort();

    // Plain text seals and opens back to itself.
    bool ascii = true;
    for (unsigned char c : raw) ascii = ascii && c >= 0x20 && c < 0x7f;
    if (ascii) {
        const auto sealed = MapArchive::Seal(raw);
        if (!sealed) std::abort();
        const auto opened = MapArchive::Unseal(*sealed);
        if (!opened || *opened != raw) std::abort();
    }
    return 0;
}
