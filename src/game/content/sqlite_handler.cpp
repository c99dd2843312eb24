#include "game/content/sqlite_handler.h"

#include <sqlite3.h>

#include <cstring>

#include "engine/content/asset_library.h"
#include "engine/core/log.h"

namespace {

constexpr std::string_view kBuiltInImage = "sql/doveziv";

std::string ValueText(sqlite3_stmt* statement, int index) {
    const unsigned char* text = sqlite3_column_text(statement, index);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

std::unique_ptr<SQLiteQuery> SQLiteQuery::Prepare(sqlite3* db, const std::string& text) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK) {
        std::string message = std::string("Error with prepare query! error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        throw SQLitePrepareError(message);
    }
    return std::make_unique<SQLiteQuery>(statement);
}

SQLiteQuery::SQLiteQuery(sqlite3_stmt* statement) : _statement(statement) {
    int count = sqlite3_column_count(statement);
    _names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        _names.emplace_back(name ? name : "");
    }
}

SQLiteQuery::~SQLiteQuery() { Release(); }

void SQLiteQuery::Release() {
    if (_statement) sqlite3_finalize(_statement);
    _statement = nullptr;
}

void SQLiteQuery::BindText(int index, std::string_view text) {
    if (_statement) sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool SQLiteQuery::Step() {
    if (!_statement) return false;
    int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("SQLite step fail! error: ") + sqlite3_errmsg(sqlite3_db_handle(_statement)));
}

int SQLiteQuery::Index(std::string_view column) const {
    for (size_t i = 0; i < _names.size(); ++i)
        if (_names[i] == column) return static_cast<int>(i);
    return -1;
}

int SQLiteQuery::GetInteger(std::string_view column) const {
    int index = Index(column);
    if (index < 0) return kMissingInteger;
    switch (sqlite3_column_type(_statement, index)) {
        case SQLITE_INTEGER: return static_cast<int>(sqlite3_column_int64(_statement, index));
        case SQLITE_NULL: return 0;
        default:
            engine::Log::Error("SQLite wrong field type (expecting Integer) : {} strValue : {}", column,
                               ValueText(_statement, index));
            return kMissingInteger;
    }
}

std::string SQLiteQuery::GetString(std::string_view column) const {
    int index = Index(column);
    if (index < 0) {
        engine::Log::Error("field not exist : {}", column);
        return {};
    }
    switch (sqlite3_column_type(_statement, index)) {
        case SQLITE_TEXT: return ValueText(_statement, index);
        case SQLITE_NULL: return {};
        default: engine::Log::Error("SQLite wrong field type (expecting String) : {}", column); return {};
    }
}

double SQLiteQuery::GetDouble(std::string_view column) const {
    int index = Index(column);
    if (index < 0) {
        engine::Log::Error("field not exist : {}", column);
        return 0;
    }
    switch (sqlite3_column_type(_statement, index)) {
        case SQLITE_FLOAT: return sqlite3_column_double(_statement, index);
        case SQLITE_NULL: return 0;
        default: engine::Log::Error("SQLite wrong field type (expecting Double) : {}", column); return 0;
    }
}

YUSQLiteHandler& YUSQLiteHandler::instance() {
    if (!m_sInstance) m_sInstance.reset(new YUSQLiteHandler());
    return *m_sInstance;
}

YUSQLiteHandler::~YUSQLiteHandler() { DBClose(); }

bool YUSQLiteHandler::Init(const engine::Bytes& SQLByteData) {
    if (m_bLoaded) return true;
    return Init(std::make_shared<const engine::Bytes>(SQLByteData));
}

bool YUSQLiteHandler::Init(std::shared_ptr<const engine::Bytes> image) {
    if (m_bLoaded) return true;
    OpenDB(std::move(image));
    m_bLoaded = true;
    return true;
}

void YUSQLiteHandler::OpenDB(std::shared_ptr<const engine::Bytes> image) {
    const std::string failure = "Error with opening database with stream " + std::string(kConnectionName) + "!";
    if (!image || image->empty()) throw SQLiteOpenError(failure);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw SQLiteOpenError(failure);
    }
    // Read-only, the database reads the image where it is and never writes to it; the image
    // is kept here while the database is open.
    auto* bytes = const_cast<unsigned char*>(image->data());
    const auto size = static_cast<sqlite3_int64>(image->size());
    int rc = sqlite3_deserialize(db, "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY);
    // Junk opens without complaint; reading the schema is what finds it out.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw SQLiteOpenError(failure);
    }
    // A double-quoted name the table lacks is an error, not a text: the masters quote their
    // names, and a key lookup on a table without a key column must fail rather than compare
    // the key with the column's name.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // Pages are read in place from the image, not copied into a page cache beside it.
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    // A file opened before any image gives way to the image.
    if (m_pkSQLiteDB) sqlite3_close(m_pkSQLiteDB);
    m_pkSQLiteDB = db;
    _image = std::move(image);
}

void YUSQLiteHandler::OpenDB(const std::filesystem::path& strFileName) {
    if (m_bLoaded) return;
    auto bytes = engine::ReadFileBytes(strFileName);
    if (!bytes) throw SQLiteOpenError("Error with opening database file " + strFileName.string() + "!");
    OpenDB(std::make_shared<const engine::Bytes>(std::move(*bytes)));
}

std::unique_ptr<SQLiteQuery> YUSQLiteHandler::QueryCommand(const std::string& strQuery) {
    if (!m_pkSQLiteDB) {
        auto builtIn = engine::AssetLibrary::Main().BuiltIn(kBuiltInImage);
        if (!builtIn) return nullptr;
        try {
            Init(builtIn);
        } catch (const SQLiteOpenError& error) {
            engine::Log::Error("{}", error.what());
            return nullptr;
        }
    }
    try {
        return SQLiteQuery::Prepare(m_pkSQLiteDB, strQuery);
    } catch (const SQLitePrepareError& error) {
        // Expected for a table the image lacks or a master without a key column: the
        // caller answers null, so this stays below the error level.
        engine::Log::Debug("{}", error.what());
        return nullptr;
    }
}

void YUSQLiteHandler::DBClose() {
    m_bLoaded = false;
    if (m_pkSQLiteDB) sqlite3_close(m_pkSQLiteDB);
    m_pkSQLiteDB = nullptr;
    _image = nullptr;
}
