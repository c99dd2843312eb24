/*
 * Sends each log line to the console and to every installed sink, and counts exceptions and
 * missing resources. All of it shares one LogState: Exception and Missing raise their counter
 * under the mutex, release it, and then go through Write, which takes the same mutex.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel minimum = LogLevel::Info;
    int exceptions = 0;
    int missing = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

}  // namespace

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks[s.nextId] = std::move(sink);
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsole(bool on) { State().console = on; }
void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Sinks are called from a copy with the mutex released, so a sink may log or add and remove
    // sinks without deadlock.
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
    }
    // The minimum level holds for the console alone: at the default Info, a Debug line still
    // reaches the sinks.
    if (s.console && level >= s.minimum) {
        // The length is given because a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    for (auto& [id, sink] : sinks) sink(level, text);
}

void Log::Exception(std::string_view where, std::string_view what) {
    {
        std::lock_guard lock(State().mutex);
        ++State().exceptions;
    }
    Write(LogLevel::Exception, fmt::format("{}: {}", where, what));
}

int Log::ExceptionCount() { return State().exceptions; }
// Clears the missing count as well.
void Log::ResetExceptionCount() {
    State().exceptions = 0;
    State().missing = 0;
}

void Log::Missing(std::string_view kind, std::string_view name) {
    {
        std::lock_guard lock(State().mutex);
        ++State().missing;
    }
    Write(LogLevel::Error, fmt::format("missing {}: {}", kind, name));
}

int Log::MissingCount() { return State().missing; }

}  // namespace engine
