#include "local/server/player_database.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "local/server/record_kinds.h"
#include "local/server/record_numbers.h"

namespace fs = std::filesystem;

namespace local {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    "  user_key TEXT PRIMARY KEY, token TEXT NOT NULL DEFAULT '', state TEXT NOT NULL,"
    "  created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS replies ("
    "  user_key TEXT NOT NULL, code INTEGER NOT NULL, seq INTEGER NOT NULL, frame_hash BLOB NOT NULL,"
    "  reply BLOB NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (user_key, code, seq));"
    // What was set aside: a whole file (user_key '', what its new name) or one record (what
    // 'record', with its token and state as they were). `told` once a login heard of it.
    "CREATE TABLE IF NOT EXISTS set_aside ("
    "  id INTEGER PRIMARY KEY, user_key TEXT NOT NULL, what TEXT NOT NULL, token TEXT NOT NULL DEFAULT '',"
    "  state TEXT NOT NULL DEFAULT '', at INTEGER NOT NULL, told INTEGER NOT NULL DEFAULT 0);";

constexpr const char* kJournals[] = {"-wal", "-shm"};

void Log(const std::string& line) { std::fprintf(stderr, "[server] %s\n", line.c_str()); }

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

fs::path WithSuffix(const fs::path& path, const char* suffix) { return fs::path(path.string() + suffix); }

// A column of a table as SQLite describes it.
struct Column {
    std::string name;
    bool notNull = false, hasDefault = false;
    int64_t key = 0;  // its place in the primary key, from 1; 0 outside it
};

std::vector<Column> ColumnsOf(sqlite3* db, const std::string& table) {
    std::vector<Column> columns;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, \"notnull\", dflt_value IS NOT NULL, pk FROM pragma_table_info(?)", -1, &s,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            columns.push_back({name ? name : "", sqlite3_column_int(s, 1) != 0, sqlite3_column_int(s, 2) != 0,
                               sqlite3_column_int64(s, 3)});
        }
    }
    sqlite3_finalize(s);
    return columns;
}

// What a table of that name is in the database ("table", "view", ...) and whether it keeps
// no row ids; an empty kind when there is none.
std::pair<std::string, bool> KindOf(sqlite3* db, const std::string& table) {
    std::pair<std::string, bool> kind;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, wr FROM pragma_table_list WHERE schema = 'main' AND name = ?", -1, &s,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            kind = {type ? type : "", sqlite3_column_int(s, 1) != 0};
        }
    }
    sqlite3_finalize(s);
    return kind;
}

