/*
 * Checks the SDL_RWops stream that OpenFontFile returns against a copy of the file's bytes held in
 * memory. Scratch writes a pseudo-random file, keeps the expected bytes and removes the file on
 * destruction. One test drives the stream through random seeks and reads while tracking the
 * position itself; the other covers partial objects, writes and a path that does not exist.
 */
#include "engine/text/font_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A file of `size` bytes that differ from block to block, and its bytes.
struct Scratch {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
    explicit Scratch(size_t size) {
        path = std::filesystem::temp_directory_path() /
               ("font_file_test_" + std::to_string(size) + "_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // Seeding with the size gives the same bytes on every run, so a mismatch can be
        // reproduced.
        std::mt19937 random(static_cast<unsigned>(size));
        bytes.resize(size);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    ~Scratch() { std::filesystem::remove(path); }
};

}  // namespace

TEST(FontFile, ReadsWhatTheFileHoldsWhereverItSeeks) {
    // Larger than every block the stream keeps, so that blocks are dropped and read again.
    Scratch file(40 * 16 * 1024 + 123);
    SDL_RWops* rw = OpenFontFile(file.path.string());
    ASSERT_NE(rw, nullptr);
    const Sint64 size = static_cast<Sint64>(file.bytes.size());
    EXPECT_EQ(SDL_RWsize(rw), size);
    std::mt19937 random(7);
    Sint64 at = 0;
    for (int step = 0; step < 3000; ++step) {
        const int whence = static_cast<int>(random() % 3);
        // Offsets may leave the file at either end: from place 1000, a step of -35000 targets
        // -34000, while a seek from the start can land up to 9 bytes past the end.
        const Sint64 offset = whence == RW_SEEK_SET   ? static_cast<Sint64>(random() % (size + 10))
                              : whence == RW_SEEK_CUR ? static_cast<Sint64>(random() % 70000) - 35000
                                                      : -static_cast<Sint64>(random() % 70000);
        const Sint64 target = (whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? at : size) + offset;
        const Sint64 moved = SDL_RWseek(rw, offset, whence);
        if (target < 0) {
            EXPECT_EQ(moved, -1);  // before the start: refused, the place kept
            EXPECT_EQ(SDL_RWtell(rw), at);
            continue;
        }
        ASSERT_EQ(moved, target);
        at = target;
        const size_t length = 1 + random() % 40000;
        std::vector<uint8_t> got(length, 0xEE);
        const size_t read = SDL_RWread(rw, got.data(), 1, length);
        // Testing for the end first keeps a negative remainder from turning into a huge size_t.
        // With 100 bytes left, a request for 40000 expects 100.
        const size_t expected = at >= size ? 0 : std::min<size_t>(length, static_cast<size_t>(size - at));
        ASSERT_EQ(read, expected) << "at " << at;
        for (size_t i = 0; i < read; ++i) ASSERT_EQ(got[i], file.bytes[static_cast<size_t>(at) + i]) << at + i;
        at += static_cast<Sint64>(read);
        EXPECT_EQ(SDL_RWtell(rw), at);
    }
    EXPECT_EQ(SDL_RWclose(rw), 0);
}

TEST(FontFile, CountsWholeObjectsAtTheEndAndRefusesWritesAndMissingFiles) {
    Scratch file(1000);
    SDL_RWops* rw = OpenFontFile(file.path.string());
    ASSERT_NE(rw, nullptr);
    // 10 bytes are left: two whole objects of four, the rest read but not counted, as the C
    // library's stream does.
    ASSERT_EQ(SDL_RWseek(rw, -10, RW_SEEK_END), 990);
    uint32_t words[4] = {};
    EXPECT_EQ(SDL_RWread(rw, words, 4, 4), 2u);
    EXPECT_EQ(std::memcmp(words, file.bytes.data() + 990, 8), 0);
    // The two leftover bytes were consumed above, so the stream now stands at 1000 and has nothing
    // more to give.
    EXPECT_EQ(SDL_RWread(rw, words, 4, 1), 0u);
    EXPECT_EQ(SDL_RWread(rw, words, 0, 1), 0u);
    EXPECT_EQ(SDL_RWwrite(rw, words, 4, 1), 0u);
    EXPECT_EQ(SDL_RWclose(rw), 0);

    EXPECT_EQ(OpenFontFile((file.path.string() + ".missing")), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find(".missing"), std::string::npos);
}
