#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using engine::Log;
using engine::LogLevel;

namespace {

struct QuietConsole {
    QuietConsole() { Log::SetConsole(false); }
    ~QuietConsole() { Log::SetConsole(true); }
};

// Sinks are called in the order they were added; one that removes itself, or adds another,
// while a line goes out changes the sinks of the next line only.
TEST(LogSinks, ChangesDuringALineApplyFromTheNext) {
    QuietConsole quiet;
    std::vector<std::string> seen;
    int added = -1;
    int self = -1;
    const int first =
        Log::AddSink([&](LogLevel, std::string_view text) { seen.push_back("first " + std::string(text)); });
    self = Log::AddSink([&](LogLevel, std::string_view text) {
        seen.push_back("once " + std::string(text));
        Log::RemoveSink(self);
        added = Log::AddSink([&](LogLevel, std::string_view t) { seen.push_back("later " + std::string(t)); });
    });
    const int last =
        Log::AddSink([&](LogLevel, std::string_view text) { seen.push_back("last " + std::string(text)); });

    Log::Write(LogLevel::Info, "a");
    Log::Error("b{}", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first a", "once a", "last a", "first b1", "last b1", "later b1"}));

    Log::RemoveSink(first);
    Log::RemoveSink(last);
    Log::RemoveSink(added);
    Log::RemoveSink(12345);  // unknown: nothing happens
    seen.clear();
    Log::Write(LogLevel::Info, "c");
    EXPECT_TRUE(seen.empty());
}

// Lines from several threads while sinks come and go: every line reaches the sink that stays.
TEST(LogSinks, LinesFromThreadsWhileSinksChange) {
    QuietConsole quiet;
    std::atomic<int> lines = 0;
    const int stays = Log::AddSink([&](LogLevel, std::string_view) { ++lines; });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Info("line {}", i);
        });
    for (int i = 0; i < 200; ++i) Log::RemoveSink(Log::AddSink([](LogLevel, std::string_view) {}));
    for (auto& w : writers) w.join();
    Log::RemoveSink(stays);
    EXPECT_EQ(lines.load(), 2000);
}

}  // namespace
