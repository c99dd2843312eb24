#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>

#include "engine/content/bundle.h"
#include "engine/content/bundle_cache.h"
#include "engine/content/file_notices.h"
#include "engine/content/file_util.h"
#include "engine_content/temp_folder.h"

using namespace engine;

namespace {

// Files of this process may grow to `bytes` and no further while it lives: a write past
// it fails as it would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldSignal);
    }

private:
    rlimit _old{};
    void (*_oldSignal)(int) = nullptr;
};

}  // namespace

TEST(FileUtilTest, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    TempFolder temp;
    auto path = temp.path / "kept.json";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("old")));

    WriteFault fault = WriteFault::None;
    {
        FileSizeLimit limit(16);
        EXPECT_FALSE(WriteFileAtomically(path, std::string(4096, 'x'), &fault));
    }
    EXPECT_EQ(fault, WriteFault::DiskFull);
    EXPECT_EQ(*ReadFileBytes(path), Bytes({'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(path.string() + std::string(kTempSuffix)));

    // A folder that is a file: the place cannot be written.
    std::ofstream(temp.path / "plain") << "x";
    EXPECT_FALSE(WriteFileAtomically(temp.path / "plain" / "inner.json", std::string_view("new"), &fault));
    EXPECT_EQ(fault, WriteFault::NotWritable);
}

// Two writers of one file at once (two games on one data folder): every write succeeds and
// a reader only ever finds one of the versions whole, never a mix or a cut.
TEST(FileUtilTest, WritersRacingOnOneFileLeaveOneWholeVersion) {
    TempFolder temp;
    auto path = temp.path / "game_data";
    const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view(a)));
    std::atomic<int> failed{0}, torn{0};
    std::atomic<bool> writing{true};
    auto writer = [&](const std::string& bytes) {
        for (int i = 0; i < 40; ++i)
            if (!WriteFileAtomically(path, std::string_view(bytes))) ++failed;
    };
    std::thread reader([&] {
        while (writing)
            if (auto read = ReadFileBytes(path); read &&
                                                 Bytes(read->begin(), read->end()) != Bytes(a.begin(), a.end()) &&
                                                 Bytes(read->begin(), read->end()) != Bytes(b.begin(), b.end()))
                ++torn;
    });
    std::thread first(writer, std::cref(a)), second(writer, std::cref(b));
    first.join();
    second.join();
    writing = false;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0);
    for (const auto& item : std::filesystem::directory_iterator(temp.path))
        EXPECT_FALSE(item.path().string().ends_with(std::string(kTempSuffix))) << item.path();
}

TEST(FileUtilTest, ABundleTheDiskCannotHoldIsReportedAsSuch) {
    TempFolder temp;
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("a.txt", Bytes(8192, 'a')));
    Bytes bundle = *writer.Finish();
    const std::string hash = Sha256Hex(bundle);
    std::string error;
    WriteFault fault = WriteFault::None;
    {
        BundleCache cache(temp.path / "bundles");
        FileSizeLimit limit(64);
        EXPECT_FALSE(cache.Store("ui_main", hash, bundle, &error, &fault));
    }
    EXPECT_EQ(fault, WriteFault::DiskFull);
    EXPECT_NE(error.find("no room"), std::string::npos) << error;

    std::ofstream(temp.path / "file") << "x";
    BundleCache blocked(temp.path / "file");
    EXPECT_FALSE(blocked.Store("ui_main", hash, bundle, &error, &fault));
    EXPECT_EQ(fault, WriteFault::NotWritable);
    // A download that is not what it should be is no fault of the disk.
    BundleCache cache(temp.path / "bundles");
    EXPECT_FALSE(cache.Store("ui_main", std::string(64, '0'), bundle, &error, &fault));
    EXPECT_EQ(fault, WriteFault::Other);
}

TEST(FileUtilTest, ADamagedFileIsSetAsideUnderANameThatSaysSo) {
    TempFolder temp;
    auto path = temp.path / "accounts.json";
    std::ofstream(path) << "first";
    TakeFileNotices();
    auto first = SetAsideDamaged(path);
    std::ofstream(path) << "second";
    auto second = SetAsideDamaged(path);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);  // a second damage in the same second keeps the first copy
    EXPECT_EQ(first->parent_path(), temp.path);
    EXPECT_EQ(first->filename().string().rfind("accounts.json.damaged-", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(TakeFileNotices().size(), 2u);

    // A write fault is told once a run, however often it happens.
    PostFileNotice({FileNoticeKind::DiskFull, path, {}});
    PostFileNotice({FileNoticeKind::DiskFull, path, {}});
    EXPECT_EQ(TakeFileNotices().size(), 1u);
}

TEST(FileUtilTest, TheCopiesSetAsideSinceTheStartAreFound) {
    TempFolder temp;
    std::ofstream(temp.path / "accounts.json") << "{";
    std::ofstream(temp.path / "accounts.json.damaged-20000101-000000") << "long ago";
    std::ofstream(temp.path / "accounts.json.damaged-29991231-235959-wal") << "";
    auto aside = SetAsideDamaged(temp.path / "accounts.json");
    ASSERT_TRUE(aside);
    auto found = FindSetAsideSinceStart(temp.path);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].aside, *aside);
    EXPECT_EQ(found[0].file, temp.path / "accounts.json");
}