// How the file's tables differ from the shape the server reads and writes, or nothing when
// they do not: each table of kSchema that the file holds must be a table with row ids, with
// every column of the schema's and the same primary key, and with no column of its own that
// a row written without it would refuse. (A table the file lacks is made, but for the
// players', which DamageOf asks for.) The shape to hold is the schema's own, made afresh in
// memory, so that it is written once.
std::string ShapeDamage(Database& file) {
    sqlite3* reference = nullptr;
    std::string damage;
    if (sqlite3_open(":memory:", &reference) != SQLITE_OK ||
        sqlite3_exec(reference, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(reference);
        return {};  // nothing to compare with; SQLite's own check has passed
    }
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(reference, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& table : tables) {
        const auto [kind, withoutRowId] = KindOf(file.Raw(), table);
        if (kind.empty()) continue;
        if (kind != "table" || withoutRowId) {
            damage = table + " is a " + (kind == "table" ? "table without row ids" : kind);
            break;
        }
        const std::vector<Column> want = ColumnsOf(reference, table), have = ColumnsOf(file.Raw(), table);
        for (const Column& w : want) {
            auto found = std::ranges::find(have, w.name, &Column::name);
            if (found == have.end())
                damage = table + " has no column " + w.name;
            else if (found->key != w.key)
                damage = table + "." + w.name + " is not in its place in the primary key";
            if (!damage.empty()) break;
        }
        for (const Column& h : have) {
            if (!damage.empty()) break;
            if (std::ranges::find(want, h.name, &Column::name) != want.end()) continue;
            if (h.key != 0)
                damage = table + "." + h.name + " is a column of its primary key";
            else if (h.notNull && !h.hasDefault)
                damage = table + "." + h.name + " refuses a row without it";
        }
        if (!damage.empty()) break;
    }
    sqlite3_close(reference);
    return damage;
}

// Why the existing file at `path` cannot serve as the player database, or nothing when it
// can. Opening it may leave `db` open on it.
std::string DamageOf(const fs::path& path, std::unique_ptr<Database>& db) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (!fs::is_regular_file(status)) return "not a file";
    std::error_code walError;
    const auto wal = WithSuffix(path, "-wal");
    if (fs::file_size(path, ec) == 0 && (!fs::exists(wal, walError) || fs::file_size(wal, walError) == 0))
        return "empty";
    try {
        db = std::make_unique<Database>(path.string());
        Statement check(*db, "PRAGMA quick_check");
        const std::string verdict = check.Step() ? check.Text(0) : "no verdict";
        if (verdict != "ok") return "check: " + verdict;
        Statement table(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'players'");
        if (!table.Step() || table.Int(0) == 0) return "no players table";
        return ShapeDamage(*db);
    } catch (const DatabaseError& e) {
        return e.what();
    }
}

// Copies every player record that still reads from the set-aside file; the count copied.
int KeepReadablePlayers(Database& db, const fs::path& aside) {
    sqlite3* old = nullptr;
    int kept = 0;
    if (sqlite3_open_v2(aside.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The columns the file still has, by name: a player is its key and its state; a lost
        // token asks for a new login, a lost creation time is the copy's.
        const std::vector<Column> have = ColumnsOf(old, "players");
        auto column = [&have](const char* name, const char* otherwise) {
            return std::ranges::find(have, std::string(name), &Column::name) != have.end() ? name : otherwise;
        };
        const std::string select = std::string("SELECT ") + column("user_key", "NULL") + ", " + column("token", "''") +
                                   ", " + column("state", "NULL") + ", " + column("created", "NULL") + " FROM players";
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(old, select.c_str(), -1, &rows, nullptr) == SQLITE_OK) {
            auto text = [rows](int column) {
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
                return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(rows, column))) : std::string();
            };
            Transaction tx(db);
            // A damaged page ends the walk; the rows before it are kept.
            while (sqlite3_step(rows) == SQLITE_ROW) {
                if (sqlite3_column_type(rows, 0) == SQLITE_NULL || sqlite3_column_type(rows, 2) == SQLITE_NULL)
                    continue;
                Statement s(db, "INSERT OR IGNORE INTO players (user_key, token, state, created) VALUES (?, ?, ?, ?)");
                s.Bind(1, text(0))
                    .Bind(2, text(1))
                    .Bind(3, text(2))
                    .Bind(4, sqlite3_column_type(rows, 3) == SQLITE_NULL ? NowMillis() : sqlite3_column_int64(rows, 3))
                    .Run();
                ++kept;
            }
            tx.Commit();
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(old);
    // Reading it may have left empty journal files beside it; they hold nothing of it.
    std::error_code ec;
    if (fs::file_size(WithSuffix(aside, "-wal"), ec) == 0 && !ec)
        for (const char* journal : kJournals) fs::remove(WithSuffix(aside, journal), ec);
    return kept;
}

void MoveRecordAside(Database& db, const std::string& userKey, const std::string& token, const std::string& state,
                     const std::string& why) {
    Statement keep(db, "INSERT INTO set_aside (user_key, what, token, state, at) VALUES (?, 'record', ?, ?, ?)");
    keep.Bind(1, userKey).Bind(2, token).Bind(3, state).Bind(4, NowMillis()).Run();
    Statement drop(db, "DELETE FROM players WHERE user_key = ?");
    drop.Bind(1, userKey).Run();
    // Its stored replies answered the old record's requests.
    Statement replies(db, "DELETE FROM replies WHERE user_key = ?");
    replies.Bind(1, userKey).Run();
    Log("the record of " + userKey + " does not read (" + why + "); set aside");
}

// Builds the values as the library's own reader does, but appends each key of an object
// without looking for it among the keys before it. Whether a key came twice is asked once the
// object is whole.
class StateReader {
public:
    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Put(value); }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
    bool start_object(size_t) { return Open(Json::object()); }
    bool key(std::string& key) {
        _key = std::move(key);
        return true;
    }
    bool end_object() {
        const Json::object_t& object = *_open.back()->get_ptr<const Json::object_t*>();
        if (object.size() > 1) {
            std::vector<std::string_view> keys;
            keys.reserve(object.size());
            for (const auto& [key, value] : object) keys.push_back(key);
            std::sort(keys.begin(), keys.end());
            if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) _repeated = true;
        }
        _open.pop_back();
        return true;
    }
    bool start_array(size_t) { return Open(Json::array()); }
    bool end_array() {
        _open.pop_back();
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Json& Root() { return _root; }
    bool Repeated() const { return _repeated; }

private:
    template <class Value>
    bool Put(Value&& value) {
        Place() = Json(std::forward<Value>(value));
        return true;
    }
    bool Open(Json value) {
        Json& placed = Place();
        placed = std::move(value);
        _open.push_back(&placed);
        return true;
    }
    // Where the next value goes: the root, the end of the open array, or the open object's
    // new key (appended: a key named twice is found by end_object).
    Json& Place() {
        if (_open.empty()) return _root;
        Json& parent = *_open.back();
        if (parent.is_array()) return parent.emplace_back();
        auto& entries = static_cast<Json::object_t::Container&>(*parent.get_ptr<Json::object_t*>());
        return entries.emplace_back(std::move(_key), Json()).second;
    }

    Json _root;
    std::vector<Json*> _open;  // the arrays and objects not closed yet, innermost last
    std::string _key;
    bool _repeated = false;
};

}  // namespace

