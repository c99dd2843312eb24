// Loading the kit's library and handing its answers to the main thread.
#include "game/platform/kit_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Orvane {
namespace {

struct Loader {
    std::mutex mutex;
    std::string path;
    void* handle = nullptr;
    bool tried = false;
    std::map<std::string, void*, std::less<>> symbols;
    std::set<std::string, std::less<>> reported;
};

Loader& L() {
    static Loader loader;
    return loader;
}

std::string DefaultPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "liblocal_kit.so";
    return (exe.parent_path().parent_path() / "lib" / "liblocal_kit.so").string();
}

void* OpenLocked(Loader& l) {
    if (l.tried) return l.handle;
    l.tried = true;
    std::string file = l.path.empty() ? DefaultPath() : l.path;
    l.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!l.handle) {
        const char* why = dlerror();
        engine::Log::Error("platform kit library not loaded: {}", why ? why : file);
    }
    return l.handle;
}

struct PendingCalls {
    std::mutex mutex;
    uint32_t next = 0;  // wraps; 0 is skipped
    std::map<uint32_t, AnswerCallback> callbacks;
};

PendingCalls& P() {
    static PendingCalls pending;
    return pending;
}

}  // namespace

void KitLibrary::SetPath(const std::string& path) {
    Unload();
    std::lock_guard lock(L().mutex);
    L().path = path;
}

std::string KitLibrary::Path() {
    std::lock_guard lock(L().mutex);
    return L().path.empty() ? DefaultPath() : L().path;
}

bool KitLibrary::Available() {
    std::lock_guard lock(L().mutex);
    return OpenLocked(L()) != nullptr;
}

void* KitLibrary::Symbol(const char* name) {
    Loader& l = L();
    std::lock_guard lock(l.mutex);
    if (auto it = l.symbols.find(name); it != l.symbols.end()) return it->second;
    void* handle = OpenLocked(l);
    void* symbol = handle ? dlsym(handle, name) : nullptr;
    if (!symbol && handle && l.reported.insert(name).second) engine::Log::Error("platform kit entry missing: {}", name);
    if (handle) l.symbols.emplace(name, symbol);
    return symbol;
}

void KitLibrary::Unload() {
    Loader& l = L();
    void* handle = nullptr;
    {
        std::lock_guard lock(l.mutex);
        handle = l.handle;
        l.handle = nullptr;
        l.tried = false;
        l.symbols.clear();
        l.reported.clear();
    }
    if (handle) {
        if (auto shutdown = reinterpret_cast<void (*)()>(dlsym(handle, "Orvane_shutdown"))) shutdown();
        dlclose(handle);
    }
}

uint32_t Registry::Add(AnswerCallback callback) {
    PendingCalls& p = P();
    std::lock_guard lock(p.mutex);
    do ++p.next;
    while (p.next == 0 || p.callbacks.contains(p.next));
    p.callbacks.emplace(p.next, std::move(callback));
    return p.next;
}

void Registry::Complete(uint32_t context, int32_t isSuccess, const char* resultJson, int32_t errorCode,
                        const char* errorMessage) {
    try {
        AnswerCallback callback;
        {
            std::lock_guard lock(P().mutex);
            auto it = P().callbacks.find(context);
            if (it == P().callbacks.end()) return;
            callback = std::move(it->second);
            P().callbacks.erase(it);
        }
        Answer answer;
        answer.isSuccess = isSuccess != 0;
        if (resultJson) {
            Json parsed = Json::parse(resultJson, nullptr, false);
            if (!parsed.is_discarded()) answer.result = std::move(parsed);
        }
        answer.error = {errorCode, errorMessage ? errorMessage : ""};
        engine::Engine::Post([callback = std::move(callback), answer = std::move(answer)] { callback(answer); });
    } catch (const std::exception& e) {
        engine::Log::Error("platform kit answer dropped: {}", e.what());
    }
}

size_t Registry::Pending() {
    std::lock_guard lock(P().mutex);
    return P().callbacks.size();
}

void CallAsync(const char* entry, const std::function<void(OrvaneCompletion, uint32_t)>& start,
               AnswerCallback callback) {
    uint32_t context = Registry::Add(std::move(callback));
    if (!KitLibrary::Symbol(entry)) {
        Registry::Complete(context, 0, nullptr, kEntryMissingError, std::string("no kit entry ").append(entry).c_str());
        return;
    }
    start(&Registry::Complete, context);
}

}  // namespace Orvane
