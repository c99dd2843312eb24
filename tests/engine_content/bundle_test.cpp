#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/content/bundle_cache.h"
#include "engine/content/manifest.h"
#include "engine_content/temp_folder.h"

using namespace engine;

namespace {

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes MakeBundle(std::initializer_list<std::pair<const char*, const char*>> entries) {
    BundleWriter writer;
    for (auto [name, text] : entries) EXPECT_TRUE(writer.Add(name, Text(text)));
    return *writer.Finish();
}

// An archive written with libzip directly, for entry names our writer refuses to make.
Bytes RawZip(const char* entry) {
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    static const char kData[] = "payload";
    zip_file_add(archive, entry, zip_source_buffer(archive, kData, 7, 0), 0);
    zip_close(archive);
    Bytes out;
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

std::string ManifestWith(std::string_view bundle, std::string_view asset) {
    return std::string(R"({"format":1,"version":"1.0.0","bundles":[{"name":")") + std::string(bundle) +
           R"(","hash":")" + std::string(64, 'a') + R"(","size":3,"assets":[")" + std::string(asset) + R"("]}]})";
}

}  // namespace

TEST(BundleTest, PackedBundleLoadsAndIsReproducible) {
    Bytes bytes = MakeBundle({{"ui_gamepause.prefab", "<popup/>"}, {"doveziv.bytes", "db"}});
    EXPECT_EQ(bytes, MakeBundle({{"ui_gamepause.prefab", "<popup/>"}, {"doveziv.bytes", "db"}}));

    auto bundle = Bundle::FromBytes("ui_prefabs", bytes);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->AssetNames(), (std::vector<std::string>{"ui_gamepause.prefab", "doveziv.bytes"}));
    ASSERT_TRUE(bundle->Asset("UI_GamePause.prefab"));
    EXPECT_EQ(*bundle->Asset("UI_GamePause.prefab"), Text("<popup/>"));
    EXPECT_FALSE(bundle->Asset("missing.prefab"));
}

// Assets are inflated when asked for: a big one is shared while somebody holds it and read
// again, the same, once everybody has let it go; the bundle outlives the bytes it gave out.
TEST(BundleTest, BigAssetsAreReadWhenAskedAndLetGo) {
    Bytes big(300 * 1024);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 251);
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("sheet.png", big, false));
    ASSERT_TRUE(writer.Add("note.txt", Text("small")));
    std::shared_ptr<const Bytes> held;
    {
        auto bundle = Bundle::FromBytes("art", *writer.Finish());
        ASSERT_TRUE(bundle);
        auto first = bundle->Asset("sheet.png");
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, big);
        EXPECT_EQ(bundle->Asset("sheet.png"), first);  // shared while held
        std::weak_ptr<const Bytes> watch = first;
        first.reset();
        EXPECT_TRUE(watch.expired());  // the bundle does not keep big assets
        auto again = bundle->Asset("SHEET.png");
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, big);
        EXPECT_EQ(bundle->Asset("note.txt"), bundle->Asset("note.txt"));  // small ones stay
        held = again;
    }
    EXPECT_EQ(*held, big);
}

// An asset's first bytes are read without the rest, stored or deflated, with its whole size;
// a count past its end gives it all, and an asset the bundle lacks gives nothing.
TEST(BundleTest, AnAssetsHeadIsReadWithItsSize) {
    Bytes big(300 * 1024);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 251);
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("sheet.png", big, false));
    ASSERT_TRUE(writer.Add("note.txt", Text("a small note")));
    ASSERT_TRUE(writer.Add("empty.txt", Bytes{}));
    auto bundle = Bundle::FromBytes("art", *writer.Finish());
    ASSERT_TRUE(bundle);
    const struct {
        const char* name;
        size_t count;
        Bytes head;
        uint64_t size;
    } cases[] = {
        {"sheet.png", 33, Bytes(big.begin(), big.begin() + 33), big.size()},
        {"SHEET.PNG", 0, Bytes{}, big.size()},
        {"note.txt", 6, Text("a smal"), 12},
        {"note.txt", 100, Text("a small note"), 12},
        {"empty.txt", 8, Bytes{}, 0},
    };
    for (const auto& c : cases) {
        uint64_t size = 7;
        auto head = bundle->Head(c.name, c.count, &size);
        ASSERT_TRUE(head) << c.name;
        EXPECT_EQ(*head, c.head) << c.name << " " << c.count;
        EXPECT_EQ(size, c.size) << c.name;
    }
    // The head of one held whole comes from those bytes, the same.
    auto whole = bundle->Asset("sheet.png");
    EXPECT_EQ(*bundle->Head("sheet.png", 5), Bytes(big.begin(), big.begin() + 5));
    EXPECT_EQ(bundle->Head("missing.png", 33), nullptr);
}

