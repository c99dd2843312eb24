/*
 * Fills and serves two caches of table rows, one by id and one by key name, next to small text
 * helpers for "none" values and lists. A full load and the lookups by id, key or column send their
 * result rows through ExtractAndLoadSQLData, which keeps one object per id, while raw queries
 * build rows through QueryExecute alone. Init has to run before any query, because it supplies the
 * handler and the default names.
 */
#include "game/content/master_data.h"

#include "engine/content/file_util.h"
#include "engine/values/format.h"
#include "game/content/sqlite_handler.h"

bool MasterDataUtils::IsNoneString(std::string_view str) { return str.empty() || engine::ToLower(str) == STRING_NONE; }

std::string MasterDataUtils::ParseNoneString(std::string_view str) {
    return IsNoneString(str) ? std::string() : std::string(str);
}

// Appends to destList without clearing it and keeps empty pieces: "3,,5," adds "3", "", "5" and
// "". An empty source adds nothing.
void MasterDataUtils::SplitToList(std::string_view sourceStr, std::vector<std::string>& destList, char delimiter) {
    if (sourceStr.empty()) return;
    size_t start = 0;
    while (true) {
        size_t end = sourceStr.find(delimiter, start);
        destList.emplace_back(sourceStr.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

void MasterDataInterface::Init() {
    dataList.Clear();
    dataListByKey.clear();
    table_name = "base_master";
    id_name = "id";
    key_name = "keyname";
    m_pkSQLiteHandler = &YUSQLiteHandler::instance();
    m_bIsInitialized = false;
}

namespace {

// An identifier as SQL text, double-quoted; every name comes from our own code.
std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

void MasterDataInterface::Reset(const std::string& strTableName) {
    dataList.Clear();
    dataListByKey.clear();
    Init();
    table_name = strTableName;
    GetDataAllFromLDB();
}

SQLDataPtr MasterDataInterface::GetDataFromTableClass(int id) const {
    const SQLDataPtr* row = dataList.Find(id);
    return row ? *row : nullptr;
}

SQLDataPtr MasterDataInterface::GetDataFromTableClass(std::string_view key) const {
    auto it = dataListByKey.find(key);
    return it == dataListByKey.end() ? nullptr : it->second;
}

bool MasterDataInterface::GetDataAllFromLDB() {
    // The counter is static and so shared by all masters; rows without an id in this load are
    // numbered from 1 in result order.
    tempIndex = 1;
    if (!m_pkSQLiteHandler) return false;
    auto query = m_pkSQLiteHandler->QueryCommand(engine::Format(kSelectAll, Quoted(table_name)));
    if (!query) return false;
    while (query->Step()) ExtractAndLoadSQLData(*query);
    query->Release();
    m_bIsInitialized = true;
    return true;
}

SQLDataPtr MasterDataInterface::ExtractAndLoadSQLData(SQLiteQuery& query) {
    // With the id name "none" there is nothing to cache by, so the row is built anew for each
    // result.
    if (id_name == MasterDataUtils::STRING_NONE) return QueryExecute(query);
    int key = query.GetInteger(id_name);
    if (key == SQLiteQuery::kMissingInteger) key = tempIndex++;
    // The first row read under an id stays: a repeated load or query returns the cached object
    // without reading its columns again, so fresh values need the caches cleared first.
    if (const SQLDataPtr* cached = dataList.Find(key)) return *cached;
    SQLDataPtr row = QueryExecute(query);
    if (!row) return nullptr;
    auto* base = dynamic_cast<BaseSQLData*>(row.get());
    // Overwrites whatever QueryExecute read, so that a row numbered from tempIndex also carries
    // its cache key as id.
    if (base) base->id = key;
    dataList.Set(key, row);
    // The first row with a key name keeps it; later ones enter the id cache only.
    if (base && !MasterDataUtils::IsNoneString(base->keyname) && !dataListByKey.contains(base->keyname))
        dataListByKey.emplace(base->keyname, row);
    return row;
}

SQLDataPtr MasterDataInterface::GetDataFromLDB(int id) {
    if (id == 0) return nullptr;
    if (const SQLDataPtr* cached = dataList.Find(id)) return *cached;
    if (!m_pkSQLiteHandler) return nullptr;
    auto query = m_pkSQLiteHandler->QueryCommand(engine::Format(kSelectWhere, Quoted(table_name), Quoted(id_name), id));
    if (!query) return nullptr;
    SQLDataPtr last;
    while (query->Step()) last = ExtractAndLoadSQLData(*query);
    return last;
}

SQLDataPtr MasterDataInterface::GetDataFromLDB(std::string_view key) {
    if (MasterDataUtils::IsNoneString(key_name) || key.empty()) return nullptr;
    if (auto it = dataListByKey.find(key); it != dataListByKey.end()) return it->second;
    if (!m_pkSQLiteHandler) return nullptr;
    // The key comes from outside: it is bound, never pasted into the text.
    auto query =
        m_pkSQLiteHandler->QueryCommand(engine::Format(kSelectWhere, Quoted(table_name), Quoted(key_name), "?1"));
    if (!query) return nullptr;
    // Fills the ?1 placeholder, so it has to come before the first Step.
    query->BindText(1, key);
    SQLDataPtr last;
    while (query->Step()) last = ExtractAndLoadSQLData(*query);
    return last;
}

std::unique_ptr<std::vector<SQLDataPtr>> MasterDataInterface::GetDataFromLDBToList(std::string_view column, int value) {
    if (value == 0 || column.empty()) return nullptr;
    auto rows = std::make_unique<std::vector<SQLDataPtr>>();
    if (!m_pkSQLiteHandler) return rows;
    auto query =
        m_pkSQLiteHandler->QueryCommand(engine::Format(kSelectWhere, Quoted(table_name), Quoted(column), value));
    if (!query) return rows;
    // Rows already cached by id come back as the same shared objects, even though the query runs
    // each time.
    while (query->Step())
        if (SQLDataPtr row = ExtractAndLoadSQLData(*query)) rows->push_back(row);
    return rows;
}

// Bypasses ExtractAndLoadSQLData, so even an id that is in the cache gets a new object, and no
// running id is filled in.
std::vector<SQLDataPtr> MasterDataInterface::GetDataFromQuery(const std::string& strQuery) {
    std::vector<SQLDataPtr> rows;
    if (!m_pkSQLiteHandler) return rows;
    auto query = m_pkSQLiteHandler->QueryCommand(strQuery);
    if (!query) return rows;
    while (query->Step())
        if (SQLDataPtr row = QueryExecute(*query)) rows.push_back(row);
    return rows;
}
