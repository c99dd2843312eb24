/*
 * Expands the town layouts of the assets into WorldData for the town editor, and brings edited
 * layouts back. ExpandedLayouts serves both directions: its texts are what expanding writes and
 * what adopting compares against. A small index file with the number of layouts ties the two
 * together, and adopting takes nothing unless that index matches the assets.
 */
#include "packer/core/tools_towns.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/file_util.h"
#include "packer/core/steps.h"

namespace fs = std::filesystem;

namespace packer {

namespace {

// Reads in binary, so a text can be compared byte for byte with its expansion.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An error in making the folder is not reported here; it shows as the failed write that follows.
void WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!engine::WriteFileAtomically(path, std::string_view(text)))
        throw std::runtime_error("cannot write " + path.string());
}

// The layout numbers of assets/towns, each with the text the town editor reads.
std::map<int, std::string> ExpandedLayouts(const fs::path& assets) {
    // The whole file name must match, so other files in the folder are passed over. At most six
    // digits keeps std::stoi below within the range of int.
    static const std::regex kSource(R"(world_normal_(\d{1,6})\.(town|txt))");
    std::map<int, std::string> layouts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(assets / "towns", ec)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_match(name, match, kSource)) continue;
        const int n = std::stoi(match[1]);
        const std::string text = ReadAll(entry.path());
        // A .town source is expanded, and its path is passed along with the text. A .txt source
        // already is the layout file and goes through unchanged.
        layouts[n] = match[2] == "town" ? ExpandTownLayout({"towns/" + name, text}) : text;
    }
    return layouts;
}

// Lowest byte first, whatever the machine's own order: 300 is 0x12C and gives 2C 01 00 00.
std::string CountBytes(int32_t count) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<uint32_t>(count) >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

// The result counts every file written, also those past a gap: with layouts 1, 2 and 4 it returns
// 3, while the index holds 2.
int ExpandTownsForTools(const fs::path& assets, const fs::path& root) {
    const std::map<int, std::string> layouts = ExpandedLayouts(assets);
    const fs::path data = root / "WorldData";
    int written = 0;
    for (const auto& [n, text] : layouts) {
        WriteText(data / fmt::format("world_normal_{}.txt", n), text);
        ++written;
    }
    // The layouts are numbered 1..N without a gap; the index counts the run from 1.
    int count = 0;
    while (layouts.contains(count + 1)) ++count;
    WriteText(data / "WorldInfo_Normal.bytes", CountBytes(count));
    return written;
}

void AdoptTownsFromTools(const fs::path& assets, const fs::path& root, AdoptReport& report) {
    const fs::path data = root / "WorldData";
    std::error_code ec;
    if (!fs::is_regular_file(data / "WorldInfo_Normal.bytes", ec)) return;  // the editor never wrote towns
    const std::string index = ReadAll(data / "WorldInfo_Normal.bytes");
    int32_t count = 0;
    // Reverses CountBytes. A file shorter than four bytes is read as far as it goes and refused by
    // the size test below.
    for (size_t i = 0; i < 4 && i < index.size(); ++i)
        count |= static_cast<int32_t>(static_cast<unsigned char>(index[i])) << (8 * i);
    const std::map<int, std::string> layouts = ExpandedLayouts(assets);
    // The index holds the run from 1, size() counts all layouts, so they agree only when the
    // numbers have no gap. A mismatch refuses every layout at once, since the editor's set is then
    // not the one in the assets.
    if (index.size() != 4 || count != static_cast<int32_t>(layouts.size())) {
        report.refused.push_back(
            fmt::format("WorldData/WorldInfo_Normal.bytes: {} layouts, the assets have {}", count, layouts.size()));
        return;
    }
    for (const auto& [n, expanded] : layouts) {
        const std::string file = fmt::format("world_normal_{}.txt", n);
        if (!fs::is_regular_file(data / file, ec)) {
            report.refused.push_back("WorldData/" + file + " is missing from the tool folder");
            continue;
        }
        const std::string text = ReadAll(data / file);
        // Equal bytes need no parsing; this settles the untouched layouts.
        if (text == expanded) continue;
        const nlohmann::json mine = nlohmann::json::parse(text, nullptr, false);
        if (mine.is_discarded() || !mine.is_object() || !mine.contains("Data")) {
            report.refused.push_back("WorldData/" + file + " is not a layout file");
            continue;
        }
        // The same data with other spacing or key order is no change. The order within arrays
        // still counts.
        if (nlohmann::json::parse(expanded, nullptr, false) == mine) continue;
        // Written first, so that the compact source goes only once its replacement exists.
        WriteText(assets / "towns" / file, text);
        report.written.push_back("towns/" + file);
        const fs::path compact = assets / "towns" / fmt::format("world_normal_{}.town", n);
        if (fs::exists(compact, ec)) {
            fs::remove(compact, ec);
            report.removed.push_back(fmt::format("towns/world_normal_{}.town", n));
        }
    }
}

}  // namespace packer
