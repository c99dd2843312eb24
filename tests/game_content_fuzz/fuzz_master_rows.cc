// Any rows in any table of the master image, read by the master of that table as the login
// does: the input picks a master, drops a column when it asks to, and gives up to four rows
// of values of any storage class (null, integer, real, text, blob). The image is built in
// memory, opened by the game's own handler and loaded in full; every loaded row is then
// looked up again by id, by key and by its first integer column, as the features do.
//
// Input: byte 0 the master, byte 1 the column to drop (none past the list), then values in
// column order, row after row: a class byte (low three bits), then 8 bytes for an integer or
// a real, or a length byte and that many bytes for a text or a blob.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/content/master_data.h"
#include "game/content/masters.h"
#include "game/content/sqlite_handler.h"

namespace {

struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool Done() const { return at >= end; }
    uint8_t Byte() { return at < end ? *at++ : 0; }
    uint64_t Eight() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
        return v;
    }
    std::string Text() {
        const size_t n = std::min<size_t>(Byte(), static_cast<size_t>(end - at));
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        return s;
    }
};

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The image of one table, serialised; empty when SQLite refused a step.
engine::Bytes BuildImage(const MasterInfo& info, int dropped, Reader& in) {
    sqlite3* db = nullptr;
    engine::Bytes image;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return image;
    }
    std::vector<std::string> columns;
    for (size_t i = 0; i < info.columns->size(); ++i)
        if (static_cast<int>(i) != dropped) columns.push_back((*info.columns)[i].name);
    std::string create = "create table " + Quoted(info.table) + "(",
                insert = "insert into " + Quoted(info.table) + " values(";
    for (size_t i = 0; i < columns.size(); ++i) {
        create += (i ? "," : "") + Quoted(columns[i]);
        insert += i ? ",?" : "?";
    }
    create += ")", insert += ")";
    sqlite3_stmt* statement = nullptr;
    bool ok = !columns.empty() && sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    for (int row = 0; ok && row < 4 && !in.Done(); ++row) {
        for (int i = 1; i <= static_cast<int>(columns.size()); ++i) {
            switch (in.Byte() % 5) {
                case 0: sqlite3_bind_null(statement, i); break;
                case 1: sqlite3_bind_int64(statement, i, static_cast<sqlite3_int64>(in.Eight())); break;
                case 2: {
                    const uint64_t bits = in.Eight();
                    double real;
                    std::memcpy(&real, &bits, sizeof real);
                    sqlite3_bind_double(statement, i, real);
                    break;
                }
                case 3: sqlite3_bind_text(statement, i, in.Text().c_str(), -1, SQLITE_TRANSIENT); break;
                default: {
                    const std::string blob = in.Text();
                    sqlite3_bind_blob(statement, i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
                }
            }
        }
        ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
    }
    sqlite3_finalize(statement);
    sqlite3_int64 size = 0;
    if (unsigned char* bytes = ok ? sqlite3_serialize(db, "main", &size, 0) : nullptr) {
        image.assign(bytes, bytes + size);
        sqlite3_free(bytes);
    }
    sqlite3_close(db);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        return true;
    }();
    (void)quiet;
    if (size < 2) return 0;
    const auto& catalog = MasterCatalog();
    const MasterInfo& info = catalog[data[0] % catalog.size()];
    Reader in{data + 2, data + size};
    const engine::Bytes image = BuildImage(info, data[1], in);
    if (image.empty()) return 0;
    YUSQLiteHandler& handler = YUSQLiteHandler::instance();
    handler.DBClose();
    handler.Init(image);  // an image SQLite wrote itself always opens
    std::unique_ptr<MasterDataInterface> master = info.make();
    master->Init();
    if (!master->IsInitialized()) std::abort();  // the table is there: the load must succeed
    const MasterColumn* integer = nullptr;
    for (const MasterColumn& column : *info.columns)
        if (column.kind == MasterColumnKind::INT && !integer) integer = &column;
    std::vector<SQLDataPtr> rows;
    for (const auto& [id, row] : master->GetDataList()) rows.push_back(row);
    for (const SQLDataPtr& row : rows) {
        auto* base = dynamic_cast<BaseSQLData*>(row.get());
        if (!base) std::abort();
        // The cache answers first (id 0 is no row by definition).
        if (base->id != 0 && master->GetTableData(base->id) != row) std::abort();
        (void)master->GetTableData(std::string_view(base->keyname));
    }
    if (integer)
        for (int value : {1, -1, 2147483647}) (void)master->GetTableData(integer->name, value);
    handler.DBClose();
    return 0;
}
