#include "game/tools/quest/quest_tables.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "game/quest/world_quest_info.h"

namespace fs = std::filesystem;

namespace tools::quest {

namespace {

using Row = std::map<std::string, std::string>;

// The rows of a table text: a header of "name:TYPE" cells, then plain comma-separated rows.
std::vector<Row> ReadTable(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> columns;
    auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream in(l);
        while (std::getline(in, cell, ',')) cells.push_back(cell);
        if (!l.empty() && l.back() == ',') cells.emplace_back();
        return cells;
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto cells = split(line);
        if (columns.empty()) {
            for (auto& cell : cells) columns.push_back(cell.substr(0, cell.find(':')));
            continue;
        }
        Row row;
        for (size_t i = 0; i < columns.size(); ++i) row[columns[i]] = i < cells.size() ? cells[i] : std::string();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string QuestXmlFromTables(const std::string& questCsv, const std::string& subQuestCsv) {
    std::map<std::string, Row> steps;
    for (Row& row : ReadTable(subQuestCsv)) steps[row["keyname"]] = row;
    std::vector<WorldQuestInfoPtr> quests;
    for (const Row& row : ReadTable(questCsv)) {
        QuestDataMap header;
        for (const char* key :
             {"id", "keyname", "friend_id", "episode", "episode_order", "quest_order", "balloon_id", "pre_quest"})
            if (auto it = row.find(key); it != row.end()) header[key] = it->second;
        auto quest = std::make_shared<WorldQuestInfo>(header);
        std::set<std::string> seen;  // a chain that loops ends where it comes back
        std::string next = row.count("start_subquest") ? row.at("start_subquest") : std::string();
        while (!next.empty() && steps.contains(next) && seen.insert(next).second) {
            const Row& step = steps.at(next);
            QuestDataMap map;
            for (const char* key : {"type", "opt1", "opt2", "opt3", "opt4", "wait", "next_sub_quest"})
                if (auto it = step.find(key); it != step.end()) map[key] = it->second;
            quest->AddSubQuestData(&map);
            next = step.count("next_sub_quest") ? step.at("next_sub_quest") : std::string();
        }
        quests.push_back(quest);
    }
    return XMLUtil::QuestXmlText(quests);
}

int ExpandQuestsForTools(const fs::path& assets, const fs::path& root) {
    const std::string xml = QuestXmlFromTables(ReadAll(assets / "tables" / "quest_data.csv"),
                                               ReadAll(assets / "tables" / "quest_sub_data.csv"));
    const fs::path file = root / "TableExcel" / "quest_data_xml.xml";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!engine::WriteFileAtomically(file, std::string_view(xml)))
        throw std::runtime_error("cannot write " + file.string());
    return static_cast<int>(XMLUtil::LoadQuestXMLData(xml).size());
}

}  // namespace tools::quest
