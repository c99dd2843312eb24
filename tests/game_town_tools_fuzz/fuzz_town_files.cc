// Any bytes as a quest XML document and as a town layout file: reading never crashes, and a
// document that reads is a fixpoint of writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "game/quest/world_quest_info.h"
#include "game/tools/town/world_layout_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto quests = XMLUtil::LoadQuestXMLData(text);
    const std::string written = XMLUtil::QuestXmlText(quests);
    if (XMLUtil::QuestXmlText(XMLUtil::LoadQuestXMLData(written)) != written) std::abort();
    (void)tools::town::WorldLayoutList::ReadFile(text, 1);
    return 0;
}
