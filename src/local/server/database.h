#pragma once
// A small layer over SQLite: statements take bound parameters only, and a transaction
// rolls back unless it is committed.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace local {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& what, int code = SQLITE_ERROR) : std::runtime_error(what), _code(code) {}
    // SQLite's primary result code (SQLITE_FULL: no room left on the disk).
    int Code() const { return _code & 0xff; }

private:
    int _code;
};

class Database;

class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, in the order of the statement's "?" marks.
    Statement& Bind(int index, const std::string& text);
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, const std::vector<uint8_t>& blob);
    // True while a row is available.
    bool Step();
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int column) const;
    int64_t Int(int column) const;
    std::vector<uint8_t> Blob(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

class Database {
public:
    // Opens or creates the file in WAL mode. A commit outlives the process being killed at
    // once; one that must also outlive the machine losing power asks for it (Transaction).
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // For fixed statements without parameters (schema, transactions).
    void Exec(const char* sql);
    // Writes the log's first frame and changes no data. SQLite syncs a new log's header, and
    // its folder when the file is new, at the first commit after the file is opened: the
    // caller chooses the moment, not the first request.
    void StartLog();
    sqlite3* Raw() const { return _db; }

private:
    sqlite3* _db = nullptr;
};

// How far a commit reaches before it returns. Every commit is atomic and outlives a killed
// process; a durable one is on the disk itself too (a paid order and its grant), at the cost
// of syncing the log, several milliseconds on a real disk.
enum class Durability { UntilPowerLoss, Durable };

class Transaction {
public:
    // SQLite takes the sync level only between transactions, so it is chosen here.
    explicit Transaction(Database& db, Durability durability = Durability::UntilPowerLoss)
        : _db(db), _durable(durability == Durability::Durable) {
        if (_durable) _db.Exec("PRAGMA synchronous=FULL");
        try {
            _db.Exec("BEGIN IMMEDIATE");
        } catch (...) {
            RestoreSync();
            throw;
        }
    }
    ~Transaction() {
        if (!_done) {
            try {
                _db.Exec("ROLLBACK");
            } catch (...) {
            }
        }
        RestoreSync();
    }
    void Commit() {
        _db.Exec("COMMIT");
        _done = true;
    }

private:
    void RestoreSync() noexcept {
        if (!_durable) return;
        try {
            _db.Exec("PRAGMA synchronous=NORMAL");
        } catch (...) {
        }
    }

    Database& _db;
    bool _durable;
    bool _done = false;
};

}  // namespace local
