/*
 * Turns the two quest tables into the editor's XML and takes an edited XML back into them. On the
 * way out, rows become WorldQuestInfo objects, each with its step chain followed by key, and
 * XMLUtil writes the text. On the way back, each edited quest is compared with the one built from
 * its own rows, and just the differing ones are written into line-by-line tables. Quests the XML
 * lacks are dropped after that pass, because it collects the names to keep. The text functions
 * touch no disk; the two assets/root functions read and write the files around them.
 */
#include "game/tools/quest/quest_tables.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include <algorithm>
#include <pugixml.hpp>

#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "game/core/extension.h"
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
        // getline yields no cell after a final comma, so it is added here: "a,b," splits into "a",
        // "b" and an empty third cell.
        if (!l.empty() && l.back() == ',') cells.emplace_back();
        return cells;
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto cells = split(line);
        // The first non-blank line names the columns, cut at the colon: "id:INT" becomes "id".
        if (columns.empty()) {
            for (auto& cell : cells) columns.push_back(cell.substr(0, cell.find(':')));
            continue;
        }
        Row row;
        // A row shorter than the header gets empty texts for the missing cells, so every column is
        // a key of every row; cells beyond the header are ignored.
        for (size_t i = 0; i < columns.size(); ++i) row[columns[i]] = i < cells.size() ? cells[i] : std::string();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads in binary so that "\r\n" survives: the newline detection and the before/after comparison
// work on the exact bytes. A file that cannot be opened reads as an empty text.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of a quest's step chain, from its start_subquest along next_sub_quest; a chain
// that loops ends where it comes back.
std::vector<std::string> Chain(const Row& quest, const std::map<std::string, Row>& steps) {
    std::vector<std::string> chain;
    std::set<std::string> seen;
    std::string next = quest.count("start_subquest") ? quest.at("start_subquest") : std::string();
    // A key without a step row ends the chain just as an empty one does. The order of the tests
    // matters: contains() comes before at(), and insert() fails on the second visit, so steps a, b
    // pointing back to a give {a, b}.
    while (!next.empty() && steps.contains(next) && seen.insert(next).second) {
        chain.push_back(next);
        const Row& step = steps.at(next);
        next = step.count("next_sub_quest") ? step.at("next_sub_quest") : std::string();
    }
    return chain;
}

// The editor's record of a quest row and its chain.
WorldQuestInfoPtr QuestFromRows(const Row& row, const std::map<std::string, Row>& steps) {
    // Just the columns the table really has are passed on; an absent column stays out of the map
    // instead of arriving as an empty text.
    QuestDataMap header;
    for (const char* key :
         {"id", "keyname", "friend_id", "episode", "episode_order", "quest_order", "balloon_id", "pre_quest"})
        if (auto it = row.find(key); it != row.end()) header[key] = it->second;
    auto quest = std::make_shared<WorldQuestInfo>(header);
    for (const std::string& key : Chain(row, steps)) {
        const Row& step = steps.at(key);
        QuestDataMap map;
        for (const char* name : {"type", "opt1", "opt2", "opt3", "opt4", "wait", "next_sub_quest"})
            if (auto it = step.find(name); it != step.end()) map[name] = it->second;
        quest->AddSubQuestData(&map);
    }
    return quest;
}

std::map<std::string, Row> StepsByKey(const std::string& subQuestCsv) {
    std::map<std::string, Row> steps;
    // With a repeated keyname the later row replaces the earlier one.
    for (Row& row : ReadTable(subQuestCsv)) steps[row["keyname"]] = row;
    return steps;
}

// A table kept line by line: rows nobody touches are written back as they were read.
struct EditableTable {
    // `raw` is written back unless `rewritten` is set, and then `cells` is. A removed line stays
    // in the vector until Text() skips it, so line indexes held by callers keep their meaning.
    struct Line {
        std::string raw;
        std::vector<std::string> cells;
        bool rewritten = false;
        bool removed = false;
    };
    std::string header;
    std::vector<std::string> columns;
    std::vector<Line> lines;
    std::string newline = "\n";
    bool endsWithNewline = true;

