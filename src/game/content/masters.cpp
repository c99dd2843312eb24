/*
 * Generates the code of each master class from MABREL_MASTER_LIST and gathers the classes in one
 * catalog. Each column list is expanded twice, once into the reads that fill a row and once into
 * the schema list, so both keep the same columns in the same order.
 */
#include "game/content/masters.h"

#include "game/content/sqlite_handler.h"

// clang-format off
#define MABREL_READ_ID(name) row->id = query.GetInteger(#name);
#define MABREL_READ_KEY(name) row->keyname = query.GetString(#name);
#define MABREL_READ_INT(name) row->name = query.GetInteger(#name);
#define MABREL_READ_TEXT(name) row->name = query.GetString(#name);
#define MABREL_READ_REAL(name) row->name = static_cast<float>(query.GetDouble(#name));
// MABREL_READ(INT, price) becomes MABREL_READ_INT(price), which is row->price =
// query.GetInteger("price"); the place of expansion must therefore have variables called row and
// query.
#define MABREL_READ(kind, name) MABREL_READ_##kind(name)
#define MABREL_COLUMN(kind, name) MasterColumn{MasterColumnKind::kind, #name},

// The base Init comes first because it sets table_name to "base_master" and takes the handler that
// the load needs. The result of the load is dropped here; after a failed query IsInitialized stays
// false.
#define MABREL_DEFINE_MASTER(Master, Row, COLUMNS, table, login)               \
    void Master::Init() {                                                      \
        MasterDataInterface::Init();                                           \
        table_name = table;                                                    \
        GetDataAllFromLDB();                                                   \
    }                                                                          \
    SQLDataPtr Master::QueryExecute(SQLiteQuery& query) {                      \
        auto row = std::make_shared<Row>();                                    \
        COLUMNS(MABREL_READ)                                                   \
        return row;                                                            \
    }                                                                          \
    const std::vector<MasterColumn>& Master::Columns() {                       \
        static const std::vector<MasterColumn> columns{COLUMNS(MABREL_COLUMN)}; \
        return columns;                                                        \
    }

// The entry keeps the address of the column vector, which lasts because Columns returns a
// function-local static. The make function only constructs the master; its table is not loaded
// until Init is called.
#define MABREL_CATALOG_ENTRY(Master, Row, COLUMNS, table, login)               \
    MasterInfo{#Master, table, login, &Master::Columns(),                                  \
               []() -> std::unique_ptr<MasterDataInterface> { return std::make_unique<Master>(); }},
// clang-format on

MABREL_MASTER_LIST(MABREL_DEFINE_MASTER)

const std::vector<MasterInfo>& MasterCatalog() {
    static const std::vector<MasterInfo> catalog{MABREL_MASTER_LIST(MABREL_CATALOG_ENTRY)};
    return catalog;
}
