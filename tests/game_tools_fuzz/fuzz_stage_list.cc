// The stage editor's list on arbitrary files: the input is a count file's bytes, then stage
// files separated by NUL bytes. A list whose load missed or refused a file must refuse to
// save, name the file and leave every file as it was; a list that loaded whole saves and
// loads back equal. The files are kept in a memory store, so that each input runs the
// editor's own load and save without a disk write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_store.h"
#include "game/tools/stage/map_list.h"

namespace {

tools::MemoryToolStore& Store() {
    static tools::MemoryToolStore* store = [] {
        engine::Log::SetConsole(false);
        auto* made = new tools::MemoryToolStore;
        tools::ToolStore::Use(made);
        tools::ToolPaths::SetRoot("/fuzz-stage-list");
        return made;
    }();
    return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tools::ToolPaths;
    using tools::stage::MapList;
    using tools::stage::MapMode;
    tools::MemoryToolStore& store = Store();
    store.Clear();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t end = input.find('\0', at);
        parts.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // The count stays within 15 (a claimed count past the files only adds missing ones, each
    // a path, a log line and a problem) and keeps its sign.
    std::string count = parts[0].substr(0, 4);
    if (count.size() == 4) count[0] &= 0x0F, count[1] = count[2] = 0, count[3] &= static_cast<char>(0x80);
    const auto& files = tools::stage::FilesOf(MapMode::Normal);
    ToolPaths::WriteAtomically(ToolPaths::Under(files.countFile), count);
    for (size_t i = 1; i < parts.size() && i <= 8; ++i)
        ToolPaths::WriteAtomically(ToolPaths::Under(std::string(tools::stage::kDataFolder) + "/" +
                                                    MapList::StageFileName(MapMode::Normal, static_cast<int>(i))),
                                   parts[i]);
    const auto before = store.files();

    MapList list;
    list.Load(MapMode::Normal);
    MapList::SaveReport report = list.Save();
    if (!list.loadProblems().empty()) {
        // Refused with the file's name (or, with no stage read, nothing to save).
        if (report.saved || (!report.empty && report.refused != list.loadProblems().front().file)) std::abort();
        if (store.files() != before) std::abort();
    } else if (report.saved) {
        MapList again;
        again.Load(MapMode::Normal);
        if (again.size() != list.size() || !again.loadProblems().empty()) std::abort();
        for (int i = 0; i < list.size(); ++i)
            if (again.entries()[i].stageData != list.entries()[i].stageData ||
                again.entries()[i].mapName != list.entries()[i].mapName)
                std::abort();
    } else if (!report.empty) {
        std::abort();  // a whole list saves, unless there is nothing in it
    }
    return 0;
}
