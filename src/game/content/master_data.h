#pragma once
// The base of every master table: two caches of rows (by id, in load order, and by key
// name) over one table of the master database, filled by one full query at login and
// topped up by single queries when a lookup misses.
//
// Rows are shared and address-stable: a feature may keep one across a reload, and the id
// cache may grow (a lookup that misses adds the row it finds) while someone walks it.
// Each concrete master (masters.h) names its table and builds its row class from the
// current result row; everything else lives here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/values/ordered_map.h"

class SQLiteQuery;
class YUSQLiteHandler;

// The empty base of every row; callers cast a row to the row class of its master.
struct YUDovezivData {
    virtual ~YUDovezivData() = default;
};

struct BaseSQLData : YUDovezivData {
    int id = 0;  // always the key under which the row sits in the id cache
    std::string keyname;
};

using SQLDataPtr = std::shared_ptr<YUDovezivData>;

// Ids, names and values that several features share.
struct Const {
    static constexpr int LockSpecailDecoVariID = 1107040;
    static constexpr int TutorialSpecailDecoObejctID = 1107010;
    static constexpr int TutorialFriendsHeartTreeID = 1003000;
    static inline std::string cdnAdress;
};

struct MasterDataUtils {
    static constexpr std::string_view STRING_NONE = "none";
    // Empty, or "none" in any letter case.
    static bool IsNoneString(std::string_view str);
    static std::string ParseNoneString(std::string_view str);
    static void SplitToList(std::string_view sourceStr, std::vector<std::string>& destList, char delimiter = ',');
};

class MasterDataInterface {
public:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using IdCache = engine::OrderedMap<int, SQLDataPtr>;
    using KeyCache = std::unordered_map<std::string, SQLDataPtr, StringHash, std::equal_to<>>;

    MasterDataInterface() = default;
    virtual ~MasterDataInterface() = default;
    MasterDataInterface(const MasterDataInterface&) = delete;
    MasterDataInterface& operator=(const MasterDataInterface&) = delete;

    // The query texts; names are quoted, so columns called "order" or "group" read too.
    static constexpr std::string_view kSelectAll = "select * from {0}";
    static constexpr std::string_view kSelectWhere = "select * from {0} where {1} = {2}";

    // Clears the caches and the names and takes the database handler; a concrete master
    // then names its table and loads it.
    virtual void Init();

    SQLDataPtr GetTableData(int KeyValue) { return GetDataFromLDB(KeyValue); }
    SQLDataPtr GetTableData(uint32_t KeyValue) { return GetDataFromLDB(static_cast<int>(KeyValue)); }
    SQLDataPtr GetTableData(std::string_view KeyValue) { return GetDataFromLDB(KeyValue); }
    SQLDataPtr GetTableData(const char* KeyValue) { return GetDataFromLDB(std::string_view(KeyValue ? KeyValue : "")); }
    // Every row whose integer column equals the value, always from the database; null for
    // value 0 or an empty column name, empty when the query fails.
    std::unique_ptr<std::vector<SQLDataPtr>> GetTableData(std::string_view ColumName, int KeyValue) {
        return GetDataFromLDBToList(ColumName, KeyValue);
    }
    // Typed forms: null when the row is missing or of another class.
    template <class Row>
    std::shared_ptr<Row> Get(int id) {
        return std::dynamic_pointer_cast<Row>(GetTableData(id));
    }
    template <class Row>
    std::shared_ptr<Row> Get(std::string_view key) {
        return std::dynamic_pointer_cast<Row>(GetTableData(key));
    }

    IdCache& GetDataList() { return dataList; }
    const IdCache& GetDataList() const { return dataList; }
    const KeyCache& GetDataListByKeyname() const { return dataListByKey; }
    // Cache only, no query.
    SQLDataPtr GetDataFromTableClass(int id) const;
    SQLDataPtr GetDataFromTableClass(uint32_t id) const { return GetDataFromTableClass(static_cast<int>(id)); }
    SQLDataPtr GetDataFromTableClass(std::string_view key) const;
    // Rows of any query, built but not cached and without ids assigned.
    std::vector<SQLDataPtr> GetDataFromQuery(const std::string& strQuery);
    // Loads the whole table into the caches; false when the query fails.
    bool GetDataAllFromLDB();
    // Lets every row read so far go, for a table whose rows a view holds in its own form: a
    // lookup reads the row from the database again, and a load fills the caches again.
    void LetRowsGo() {
        dataList.Clear();
        dataListByKey.clear();
    }
    SQLDataPtr ExtractAndLoadSQLData(SQLiteQuery& query);
    // Clears, runs Init, then loads `strTableName` in full.
    void Reset(const std::string& strTableName);

    const std::string& TableName() const { return table_name; }
    bool IsInitialized() const { return m_bIsInitialized; }

    // The running id given to rows without a usable id; every full load restarts it.
    static inline int tempIndex = 1;

    IdCache dataList;
    KeyCache dataListByKey;

protected:
    virtual SQLDataPtr GetDataFromLDB(int id);
    virtual std::unique_ptr<std::vector<SQLDataPtr>> GetDataFromLDBToList(std::string_view column, int value);
    virtual SQLDataPtr GetDataFromLDB(std::string_view key);
    // Builds one row from the current result row; null for none.
    virtual SQLDataPtr QueryExecute(SQLiteQuery& query) = 0;

    std::string table_name;
    std::string id_name;
    std::string key_name;
    // The database the queries run on; null before Init, when every query fails.
    YUSQLiteHandler* m_pkSQLiteHandler = nullptr;
    bool m_bIsInitialized = false;
};

// Column kinds of the column lists (master_columns.h), for schema checks.
enum class MasterColumnKind { ID, KEY, INT, TEXT, REAL };
struct MasterColumn {
    MasterColumnKind kind;
    const char* name;
};