    explicit EditableTable(const std::string& text) {
        // One "\r\n" anywhere makes the whole table be written with that ending.
        if (text.find("\r\n") != std::string::npos) newline = "\r\n";
        endsWithNewline = text.empty() || text.back() == '\n';
        size_t at = 0;
        bool first = true;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (first) {
                header = line;
                for (const std::string& cell : Split(line)) columns.push_back(cell.substr(0, cell.find(':')));
                first = false;
                continue;
            }
            // Blank lines are not kept, so they are absent from the written text too.
            if (line.empty()) continue;
            lines.push_back({line, Split(line)});
        }
    }

    // Always gives one cell more than there are commas: "a,," gives three cells and an empty line
    // gives one empty cell.
    static std::vector<std::string> Split(const std::string& line) {
        std::vector<std::string> cells;
        size_t at = 0;
        while (true) {
            size_t comma = line.find(',', at);
            cells.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        return cells;
    }

    int Column(const std::string& name) const {
        auto it = std::find(columns.begin(), columns.end(), name);
        return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
    }
    // An unknown column and a row too short to reach it both read as an empty text.
    std::string Cell(const Line& line, const std::string& name) const {
        int c = Column(name);
        return c >= 0 && c < static_cast<int>(line.cells.size()) ? line.cells[c] : std::string();
    }
    // Sets a cell and marks the line for rewriting, but only when the value differs; this is what
    // lets an unchanged row go out as its raw text. A column the table lacks is skipped, and a
    // short row is first widened to the full column count so that the index is valid.
    void SetCell(Line& line, const std::string& name, const std::string& value) const {
        int c = Column(name);
        if (c < 0) return;
        if (static_cast<int>(line.cells.size()) < static_cast<int>(columns.size())) line.cells.resize(columns.size());
        if (line.cells[c] == value) return;
        line.cells[c] = value;
        line.rewritten = true;
    }
    // The first line whose cell `name` is `value`, or -1.
    int Find(const std::string& name, const std::string& value) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].removed && Cell(lines[i], name) == value) return static_cast<int>(i);
        return -1;
    }
    int MaxId() const {
        int max = 0;
        // Removed lines count as well, so the id of a row dropped in this run is not handed out
        // again.
        for (const Line& line : lines) max = std::max(max, Extension::ToInt(Cell(line, "id")));
        return max;
    }
    std::string Text() const {
        std::string text = header;
        for (const Line& line : lines) {
            if (line.removed) continue;
            // The newline goes before each line rather than after it, so the end of the text is
            // decided once, below, by whether the original text ended with one.
            text += newline;
            if (!line.rewritten) {
                text += line.raw;
                continue;
            }
            for (size_t i = 0; i < line.cells.size(); ++i) text += (i ? "," : "") + line.cells[i];
        }
        if (endsWithNewline) text += newline;
        return text;
    }
};

// A cell the plain comma-separated tables cannot hold.
bool Unwritable(const std::string& value) { return value.find_first_of(",\r\n\"") != std::string::npos; }

// A free step key after `last` in its numbering ("t1_start_07" gives "t1_start_08"), or the
// quest's keyname numbered from 01.
std::string NewStepKey(const std::string& quest, const std::string& last, const EditableTable& steps) {
    std::string prefix = quest + "_";
    int number = 1;
    if (size_t cut = last.rfind('_'); cut != std::string::npos) {
        prefix = last.substr(0, cut + 1);
        number = Extension::ToInt(last.substr(cut + 1)) + 1;
    }
    // Taken numbers are skipped until a key is free: after "q_02" with "q_03" in use the result is
    // "q_04". Numbers have at least two digits, so 9 becomes "09" and 100 stays "100". Removed
    // rows do not count as taken.
    while (true) {
        std::string key = fmt::format("{}{:02}", prefix, number++);
        if (steps.Find("keyname", key) < 0) return key;
    }
}

