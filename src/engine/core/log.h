#pragma once
// Log calls of the whole program. Lines go to every installed sink (the console by default,
// the game's log buffer, the playtest driver's error counter).

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Exception };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Adds a sink and returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Turns the console sink on or off (the release phase logs nothing to the console).
    static void SetConsole(bool on);
    static void SetMinimumLevel(LogLevel level);

    static void Write(LogLevel level, std::string_view text);

    template <class... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    // An exception caught by the engine (a callback or routine that threw). The playtest
    // driver and the tests count these as failures.
    static void Exception(std::string_view where, std::string_view what);
    static int ExceptionCount();
    static void ResetExceptionCount();

    // A named resource (asset, sprite, clip, text key) that was asked for and is missing
    // although the caller does not treat it as optional. Counted like exceptions.
    static void Missing(std::string_view kind, std::string_view name);
    static int MissingCount();
};

}  // namespace engine
