// The log buffer: nothing in the release phase; otherwise each write makes its file under
// "Logs", and two writes in one second share the file without losing the first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "game/app/log_manager.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("mabrel_logs_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        LogManager::SetPersistentDataPath(dir);
        LogManager::s_localMillis = [] { return now; };
        now = 1'767'225'600'000 + (14 * 3600 + 5 * 60 + 9) * 1000LL;  // 2026-01-01 14:05:09
        LogManager::SaveLogFile();                                    // an empty buffer
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        LogManager::Shutdown();
        LogManager::s_localMillis = nullptr;
        std::filesystem::remove_all(dir);
    }
    static inline int64_t now = 0;
    std::filesystem::path dir;
};

TEST_F(LogManagerTest, ReleaseBuffersNothing) {
    LogManager::Init(ApplicationPhase::RELEASE);
    engine::Log::Warning("not kept");
    EXPECT_EQ(LogManager::SaveLogFile(), std::filesystem::path());
    EXPECT_FALSE(std::filesystem::exists(dir / "Logs"));
}

TEST_F(LogManagerTest, EachWriteMakesAFileAndASecondInTheSameSecondAppends) {
    LogManager::Init(ApplicationPhase::DEV);
    LogManager::Init(ApplicationPhase::DEV);  // registered once
    engine::Log::Warning("heart timer late");
    auto path = LogManager::SaveLogFile();
    EXPECT_EQ(path.filename(), "260101_140509_log.txt");
    EXPECT_EQ(Read(path), "[140509]Warning:\nheart timer late\n\n\n");
    // Nothing new: no second write.
    EXPECT_EQ(LogManager::SaveLogFile(), std::filesystem::path());
    // Pause, then quit within the same second: both entries stay.
    engine::Log::Error("bundle missing");
    EXPECT_EQ(LogManager::SaveLogFile(), path);
    EXPECT_EQ(Read(path), "[140509]Warning:\nheart timer late\n\n\n[140509]Error:\nbundle missing\n\n\n");
    now += 61'000;
    engine::Log::Info("later");
    EXPECT_EQ(LogManager::SaveLogFile().filename(), "260101_140610_log.txt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Logs"), {}), 2);
}

TEST_F(LogManagerTest, AWriteThatFailsKeepsTheBuffer) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no full device";
    LogManager::Init(ApplicationPhase::DEV);
    engine::Log::Warning("stage save slow");
    // The file opens but its text cannot be written out: a full disk.
    std::filesystem::create_directories(dir / "Logs");
    std::filesystem::create_symlink("/dev/full", dir / "Logs" / "260101_140509_log.txt");
    EXPECT_EQ(LogManager::SaveLogFile(), std::filesystem::path());
    EXPECT_EQ(LogManager::Buffer(), "[140509]Warning:\nstage save slow\n\n\n");
    now += 1000;
    EXPECT_EQ(Read(LogManager::SaveLogFile()), "[140509]Warning:\nstage save slow\n\n\n");
}

}  // namespace
