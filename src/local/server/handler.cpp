#include "local/server/handler.h"

namespace local {

namespace {
std::map<int32_t, Handler>& Table() {
    static std::map<int32_t, Handler> table;
    return table;
}
std::vector<int32_t>& Refused() {
    static std::vector<int32_t> refused;
    return refused;
}
}  // namespace

bool Handlers::Add(int32_t requestCode, Handler handler) {
    if (Table().contains(requestCode)) {
        // Which of two files' handlers would win depends on the order of static
        // initialisation: keep the first and let the server report the clash.
        Refused().push_back(requestCode);
        return false;
    }
    Table().emplace(requestCode, std::move(handler));
    return true;
}

void Handlers::Replace(int32_t requestCode, Handler handler) { Table()[requestCode] = std::move(handler); }

const std::vector<int32_t>& Handlers::Duplicates() { return Refused(); }

const Handler* Handlers::Find(int32_t requestCode) {
    auto it = Table().find(requestCode);
    return it == Table().end() ? nullptr : &it->second;
}

size_t Handlers::Count() { return Table().size(); }

}  // namespace local