TEST(BundleTest, JunkAndUnsafeArchivesAreRefused) {
    std::string error;
    EXPECT_FALSE(Bundle::FromBytes("x", Text("not a zip at all"), &error));
    EXPECT_FALSE(error.empty());
    for (const char* entry : {"../x", "/etc/passwd", "a/b.txt", "UPPER.txt", ".hidden"}) {
        EXPECT_FALSE(Bundle::FromBytes("x", RawZip(entry), &error)) << entry;
    }
    EXPECT_TRUE(Bundle::FromBytes("x", RawZip("fine.txt")));
    EXPECT_TRUE(Bundle::FromBytes("builtin", RawZip("sql/doveziv"), nullptr, true));
    EXPECT_FALSE(Bundle::FromBytes("builtin", RawZip("sql/../x"), nullptr, true));
}

TEST(BundleTest, ManifestRefusesNamesWithPaths) {
    ASSERT_TRUE(Manifest::Parse(ManifestWith("ui_prefabs", "ui_gamepause.prefab")));
    for (const char* name : {"../x", "/etc/passwd", "..", "a/b", "a\\b", "UI_Prefabs", "", ".cache"}) {
        std::string error;
        EXPECT_FALSE(Manifest::Parse(ManifestWith(name, "ok.prefab"), &error)) << "bundle " << name;
        EXPECT_FALSE(Manifest::Parse(ManifestWith("ok", name), &error)) << "asset " << name;
    }
    EXPECT_FALSE(
        Manifest::Parse("{\"format\":1,\"version\":\"1\",\"bundles\":[{\"name\":\"a\",\"hash\":\"xyz\",\"size\":1}]}"));
    EXPECT_FALSE(Manifest::Parse("{truncated"));
}

// A cached manifest whose format is not a whole number is refused like an unknown format,
// never thrown out of the reader.
TEST(BundleTest, ManifestOfAnotherFormatTypeIsRefused) {
    for (const char* format : {"\"1\"", "1.5", "1e300", "null", "[1]", "-1"}) {
        const std::string text = std::string("{\"format\":") + format + ",\"version\":\"1\",\"bundles\":[]}";
        std::string error;
        EXPECT_FALSE(Manifest::Parse(text, &error)) << format;
        EXPECT_EQ(error, "manifest: unknown format") << format;
    }
    EXPECT_TRUE(Manifest::Parse("{\"format\":1,\"version\":\"1\",\"bundles\":[]}"));
}

TEST(BundleCacheTest, CutOrAlteredBundleIsRefusedByItsHash) {
    TempFolder temp;
    BundleCache cache(temp.path / "bundles");
    Bytes good = MakeBundle({{"a.txt", "alpha"}});
    std::string hash = Sha256Hex(good);

    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    Bytes altered = good;
    altered[altered.size() / 2] ^= 0x20;
    std::string error;
    EXPECT_FALSE(cache.Store("data", hash, cut, &error));
    EXPECT_FALSE(cache.Store("data", hash, altered, &error));
    EXPECT_FALSE(cache.Has("data", hash));

    ASSERT_TRUE(cache.Store("data", hash, good, &error)) << error;
    auto bundle = cache.Load("data", hash);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(*bundle->Asset("a.txt"), Text("alpha"));

    // Damage on disk after the store: the next load refuses and drops the file.
    auto file = temp.path / "bundles" / "data" / (hash + ".bundle");
    ASSERT_TRUE(WriteFileAtomically(file, cut));
    EXPECT_FALSE(cache.Load("data", hash, &error));
    EXPECT_FALSE(cache.Has("data", hash));
}

