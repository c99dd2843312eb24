// libFuzzer target: the kit's accounts file, read as the kit reads it when the game starts.
// Whatever it holds, the read ends, a damaged file is set aside rather than written over, what
// still read of it is written beside it, and what the kit kept is written and read back whole.

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "local/kit/kit_state.h"
#include "player_files_fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path home = FuzzFolder("kit");
    const auto path = home / "accounts.json";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(home)) std::filesystem::remove_all(entry.path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    kit::Kit first;
    first.home = home.string();
    first.Load();
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home)) ++files;
    // The file stays whole; or its set-aside copy stands beside what still read of it, written
    // back at once: never none, never a third.
    if (files < 1 || files > 2 || (files == 2 && !std::filesystem::exists(path))) std::abort();

    first.Save();
    kit::Kit second;
    second.home = home.string();
    second.Load();
    if (!std::filesystem::exists(path)) std::abort();  // what the kit wrote reads whole
    if (second.guestKey != first.guestKey || second.current.userKey != first.current.userKey ||
        second.current.provider != first.current.provider || second.pushStatus != first.pushStatus)
        std::abort();
    return 0;
}
