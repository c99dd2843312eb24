#pragma once
// The server's player database and what it does with a damaged one.
//
// The file is opened whole or not at all: one that is not a database, fails SQLite's
// check, is empty, has lost its players table or holds a table the server reads in another
// shape (a view in its place, a column or the primary key missing, a column of its own that
// refuses the rows the server writes) is renamed "server.db.damaged-<UTC date>-<time>" (its
// journal files with it), a new one is made in its place, and every player record whose key
// and state can still be read from the old file is copied over. A single record that does
// not read as a player's state (record_numbers.h, record_kinds.h) is moved out of the
// players into `set_aside`, where it is kept. Each set-aside is told to the next login it
// concerns (a set-aside file to the next login of anyone), once, as a plain notice beside the
// login's response, or by the request that found the record unreadable.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "local/server/database.h"
#include "local/server/scenario.h"

namespace local {

// Opens or makes the database at `path`, setting a damaged one aside as above. Throws
// DatabaseError only when neither the old file nor a new one can be had (the folder
// refuses it).
std::unique_ptr<Database> OpenPlayerDatabase(const std::filesystem::path& path);

// The state of `userKey`'s record and its session token, or nothing when there is none. A
// record whose state is not a JSON object is moved to `set_aside` inside the caller's
// transaction, reads as none, and sets `setAside`: the caller commits even when it fails
// the request, so that the record stays aside.
std::optional<Json> ReadPlayerRecord(Database& db, const std::string& userKey, std::string* token, bool* setAside);

// A record's state text as `Json::parse(text, nullptr, false)` reads it (discarded when it is
// not JSON), in time that grows with its length alone: the library's parser of an
// insertion-ordered object looks for each new key among those before it, and a player's
// stars are an object of a key for every stage played.
Json ParseState(std::string_view text);

// Moves `userKey`'s record, which the rules could not read, to `set_aside` in a transaction
// of its own; false when there is none.
bool SetAsideRecord(Database& db, const std::string& userKey, const std::string& why);

// The text key of the notice a login of `userKey` owes the player (once: it is marked told
// inside the caller's transaction), or nothing. `hasRecord`: the player had a record before
// this login, so something of theirs was kept.
std::optional<std::string> TakeSetAsideNotice(Database& db, const std::string& userKey, bool hasRecord);

// The free "<file>.damaged-<stamp>" name beside `file`.
std::filesystem::path DamagedName(const std::filesystem::path& file);

}  // namespace local
