/*
 * Gathers log messages in one static string and empties it into a file on request. Init registers
 * a sink that passes each message to LogMessageReceived, which appends a stamped entry;
 * SaveLogFile writes the whole buffer. Both take their time from LocalMillis by way of Split. The
 * data path must be set before a save, or "Logs" is taken relative to the working directory.
 */
#include "game/app/log_manager.h"

#include <ctime>
#include <fstream>

#include "engine/core/time.h"
#include "engine/values/format.h"

namespace {
const char* TypeName(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Error: return "Error";
        case engine::LogLevel::Warning: return "Warning";
        case engine::LogLevel::Exception: return "Exception";
        case engine::LogLevel::Debug:
        case engine::LogLevel::Info: return "Log";
    }
    return "Log";
}

struct LocalTime {
    int year, month, day, hour, minute, second;
};

LocalTime Split(int64_t localMillis) {
    std::time_t seconds = static_cast<std::time_t>(localMillis / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);  // the millis are local already
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
}  // namespace

int64_t LogManager::LocalMillis() {
    if (s_localMillis) return s_localMillis();
    // The zone offset is in minutes: at +540, UTC millisecond 0 becomes 32,400,000, which Split
    // reads as 09:00:00.
    return engine::Time::WallMillisUtc() + static_cast<int64_t>(engine::Time::TimeZoneMinutes()) * 60'000;
}

void LogManager::Init(ApplicationPhase phase) {
    if (phase == ApplicationPhase::RELEASE) return;
    if (_logStringBuilder.capacity() < kInitialCapacity) _logStringBuilder.reserve(kInitialCapacity);
    // Drops the sink of an earlier Init, so that a second call does not record each message twice.
    Shutdown();
    s_sink = engine::Log::AddSink(
        [](engine::LogLevel level, std::string_view text) { LogMessageReceived(text, "", level); });
}

void LogManager::Shutdown() {
    if (s_sink >= 0) engine::Log::RemoveSink(s_sink);
    // -1 means no sink is registered, so a repeated call removes nothing.
    s_sink = -1;
}

void LogManager::LogMessageReceived(std::string_view condition, std::string_view stackTrace, engine::LogLevel logType) {
    LocalTime t = Split(LocalMillis());
    _logStringBuilder += engine::Format("[{0:D2}{1:D2}{2:D2}]", t.hour, t.minute, t.second);
    _logStringBuilder += TypeName(logType);
    _logStringBuilder += ":\n";
    _logStringBuilder += condition;
    _logStringBuilder += '\n';
    _logStringBuilder += stackTrace;
    _logStringBuilder += "\n\n";
}

std::filesystem::path LogManager::SaveLogFile() {
    if (_logStringBuilder.empty()) return {};
    std::error_code ec;
    std::filesystem::path folder = s_dataPath / "Logs";
    // An error here is not looked at: without the folder the open below fails, and the buffer
    // keeps its text for a later save.
    std::filesystem::create_directories(folder, ec);
    LocalTime t = Split(LocalMillis());
    // 5 March 2025 at 14:07:09 gives "250305_140709_log.txt", the year cut to 25 by % 100.
    std::string name = engine::Format("{0:D2}{1:D2}{2:D2}_{3:D2}{4:D2}{5:D2}_log.txt", t.year % 100, t.month, t.day,
                                      t.hour, t.minute, t.second);
    std::filesystem::path path = folder / name;
    // Two writes in one second (a pause, then the quit) share a name: the second appends.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return {};
    out << _logStringBuilder;
    // The buffer empties only once the text has reached the file, the last block included.
    out.close();
    if (out.fail()) return {};
    _logStringBuilder.clear();
    return path;
}
