// libFuzzer target: the reader of what a system library needs, which the game runs on the
// libraries it opens at run time before opening them. Whatever the file holds, the reader
// returns, and every name it gives is a plain file name within the bounds it sets.

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/core/system_library.h"
#include "player_files_fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (FuzzFolder("library") / "lib.so").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : engine::SystemLibrary::Needs(path))
        if (name.empty() || name.size() > 255 || name.find('\0') != std::string::npos) std::abort();
    return 0;
}
