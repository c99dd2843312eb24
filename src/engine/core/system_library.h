#pragma once
// A system library the program opens at run time instead of linking it, so that the dynamic
// loader's work on it (its own dependencies, their symbols) is off the start's path.
// OpenAhead starts opening it on a thread of its own; the first user waits for that opening,
// or opens it itself when nothing started it. Its entries are then read into a call table of
// the user's own (Entry).
//
// The loader holds one lock while it maps and binds a library, and every new thread of the
// process needs that lock too (for its thread-local storage). Opened in one call, a library
// with thirty dependencies would hold it for several milliseconds, and the threads the start
// creates meanwhile would wait: so its dependencies are opened one at a time, the deepest
// first, with a pause between them in which a waiting thread takes the lock.

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class SystemLibrary {
public:
    // `file` is a name of the system's folder, or a path. `bindNow` binds every entry of the
    // library itself as it opens (its dependencies are bound lazily, as linked ones are).
    explicit SystemLibrary(std::string file, bool bindNow = false) : _file(std::move(file)), _bindNow(bindNow) {}
    // Waits for an opening still under way: it writes the error and reads the name.
    ~SystemLibrary();
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // Starts opening the library on a thread of its own (idempotent; opened at the first
    // Handle when no thread can start).
    void OpenAhead();
    // The library's handle, once it is open; null when it cannot be opened.
    void* Handle();
    // One of its entries, null when the library or the entry is missing.
    void* Entry(const char* name);
    // Why the library could not be opened, or the first entry asked for that it lacks (empty
    // while neither happened).
    std::string Error();

    // The names of the libraries an ELF shared object needs (its DT_NEEDED entries), in its
    // order; empty when the file cannot be read or is not such an object.
    static std::vector<std::string> Needs(const std::string& path);
    // The files to open before `file` (a name in `folder`, or a path), one at a time, so that
    // opening it binds itself alone: the dependencies found in `folder` that the process has
    // not loaded yet, each after the ones it needs. A dependency not found there is left to
    // the loader.
    static std::vector<std::string> OpeningOrder(const std::string& file, const std::string& folder);

private:
    void* Open();

    std::string _file;
    bool _bindNow = false;
    std::once_flag _started;
    std::shared_future<void*> _handle;
    std::mutex _errorLock;
    std::string _error;
};

}  // namespace engine

// A call table of a system library's entries, from a list macro of their names (`LIST(X)`
// calls `X(name)` for each): one member each, typed as the library's header declares it, and
// `Read`, which reads them all from the library. `complete` is true when every one was found.
#define MABREL_SYSTEM_ENTRY_MEMBER(name) decltype(&::name) name = nullptr;
#define MABREL_SYSTEM_ENTRY_READ(name)                                      \
    table.name = reinterpret_cast<decltype(&::name)>(library.Entry(#name)); \
    table.complete = table.complete && table.name;
#define MABREL_SYSTEM_ENTRIES(Table, LIST)                    \
    struct Table {                                            \
        LIST(MABREL_SYSTEM_ENTRY_MEMBER)                      \
        bool complete = false;                                \
        static Table Read(::engine::SystemLibrary& library) { \
            Table table;                                      \
            table.complete = true;                            \
            LIST(MABREL_SYSTEM_ENTRY_READ)                    \
            return table;                                     \
        }                                                     \
    }
