#include "local/server/database.h"

namespace local {

Statement::Statement(Database& db, const char* sql) : _db(db.Raw()) {
    if (int rc = sqlite3_prepare_v2(_db, sql, -1, &_stmt, nullptr); rc != SQLITE_OK)
        throw DatabaseError(std::string("prepare: ") + sqlite3_errmsg(_db), rc);
}

Statement::~Statement() { sqlite3_finalize(_stmt); }

Statement& Statement::Bind(int index, const std::string& text) {
    sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(_stmt, index, value);
    return *this;
}

Statement& Statement::Bind(int index, const std::vector<uint8_t>& blob) {
    sqlite3_bind_blob(_stmt, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DatabaseError(std::string("step: ") + sqlite3_errmsg(_db), rc);
}

std::string Statement::Text(int column) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(_stmt, column); }

std::vector<uint8_t> Statement::Blob(int column) const {
    auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(_stmt, column));
    return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(_stmt, column)) : std::vector<uint8_t>();
}

Database::Database(const std::string& path) {
    if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) {
        std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw DatabaseError("open " + path + ": " + why);
    }
    sqlite3_busy_timeout(_db, 5000);
    try {
        // The first statements read the file: this is where one that is not a database fails.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
    } catch (...) {
        sqlite3_close(_db);
        throw;
    }
}

Database::~Database() { sqlite3_close(_db); }

void Database::StartLog() {
    // The header's user version, unused by the schema, set to what it holds.
    int64_t value = 0;
    {
        Statement version(*this, "PRAGMA user_version");
        if (version.Step()) value = version.Int(0);
    }
    Exec(("PRAGMA user_version = " + std::to_string(value)).c_str());
}

void Database::Exec(const char* sql) {
    char* error = nullptr;
    if (int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &error); rc != SQLITE_OK) {
        std::string why = error ? error : "?";
        sqlite3_free(error);
        throw DatabaseError(why, rc);
    }
}

}  // namespace local