// Files checked and opened ahead, side by side, serve the loads that follow; a file cut after
// it was read ahead is summed again at its load and refused, and what was read ahead serves
// one load only.
TEST(BundleCacheTest, BundlesReadAheadServeTheLoadsOfTheFilesAsSummed) {
    TempFolder temp;
    BundleCache cache(temp.path);
    const Bytes first = MakeBundle({{"a.txt", "alpha"}}), second = MakeBundle({{"b.txt", "beta"}});
    const std::string firstHash = Sha256Hex(first), secondHash = Sha256Hex(second);
    ASSERT_TRUE(cache.Store("first", firstHash, first));
    ASSERT_TRUE(cache.Store("second", secondHash, second));
    cache.ReadAhead({{"first", firstHash}, {"second", secondHash}, {"absent", std::string(64, 'a')}, {"../x", "y"}});

    auto loaded = cache.Load("first", firstHash);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded->Asset("a.txt"), Text("alpha"));
    const auto file = temp.path / "second" / (secondHash + ".bundle");
    const Bytes cut(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(second.size() / 2));
    ASSERT_TRUE(WriteFileAtomically(file, cut));
    EXPECT_FALSE(cache.Load("second", secondHash));
    EXPECT_FALSE(cache.Has("second", secondHash));

    // Summed once, loaded twice, damaged in between in place (same size, same time): the
    // second load sums the file again.
    cache.ReadAhead({{"first", firstHash}});
    ASSERT_TRUE(cache.Load("first", firstHash));
    const auto firstFile = temp.path / "first" / (firstHash + ".bundle");
    const auto time = std::filesystem::last_write_time(firstFile);
    {
        std::fstream out(firstFile, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(first.size() / 2));
        out.put(static_cast<char>(first[first.size() / 2] ^ 0x20));
    }
    std::filesystem::last_write_time(firstFile, time);
    EXPECT_FALSE(cache.Load("first", firstHash));
}

// An asset named to be inflated ahead is inflated on the reading thread and kept with its
// bundle, even one past the size that is kept once asked for; the others are inflated only
// when asked and let go after; a bundle without that asset reads as before.
TEST(BundleCacheTest, AssetsNamedAheadAreInflatedAndKeptWithTheirBundle) {
    TempFolder temp;
    BundleCache cache(temp.path);
    const std::string big(200 * 1024, 'm');
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("image.bytes", Text(big)));
    ASSERT_TRUE(writer.Add("other.bytes", Text(big)));
    const Bytes first = *writer.Finish(), second = MakeBundle({{"b.txt", "beta"}});
    const std::string firstHash = Sha256Hex(first), secondHash = Sha256Hex(second);
    ASSERT_TRUE(cache.Store("first", firstHash, first));
    ASSERT_TRUE(cache.Store("second", secondHash, second));
    cache.InflateAhead({"image.bytes"});
    cache.ReadAllAhead();

    auto loaded = cache.Load("first", firstHash);
    ASSERT_TRUE(loaded);
    std::weak_ptr<const Bytes> image = loaded->Asset("image.bytes"), other = loaded->Asset("other.bytes");
    EXPECT_FALSE(image.expired());
    EXPECT_TRUE(other.expired());
    EXPECT_EQ(*loaded->Asset("IMAGE.bytes"), Text(big));
    EXPECT_EQ(*loaded->Asset("other.bytes"), Text(big));
    auto plain = cache.Load("second", secondHash);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain->Asset("b.txt"), Text("beta"));
    EXPECT_FALSE(plain->Keep("image.bytes"));
}

// The work given to bundles read ahead is done on each once open, beside its load, on the very
// bundle the load returns; work that fails leaves the bundle as it was.
TEST(BundleCacheTest, WorkAheadIsDoneOnTheBundlesTheLoadsReturn) {
    TempFolder temp;
    BundleCache cache(temp.path);
    const Bytes first = MakeBundle({{"a.txt", "alpha"}}), second = MakeBundle({{"b.txt", "beta"}});
    const std::string firstHash = Sha256Hex(first), secondHash = Sha256Hex(second);
    ASSERT_TRUE(cache.Store("first", firstHash, first));
    ASSERT_TRUE(cache.Store("second", secondHash, second));
    std::promise<const Bundle*> worked;
    cache.WorkAhead([&](const std::shared_ptr<const Bundle>& bundle) {
        if (bundle->Name() == "second") throw std::runtime_error("no room");
        worked.set_value(bundle.get());
    });
    cache.ReadAllAhead();
    auto loaded = cache.Load("first", firstHash);
    ASSERT_TRUE(loaded);
    auto done = worked.get_future();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(done.get(), loaded.get());
    auto failed = cache.Load("second", secondHash);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed->Asset("b.txt"), Text("beta"));
}

