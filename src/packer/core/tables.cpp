// CSV tables -> one SQLite image (the master image).
//
// The first record of a file is its header: "name:TYPE" per column, TYPE one of INTEGER,
// REAL, TEXT, optionally followed by " KEY" for the primary key. Every value is checked
// against its column's type here, so a number stored as text (or the reverse) never
// reaches the game. An empty field is NULL.

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <map>

#include "packer/core/steps.h"

namespace packer {

namespace {

using Record = CsvRecord;

// RFC 4180 style: fields separated by ',', quoted with '"', '""' inside quotes.
std::vector<Record> ParseCsv(const Source& source) {
    // Walks the text once, one record per pass of the outer loop. A record ends at a newline
    // outside quotes or at the end of the text, so the last line needs no newline. Throws
    // PackError on malformed quoting. The header comes back as an ordinary first record.
    std::vector<Record> records;
    const std::string& text = source.text;
    std::size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        // Keeps the line the record starts on; a quoted field may span lines, so the running count
        // can move past it before the record is complete.
        Record record{line, {}};
        std::string field;
        // quoted means the cursor is inside quotes. wasQuoted means the current field had an
        // opening quote, which is how a"b and "a"b are both rejected.
        bool quoted = false, wasQuoted = false;
        while (true) {
            if (i >= text.size()) {
                if (quoted) throw PackError(source.path, record.line, "unterminated quoted field");
                record.fields.push_back(field);
                break;
            }
            char c = text[i++];
            if (quoted) {
                if (c == '"') {
                    // A doubled quote stands for one literal quote and stays in the field: "a""b"
                    // gives a"b. A single one closes the field.
                    if (i < text.size() && text[i] == '"') {
                        field.push_back('"');
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == '\n') ++line;
                    field.push_back(c);
                }
            } else if (c == '"') {
                if (!field.empty() || wasQuoted) throw PackError(source.path, line, "stray quote inside a field");
                quoted = wasQuoted = true;
            } else if (c == ',') {
                record.fields.push_back(std::move(field));
                // A moved-from string has no guaranteed content, so it is cleared before the next
                // field builds on it.
                field.clear();
                wasQuoted = false;
            } else if (c == '\r') {
                // Makes CRLF files parse like LF ones. Inside quotes a carriage return is kept as
                // data.
                continue;
            } else if (c == '\n') {
                ++line;
                record.fields.push_back(std::move(field));
                break;
            } else {
                if (wasQuoted) throw PackError(source.path, line, "text after a closing quote");
                field.push_back(c);
            }
        }
        // Empty lines make no record. A line holding just "" looks the same here and is dropped
        // too, while a lone comma gives two empty fields and is kept.
        bool blank = record.fields.size() == 1 && record.fields[0].empty();
        if (!blank) records.push_back(std::move(record));
    }
    return records;
}

// The order matters: PackTables uses the value as an index into kTypes.
enum class ColumnType { Integer, Real, Text };

struct Column {
    std::string name;
    ColumnType type;
    bool key = false;
};

// Accepts ASCII letters, digits and underscore, with no leading digit. Quote does no escaping and
// relies on this check to keep quote characters out of the SQL.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Turns the header record into columns, in file order. Throws on a missing or unknown type, a bad
// or repeated name, or a second KEY.
std::vector<Column> ParseHeader(const Source& source, const Record& header) {
    std::vector<Column> columns;
    for (const std::string& field : header.fields) {
        auto colon = field.find(':');
        if (colon == std::string::npos)
            throw PackError(source.path, header.line, "header field \"" + field + "\" needs a type (name:INTEGER)");
        Column column{field.substr(0, colon), ColumnType::Text};
        std::string type = field.substr(colon + 1);
        if (type.ends_with(" KEY")) {
            column.key = true;
            // Cuts the four characters of " KEY": "INTEGER KEY" becomes "INTEGER", which then has
            // to match a type name exactly.
            type.resize(type.size() - 4);
        }
        if (type == "INTEGER")
            column.type = ColumnType::Integer;
        else if (type == "REAL")
            column.type = ColumnType::Real;
        else if (type != "TEXT")
            throw PackError(source.path, header.line, "unknown column type \"" + type + "\"");
        if (!IsIdentifier(column.name))
            throw PackError(source.path, header.line, "bad column name \"" + column.name + "\"");
        for (const Column& other : columns)
            if (other.name == column.name)
                throw PackError(source.path, header.line, "column listed twice: " + column.name);
        columns.push_back(std::move(column));
    }
    int keys = 0;
    for (const Column& column : columns) keys += column.key;
    if (keys > 1) throw PackError(source.path, header.line, "more than one KEY column");
    return columns;
}

std::string Quote(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Owns the connection, so it is closed when PackTables returns or throws.
struct Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close(db); }
    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The message is allocated by SQLite; it is copied first because it must be freed
            // before the throw.
            std::string text = message ? message : "sqlite failure";
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }
};

// One output table, gathered from one or more files with the same header. The Source pointers
// refer to the caller's vector, which outlives the table, and serve to name the right file in row
// errors.
struct Table {
    std::string name;
    std::string firstFile;
    std::vector<Column> columns;
    std::vector<std::pair<const Source*, std::vector<Record>>> files;
};

}  // namespace

std::vector<CsvRecord> ReadCsv(const Source& source) { return ParseCsv(source); }

