// libFuzzer target: the preference file, read as the game reads it at every start. Whatever
// the file holds, the load ends in one of its results, a damaged file is out of the way, and
// a save after it writes a file that the next start reads whole.

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/content/file_notices.h"
#include "engine/content/preference_file.h"
#include "player_files_fuzz/fuzz_folder.h"

using engine::PreferenceFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = FuzzFolder("preferences") / "preferences.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    PreferenceFile prefs(path);
    const PreferenceFile::LoadResult result = prefs.Load();
    std::error_code ec;
    for (const engine::FileNotice& notice : engine::TakeFileNotices()) std::filesystem::remove_all(notice.aside, ec);
    if (result == PreferenceFile::LoadResult::Missing) std::abort();  // the file was there
    if (result == PreferenceFile::LoadResult::Corrupt && std::filesystem::exists(path)) std::abort();

    prefs.SetInt("FuzzProbe", 7);
    if (!prefs.Save()) std::abort();
    PreferenceFile again(path);
    if (again.Load() != PreferenceFile::LoadResult::Loaded || again.GetInt("FuzzProbe") != 7) std::abort();
    return 0;
}
