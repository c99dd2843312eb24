#pragma once
// The quest tables as the quest-event editor's file: every quest of "quest_data.csv" with
// its steps, the chain of "quest_sub_data.csv" rows from its start_subquest along
// next_sub_quest, written as the editor's XML document.

#include <filesystem>
#include <string>

namespace tools::quest {

// The XML document of the two tables' texts.
std::string QuestXmlFromTables(const std::string& questCsv, const std::string& subQuestCsv);
// Writes "TableExcel/quest_data_xml.xml" under `root` from assets/tables; the number of quests.
int ExpandQuestsForTools(const std::filesystem::path& assets, const std::filesystem::path& root);

}  // namespace tools::quest
