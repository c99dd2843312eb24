// Photo and notice pictures: fetched once through the engine's HTTP client, kept as files
// inside the cache folder only, decoded once per player and address.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "engine_core/engine_fixture.h"
#include "game/content/vx_download.h"

namespace fs = std::filesystem;

namespace {

// Collects the log lines written while it lives. The sink holds a pointer to this object, so it
// must stay where it was made, and the destructor takes the sink out before the lines are gone.
struct Lines {
    Lines() {
        id = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { all.emplace_back(text); });
    }
    ~Lines() { engine::Log::RemoveSink(id); }
    // Looks for a part of a line, so tests needn't repeat a full message with its address or path.
    bool Has(std::string_view part) const {
        for (const auto& line : all)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    int id;
    std::vector<std::string> all;
};

// A picture of one flat colour.
void WritePicture(const fs::path& path, int width, int height, uint8_t red) {
    engine::Image image;
    image.width = width;
    image.height = height;
    // The cast comes first so the product is worked out in size_t. All channels start at 255,
    // which leaves the picture opaque once the red byte is set.
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    // Steps from pixel to pixel, four bytes each: with red 10 the pixels read 10, 255, 255, 255.
    for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = red;
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(image.SavePng(path.string()));
}

// Gives an empty list for a folder that doesn't exist, where the iterator would throw. "Nothing
// was kept" can thus be checked whether or not the downloader created the folder.
std::vector<fs::path> FilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::exists(root, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

class VXDownloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id and test name together give each test a folder of its own, also when tests
        // run in parallel processes.
        root = fs::temp_directory_path() / ("mabrel_vxdownload_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "web");
        // The cache lies two levels below root, beside the "web" folder, so a path that climbs out
        // of it would land where the tests can see it.
        VXDownload::s_temporaryCachePath = root / "cache" / "tmp";
        // Set for every test because it is static and the stalled-fetch test lowers it to one
        // second.
        VXDownload::s_fetchTimeoutSeconds = 20;
        Start();
    }
    void TearDown() override {
        // The nodes go first, while the cache path is still set; the path is cleared and the files
        // removed only after that.
        EngineTest::TearDown();
        VXDownload::s_temporaryCachePath.clear();
        fs::remove_all(root);
    }
    // A fresh downloader, as in a new run of the application.
    void Start() {
        // The old downloader is destroyed at once, not at the end of a frame, so two never exist
        // side by side. What the new one knows can then come only from the files on disk.
        if (downloader) engine::DestroyImmediate(downloader->GetNode());
        downloader = Root("VXDownload")->AddComponent<VXDownload>();
    }
    engine::UITexture* View(const char* name) { return Root(name)->AddComponent<engine::UITexture>(); }
    // A file address goes through the downloader's fetch like any other, so most tests need no
    // server, and removing the file stands for an unreachable picture.
    std::string Url(const std::string& relative) { return "file://" + (root / "web" / relative).string(); }
    // Runs frames until the queue is empty, at most 600 of them by default, with a short real
    // pause in each for work off the main thread. A queue that never empties fails the check at
    // the end.
    void Settle(int limit = 600) {
        for (int i = 0; i < limit && downloader->QueueSize() > 0; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(2);
        ASSERT_EQ(downloader->QueueSize(), 0u);
    }
    // The callback keeps references to both variables, so they must outlive the download; the
    // tests use locals and settle before returning.
    DownloadCallback Counter(int& count, bool& last) {
        return DownloadCallback([&count, &last](bool ok) {
            ++count;
            last = ok;
        });
    }

    fs::path root;
    VXDownload* downloader = nullptr;
};

TEST_F(VXDownloadTest, OnePlayerInThreeViewsIsFetchedAndDecodedOnceAndNeedsNoNetworkNextRun) {
    WritePicture(root / "web/players/p1/photo.png", 200, 100, 200);
    auto* a = View("A");
    auto* b = View("B");
    auto* c = View("C");
    int first = 0, second = 0;
    bool ok1 = false, ok2 = false;
    // One callback object is handed in for two views, while the third view gets another. That is
    // why the first counter is expected to reach 1 and not 2.
    DownloadCallback one = Counter(first, ok1);
    std::string url = Url("players/p1/photo.png");
    downloader->DownloadPhoto({a, "p1", url, a}, one);
    downloader->DownloadPhoto({b, "p1", url, b}, one);  // the same callback is held once
    downloader->DownloadPhoto({c, "p1", url, c}, Counter(second, ok2));
    Settle();

    EXPECT_EQ(downloader->fetches, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(ok1 && ok2);
    ASSERT_TRUE(a->GetTexture());
    // Equal here means the same texture object, so one decoded picture serves all three views.
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    EXPECT_EQ(a->GetTexture(), c->GetTexture());
    // A photo is shown as its centred square: of 200 x 100 the middle 100 columns are used, which
    // start at 50 / 200 = 0.25 and span 100 / 200 = 0.5.
    EXPECT_EQ(a->UvRect(), (engine::Rect{0.25f, 0, 0.5f, 1}));
    auto files = FilesUnder(root / "cache/tmp/.Photo");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path().filename(), "p1");

    // The last view goes: the shared photo with it; the file stays.
    downloader->RemoveCashInfo("p1", a);
    downloader->RemoveCashInfo("p1", b);
    // One view still shows the photo, so the shared entry must stay until that one is removed too.
    EXPECT_NE(downloader->CacheInfo("p1"), nullptr);
    downloader->RemoveCashInfo("p1", c);
    EXPECT_EQ(downloader->CacheInfo("p1"), nullptr);
    EXPECT_EQ(FilesUnder(root / "cache/tmp/.Photo").size(), 1u);

    // A later run finds the file: no network, the picture is shown.
    fs::remove(root / "web/players/p1/photo.png");
    Start();
    auto* d = View("D");
    downloader->DownloadPhoto({d, "p1", url, d});
    Settle();
    // The source picture has been deleted and this downloader is new, so the texture can only have
    // come from the cache file.
    EXPECT_EQ(downloader->fetches, 0);
    ASSERT_TRUE(d->GetTexture());
    EXPECT_EQ(d->GetTexture()->Width(), 200);
}

TEST_F(VXDownloadTest, ANewPhotoAddressIsFetchedDecodedAgainAndReplacesTheOldFile) {
    // One picture is wide and the other tall, so both the height and the crop below tell which one
    // is shown.
    WritePicture(root / "web/old.png", 200, 100, 10);
    WritePicture(root / "web/new.png", 100, 200, 250);
    auto* view = View("View");
    downloader->DownloadPhoto({view, "p7", Url("old.png"), view});
    Settle();
    auto old = view->GetTexture();
    ASSERT_TRUE(old);

    // Same player and same view, only the address differs: the entry for the player must not
    // answer with the old picture.
    downloader->DownloadPhoto({view, "p7", Url("new.png"), view});
    Settle();
    ASSERT_TRUE(view->GetTexture());
    EXPECT_NE(view->GetTexture(), old);
    EXPECT_EQ(view->GetTexture()->Height(), 200);
    // For a tall picture the crop runs along the height: 100 x 200 keeps the middle 100 rows,
    // offset 50 / 200 = 0.25, span 0.5.
    EXPECT_EQ(view->UvRect(), (engine::Rect{0, 0.25f, 1, 0.5f}));
    EXPECT_EQ(FilesUnder(root / "cache/tmp/.Photo/p7").size(), 1u);  // the newest only
}

TEST_F(VXDownloadTest, ARecycledViewLeavesTheOldPlayerAndShowsTheNewOne) {
    WritePicture(root / "web/a.png", 50, 50, 10);
    WritePicture(root / "web/b.png", 60, 60, 250);
    auto* blocker = View("Notice");
    auto* view = View("Row");
    downloader->DownloadNotice(1, Url("a.png"), blocker);  // keeps A's request queued behind it
    downloader->DownloadPhoto({view, "A", Url("a.png"), view});
    downloader->DownloadPhoto({view, "B", Url("b.png"), view});
    // Checked before any frame has run: asking for B in the same view must release A at once, not
    // when B arrives.
    EXPECT_EQ(downloader->CacheInfo("A"), nullptr);
    Settle();
    ASSERT_TRUE(view->GetTexture());
    // Picture A is 50 wide and B is 60, so the width shows that A's queued request didn't win.
    EXPECT_EQ(view->GetTexture()->Width(), 60);
}

TEST_F(VXDownloadTest, HostileIdsAndSharedLastSegmentsStayApartAndInsideTheCache) {
    // Both addresses end in banner.png; the widths 40 and 30 show whether one was taken for the
    // other in the cache.
    WritePicture(root / "web/x/banner.png", 40, 20, 10);
    WritePicture(root / "web/y/banner.png", 30, 30, 250);
    // Used as it stands, the id "../../../victim" would climb from cache/tmp/.Photo up to root and
    // into this folder, so one extra or missing file here gives it away.
    fs::create_directories(root / "victim");
    engine::WriteFileAtomically(root / "victim/keep.txt", std::string_view("mine"));

    auto* first = View("First");
    auto* second = View("Second");
    downloader->DownloadNotice(1, Url("x/banner.png"), first);
    downloader->DownloadNotice(2, Url("y/banner.png"), second);
    for (const char* id : {"../../../victim", "..", ".", "a/b", "C:\\x", ""}) {
        auto* view = View(id);
        downloader->DownloadPhoto({view, id, Url("x/banner.png"), view});
    }
    Settle();

    ASSERT_TRUE(first->GetTexture() && second->GetTexture());
    EXPECT_EQ(first->GetTexture()->Width(), 40);
    EXPECT_EQ(second->GetTexture()->Width(), 30);
    EXPECT_TRUE(fs::exists(root / "victim/keep.txt"));
    EXPECT_EQ(FilesUnder(root / "victim").size(), 1u);
    // The two folders that the test filled itself are skipped; whatever else lies under root must
    // be inside cache/tmp. A path outside it would have ".." as its first part relative to the
    // cache.
    for (const auto& file : FilesUnder(root))
        if (std::string top = file.lexically_relative(root).begin()->string(); top != "web" && top != "victim")
            EXPECT_TRUE(file.lexically_relative(root / "cache/tmp").begin()->string() != "..") << file;
    // Five hostile ids got five folders of their own under the photo folder (the empty one is refused).
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(root / "cache/tmp/.Photo")) folders += entry.is_directory();
    EXPECT_EQ(folders, 5);
}

TEST_F(VXDownloadTest, WhatIsNoPictureIsLoggedAndKeptNowhere) {
    // The name ends in .png but the content is text, so the judgement has to come from the bytes
    // and not from the address.
    engine::WriteFileAtomically(root / "web/page.png", std::string_view("<html>not found</html>"));
    // The two sizes sit on either side of the limit: 10 x 10 is expected to be refused as too
    // small, 11 x 11 to be accepted.
    WritePicture(root / "web/tiny.png", 10, 10, 10);
    WritePicture(root / "web/ok.png", 11, 11, 10);
    Lines log;
    int calls = 0;
    // Starts as true, so the check for false below holds only if the callback really ran.
    bool last = true;
    auto* view = View("View");
    downloader->DownloadNotice(1, Url("page.png"), view, Counter(calls, last));
    downloader->DownloadNotice(2, Url("tiny.png"), view, Counter(calls, last));
    downloader->DownloadNotice(3, Url("missing.png"), view, Counter(calls, last));
    downloader->DownloadNotice(4, "", view, Counter(calls, last));
    EXPECT_EQ(calls, 1);  // the empty address answers at once
    EXPECT_FALSE(last);
    Settle();
    EXPECT_EQ(calls, 1);  // failed fetches and small pictures call nothing
    EXPECT_FALSE(view->GetTexture());
    EXPECT_TRUE(FilesUnder(root / "cache/tmp/.Notice").empty());
    EXPECT_TRUE(log.Has("is not a picture"));
    EXPECT_TRUE(log.Has("VXDownload Error : "));
    EXPECT_TRUE(log.Has("DownloadNotice URL is wrong : "));

    // The in-memory route answers false for each of those, true once for a real picture.
    std::vector<bool> results;
    // The good picture is asked for twice, and each request must get an answer of its own.
    for (const char* name : {"page.png", "tiny.png", "missing.png", "ok.png", "ok.png"})
        downloader->DownloadEvtButtonUrl(Url(name), view, DownloadCallback([&](bool ok) { results.push_back(ok); }));
    // This route is waited for by its answers and not with Settle, up to 200 frames.
    for (int i = 0; i < 200 && results.size() < 5; ++i) Frames(1);
    // The answers are compared as a list, so they must also come in the order of the requests.
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, true}));
    // Even the pictures that were accepted leave no file behind on this route.
    EXPECT_TRUE(FilesUnder(root / "cache/tmp/.Notice").empty());
}

