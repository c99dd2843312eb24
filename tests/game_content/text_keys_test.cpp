// Every text key the game asks for has a row with real wording in all four languages, in
// the text tables and in the database image the packer built from them.
//
// Keys are gathered from the sources (string literals handed to GetText, GetTextFormat and
// SetKey, and literal "text_", "err_", "cm_bt_" and "bqn_" keys passed through wrappers and
// hooks), from the templates (`key="..."`), and from the other tables (cells holding a
// "text_" key: names, descriptions, tips, lines), and from the local server's refusals that
// carry no key of their own (they are named after their code).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "game/content/sqlite_handler.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// CSV records; quoted fields may hold commas, doubled quotes and line breaks.
std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
    std::vector<std::vector<std::string>> rows;
    const std::string text = ReadText(path);
    std::vector<std::string> fields(1);
    bool quoted = false;
    auto endRecord = [&] {
        if (fields.size() > 1 || !fields[0].empty()) rows.push_back(std::move(fields));
        fields.assign(1, std::string());
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else if ((c == '\n' || c == '\r') && !quoted) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRecord();
        } else {
            fields.back() += c;
        }
    }
    endRecord();
    return rows;
}

std::string Lower(std::string text) { return engine::ToLower(text); }

// Key -> where it was asked for.
using Wanted = std::map<std::string, std::string>;

void FromSources(Wanted& wanted) {
    static const std::regex kCall(R"re(\b(?:GetText|GetTextFormat|SetKey)\(\s*"([^"]+)")re");
    static const std::regex kLiteral(R"re("((?:text|err|cm_bt|bqn)_[A-Za-z0-9_]+)")re", std::regex::icase);
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MABREL_SOURCE_DIR) / "src" / "game")) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h" && ext != ".inc") continue;
        std::istringstream lines(ReadText(entry.path()));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            auto first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;  // usage notes
            std::string where = entry.path().filename().string() + ":" + std::to_string(number);
            for (const std::regex* pattern : {&kCall, &kLiteral})
                for (std::sregex_iterator it(line.begin(), line.end(), *pattern), end; it != end; ++it) {
                    const std::string literal = (*it)[1];
                    // Keys are written in one case; "Text_RewardInfo" is a node's name.
                    const bool mixed = std::any_of(literal.begin(), literal.end(), ::isupper) &&
                                       std::any_of(literal.begin(), literal.end(), ::islower);
                    if (pattern == &kLiteral && mixed) continue;
                    std::string key = Lower(literal);
                    // A key ending in '_' is a prefix that a code or number completes at run time.
                    if (!key.ends_with('_')) wanted.emplace(key, where);
                }
        }
    }
    wanted.erase("text_data");  // the table's own name
}

// The local server names the text of a refusal that carries no words of its own after the
// code ("TEXT_SVR_ERR_" and the code's name): every code it refuses with so must have one,
// those a helper returns for the refusal to carry among them.
void FromServerRefusals(Wanted& wanted) {
    static const std::regex kRefusal(R"re(\b(?:Fail\(|ErrorReply\(code, seq, )(?:[A-Za-z]+::)*([A-Z][A-Z_0-9]+)\))re");
    static const std::regex kReturned(R"re(\breturn (?:[A-Za-z]+::)*(?:Error|err)::([A-Z][A-Z_0-9]+);)re");
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MABREL_SOURCE_DIR) / "src" / "local")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        const std::string text = ReadText(entry.path());
        for (const std::regex* pattern : {&kRefusal, &kReturned})
            for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
                wanted.emplace("text_svr_err_" + Lower((*it)[1]), entry.path().filename().string());
    }
}

void FromTemplates(Wanted& wanted) {
    static const std::regex kKey(R"re(\bkey="([^"$]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MABREL_ASSETS_DIR) / "templates")) {
        if (entry.path().extension() != ".xml") continue;
        std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), kKey), end; it != end; ++it)
            wanted.emplace(Lower((*it)[1]), entry.path().filename().string());
    }
}