// Every stored version read ahead before any is asked for: a file that does not match the
// hash it is stored under is never opened, and its load refuses and removes it.
TEST(BundleCacheTest, EveryStoredVersionIsReadAheadAndABadOneStillRefused) {
    TempFolder temp;
    BundleCache cache(temp.path);
    const Bytes first = MakeBundle({{"a.txt", "alpha"}}), second = MakeBundle({{"b.txt", "beta"}});
    const std::string firstHash = Sha256Hex(first), secondHash = Sha256Hex(second);
    ASSERT_TRUE(cache.Store("first", firstHash, first));
    ASSERT_TRUE(cache.Store("second", secondHash, second));
    // Damaged on disk, same size: its hash no longer holds.
    Bytes altered = second;
    altered[altered.size() / 2] ^= 0x20;
    ASSERT_TRUE(WriteFileAtomically(temp.path / "second" / (secondHash + ".bundle"), altered));
    std::filesystem::create_directories(temp.path / "Not A Name");
    cache.ReadAllAhead();

    auto loaded = cache.Load("first", firstHash);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded->Asset("a.txt"), Text("alpha"));
    std::string error;
    EXPECT_FALSE(cache.Load("second", secondHash, &error));
    EXPECT_NE(error.find("does not match its hash"), std::string::npos) << error;
    EXPECT_FALSE(cache.Has("second", secondHash));
    // Taken once: the next load checks and opens the file itself.
    EXPECT_TRUE(cache.Load("first", firstHash));
}

// Small texts are kept with their bundle once asked for; small pictures (and a sheet's coded
// blocks) and sounds are let go with their last holder, as a big asset is, and read again when
// next asked for.
TEST(BundleTest, SmallTextsAreKeptAndSmallPicturesAndSoundsLetGo) {
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("icon.png", Text("tiny picture"), false));
    ASSERT_TRUE(writer.Add("icon.blocks", Text("tiny picture's blocks")));
    ASSERT_TRUE(writer.Add("photo.jpg", Text("tiny photo"), false));
    ASSERT_TRUE(writer.Add("click.wav", Text("tiny sound"), false));
    ASSERT_TRUE(writer.Add("note.txt", Text("small")));
    auto bundle = Bundle::FromBytes("art", *writer.Finish());
    ASSERT_TRUE(bundle);
    std::weak_ptr<const Bytes> icon = bundle->Asset("icon.png"), photo = bundle->Asset("PHOTO.jpg"),
                               click = bundle->Asset("click.wav"), note = bundle->Asset("note.txt"),
                               blocks = bundle->Asset("icon.blocks");
    EXPECT_TRUE(icon.expired());
    EXPECT_TRUE(blocks.expired());
    EXPECT_TRUE(photo.expired());
    EXPECT_TRUE(click.expired());
    EXPECT_FALSE(note.expired());
    EXPECT_EQ(*bundle->Asset("icon.png"), Text("tiny picture"));
    // Asked to keep it, a bundle keeps a picture too.
    ASSERT_TRUE(bundle->Keep("icon.png"));
    icon = bundle->Asset("icon.png");
    EXPECT_FALSE(icon.expired());
}

// A cached bundle is read from its file, not held in memory: it reads on after its file is
// removed (a newer version took its place), and an entry damaged on disk afterwards gives
// no bytes rather than wrong ones.
TEST(BundleCacheTest, ACachedBundleReadsItsAssetsFromItsFile) {
    TempFolder temp;
    BundleCache cache(temp.path);
    Bytes big(300 * 1024);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 13 + i / 509);
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("sheet.png", big, false));
    ASSERT_TRUE(writer.Add("note.txt", Text("small")));
    const Bytes archive = *writer.Finish();
    const std::string hash = Sha256Hex(archive);
    ASSERT_TRUE(cache.Store("art", hash, archive));
    const auto file = temp.path / "art" / (hash + ".bundle");

    auto kept = cache.Load("art", hash);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ArchiveBytesHeld(), 0u);
    EXPECT_EQ(Bundle::FromBytes("art", archive)->ArchiveBytesHeld(), archive.size());
    cache.Clear("art");
    ASSERT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(kept->Asset("sheet.png"));
    EXPECT_EQ(*kept->Asset("sheet.png"), big);
    EXPECT_EQ(*kept->Asset("note.txt"), Text("small"));

    ASSERT_TRUE(cache.Store("art", hash, archive));
    auto damaged = cache.Load("art", hash);
    ASSERT_TRUE(damaged);
    {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(archive.size() / 2));
        const Bytes junk(4096, 0x5a);
        out.write(reinterpret_cast<const char*>(junk.data()), static_cast<std::streamsize>(junk.size()));
    }
    EXPECT_FALSE(damaged->Asset("sheet.png"));
    EXPECT_FALSE(cache.Load("art", hash));  // and the next start refuses the file
}

