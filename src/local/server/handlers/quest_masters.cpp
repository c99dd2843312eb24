// The quest rows of the master image the client loads, read once per content folder from the
// served game_data bundle: episode groups with their bell costs, episode clear rewards and the
// secret-tool book.
#include <sqlite3.h>
#include <zip.h>

#include <cstring>
#include <map>
#include <mutex>

#include "local/server/handlers/quest_rules.h"

namespace local::quest {
namespace {

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t cut = text.find(';', at);
        std::string piece = text.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
        char* end = nullptr;
        long value = std::strtol(piece.c_str(), &end, 10);
        if (!piece.empty() && end && *end == '\0') out.push_back(static_cast<int>(value));
        if (cut == std::string::npos) break;
        at = cut + 1;
    }
    return out;
}

std::string Text(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string ReadImage(const std::filesystem::path& contentDir) {
    std::filesystem::path bundle = contentDir / "1.0" / "AOS" / "game_data";
    int error = 0;
    zip_t* archive = zip_open(bundle.c_str(), ZIP_RDONLY, &error);
    if (!archive) return {};
    zip_stat_t stat;
    std::string image;
    if (zip_stat(archive, "doveziv.bytes", 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        if (zip_file_t* file = zip_fopen(archive, "doveziv.bytes", 0)) {
            image.resize(stat.size);
            if (zip_fread(file, image.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) image.clear();
            zip_fclose(file);
        }
    zip_close(archive);
    return image;
}

template <class Row>
void Select(sqlite3* db, const char* sql, Row row) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) row(s);
    sqlite3_finalize(s);
}

}  // namespace

const QuestMasters& Masters(const std::filesystem::path& contentDir) {
    static std::mutex mutex;
    static std::map<std::string, QuestMasters> cache;
    std::lock_guard lock(mutex);
    auto [it, fresh] = cache.try_emplace(contentDir.string());
    QuestMasters& m = it->second;
    if (!fresh || contentDir.empty()) return m;
    std::string image = ReadImage(contentDir);
    if (image.empty()) return m;
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    std::memcpy(bytes, image.data(), image.size());
    if (sqlite3_deserialize(db, "main", bytes, image.size(), image.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
        Select(db, "select id, friend_id, episode, quest_ids, cost_values from episode_quest_data",
               [&](sqlite3_stmt* s) {
                   QuestGroup g;
                   g.id = sqlite3_column_int(s, 0);
                   g.town = sqlite3_column_int(s, 1);
                   g.episode = sqlite3_column_int(s, 2);
                   for (int q : Numbers(Text(s, 3)))
                       if (q != 0) g.quests.push_back(q);
                   g.costs = Numbers(Text(s, 4));
                   m.groups.push_back(std::move(g));
               });
        Select(db,
               "select friendnum, episodenum, reward_type_1, reward_type_2, reward_type_3, reward_value_1, "
               "reward_value_2, reward_value_3 from clearepisode_data",
               [&](sqlite3_stmt* s) {
                   auto& rewards = m.episodeRewards[{sqlite3_column_int(s, 0), sqlite3_column_int(s, 1)}];
                   for (int i = 0; i < 3; ++i)
                       if (int type = sqlite3_column_int(s, 2 + i); type != 0)
                           rewards.push_back({type, sqlite3_column_int(s, 5 + i)});
               });
        Select(db, "select id, world_id, towntype from worldtown_data", [&](sqlite3_stmt* s) {
            m.objects.push_back(
                {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1) == 1002 ? 2 : 1, sqlite3_column_int(s, 2)});
        });
        Select(db, "select id, page_type, tool_type, tool_id, tool_str_id, ribbon_type, url from secret_inventory_data",
               [&](sqlite3_stmt* s) {
                   m.tools.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                      sqlite3_column_int(s, 3), Text(s, 4), sqlite3_column_int(s, 5), Text(s, 6)});
               });
    }
    sqlite3_close(db);
    return m;
}

const QuestGroup* QuestMasters::GroupOf(int questSubId) const {
    for (const auto& g : groups)
        for (int q : g.quests)
            if (q == questSubId) return &g;
    return nullptr;
}

int QuestMasters::CostOf(int questSubId) const {
    const QuestGroup* g = GroupOf(questSubId);
    if (!g) return 0;
    for (size_t i = 0; i < g->quests.size(); ++i)
        if (g->quests[i] == questSubId)
            return i < g->costs.size() && g->costs[i] > 0 ? g->costs[i] : kDefaultQuestBells;
    return kDefaultQuestBells;
}

}  // namespace local::quest