TEST_F(VXDownloadTest, ADamagedCacheFileIsDroppedAndFetchedAgain) {
    WritePicture(root / "web/p.png", 30, 30, 10);
    std::string url = Url("p.png");
    // Asks the downloader's own naming for the path, so the damaged file sits exactly where the
    // request for this address will look.
    fs::path file = VXDownload::FilePath(root / "cache/tmp/.Notice", url);
    fs::create_directories(file.parent_path());
    engine::WriteFileAtomically(file, std::string_view("\x89PNG damaged"));
    Lines log;
    auto* view = View("View");
    int calls = 0;
    bool ok = false;
    downloader->DownloadNotice(5, url, view, Counter(calls, ok));
    Settle();
    // The first request ends without a callback: it finds the file, can't decode it, logs that and
    // removes it, but does not fetch in the same go.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Has("unreadable"));
    EXPECT_FALSE(fs::exists(file));

    downloader->DownloadNotice(5, url, view, Counter(calls, ok));
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    // One fetch in all: the first request was taken from the file, and only the second, finding
    // none, went out.
    EXPECT_EQ(downloader->fetches, 1);
    ASSERT_TRUE(view->GetTexture());
}

TEST_F(VXDownloadTest, AStalledFetchTimesOutAndTheQueueGoesOn) {
    // A server that takes the connection and never answers.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroed, so the port stays 0 and the system picks a free one; getsockname then reads back
    // which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing ever calls accept. The system completes the connection from the backlog by itself,
    // so the client sees itself connected and waits for an answer that never comes.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::string stalled = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/photo.png";

    // Well below the ten seconds the loop allows, so the time-out and the picture behind it both
    // fit in.
    VXDownload::s_fetchTimeoutSeconds = 1;
    WritePicture(root / "web/after.png", 20, 20, 10);
    Lines log;
    auto* a = View("A");
    auto* b = View("B");
    bool arrived = false;
    // The stalled request goes in first; the second picture can arrive only if the queue moves on
    // after the time-out.
    downloader->DownloadNotice(1, stalled, a);
    downloader->DownloadNotice(2, Url("after.png"), b, DownloadCallback([&](bool ok) { arrived = ok; }));
    auto start = std::chrono::steady_clock::now();
    while (!arrived && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(listener);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(log.Has("VXDownload Error : Request timeout"));
    EXPECT_FALSE(a->GetTexture());
}

// The getter answers the downloader that came up, and null (with a log line) once it is gone;
// it brings none up itself.
TEST_F(VXDownloadTest, TheInstanceIsTheOneThatCameUpOrNull) {
    EXPECT_EQ(VXDownload::instance(), downloader);
    engine::DestroyImmediate(downloader->GetNode());
    // Cleared by hand because the node was destroyed here; otherwise Start would try to destroy it
    // a second time.
    downloader = nullptr;
    Lines log;
    EXPECT_EQ(VXDownload::instance(), nullptr);
    EXPECT_TRUE(log.Has("instance is null"));
    // Both getters must answer null now, and neither may have created a new downloader in the
    // meantime.
    EXPECT_EQ(VXDownload::Existing(), nullptr);
    Start();
    EXPECT_EQ(VXDownload::instance(), downloader);
}

TEST_F(VXDownloadTest, SafeComponentsAndSquareCrops) {
    for (const char* text : {"..", ".", "../..", "a/b", "a\\b", "", "x\0y"}) {
        // Whatever the text, the result has to be one usable path part: not empty, without a slash
        // and neither of the two dot names.
        std::string part = VXDownload::SafeComponent(text);
        EXPECT_EQ(part.find('/'), std::string::npos);
        EXPECT_NE(part, "..");
        EXPECT_NE(part, ".");
        EXPECT_FALSE(part.empty());
    }
    // Letters, digits, underscore and hyphen pass unchanged, so ordinary ids stay readable as
    // folder names.
    EXPECT_EQ(VXDownload::SafeComponent("user_42-a"), "user_42-a");
    // A name with a dot and a name that already holds the text "%2E" must not end up in the same
    // folder.
    EXPECT_NE(VXDownload::SafeComponent("a.b"), VXDownload::SafeComponent("a%2Eb"));
    // The length is bounded as well: 500 slashes must give no more than 70 characters, since file
    // systems limit the length of a name.
    EXPECT_LE(VXDownload::SafeComponent(std::string(500, '/')).size(), 70u);
    EXPECT_NE(VXDownload::FilePath("f", "http://a/x/banner.png"), VXDownload::FilePath("f", "http://a/y/banner.png"));
    // A square picture needs no crop even when one is asked for, and with the flag false a 200 x
    // 100 picture is shown whole as well.
    EXPECT_EQ(VXDownload::TextureRect(100, 100, true), (engine::Rect{0, 0, 1, 1}));
    EXPECT_EQ(VXDownload::TextureRect(200, 100, false), (engine::Rect{0, 0, 1, 1}));
}

}  // namespace

