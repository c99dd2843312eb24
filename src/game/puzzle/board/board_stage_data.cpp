// The board's sections of the stage file: the cell list and the three weight tables.
#include <stdexcept>

#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"

namespace game::puzzle {

namespace {
// A number, or a decimal text as the stage file's other integer keys take.
int ReadInt(const nlohmann::ordered_json& j, const char* key) {
    // A missing key throws, as does a value that is neither text nor a whole number, such as 2.5.
    const auto& v = j.at(key);
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        size_t used = 0;
        const int n = std::stoi(s, &used);
        // stoi stops at the first non-digit, so "12a" would pass as 12; comparing the used length
        // rejects it.
        if (used != s.size()) throw std::invalid_argument(std::string(key) + " is not an integer: " + s);
        return n;
    }
    if (!v.is_number_integer()) throw std::invalid_argument(std::string(key) + " is not an integer");
    return static_cast<int>(v.get<int64_t>());
}
}  // namespace

// Cells without a tile are left out, so the list may be shorter than the full grid. SetMapData
// places each record by its own X and Y, not by its position in the list.
GameUIControl::Json GameUIControl::GetMapData() const {
    Json list = Json::array();
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y)) list.push_back(t->GetTileData());
    return list;
}

void GameUIControl::SetMapData(const Json& mapData) {
    for (const auto& record : mapData) {
        const int x = ReadInt(record, "X"), y = ReadInt(record, "Y");
        // Records outside the board are skipped silently, but both coordinates must still be
        // readable integers.
        if (x < 0 || x >= BOARD_WIDTH || y < 0 || y >= BOARD_HEIGHT) continue;
        GetBoardTile(x, y)->SetTileData(record);
    }
}

GameUIControl::Json GameUIControl::GetRatioData(const OrderedMap<std::string, int>& table) {
    Json section;
    Json info = Json::array();
    int total = 0;
    for (auto& [name, ratio] : table) {
        info.push_back({{"BlockName", name}, {"Ratio", ratio}});
        total += ratio;
    }
    section["BlockInfo"] = info;
    // The total is written for the file only; ReadRatioList does not read it back.
    section["TotalRatio"] = total;
    return section;
}

void GameUIControl::ReadRatioList(const Json& section, OrderedMap<std::string, int>& table, const char* what) {
    for (const auto& entry : section.at("BlockInfo")) {
        const std::string name = entry.at("BlockName").get<std::string>();
        const int ratio = ReadInt(entry, "Ratio");
        if (std::string_view(what) == "creator" && name == "Happiness") continue;
        if (std::string_view(what) == "randombox" && name == "Stripe") {
            // An odd weight gives its extra one to StripeEW: 7 becomes 3 and 4, so the sum is
            // kept.
            table.Add("StripeNS", ratio / 2);
            table.Add("StripeEW", ratio - ratio / 2);
            continue;
        }
        table.Add(name, ratio);  // a name listed twice throws
    }
}

void GameUIControl::SetBlockCreatorData(const Json& data) {
    // Clearing first lets the data be loaded again without its names counting as duplicates.
    dicCreatorInfo.Clear();
    ReadRatioList(data, dicCreatorInfo, "creator");
}

void GameUIControl::SetGiftBoxData(const Json* data) {
    dicGiftBoxInfo.Clear();
    // A null pointer leaves the table empty.
    if (data) ReadRatioList(*data, dicGiftBoxInfo, "giftbox");
}

void GameUIControl::SetRandomBoxBlockData(const Json& data) {
    dicRandomBoxInfo.Clear();
    ReadRatioList(data, dicRandomBoxInfo, "randombox");
}

}  // namespace game::puzzle