// Works in two phases: parse and group all the sources by table, then fill an in-memory database
// and return its serialized bytes. Tables are created in name order because of the map; rows
// follow the order of the sources.
Bytes PackTables(const std::vector<Source>& sources) {
    std::map<std::string, Table> tables;
    for (const Source& source : sources) {
        std::string file(engine::FileNameOf(source.path));
        // Everything after the first dot is ignored, so items.csv and items.extra.csv both feed
        // the table items.
        std::string tableName = file.substr(0, file.find('.'));
        if (!IsIdentifier(tableName)) throw PackError(source.path, 0, "bad table name \"" + tableName + "\"");
        std::vector<Record> records = ParseCsv(source);
        if (records.empty()) throw PackError(source.path, 1, "no header");
        std::vector<Column> columns = ParseHeader(source, records.front());
        Table& table = tables[tableName];
        if (table.name.empty()) {
            table.name = tableName;
            table.firstFile = source.path;
            table.columns = columns;
        } else {
            // Later files must repeat the first file's columns exactly, order included, since
            // values are bound by position.
            bool same = columns.size() == table.columns.size();
            for (std::size_t c = 0; same && c < columns.size(); ++c)
                same = columns[c].name == table.columns[c].name && columns[c].type == table.columns[c].type &&
                       columns[c].key == table.columns[c].key;
            if (!same) throw PackError(source.path, records.front().line, "header differs from " + table.firstFile);
        }
        // Drops the header so that only data rows are inserted.
        records.erase(records.begin());
        table.files.emplace_back(&source, std::move(records));
    }

    Database database;
    sqlite3_open(":memory:", &database.db);
    // Both settings come before BEGIN and the first table: the journal mode cannot be changed
    // inside a transaction, and the page size has to be set before the database has content.
    database.Exec("PRAGMA journal_mode=OFF; PRAGMA page_size=4096;");
    database.Exec("BEGIN");
    for (auto& [name, table] : tables) {
        std::string create = "CREATE TABLE " + Quote(name) + " (";
        std::string insert = "INSERT INTO " + Quote(name) + " VALUES (";
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const Column& column = table.columns[c];
            static const char* kTypes[] = {"INTEGER", "REAL", "TEXT"};
            create += (c ? ", " : "") + Quote(column.name) + " " + kTypes[static_cast<int>(column.type)] +
                      (column.key ? " PRIMARY KEY" : "");
            insert += c ? ", ?" : "?";
        }
        database.Exec(create + ")");
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database.db, (insert + ")").c_str(), -1, &statement, nullptr);
        for (auto& [source, records] : table.files) {
            for (const Record& record : records) {
                if (record.fields.size() != table.columns.size()) {
                    // Each throw in this loop finalizes the statement first, because sqlite3_close
                    // refuses to close a connection that still has one open.
                    sqlite3_finalize(statement);
                    throw PackError(source->path, record.line,
                                    "expected " + std::to_string(table.columns.size()) + " fields, found " +
                                        std::to_string(record.fields.size()));
                }
                // A statement that has been stepped must be reset before it accepts new bindings.
                // Old values need no clearing, as every column is bound again for each row.
                sqlite3_reset(statement);
                for (std::size_t c = 0; c < record.fields.size(); ++c) {
                    const std::string& value = record.fields[c];
                    const Column& column = table.columns[c];
                    // SQLite parameters count from 1.
                    int at = static_cast<int>(c + 1);
                    // Always throws, so the code after a call to it runs only for a valid value.
                    auto bad = [&](const char* what) {
                        sqlite3_finalize(statement);
                        throw PackError(source->path, record.line,
                                        "column " + column.name + ": \"" + value + "\" is not " + what);
                    };
                    if (value.empty()) {
                        // SQLite would not refuse the NULL itself: an INTEGER PRIMARY KEY would
                        // get a generated number instead.
                        if (column.key) bad("a key");
                        sqlite3_bind_null(statement, at);
                    } else if (column.type == ColumnType::Integer) {
                        long long number = 0;
                        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                        // The whole field must be consumed: "12a" stops at the a and fails, as do
                        // " 5", "+5" and values beyond 64 bits.
                        if (ec != std::errc() || end != value.data() + value.size()) bad("an integer");
                        sqlite3_bind_int64(statement, at, number);
                    } else if (column.type == ColumnType::Real) {
                        double number = 0;
                        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                        // from_chars accepts "inf" and "nan", hence the separate finite check.
                        if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
                            bad("a number");
                        sqlite3_bind_double(statement, at, number);
                    } else {
                        sqlite3_bind_text(statement, at, value.data(), static_cast<int>(value.size()),
                                          SQLITE_TRANSIENT);
                    }
                }
                // Constraint failures surface here, such as a key repeated within a file or across
                // files of one table; the error names the later row.
                if (sqlite3_step(statement) != SQLITE_DONE) {
                    // Copied before the finalize, which may change the connection's error text.
                    std::string message = sqlite3_errmsg(database.db);
                    sqlite3_finalize(statement);
                    throw PackError(source->path, record.line, message);
                }
            }
        }
        sqlite3_finalize(statement);
    }
    database.Exec("COMMIT");

    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns its own allocated copy of the database, which is copied into
    // bytes and then released with sqlite3_free.
    unsigned char* image = sqlite3_serialize(database.db, "main", &size, 0);
    if (!image) throw PackError("tables", 0, "cannot serialise the master image");
    Bytes bytes(image, image + size);
    sqlite3_free(image);
    return bytes;
}

}  // namespace packer