namespace {

TEST_F(VXDownloadTest, TheEarlierLayoutGoesAtStartAndTheCurrentOneStays) {
    const fs::path cache = root / "cache/tmp";
    // Two pictures in the earlier folders and two in the current ones, which differ only by the
    // leading dot. They are written after SetUp's downloader came up, so it is the next Start that
    // meets them.
    WritePicture(cache / "Photo/p1/old.png", 20, 20, 10);
    WritePicture(cache / "Notice/old.png", 20, 20, 10);
    WritePicture(cache / ".Photo/p1/kept.png", 20, 20, 10);
    WritePicture(cache / ".Notice/kept.png", 20, 20, 10);
    Start();
    EXPECT_FALSE(fs::exists(cache / "Photo"));
    EXPECT_FALSE(fs::exists(cache / "Notice"));
    // Exactly the two pictures in the dotted folders are left.
    EXPECT_EQ(FilesUnder(cache).size(), 2u);
    // The folders are the formats filled in, the player id always one component.
    EXPECT_EQ(VXDownload::Folder(VXDownload::kPhotoFolder, "p1").lexically_normal(),
              (cache / ".Photo/p1/").lexically_normal());
    // The folder ends in a slash, so the first parent_path drops only that and the second drops
    // the player's part. Arriving at .Photo shows that "../.." became a single part.
    EXPECT_EQ(VXDownload::Folder(VXDownload::kPhotoFolder, "../..").parent_path().parent_path(), cache / ".Photo");
}

}  // namespace
