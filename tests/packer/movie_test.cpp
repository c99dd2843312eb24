// The home selection's clips: a recipe of the project's own assets made into a video by the
// packer and read back by the device's decoder, picture by picture to its end; recipes and
// files that are wrong are refused.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "local/device/theora_video.h"
#include "packer/core/steps.h"
#include "packer/drawn_sheet.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = MABREL_ASSETS_DIR;

packer::Source Read(const std::string& path) { return {path, testing_support::ReadArtFile(kAssets / path)}; }

std::map<std::string, packer::PackedSheet> Sheets() {
    std::map<std::string, packer::PackedSheet> sheets;
    for (const char* sheet : {"characters", "friends_select"}) {
        const packer::Outputs& drawn = testing_support::DrawnSheet(kAssets, sheet);
        sheets[sheet] = {&drawn.at(std::string(sheet) + ".png"), &drawn.at(std::string(sheet) + ".atlas.json")};
    }
    return sheets;
}

const packer::Bytes& KobbleClip() {
    static const packer::Bytes clip =
        packer::MakeMovie(Read("movies/friend_kobble.movie"), Read("rigs/chara_fox.json"), Sheets());
    return clip;
}

std::unique_ptr<device::VideoDecoder> Decoder() { return local::TheoraVideo()->NewDecoder(); }

// The share of a picture's pixels near a colour (within 40 on each channel).
double ShareNear(const device::VideoFrame& frame, int r, int g, int b) {
    int near = 0;
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        near += std::abs(frame.rgba[i] - r) < 40 && std::abs(frame.rgba[i + 1] - g) < 40 &&
                std::abs(frame.rgba[i + 2] - b) < 40;
    return static_cast<double>(near) / (frame.width * frame.height);
}

}  // namespace

// Every picture of the recipe comes, at its size and rate, then the end, which stays. The fox
// walks in: its orange fur is in the pictures and moves between the first and a later one.
TEST(Movies, ThePackersClipPlaysToItsEnd) {
    const nlohmann::json recipe = nlohmann::json::parse(Read("movies/friend_kobble.movie").text);
    double seconds = 0;
    for (const auto& step : recipe["scene"]) seconds += step["seconds"].get<double>();
    const int fps = recipe["fps"].get<int>();

    auto decoder = Decoder();
    ASSERT_TRUE(decoder->Open(KobbleClip()));
    EXPECT_DOUBLE_EQ(decoder->FrameRate(), fps);
    device::VideoFrame frame, first;
    int frames = 0;
    while (decoder->NextFrame(frame)) {
        ASSERT_EQ(frame.width, recipe["size"][0].get<int>());
        ASSERT_EQ(frame.height, recipe["size"][1].get<int>());
        ASSERT_EQ(frame.rgba.size(), static_cast<size_t>(frame.width) * frame.height * 4);
        if (frames == 0) first = frame;
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(std::lround(seconds * fps)));
    EXPECT_GE(seconds, 6);
    EXPECT_LE(seconds, 10);
    EXPECT_FALSE(decoder->NextFrame(frame));  // the end stays

    EXPECT_GT(ShareNear(first, 0xff, 0x9a, 0x4a), 0.005);  // the fox's fur
    EXPECT_GT(ShareNear(frame, 0xff, 0x9a, 0x4a), 0.005);
    EXPECT_GT(ShareNear(first, 0x7c, 0xc6, 0xf0), 0.05);  // the recipe's sky
    int moved = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i) moved += std::abs(first.rgba[i] - frame.rgba[i]) > 40;
    EXPECT_GT(moved, 1000);
}

// Bytes that are no clip, a clip cut inside its headers, and a cut clip that ends early.
TEST(Movies, TheDecoderRefusesWhatIsNoClip) {
    const packer::Bytes& clip = KobbleClip();
    for (const packer::Bytes& bad :
         {packer::Bytes{}, packer::Bytes(4096, 0x5a), packer::Bytes(clip.begin(), clip.begin() + 60),
          packer::ToBytes("OggS but nothing else of a video")}) {
        auto decoder = Decoder();
        EXPECT_FALSE(decoder->Open(bad)) << bad.size() << " bytes";
        device::VideoFrame frame;
        EXPECT_FALSE(decoder->NextFrame(frame));
    }
    auto cut = Decoder();
    ASSERT_TRUE(cut->Open(packer::Bytes(clip.begin(), clip.begin() + clip.size() / 3)));
    device::VideoFrame frame;
    int frames = 0;
    while (cut->NextFrame(frame)) ++frames;
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 100);
}

// A recipe is refused with the reason: too short or too long a scene, a clip or skin its rig
// lacks, a land no sheet holds.
TEST(Movies, RecipesThatCannotBeMadeAreRefused) {
    const nlohmann::json good = nlohmann::json::parse(Read("movies/friend_kobble.movie").text);
    struct Case {
        const char* change;
        const char* reason;
    };
    for (const Case& c :
         {Case{R"({"scene": [{"clip": "WALK", "seconds": 2}]})", "6 to 10 seconds"},
          Case{R"({"scene": [{"clip": "WALK", "seconds": 12}]})", "6 to 10 seconds"},
          Case{R"({"scene": [{"clip": "FLY", "seconds": 8}]})", "no clip \"FLY\""},
          Case{R"({"skin": "winter"})", "no skin \"winter\""}, Case{R"({"land": "img_nowhere"})", "none of the sheets"},
          Case{R"({"size": [481, 270]})", "\"size\""}}) {
        nlohmann::json recipe = good;
        recipe.merge_patch(nlohmann::json::parse(c.change));
        try {
            packer::MakeMovie({"movies/friend_kobble.movie", recipe.dump()}, Read("rigs/chara_fox.json"), Sheets());
            ADD_FAILURE() << c.change << " was made";
        } catch (const packer::PackError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.change << ": " << e.what();
        }
    }
}
