#pragma once
// The quest tables as the quest-event editor's file: every quest of "quest_data.csv" with
// its steps, the chain of "quest_sub_data.csv" rows from its start_subquest along
// next_sub_quest, written as the editor's XML document.

#include <filesystem>
#include <string>
#include <vector>

namespace tools::quest {

// The XML document of the two tables' texts.
std::string QuestXmlFromTables(const std::string& questCsv, const std::string& subQuestCsv);
// Writes "TableExcel/quest_data_xml.xml" under `root` from assets/tables; the number of quests.
int ExpandQuestsForTools(const std::filesystem::path& assets, const std::filesystem::path& root);

// What an adopt wrote back, and what it would not take, with the reason.
struct QuestAdoptReport {
    std::vector<std::string> changed;  // the keynames of the quests rewritten, added or removed
    std::vector<std::string> refused;
};

// The two tables' texts with the editor's quests taken back: a quest whose normal form (its
// header and steps as the editor reads them) is the same as its rows' keeps its rows byte for
// byte; a changed quest rewrites its row and its chain, reusing the chain's keys and ids in
// order (description, quest_type and start_subquest stay), new steps get new rows after the
// chain and surplus ones are dropped; a quest that is new gets rows of its own, and a quest
// the file no longer holds loses its rows. Quests are matched by keyname.
struct QuestTables {
    std::string questCsv;
    std::string subQuestCsv;
};
QuestTables AdoptQuests(const QuestTables& tables, const std::string& xml, QuestAdoptReport* report);
// Takes "TableExcel/quest_data_xml.xml" under `root` back into assets/tables. A file that does
// not read whole is refused and the tables stay as they are.
QuestAdoptReport AdoptQuestsFromTools(const std::filesystem::path& assets, const std::filesystem::path& root);

}  // namespace tools::quest