// A stored asset of a bundle read from its file is found in the file as it lies there: its
// bytes at the place given are the asset's, read through a descriptor of its own that outlives
// the bundle. A deflated asset, a bundle in memory, a missing asset and one whose bytes no
// longer match its checksum give no place.
TEST(BundleCacheTest, AStoredAssetIsFoundInItsFile) {
    TempFolder temp;
    Bytes sound(200 * 1024);
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(i * 11 + i / 257);
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("note.txt", Text("a note before it")));
    ASSERT_TRUE(writer.Add("tune.wav", sound, false));
    ASSERT_TRUE(writer.Add("song.wav", sound, true));
    const Bytes archive = *writer.Finish();
    const auto file = temp.path / "sound.bundle";
    ASSERT_TRUE(WriteFileAtomically(file, archive));
    auto read = [](const Bundle::Span& span) {
        Bytes out(static_cast<size_t>(span.size));
        const ssize_t got = pread(span.fd, out.data(), out.size(), static_cast<off_t>(span.offset));
        EXPECT_EQ(got, static_cast<ssize_t>(out.size()));
        return out;
    };
    std::optional<Bundle::Span> span;
    {
        auto bundle = Bundle::FromFile("sound", file);
        ASSERT_TRUE(bundle);
        span = bundle->Stored("TUNE.wav");
        ASSERT_TRUE(span);
        EXPECT_EQ(span->size, sound.size());
        EXPECT_FALSE(bundle->Stored("song.wav")) << "deflated";
        EXPECT_FALSE(bundle->Stored("missing.wav"));
        EXPECT_FALSE(Bundle::FromBytes("sound", archive)->Stored("tune.wav")) << "in memory";
    }
    EXPECT_EQ(read(*span), sound) << "the bundle gone, its file still reads";
    close(span->fd);

    auto damaged = Bundle::FromFile("sound", file);
    ASSERT_TRUE(damaged);
    {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(archive.size() / 3));
        out.put(0x5a).put(0x5b);
    }
    EXPECT_FALSE(damaged->Stored("tune.wav"));
}

// An archive whose entry no longer matches its checksum is not kept, even under its own hash:
// a load trusts the entries of a file that matches the hash it was stored under.
TEST(BundleCacheTest, AnArchiveWithADamagedEntryIsNotStoredUnderAnyHash) {
    TempFolder temp;
    BundleCache cache(temp.path);
    Bytes picture(64 * 1024);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 311);
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("sheet.png", picture, false));
    Bytes damaged = *writer.Finish();
    damaged[damaged.size() / 2] ^= 0x01;  // inside the stored picture: the directory still reads
    const auto plain = temp.path / "plain.zip";
    ASSERT_TRUE(WriteFileAtomically(plain, damaged));
    ASSERT_TRUE(Bundle::FromFile("art", plain, nullptr, false)) << "the directory itself still reads";
    EXPECT_FALSE(Bundle::FromFile("art", plain));
    std::string error;
    EXPECT_FALSE(Bundle::ReadsThrough(damaged, &error));
    EXPECT_FALSE(cache.Store("art", Sha256Hex(damaged), damaged, &error));
    EXPECT_FALSE(cache.Has("art", Sha256Hex(damaged)));
    EXPECT_NE(error.find("not sound"), std::string::npos) << error;
}