// Writes the quest's header and steps into its rows; false with the reason when a text of it
// cannot be written into the tables.
// A step or header whose normal form is the stored one keeps its row's texts.
bool WriteQuest(const WorldQuestInfo& quest, const WorldQuestInfo* stored, int questLine, EditableTable& quests,
                EditableTable& steps, std::string* why) {
    // All texts are checked before the first change to either table, so a refused quest leaves
    // both as they were.
    const auto header = quest.GetData();
    const auto data = quest.GetSubQuestData();
    for (const auto& [key, value] : header)
        if (Unwritable(value)) return *why = quest.keyName() + ": its " + key + " holds a comma", false;
    for (size_t i = 0; i < data.size(); ++i)
        for (const auto& [key, value] : data[i])
            if (Unwritable(value))
                return *why = fmt::format("{}: step {} holds a comma in {}", quest.keyName(), i + 1, key), false;

    if (questLine < 0) {
        // A new quest gets a full-width row with quest_type "0"; cells that neither the header nor
        // start_subquest fills below stay empty.
        EditableTable::Line line;
        line.cells.resize(quests.columns.size());
        line.cells[std::max(0, quests.Column("quest_type"))] = "0";
        quests.lines.push_back(line);
        questLine = static_cast<int>(quests.lines.size()) - 1;
    }
    // Built from the lines as they stand now, not from the tables as first read, so rows changed
    // or added for earlier quests in the same run are seen.
    std::map<std::string, Row> byKey;
    for (const auto& line : steps.lines)
        if (!line.removed) {
            Row row;
            for (const std::string& column : steps.columns) row[column] = steps.Cell(line, column);
            byKey[row["keyname"]] = row;
        }
    Row questRow;
    for (const std::string& column : quests.columns) questRow[column] = quests.Cell(quests.lines[questLine], column);
    const std::vector<std::string> chain = Chain(questRow, byKey);

    // The chain's rows in order, then new rows after its last one (or at the table's end).
    std::vector<int> rows;
    for (const std::string& key : chain) rows.push_back(steps.Find("keyname", key));
    // Surplus rows are only marked, never erased, which keeps the indexes in `rows` right. With a
    // chain of five and two edited steps, the last three rows go.
    for (size_t i = data.size(); i < rows.size(); ++i) steps.lines[rows[i]].removed = true;
    if (rows.size() > data.size()) rows.resize(data.size());
    int nextId = steps.MaxId() + 1;
    int insertAt = rows.empty() ? static_cast<int>(steps.lines.size()) : rows.back() + 1;
    std::string lastKey = chain.empty() ? std::string() : chain.back();
    while (rows.size() < data.size()) {
        EditableTable::Line line;
        line.cells.resize(steps.columns.size());
        // Each new key is based on the one before, and its row is inserted before the next key is
        // asked for, so two new steps cannot get the same key.
        lastKey = NewStepKey(quest.keyName(), lastKey, steps);
        steps.SetCell(line, "id", std::to_string(nextId++));
        steps.SetCell(line, "keyname", lastKey);
        steps.lines.insert(steps.lines.begin() + insertAt, line);
        for (int& row : rows)
            if (row >= insertAt) ++row;
        rows.push_back(insertAt++);
    }
    const auto storedData = stored ? stored->GetSubQuestData() : decltype(data){};
    for (size_t i = 0; i < data.size(); ++i) {
        // References into `steps.lines` are taken only from here on, as the inserts above could
        // have moved the lines.
        EditableTable::Line& line = steps.lines[rows[i]];
        std::map<std::string, std::string> values(data[i].begin(), data[i].end());
        steps.SetCell(line, "idx", std::to_string(i + 1));
        // A step compares equal only at the same position of the old chain. Newly added rows lie
        // past chain.size() and therefore always get their values written.
        const bool same = i < chain.size() && i < storedData.size() && storedData[i] == data[i];
        if (!same)
            for (const char* key : {"type", "opt1", "opt2", "opt3", "opt4", "wait"})
                steps.SetCell(line, key, values.count(key) ? values[key] : std::string());
        // Links are set even for unchanged steps, because a neighbour may be new or gone. The last
        // step gets an empty link, which ends the chain where the edited quest ends.
        steps.SetCell(line, "next_sub_quest",
                      i + 1 < data.size() ? steps.Cell(steps.lines[rows[i + 1]], "keyname") : std::string());
    }

    EditableTable::Line& line = quests.lines[questLine];
    if (!stored || stored->GetData() != header)
        for (const auto& [key, value] : header) quests.SetCell(line, key, value);
    // Written after the steps, when the first row's key is settled; a quest without steps gets an
    // empty start.
    quests.SetCell(line, "start_subquest", rows.empty() ? std::string() : steps.Cell(steps.lines[rows[0]], "keyname"));
    return true;
}

}  // namespace

std::string QuestXmlFromTables(const std::string& questCsv, const std::string& subQuestCsv) {
    const std::map<std::string, Row> steps = StepsByKey(subQuestCsv);
    std::vector<WorldQuestInfoPtr> quests;
    for (const Row& row : ReadTable(questCsv)) quests.push_back(QuestFromRows(row, steps));
    return XMLUtil::QuestXmlText(quests);
}

