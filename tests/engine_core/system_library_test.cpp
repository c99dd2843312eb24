#include "engine/core/system_library.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

using engine::SystemLibrary;

namespace {

// The mixer stands for the libraries the game opens at run time: the tests do not link it.
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

std::string SystemFolder() {
    Dl_info info{};
    EXPECT_TRUE(dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info));
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(SystemLibraryTest, ReadsWhatALibraryNeedsAndRefusesWhatIsNoLibrary) {
    const std::string mixer = SystemFolder() + "/" + kMixer;
    const auto needs = SystemLibrary::Needs(mixer);
    EXPECT_NE(std::find(needs.begin(), needs.end(), "libSDL2-2.0.so.0"), needs.end());
    EXPECT_NE(std::find(needs.begin(), needs.end(), "libc.so.6"), needs.end());

    // Damaged or foreign files give nothing, whatever their headers claim.
    const std::string whole = ReadWhole(mixer);
    const auto folder = std::filesystem::temp_directory_path() / ("system_library_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string lyingCounts = whole.substr(0, 64);
    lyingCounts[0x38] = '\xff';  // e_phnum
    std::string farSegments = whole.substr(0, 4096);
    for (int i = 0x20; i < 0x28; ++i) farSegments[i] = '\x7f';  // e_phoff far past the end
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text", "not a library at all"},
        {"header alone", whole.substr(0, 64)},
        {"cut in its segments", whole.substr(0, 200)},
        {"too many segments", lyingCounts},
        {"segments past the end", farSegments},
    };
    for (const auto& [name, bytes] : cases) {
        const auto path = folder / "lib.so";
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_TRUE(SystemLibrary::Needs(path.string()).empty()) << name;
    }
    EXPECT_TRUE(SystemLibrary::Needs((folder / "absent.so").string()).empty());
    std::filesystem::remove_all(folder);
}

TEST(SystemLibraryTest, OpensTheDependenciesNotLoadedYetDeepestFirst) {
    const std::string folder = SystemFolder();
    const auto order = SystemLibrary::OpeningOrder(kMixer, folder);
    ASSERT_FALSE(order.empty());
    std::vector<std::string> names;
    for (const auto& path : order) names.push_back(std::filesystem::path(path).filename().string());
    // Neither the library itself nor what this program has loaded already.
    EXPECT_EQ(std::find(names.begin(), names.end(), kMixer), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "libc.so.6"), names.end());
    // Each comes after whatever of the list it needs.
    for (size_t i = 0; i < order.size(); ++i)
        for (const auto& need : SystemLibrary::Needs(order[i])) {
            const auto at = std::find(names.begin(), names.end(), need);
            if (at != names.end())
                EXPECT_LT(static_cast<size_t>(at - names.begin()), i) << names[i] << " needs " << need;
        }
    // A library named by its path has the same dependencies looked for in the folder.
    EXPECT_EQ(SystemLibrary::OpeningOrder(folder + "/" + kMixer, folder), order);
    EXPECT_TRUE(SystemLibrary::OpeningOrder("libmabrel-absent.so.0", folder).empty());
    EXPECT_TRUE(SystemLibrary::OpeningOrder(kMixer, "").empty());
}

TEST(SystemLibraryTest, FirstCallersWaitForTheOpeningAndFindItsEntries) {
    SystemLibrary library(kMixer);
    library.OpenAhead();
    std::vector<void*> handles(4);
    std::vector<std::thread> callers;
    for (auto& handle : handles) callers.emplace_back([&library, &handle] { handle = library.Handle(); });
    for (auto& caller : callers) caller.join();
    ASSERT_NE(handles[0], nullptr);
    EXPECT_EQ(std::count(handles.begin(), handles.end(), handles[0]), 4);
    EXPECT_NE(library.Entry("Mix_OpenAudio"), nullptr);
    EXPECT_EQ(library.Error(), "");
    EXPECT_EQ(library.Entry("Mix_NoSuchEntry"), nullptr);
    EXPECT_EQ(library.Error(), std::string(kMixer) + " lacks Mix_NoSuchEntry");

    // Nothing started it: the first caller opens it itself.
    SystemLibrary again(kMixer);
    EXPECT_EQ(again.Handle(), handles[0]);
}

TEST(SystemLibraryTest, AMissingLibraryIsToldByName) {
    SystemLibrary missing("libmabrel-absent.so.0");
    missing.OpenAhead();
    EXPECT_EQ(missing.Handle(), nullptr);
    EXPECT_EQ(missing.Entry("anything"), nullptr);
    EXPECT_NE(missing.Error().find("libmabrel-absent.so.0"), std::string::npos) << missing.Error();
}

TEST(SystemLibraryTest, AnOpeningOvertakenByItsOwnersEndFinishesFirst) {
    // The owner goes while its opening is still under way (a program that ends at once): the
    // opening's failure is written before the owner's members go, never into them (the
    // sanitizers find the write, or the error it leaks).
    for (int round = 0; round < 20; ++round) {
        auto library = std::make_unique<SystemLibrary>("libmabrel-absent-" + std::to_string(round) + ".so.0");
        library->OpenAhead();
        library.reset();
    }
}
