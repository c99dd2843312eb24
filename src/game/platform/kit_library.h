#pragma once
// The call layer into the platform kit's native library. The five kit modules (core,
// graph, push, analytics, sharing) are served by one shared library, opened with dlopen
// on first use; every entry is bound by its exact name on its first call. A missing
// library or entry is logged once and the call answers its empty value (or, for an
// asynchronous entry, a failed answer), so the game never hangs on it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/platform/orvane_entries.h"

namespace Orvane {

using Json = nlohmann::ordered_json;

// A kit error record: negative code and message; code 0 means none.
struct Error {
    int32_t code = 0;
    std::string message;
    bool hasError() const { return code != 0; }
};

// Code of the answer when the library or the entry is missing.
constexpr int32_t kEntryMissingError = -3841;

class KitLibrary {
public:
    // The loader seam: the file that serves all five modules ("" = the default, beside
    // the program's libraries). Changing it unloads the current library.
    static void SetPath(const std::string& path);
    static std::string Path();
    static bool Available();
    // The entry's address, or null (logged once per name) when the library or entry is missing.
    static void* Symbol(const char* name);
    static void Unload();
};

// An answer of an asynchronous entry, delivered on the main thread.
struct Answer {
    bool isSuccess = false;
    std::optional<Json> result;
    Error error;
};
using AnswerCallback = std::function<void(const Answer&)>;

// Context numbers and their callbacks for answers in flight. The library answers from
// its own thread into Complete, which hands the callback to the main thread's queue.
class Registry {
public:
    static uint32_t Add(AnswerCallback callback);
    static void Complete(uint32_t context, int32_t isSuccess, const char* resultJson, int32_t errorCode,
                         const char* errorMessage);
    static size_t Pending();
};

// One asynchronous call: registers `callback`, then runs `start(completion, context)`
// when the entry exists, otherwise answers kEntryMissingError on the next frame.
void CallAsync(const char* entry, const std::function<void(OrvaneCompletion, uint32_t)>& start,
               AnswerCallback callback);

namespace detail {
template <class R>
R Empty() {
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}
}  // namespace detail

// Lazy slots, one per entry of the table: Native::Orvane_getText("userKey").
namespace Native {
#define ORVANE_SLOT(name, result, params, args)                                            \
    inline result name params {                                                            \
        auto fn = reinterpret_cast<result(*) params>(::Orvane::KitLibrary::Symbol(#name)); \
        if (!fn) return ::Orvane::detail::Empty<result>();                                 \
        return fn args;                                                                    \
    }
ORVANE_ENTRIES(ORVANE_SLOT)
#undef ORVANE_SLOT
}  // namespace Native

// A text answer of the kit, never null.
inline std::string Text(const char* name) {
    const char* text = Native::Orvane_getText(name);
    return text ? text : "";
}

}  // namespace Orvane
