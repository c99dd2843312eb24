#pragma once
// Every master table class and its row class, made from the column lists of
// master_columns.h: `<Table>SQLData` has one field per column, named like the column
// (id and keyname live in BaseSQLData), and `<Table>Master` names its table, loads it in
// full on Init and reads each row by column name with the getter of the field's type.

#include <memory>
#include <string>
#include <vector>

#include "game/content/master_columns.h"
#include "game/content/master_data.h"

// clang-format off
#define MABREL_FIELD_ID(name)
#define MABREL_FIELD_KEY(name)
#define MABREL_FIELD_INT(name) int name = 0;
#define MABREL_FIELD_TEXT(name) std::string name;
#define MABREL_FIELD_REAL(name) float name = 0;
#define MABREL_FIELD(kind, name) MABREL_FIELD_##kind(name)

#define MABREL_DECLARE_MASTER(Master, RowClass, COLUMNS, table, login)         \
    struct RowClass : BaseSQLData {                                            \
        COLUMNS(MABREL_FIELD)                                                  \
    };                                                                         \
    class Master : public MasterDataInterface {                                \
    public:                                                                    \
        using Row = RowClass;                                                  \
        static constexpr const char* kTableName = table;                       \
        static constexpr int kLoginOrder = login;                              \
        void Init() override;                                                  \
        static const std::vector<MasterColumn>& Columns();                     \
        std::shared_ptr<Row> Find(int id) { return Get<Row>(id); }             \
        std::shared_ptr<Row> Find(std::string_view key) { return Get<Row>(key); } \
    protected:                                                                 \
        SQLDataPtr QueryExecute(SQLiteQuery& query) override;                  \
    };
// clang-format on

MABREL_MASTER_LIST(MABREL_DECLARE_MASTER)

// One entry per master class, in login order first (then the unregistered ones).
struct MasterInfo {
    const char* className;
    const char* table;
    int login;  // 0: never registered
    const std::vector<MasterColumn>* columns;
    std::unique_ptr<MasterDataInterface> (*make)();  // a new, empty master of the class
};
const std::vector<MasterInfo>& MasterCatalog();
