#pragma once
// Outside the release phase, a copy of every message that reaches the engine's log, kept
// in memory and written to a new text file under "Logs" in the data folder whenever the
// game is paused or quits, so that testers can collect the log of a play period.
//
// Each entry is four rows: "[HHmmss]Type:", the message, the stack trace (empty here) and an
// empty row. A file is named by the local date and time, "yyMMdd_HHmmss_log.txt"; a second
// write within the same second appends to that file rather than replacing it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/app/my_application.h"

class LogManager {
public:
    // Registers the receiver exactly once; in the release phase it does nothing.
    static void Init(ApplicationPhase phase = MyApplication::phase);
    // Stops receiving (tests, and the end of the process).
    static void Shutdown();
    static void LogMessageReceived(std::string_view condition, std::string_view stackTrace, engine::LogLevel logType);
    // Writes the buffer to a file and empties it; nothing when it is empty. The path
    // written, or empty.
    static std::filesystem::path SaveLogFile();

    // The folder that holds "Logs": the data folder.
    static void SetPersistentDataPath(std::filesystem::path path) { s_dataPath = std::move(path); }
    static const std::filesystem::path& PersistentDataPath() { return s_dataPath; }
    static const std::string& Buffer() { return _logStringBuilder; }
    // The local wall clock in milliseconds since the epoch; replaceable in tests.
    static inline int64_t (*s_localMillis)() = nullptr;

    static constexpr size_t kInitialCapacity = 1'048'576;

private:
    static int64_t LocalMillis();
    static inline std::string _logStringBuilder;
    static inline std::filesystem::path s_dataPath;
    static inline int s_sink = -1;
};