QuestTables AdoptQuests(const QuestTables& tables, const std::string& xml, QuestAdoptReport* report) {
    // The chains as they were before any edit; both the comparison and the dropping of quests
    // below follow these.
    const std::map<std::string, Row> stepsByKey = StepsByKey(tables.subQuestCsv);
    EditableTable quests(tables.questCsv);
    EditableTable steps(tables.subQuestCsv);
    std::set<std::string> kept;
    for (const WorldQuestInfoPtr& edited : XMLUtil::LoadQuestXMLData(xml)) {
        const std::string& key = edited->keyName();
        // The name enters `kept` before the quest is written, so a quest refused later for its
        // texts still keeps its rows. Of two quests with one keyname the first counts and the
        // second is refused.
        if (key.empty() || !kept.insert(key).second) {
            report->refused.push_back(key.empty() ? std::string("a quest without a keyname")
                                                  : key + ": the file holds it twice");
            continue;
        }
        const int line = quests.Find("keyname", key);
        WorldQuestInfoPtr stored;
        if (line >= 0) {
            Row row;
            for (const std::string& column : quests.columns) row[column] = quests.Cell(quests.lines[line], column);
            // The stored side goes through the same WorldQuestInfo building as the export, so a
            // difference in a cell's spelling that this normal form evens out is not taken for an
            // edit.
            stored = QuestFromRows(row, stepsByKey);
            if (stored->GetData() == edited->GetData() && stored->GetSubQuestData() == edited->GetSubQuestData())
                continue;
        }
        std::string why;
        if (WriteQuest(*edited, stored.get(), line, quests, steps, &why))
            report->changed.push_back(key);
        else
            report->refused.push_back(why);
    }
    // Quests the file no longer holds lose their rows and their chains.
    for (EditableTable::Line& line : quests.lines) {
        const std::string key = quests.Cell(line, "keyname");
        if (line.removed || kept.contains(key)) continue;
        Row row;
        for (const std::string& column : quests.columns) row[column] = quests.Cell(line, column);
        for (const std::string& step : Chain(row, stepsByKey))
            if (int at = steps.Find("keyname", step); at >= 0) steps.lines[at].removed = true;
        line.removed = true;
        report->changed.push_back(key);
    }
    return {quests.Text(), steps.Text()};
}

int ExpandQuestsForTools(const fs::path& assets, const fs::path& root) {
    const std::string xml = QuestXmlFromTables(ReadAll(assets / "tables" / "quest_data.csv"),
                                               ReadAll(assets / "tables" / "quest_sub_data.csv"));
    const fs::path file = root / "TableExcel" / "quest_data_xml.xml";
    // A failure to make the folder is not raised here; it shows when the write below fails and
    // throws.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!engine::WriteFileAtomically(file, std::string_view(xml)))
        throw std::runtime_error("cannot write " + file.string());
    // The count comes from reading the written text back, so it is what the editor's loader will
    // find.
    return static_cast<int>(XMLUtil::LoadQuestXMLData(xml).size());
}

QuestAdoptReport AdoptQuestsFromTools(const fs::path& assets, const fs::path& root) {
    QuestAdoptReport report;
    const fs::path file = root / "TableExcel" / "quest_data_xml.xml";
    std::error_code ec;
    // Without an editor file there is nothing to adopt: the report is empty and the tables stay
    // untouched.
    if (!fs::exists(file, ec)) return report;
    const std::string xml = ReadAll(file);
    // A file that does not read whole would drop the quests after its fault.
    pugi::xml_document doc;
    size_t elements = 0;
    if (doc.load_string(xml.c_str()))
        for (pugi::xml_node e : doc.document_element().children())
            if (e.type() == pugi::node_element) ++elements;
    // The count of child elements must match the quests loaded. Zero is refused too, since
    // adopting an empty document would drop the rows of every named quest.
    if (elements == 0 || XMLUtil::LoadQuestXMLData(xml).size() != elements) {
        report.refused.push_back(file.string() + " did not read whole");
        return report;
    }
    const fs::path questFile = assets / "tables" / "quest_data.csv";
    const fs::path stepFile = assets / "tables" / "quest_sub_data.csv";
    const QuestTables before{ReadAll(questFile), ReadAll(stepFile)};
    const QuestTables after = AdoptQuests(before, xml, &report);
    // A table whose text did not change is not written. Steps go first: if that write throws, the
    // quest table, whose start_subquest cells name step keys, has not been touched yet.
    if (after.subQuestCsv != before.subQuestCsv &&
        !engine::WriteFileAtomically(stepFile, std::string_view(after.subQuestCsv)))
        throw std::runtime_error("cannot write " + stepFile.string());
    if (after.questCsv != before.questCsv && !engine::WriteFileAtomically(questFile, std::string_view(after.questCsv)))
        throw std::runtime_error("cannot write " + questFile.string());
    return report;
}

}  // namespace tools::quest
