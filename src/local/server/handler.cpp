#include "local/server/handler.h"

namespace local {

namespace {
std::map<int32_t, Handler>& Table() {
    static std::map<int32_t, Handler> table;
    return table;
}
}  // namespace

bool Handlers::Add(int32_t requestCode, Handler handler) {
    Table()[requestCode] = std::move(handler);
    return true;
}

const Handler* Handlers::Find(int32_t requestCode) {
    auto it = Table().find(requestCode);
    return it == Table().end() ? nullptr : &it->second;
}

size_t Handlers::Count() { return Table().size(); }

}  // namespace local