// An entry's own header must agree with the directory where an archive comes in: the cache
// opens its files later by their directory alone.
TEST(BundleCacheTest, AnArchiveWhoseEntryHeaderDisagreesWithItsDirectoryIsNotStored) {
    TempFolder temp;
    BundleCache cache(temp.path);
    Bytes odd = MakeBundle({{"a.txt", "alpha"}});
    odd[10] ^= 0x01;  // the first entry's own header: its time, which the directory tells otherwise
    std::string error;
    EXPECT_FALSE(Bundle::FromBytes("text", odd, &error));
    EXPECT_FALSE(Bundle::ReadsThrough(odd));
    EXPECT_FALSE(cache.Store("text", Sha256Hex(odd), odd, &error));
    EXPECT_FALSE(cache.Has("text", Sha256Hex(odd)));
    const auto plain = temp.path / "odd.zip";
    ASSERT_TRUE(WriteFileAtomically(plain, odd));
    EXPECT_FALSE(Bundle::FromFile("text", plain));
    auto opened = Bundle::FromFile("text", plain, nullptr, false);
    ASSERT_TRUE(opened) << "by its directory alone";
    auto text = opened->Asset("a.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, Text("alpha"));
}

TEST(BundleCacheTest, UnsafeNamesWriteNothingOutsideTheCache) {
    TempFolder temp;
    BundleCache cache(temp.path / "cache" / "bundles");
    Bytes good = MakeBundle({{"a.txt", "alpha"}});
    std::string hash = Sha256Hex(good);
    for (const char* name : {"../x", "../../escape", "/etc/passwd", "a/b", "..", "."}) {
        EXPECT_FALSE(cache.Store(name, hash, good)) << name;
        EXPECT_FALSE(cache.Has(name, hash)) << name;
    }
    EXPECT_FALSE(cache.Store("data", "../" + hash.substr(3), good));
    // Only the cache folder itself may exist; nothing beside it.
    std::vector<std::filesystem::path> found;
    for (const auto& item : std::filesystem::recursive_directory_iterator(temp.path)) found.push_back(item.path());
    for (const auto& path : found)
        EXPECT_TRUE(path.string().starts_with((temp.path / "cache" / "bundles").string()) ||
                    path == temp.path / "cache")
            << path;
}

TEST(BundleCacheTest, KeepsVersionsByHashAndSweepsLeftovers) {
    TempFolder temp;
    BundleCache cache(temp.path);
    Bytes first = MakeBundle({{"a.txt", "1"}}), second = MakeBundle({{"a.txt", "2"}});
    ASSERT_TRUE(cache.Store("data", Sha256Hex(first), first));
    ASSERT_TRUE(cache.Store("data", Sha256Hex(second), second));
    EXPECT_EQ(cache.Versions("data").size(), 2u);
    cache.ClearAllBut("data", Sha256Hex(second));
    EXPECT_EQ(cache.Versions("data"), std::vector<std::string>{Sha256Hex(second)});

    // A store cut short by a kill leaves only its temporary file, which is never a version.
    auto leftover = temp.path / "data" / (Sha256Hex(first) + ".bundle.tmp");
    ASSERT_TRUE(WriteFileAtomically(temp.path / "data" / "scratch", Text("x")));
    std::filesystem::rename(temp.path / "data" / "scratch", leftover);
    EXPECT_FALSE(cache.Has("data", Sha256Hex(first)));
    cache.Sweep();
    EXPECT_FALSE(std::filesystem::exists(leftover));
    cache.Clear("data");
    EXPECT_TRUE(cache.Versions("data").empty());
}

// A file that matched its hash is noted once it has stood unchanged for over a second, and no
// sooner; a note vouches only for the file as it was noted: damaged in place at the same size
// and time, or replaced by another file, it is summed again and refused, and its note goes
// with it, as notes go with the versions they stand beside.
TEST(BundleCacheTest, ANoteVouchesOnlyForTheFileAsItWasSummed) {
    TempFolder temp;
    BundleCache cache(temp.path);
    const Bytes good = MakeBundle({{"a.txt", "alpha"}}), other = MakeBundle({{"a.txt", "omega"}});
    const std::string hash = Sha256Hex(good);
    const auto file = temp.path / "data" / (hash + ".bundle");
    const auto note = temp.path / "data" / (hash + ".bundle.sum");
    ASSERT_TRUE(cache.Store("data", hash, good));
    ASSERT_TRUE(cache.Load("data", hash));
    EXPECT_FALSE(std::filesystem::exists(note)) << "just written: a change in the same tick could not be told apart";
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    cache.ReadAhead({{"data", hash}});
    ASSERT_TRUE(cache.Load("data", hash));
    ASSERT_TRUE(std::filesystem::exists(note));
    auto loaded = cache.Load("data", hash);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded->Asset("a.txt"), Text("alpha"));

    // Damaged in place, its size and modification time as they were.
    const auto time = std::filesystem::last_write_time(file);
    {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(good.size() / 2));
        out.put(static_cast<char>(good[good.size() / 2] ^ 0x20));
    }
    std::filesystem::last_write_time(file, time);
    EXPECT_FALSE(cache.Load("data", hash));
    EXPECT_FALSE(cache.Has("data", hash));
    EXPECT_FALSE(std::filesystem::exists(note));

    // Noted again, then another archive of the same size moved over it.
    ASSERT_TRUE(cache.Store("data", hash, good));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(cache.Load("data", hash));
    ASSERT_TRUE(std::filesystem::exists(note));
    ASSERT_EQ(other.size(), good.size());
    ASSERT_TRUE(WriteFileAtomically(temp.path / "swap", other));
    std::filesystem::last_write_time(temp.path / "swap", std::filesystem::last_write_time(file));
    std::filesystem::rename(temp.path / "swap", file);
    EXPECT_FALSE(cache.Load("data", hash));

    // Notes leave with their versions, and one left without its file is swept.
    const Bytes next = MakeBundle({{"b.txt", "beta"}});
    ASSERT_TRUE(cache.Store("data", hash, good));
    ASSERT_TRUE(cache.Store("data", Sha256Hex(next), next));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(cache.Load("data", hash));
    ASSERT_TRUE(std::filesystem::exists(note));
    cache.ClearAllBut("data", Sha256Hex(next));
    EXPECT_FALSE(std::filesystem::exists(note));
    ASSERT_TRUE(cache.Load("data", Sha256Hex(next)));
    const auto nextNote = temp.path / "data" / (Sha256Hex(next) + ".bundle.sum");
    ASSERT_TRUE(std::filesystem::exists(nextNote));
    std::filesystem::remove(temp.path / "data" / (Sha256Hex(next) + ".bundle"));
    cache.Sweep();
    EXPECT_FALSE(std::filesystem::exists(nextNote));
}

