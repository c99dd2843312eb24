#include "local/server/handler.h"

#include <mutex>

namespace local {

namespace {

struct Table {
    std::mutex mutex;
    std::vector<Handlers::Entry> noted;  // registrations not yet entered
    bool read = false;                   // once read, registrations are entered at once
    std::map<int32_t, Handler> handlers;
    std::vector<int32_t> refused;
};

Table& TheTable() {
    static Table table;
    return table;
}

// Enters a registration: its descriptors are built here, the first time they are asked for.
bool EnterNow(Table& table, Handlers::Entry& entry) {
    entry.handler.request = entry.request();
    entry.handler.response = entry.response();
    const int32_t code = Velmor::GetMsgCode(entry.handler.request);
    if (entry.replaces) {
        table.handlers[code] = std::move(entry.handler);
        return true;
    }
    if (table.handlers.contains(code)) {
        // Which of two files' handlers would win depends on the order of static
        // initialisation: keep the first and let the server report the clash.
        table.refused.push_back(code);
        return false;
    }
    table.handlers.emplace(code, std::move(entry.handler));
    return true;
}

// The table with every noted registration entered, in the order they came; under the lock.
Table& Read(Table& table) {
    if (!table.read) {
        for (auto& entry : table.noted) EnterNow(table, entry);
        table.noted.clear();
        table.noted.shrink_to_fit();
        table.read = true;
    }
    return table;
}

}  // namespace

bool Handlers::Enter(Entry entry) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    if (table.read) return EnterNow(table, entry);
    table.noted.push_back(std::move(entry));
    return true;
}

void Handlers::Replace(int32_t requestCode, Handler handler) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    Read(table).handlers[requestCode] = std::move(handler);
}

const std::vector<int32_t>& Handlers::Duplicates() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    return Read(table).refused;
}

const Handler* Handlers::Find(int32_t requestCode) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto& handlers = Read(table).handlers;
    auto it = handlers.find(requestCode);
    return it == handlers.end() ? nullptr : &it->second;
}

size_t Handlers::Count() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    return Read(table).handlers.size();
}

}  // namespace local
