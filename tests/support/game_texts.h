#pragma once
// The game's own texts as the tests and benchmarks that show its screens install them: read
// from the text tables of the sources, as the packer reads them.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/values/text.h"
#include "game/core/master_source.h"

namespace testing_support {

// Splits one CSV line; fields may be quoted, and a doubled quote inside one stands for itself.
inline std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
            out.back() += '"', ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// Installs the game's own text rows, from every text_data file of the tables folder.
inline void InstallTexts(const std::filesystem::path& tables) {
    auto source = std::make_shared<ListMasterSource>();
    for (auto& entry : std::filesystem::directory_iterator(tables)) {
        if (entry.path().filename().string().rfind("text_data", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            auto f = SplitCsv(line);
            if (f.size() < 6 || f[0].empty()) continue;
            auto row = std::make_shared<TextRow>();
            row->keyname = engine::ToLowerAscii(f[0]);
            row->kr = f[2], row->en = f[3], row->jp = f[4], row->tw = f[5];
            source->texts.rows.push_back(row);
        }
    }
    source->texts.loaded = true;
    MasterSource::Install(source);
}

}  // namespace testing_support
