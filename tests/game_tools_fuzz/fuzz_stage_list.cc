// The stage editor's list on arbitrary files: the input is a count file's bytes, then stage
// files separated by NUL bytes. A list whose load missed or refused a file must refuse to
// save and leave every file as it was; a list that loaded whole saves and loads back equal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/tools/common/tool_paths.h"
#include "game/tools/stage/map_list.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path& Root() {
    static const fs::path root = fs::temp_directory_path() / ("mabrel-fuzz-stage-list-" + std::to_string(::getpid()));
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tools::ToolPaths;
    using tools::stage::MapList;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t end = input.find('\0', at);
        parts.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // The count stays small: a claimed count past the files only adds missing ones.
    std::string count = parts[0].substr(0, 4);
    if (count.size() == 4) count[2] = count[3] = 0, count[1] &= 0x01;
    fs::remove_all(Root());
    const fs::path data_folder = Root() / "VXMapData";
    fs::create_directories(data_folder);
    ToolPaths::SetRoot(Root());
    std::ofstream(data_folder / "MapInfo_Normal.bytes", std::ios::binary) << count;
    for (size_t i = 1; i < parts.size() && i <= 8; ++i)
        std::ofstream(data_folder / ("mapfile_normal_" + std::to_string(i) + ".txt"), std::ios::binary) << parts[i];
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& file : fs::directory_iterator(data_folder)) before.emplace_back(file.path(), Read(file.path()));

    MapList list;
    list.Load(tools::stage::MapMode::Normal);
    MapList::SaveReport report = list.Save();
    if (!list.loadProblems().empty()) {
        if (report.saved) std::abort();
        for (const auto& [path, text] : before)
            if (!fs::exists(path) || Read(path) != text) std::abort();
    } else if (report.saved) {
        MapList again;
        again.Load(tools::stage::MapMode::Normal);
        if (again.size() != list.size() || !again.loadProblems().empty()) std::abort();
        for (int i = 0; i < list.size(); ++i)
            if (again.entries()[i].stageData != list.entries()[i].stageData ||
                again.entries()[i].mapName != list.entries()[i].mapName)
                std::abort();
    }
    return 0;
}
