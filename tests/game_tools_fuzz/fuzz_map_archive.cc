// Any bytes as a stage archive: opening never crashes, an archive that does not open is refused
// with its name and leaves the archive folder as it was, and a text sealed here opens to itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/stage/map_archive.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path& Root() {
    static const fs::path root = fs::temp_directory_path() / ("mabrel-fuzz-map-archive-" + std::to_string(::getpid()));
    return root;
}

// The pass phrase is a setting: the fuzzer writes one for itself before the first archive.
const bool kSetting = [] {
    engine::Log::SetConsole(false);
    fs::create_directories(Root());
    const fs::path setting = Root().string() + "-cipher.json";
    std::ofstream(setting) << R"({"passPhrase": "fuzz pass phrase", "salt": "fuzz salt"})";
    ::setenv("MABREL_EXPORT_CIPHER", setting.c_str(), 1);
    return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kSetting;
    using tools::ToolPaths;
    using tools::stage::MapArchive;
    const std::string input(reinterpret_cast<const char*>(data), size);
    (void)MapArchive::Unseal(input);

    // As a file of the archive folder.
    fs::remove_all(Root() / "VXMapData");
    const fs::path zip = Root() / "VXMapData" / "Zip";
    fs::create_directories(zip);
    ToolPaths::SetRoot(Root());
    std::ofstream(zip / "fuzz.bytes", std::ios::binary) << input;
    const auto result = MapArchive::UnZipList();
    if (!result.ok && result.error.find("fuzz.bytes") == std::string::npos) std::abort();
    if (Read(zip / "fuzz.bytes") != input) std::abort();

    // Plain text seals and opens back to itself.
    bool ascii = true;
    for (unsigned char c : input) ascii = ascii && c >= 0x20 && c < 0x7f;
    if (ascii) {
        const auto sealed = MapArchive::Seal(input);
        if (!sealed) std::abort();
        const auto opened = MapArchive::Unseal(*sealed);
        if (!opened || *opened != input) std::abort();
    }
    return 0;
}