Json ParseState(std::string_view text) {
    StateReader reader;
    if (!Json::sax_parse(text, &reader)) return Json(Json::value_t::discarded);
    // An object that names a key twice keeps the first place and the last value of it, as
    // the library reads it.
    if (reader.Repeated()) return Json::parse(text, nullptr, false);
    return std::move(reader.Root());
}

fs::path DamagedName(const fs::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".damaged-" + stamp;
    fs::path name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = base + "-" + std::to_string(n);
    return name;
}

std::unique_ptr<Database> OpenPlayerDatabase(const fs::path& path) {
    std::error_code ec;
    std::unique_ptr<Database> db;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        db = std::make_unique<Database>(path.string());
        db->Exec(kSchema);
        return db;
    }
    const std::string damage = DamageOf(path, db);
    if (damage.empty()) {
        db->Exec(kSchema);
        return db;
    }
    db.reset();
    const fs::path aside = DamagedName(path);
    fs::rename(path, aside, ec);
    if (ec) throw DatabaseError("cannot set the damaged " + path.string() + " aside: " + ec.message());
    for (const char* journal : kJournals) {
        std::error_code missing;
        if (fs::exists(WithSuffix(path, journal), missing))
            fs::rename(WithSuffix(path, journal), WithSuffix(aside, journal), missing);
    }
    db = std::make_unique<Database>(path.string());
    db->Exec(kSchema);
    const int kept = KeepReadablePlayers(*db, aside);
    Statement note(*db, "INSERT INTO set_aside (user_key, what, at) VALUES ('', ?, ?)");
    note.Bind(1, aside.filename().string()).Bind(2, NowMillis()).Run();
    Log(path.string() + " is damaged (" + damage + "); set aside as " + aside.string() + ", " + std::to_string(kept) +
        " player records kept");
    return db;
}

std::optional<Json> ReadPlayerRecord(Database& db, const std::string& userKey, std::string* token, bool* setAside) {
    *setAside = false;
    Statement s(db, "SELECT token, state FROM players WHERE user_key = ?");
    s.Bind(1, userKey);
    if (!s.Step()) return std::nullopt;
    *token = s.Text(0);
    const std::string state = s.Text(1);
    Json parsed = ParseState(state);
    std::string why = "not a player's state";
    if (!parsed.is_discarded() && parsed.is_object() && NumbersFitIntegers(parsed)) {
        const std::string field = FieldOfAnotherKind(parsed);
        if (field.empty()) return parsed;
        why = "its " + field + " is of another kind";
    }

    MoveRecordAside(db, userKey, *token, state, why);
    token->clear();
    *setAside = true;
    return std::nullopt;
}

bool SetAsideRecord(Database& db, const std::string& userKey, const std::string& why) {
    Transaction tx(db);
    Statement s(db, "SELECT token, state FROM players WHERE user_key = ?");
    s.Bind(1, userKey);
    if (!s.Step()) return false;
    MoveRecordAside(db, userKey, s.Text(0), s.Text(1), why);
    tx.Commit();
    return true;
}

std::optional<std::string> TakeSetAsideNotice(Database& db, const std::string& userKey, bool hasRecord) {
    std::vector<int64_t> ids;
    bool own = false, file = false;
    {
        Statement s(db, "SELECT id, user_key FROM set_aside WHERE told = 0 AND (user_key = ? OR user_key = '')");
        s.Bind(1, userKey);
        while (s.Step()) {
            ids.push_back(s.Int(0));
            (s.Text(1).empty() ? file : own) = true;
        }
    }
    if (ids.empty()) return std::nullopt;
    for (int64_t id : ids) {
        Statement told(db, "UPDATE set_aside SET told = 1 WHERE id = ?");
        told.Bind(1, id).Run();
    }
    return own || !hasRecord ? "text_save_set_aside_new" : "text_save_set_aside_kept";
}

}  // namespace local