TEST(AssetLibraryTest, FindsAssetsByFileNameAcrossBundlesAndBuiltIns) {
    AssetLibrary library;
    library.AddBundle(Bundle::FromBytes("one", MakeBundle({{"shared.txt", "one"}, {"only.prefab", "x"}})));
    library.AddBundle(Bundle::FromBytes("two", MakeBundle({{"shared.txt", "two"}})));
    BundleWriter builtIn;
    builtIn.Add("sql/doveziv", Text("image"), true, true);
    library.SetBuiltIn(Bundle::FromBytes("builtin", *builtIn.Finish(), nullptr, true));

    EXPECT_EQ(*library.Load("Assets/AssetBundles/UI_Prefabs/Only.prefab"), Text("x"));
    EXPECT_EQ(*library.Load("shared.txt"), Text("two"));  // the later bundle owns the name
    EXPECT_EQ(library.BundleOf("SHARED.TXT")->Name(), "two");
    EXPECT_EQ(*library.BuiltIn("SQL/doveziv"), Text("image"));
    EXPECT_FALSE(library.Load("sql/doveziv"));
    EXPECT_EQ(*library.Find("sql/doveziv"), Text("image"));

    auto kept = library.Load("only.prefab");
    library.UnloadBundles();
    EXPECT_FALSE(library.Load("only.prefab"));
    EXPECT_EQ(*kept, Text("x"));  // bytes handed out outlive the unload
}

// The built-in resources are read from their file with their folders' names, and held no more
// in memory than what is asked of them; a missing or damaged file leaves the old ones.
TEST(AssetLibraryTest, BuiltInsAreReadFromTheirFile) {
    TempFolder temp;
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("sql/doveziv", Text("image"), true, true));
    const Bytes archive = *writer.Finish();
    const auto file = temp.path / "builtin.bundle";
    ASSERT_TRUE(WriteFileAtomically(file, archive));
    EXPECT_FALSE(Bundle::FromFile("builtin", file)) << "folders only where asked for";

    AssetLibrary library;
    ASSERT_TRUE(library.LoadBuiltIn(file));
    EXPECT_EQ(*library.BuiltIn("sql/doveziv"), Text("image"));
    EXPECT_FALSE(library.LoadBuiltIn(temp.path / "missing.bundle"));
    Bytes damaged = archive;
    damaged[damaged.size() / 3] ^= 0x5a;
    ASSERT_TRUE(WriteFileAtomically(temp.path / "damaged.bundle", damaged));
    EXPECT_FALSE(library.LoadBuiltIn(temp.path / "damaged.bundle"));
    EXPECT_EQ(*library.BuiltIn("sql/doveziv"), Text("image"));
}