void FromTables(Wanted& wanted) {
    static const std::regex kKey("text_[a-z0-9_]+");
    for (const auto& entry : fs::directory_iterator(fs::path(MABREL_ASSETS_DIR) / "tables")) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv" || name.starts_with("text_data")) continue;
        auto rows = ReadCsv(entry.path());
        for (size_t r = 1; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size() && c < rows[0].size(); ++c)
                if (std::regex_match(rows[r][c], kKey))
                    wanted.emplace(rows[r][c], name + " " + rows[0][c].substr(0, rows[0][c].find(':')));
    }
}

struct TextRowCsv {
    std::string file;
    std::vector<std::string> languages;  // kr, en, jp, tw
};

std::map<std::string, TextRowCsv> TextTables() {
    std::map<std::string, TextRowCsv> rows;
    for (const auto& entry : fs::directory_iterator(fs::path(MABREL_ASSETS_DIR) / "tables")) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with("text_data") || entry.path().extension() != ".csv") continue;
        auto csv = ReadCsv(entry.path());
        if (csv.empty()) continue;
        std::map<std::string, size_t> column;
        for (size_t c = 0; c < csv[0].size(); ++c) column[csv[0][c].substr(0, csv[0][c].find(':'))] = c;
        for (size_t r = 1; r < csv.size(); ++r) {
            TextRowCsv row{name, {}};
            for (const char* language : {"kr", "en", "jp", "tw"}) {
                size_t c = column.count(language) ? column[language] : csv[r].size();
                row.languages.push_back(c < csv[r].size() ? csv[r][c] : std::string());
            }
            rows.emplace(csv[r][0], std::move(row));
        }
    }
    return rows;
}

TEST(TextKeysTest, EveryKeyTheGameAsksForHasWordingInFourLanguages) {
    Wanted wanted;
    FromSources(wanted);
    FromTemplates(wanted);
    FromTables(wanted);
    FromServerRefusals(wanted);
    ASSERT_GT(wanted.size(), 50u);  // the scan found the game's keys at all
    auto rows = TextTables();

    for (const auto& [key, where] : wanted) {
        auto it = rows.find(key);
        if (it == rows.end()) {
            ADD_FAILURE() << "text key \"" << key << "\" (asked for in " << where << ") has no row in text_data.*.csv";
            continue;
        }
        static const char* kNames[] = {"kr", "en", "jp", "tw"};
        for (size_t i = 0; i < 4; ++i) {
            const std::string& text = it->second.languages[i];
            EXPECT_FALSE(text.empty()) << key << " has no " << kNames[i] << " text in " << it->second.file;
            EXPECT_NE(text, key) << key << " repeats its key as " << kNames[i] << " text";
        }
    }
    for (const auto& [key, row] : rows) EXPECT_EQ(key, Lower(key)) << key << " in " << row.file << " is not lower case";
}

TEST(TextKeysTest, ThePackedImageHoldsEveryRowOfTheTextTables) {
    auto bundleBytes = engine::ReadFileBytes(fs::path(MABREL_CONTENT_DIR) / "cdn/1.0/AOS/game_data");
    ASSERT_TRUE(bundleBytes);
    auto bundle = engine::Bundle::FromBytes("game_data", *bundleBytes);
    ASSERT_TRUE(bundle);
    auto image = bundle->Asset("doveziv.bytes");
    ASSERT_TRUE(image);
    YUSQLiteHandler& db = YUSQLiteHandler::instance();
    db.DBClose();
    ASSERT_TRUE(db.Init(*image));
    auto rows = TextTables();
    auto query = db.QueryCommand("select keyname, en, tw from text_data");
    ASSERT_TRUE(query);
    std::map<std::string, std::pair<std::string, std::string>> packed;
    while (query->Step()) packed[query->GetString("keyname")] = {query->GetString("en"), query->GetString("tw")};
    query.reset();
    db.DBClose();
    for (const auto& [key, row] : rows) {
        auto it = packed.find(key);
        ASSERT_NE(it, packed.end()) << key << " of " << row.file << " is missing from the packed image";
        EXPECT_EQ(it->second.first, row.languages[1]) << key;
        EXPECT_EQ(it->second.second, row.languages[3]) << key;
    }
}

}  // namespace
