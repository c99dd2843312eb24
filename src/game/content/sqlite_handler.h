#pragma once
// The master database, opened in memory from the image the content carries, and the
// queries the master tables run on it.
//
// YUSQLiteHandler owns one connection. The image is copied before it is opened, so the
// asset it came from may be unloaded while later lookups still query. Junk bytes are
// refused at open (SQLite itself would open them and fail on the first query), so a
// damaged download never passes for an empty but valid database.
//
// SQLiteQuery is one prepared query. Values are read by column name, and each getter
// checks the stored class instead of converting: an integer getter on a text value logs
// and answers -7575, as the masters expect.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/file_util.h"

struct sqlite3;
struct sqlite3_stmt;

// Raised when the bytes are not an SQLite database.
class SQLiteOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by the query layer when a text cannot be prepared (an unknown table or column).
class SQLitePrepareError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SQLiteQuery {
public:
    // What an integer column reads when the column is missing or holds another class.
    static constexpr int kMissingInteger = -7575;

    // Prepares the text on the connection; throws SQLitePrepareError
    // ("Error with prepare query! error: ...") when it cannot.
    static std::unique_ptr<SQLiteQuery> Prepare(sqlite3* db, const std::string& text);

    explicit SQLiteQuery(sqlite3_stmt* statement);
    ~SQLiteQuery();
    SQLiteQuery(const SQLiteQuery&) = delete;
    SQLiteQuery& operator=(const SQLiteQuery&) = delete;

    // Binds a text parameter (1-based).
    void BindText(int index, std::string_view text);
    // Advances to the next row; false at the end. Throws std::runtime_error
    // ("SQLite step fail! error: ...") when the engine fails.
    bool Step();
    int GetInteger(std::string_view column) const;
    std::string GetString(std::string_view column) const;
    double GetDouble(std::string_view column) const;
    bool HasColumn(std::string_view column) const { return Index(column) >= 0; }
    void Release();

private:
    int Index(std::string_view column) const;
    sqlite3_stmt* _statement = nullptr;
    std::vector<std::string> _names;
};

class YUSQLiteHandler {
public:
    static constexpr std::string_view kConnectionName = "ZHMLocalDB";
    // The image is only ever opened from memory; no file name is used.
    static inline const std::string SQLITE_FILE_NAME;

    static YUSQLiteHandler& instance();

    // Opens the image when none is open; nothing when one is. Throws SQLiteOpenError
    // ("Error with opening database with stream ZHMLocalDB!") for bytes that are not a
    // database. Returns true otherwise.
    bool Init(const engine::Bytes& SQLByteData);
    // The same for an image that the handler may hold: the database reads it where it is,
    // with no copy of its own, and keeps it while open.
    bool Init(std::shared_ptr<const engine::Bytes> image);
    // A prepared query, or null when it cannot be prepared (unknown table or column).
    // With no database open, first opens the built-in image "sql/doveziv".
    std::unique_ptr<SQLiteQuery> QueryCommand(const std::string& strQuery);
    // Opens a database file instead of an image, when no image is loaded; throws
    // SQLiteOpenError for a missing file or one that is not a database. For tools: the
    // game always opens images.
    void OpenDB(const std::filesystem::path& strFileName);
    void DBClose();
    bool IsLoaded() const { return m_bLoaded; }
    // The image the open database reads; null for none or a database file.
    const std::shared_ptr<const engine::Bytes>& Image() const { return _image; }

    ~YUSQLiteHandler();

private:
    YUSQLiteHandler() = default;
    static inline std::unique_ptr<YUSQLiteHandler> m_sInstance;
    void OpenDB(std::shared_ptr<const engine::Bytes> image);
    sqlite3* m_pkSQLiteDB = nullptr;
    std::shared_ptr<const engine::Bytes> _image;  // what the open database reads, kept while it is open
    bool m_bLoaded = false;
};
