#include "engine/core/system_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <gnu/libc-version.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <system_error>
#include <thread>

namespace engine {
namespace {

// Between two libraries the opening thread lets go of the loader's lock this long, so that a
// thread waiting for it (a new thread's storage, another opening) goes first.
constexpr auto kPause = std::chrono::microseconds(50);
// Bounds on what a library's headers may ask us to read.
constexpr uint16_t kMostSegments = 256;
constexpr uint64_t kMostDynamicEntries = 4096;
constexpr size_t kLongestName = 255;

// Reads `size` bytes at `offset`, false when the file is shorter.
bool ReadAt(std::ifstream& in, uint64_t fileSize, uint64_t offset, void* out, size_t size) {
    if (offset > fileSize || size > fileSize - offset) return false;
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

// The folder the C library was loaded from: the system's libraries are beside it. Never
// destroyed: an opening that the process's end overtakes still reads it.
const std::string& SystemFolder() {
    static const std::string& folder = *new std::string([] {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info) || !info.dli_fname) return std::string();
        return std::filesystem::path(info.dli_fname).parent_path().string();
    }());
    return folder;
}

}  // namespace

std::vector<std::string> SystemLibrary::Needs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (!in || ec) return {};
    Elf64_Ehdr header{};
    if (!ReadAt(in, fileSize, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > kMostSegments)
        return {};
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!ReadAt(in, fileSize, header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr))) return {};

    const Elf64_Phdr* dynamic = nullptr;
    for (const Elf64_Phdr& s : segments)
        if (s.p_type == PT_DYNAMIC) dynamic = &s;
    if (!dynamic) return {};
    const uint64_t count = std::min<uint64_t>(dynamic->p_filesz / sizeof(Elf64_Dyn), kMostDynamicEntries);
    std::vector<Elf64_Dyn> entries(count);
    if (!ReadAt(in, fileSize, dynamic->p_offset, entries.data(), entries.size() * sizeof(Elf64_Dyn))) return {};

    uint64_t tableAddress = 0, tableSize = 0;
    std::vector<uint64_t> needed;  // offsets into the string table
    for (const Elf64_Dyn& e : entries) {
        if (e.d_tag == DT_NULL) break;
        if (e.d_tag == DT_NEEDED) needed.push_back(e.d_un.d_val);
        if (e.d_tag == DT_STRTAB) tableAddress = e.d_un.d_ptr;
        if (e.d_tag == DT_STRSZ) tableSize = e.d_un.d_val;
    }
    // The string table is named by its address once loaded: find the segment that holds it.
    uint64_t tableOffset = 0;
    bool found = false;
    for (const Elf64_Phdr& s : segments) {
        if (s.p_type != PT_LOAD || tableAddress < s.p_vaddr || tableAddress - s.p_vaddr >= s.p_filesz) continue;
        if (tableSize > s.p_filesz - (tableAddress - s.p_vaddr)) return {};
        tableOffset = s.p_offset + (tableAddress - s.p_vaddr);
        found = true;
        break;
    }
    if (!found) return {};

    std::vector<std::string> names;
    for (uint64_t at : needed) {
        if (at >= tableSize) return {};
        char buffer[kLongestName + 1] = {};
        const size_t length = static_cast<size_t>(std::min<uint64_t>(kLongestName, tableSize - at));
        if (!ReadAt(in, fileSize, tableOffset + at, buffer, length)) return {};
        const size_t end = strnlen(buffer, length);
        if (end == length || end == 0) return {};  // no end within the table, or empty
        names.emplace_back(buffer, end);
    }
    return names;
}

std::vector<std::string> SystemLibrary::OpeningOrder(const std::string& file, const std::string& folder) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        if (name.find('/') != std::string::npos || !seen.insert(name).second) return;
        // Loaded already, and so is what it needs.
        if (void* loaded = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(loaded);
            return;
        }
        const std::string path = folder + "/" + name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return;
        for (const std::string& need : Needs(path)) visit(need);
        order.push_back(path);
    };
    if (folder.empty()) return order;
    for (const std::string& need : Needs(file.find('/') != std::string::npos ? file : folder + "/" + file)) visit(need);
    return order;
}

void* SystemLibrary::Open() {
    // Each dependency stays open for the process's life, as a linked one does. One that fails
    // to open here is the last opening's to report, as the loader would.
    for (const std::string& path : OpeningOrder(_file, SystemFolder())) {
        dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        std::this_thread::sleep_for(kPause);
    }
    void* handle = dlopen(_file.c_str(), (_bindNow ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::lock_guard lock(_errorLock);
        _error = why ? why : _file + " cannot be opened";
    }
    return handle;
}

SystemLibrary::~SystemLibrary() {
    // One left to the first use (no thread could start) is not opened now.
    if (_handle.valid() && _handle.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) _handle.wait();
}

void SystemLibrary::OpenAhead() {
    std::call_once(_started, [this] {
        try {
            _handle = std::async(std::launch::async, [this] { return Open(); }).share();
        } catch (const std::system_error&) {
            _handle = std::async(std::launch::deferred, [this] { return Open(); }).share();  // opened at first use
        }
    });
}

void* SystemLibrary::Handle() {
    OpenAhead();
    return _handle.get();
}

void* SystemLibrary::Entry(const char* name) {
    void* handle = Handle();
    if (!handle) return nullptr;
    void* entry = dlsym(handle, name);
    if (!entry) {
        std::lock_guard lock(_errorLock);
        if (_error.empty()) _error = _file + " lacks " + name;
    }
    return entry;
}

std::string SystemLibrary::Error() {
    Handle();
    std::lock_guard lock(_errorLock);
    return _error;
}

}  // namespace engine
