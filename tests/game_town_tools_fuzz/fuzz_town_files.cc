// Any bytes as the quest editor's XML document and as a town layout file, each read and saved
// by its editor's own list on a memory store (no disk write per input). Reading never crashes;
// a document or layout that reads is a fixpoint of writing and reading again; a file that does
// not read whole is refused with its name and never overwritten.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "game/quest/world_quest_info.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_store.h"
#include "game/tools/quest/world_event_book.h"
#include "game/tools/town/world_layout_list.h"

namespace {

tools::MemoryToolStore& Store() {
    static tools::MemoryToolStore* store = [] {
        engine::Log::SetConsole(false);
        auto* made = new tools::MemoryToolStore;
        tools::ToolStore::Use(made);
        tools::ToolPaths::SetRoot("/fuzz-town-files");
        return made;
    }();
    return *store;
}

void QuestDocument(tools::MemoryToolStore& store, const std::string& text) {
    using tools::ToolPaths;
    using tools::quest::WorldEventBook;
    const auto quests = XMLUtil::LoadQuestXMLData(text);
    const std::string written = XMLUtil::QuestXmlText(quests);
    if (XMLUtil::QuestXmlText(XMLUtil::LoadQuestXMLData(written)) != written) std::abort();

    store.Clear();
    const auto file = ToolPaths::Under(WorldEventBook::kQuestFile);
    ToolPaths::WriteAtomically(file, text);
    std::string notice;
    WorldEventBook book([&](const std::string& shown, auto) { notice = shown; });
    book.LoadEventDataList();
    notice.clear();
    const bool saved = book.SaveEventDataList(true);
    if (book.loadFailed()) {
        if (saved || notice.find(WorldEventBook::kQuestFile) == std::string::npos) std::abort();
        if (ToolPaths::ReadText(file) != text || store.files().size() != 1) std::abort();
    } else if (saved) {
        // The new document reads back as saved, and its dated copy holds the same.
        const auto again = ToolPaths::ReadText(file);
        if (!again || XMLUtil::QuestXmlText(XMLUtil::LoadQuestXMLData(*again)) != *again) std::abort();
        const auto backups = ToolPaths::FilesIn(ToolPaths::Under("TableExcel/Backup"));
        if (backups.size() != 1 || ToolPaths::ReadText(backups.front()) != again) std::abort();
    } else if (ToolPaths::ReadText(file) != text) {
        std::abort();  // a refused save (a repeated id) writes nothing
    }
}

void LayoutFile(tools::MemoryToolStore& store, const std::string& text) {
    using tools::ToolPaths;
    using tools::town::WorldLayoutList;
    if (auto layout = WorldLayoutList::ReadFile(text, 1)) {
        const std::string written = WorldLayoutList::FileText(*layout);
        auto again = WorldLayoutList::ReadFile(written, 1);
        if (!again || WorldLayoutList::FileText(*again) != written) std::abort();
    }

    store.Clear();
    const auto file = ToolPaths::Under(std::string(WorldLayoutList::kFolder) + "/world_normal_1.txt");
    ToolPaths::WriteAtomically(ToolPaths::Under(WorldLayoutList::kIndexFile), ToolPaths::CountBytes(1));
    ToolPaths::WriteAtomically(file, text);
    WorldLayoutList list;
    const auto loaded = list.Load();
    if (list.count() != 1) std::abort();
    const bool unreadable = !loaded.unreadable.empty();
    if (unreadable && loaded.unreadable.front() != "world_normal_1.txt") std::abort();
    if (!list.Save().saved) std::abort();
    if (unreadable && ToolPaths::ReadText(file) != text) std::abort();
    if (!unreadable) {
        WorldLayoutList again;
        again.Load();
        if (again.count() != 1 || again.entries()[0].readOnly() ||
            WorldLayoutList::FileText(again.entries()[0].data) != WorldLayoutList::FileText(list.entries()[0].data))
            std::abort();
    }
}

}  // namespace

// The readers are compiled into this program over the copies in the game's libraries, so
// that their coverage guides the fuzzer: the second copy is deliberate.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tools::MemoryToolStore& store = Store();
    const std::string text(reinterpret_cast<const char*>(data), size);
    QuestDocument(store, text);
    LayoutFile(store, text);
    return 0;
}
