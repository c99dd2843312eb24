// Pictures coded in blocks: what the coding keeps of drawn art, and such a sheet in the context.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/block_code.h"
#include "engine_render/gl_fixture.h"

using namespace engine;

namespace {

using Paint = std::function<std::array<uint8_t, 4>(int x, int y)>;

Image Painted(int width, int height, const Paint& paint) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(&image.rgba[(static_cast<size_t>(y) * width + x) * 4], paint(x, y).data(), 4);
    return image;
}

std::vector<uint8_t> RoundTrip(const Image& image) {
    std::vector<uint8_t> blocks(block_code::CodedSize(image.width, image.height));
    block_code::Code(image.rgba.data(), image.width, image.height, static_cast<size_t>(image.width) * 4, blocks.data());
    return block_code::Decode(blocks.data(), image.width, image.height);
}

// A disc of a block's body colour with a darker outline and a soft edge on a clear page, as
// the packer draws the art.
std::array<uint8_t, 4> Disc(int x, int y) {
    const float d = std::hypot(x - 31.5f, y - 31.5f);
    const float alpha = std::clamp(28.0f - d, 0.0f, 1.0f);
    if (alpha <= 0) return {0, 0, 0, 0};
    const bool line = d > 25;
    return {static_cast<uint8_t>(line ? 106 : 185), static_cast<uint8_t>(line ? 63 : 140),
            static_cast<uint8_t>(line ? 184 : 245), static_cast<uint8_t>(std::lround(alpha * 255))};
}

}  // namespace

// What the coding keeps, by the kind of art: one colour and clear or opaque pixels within a
// level, a soft gradient within a few, soft edges within what eight levels of alpha allow.
TEST(BlockCode, KeepsDrawnArtWithinAFewLevels) {
    struct Case {
        const char* name;
        Paint paint;
        int colourWithin, alphaWithin;
        double meanWithin;  // of every channel of every pixel
    };
    const Case cases[] = {
        {"one colour", [](int, int) { return std::array<uint8_t, 4>{185, 140, 245, 255}; }, 1, 0, 1},
        {"a top-light gradient",
         [](int, int y) {
             const auto v = static_cast<uint8_t>(120 + y * 2);
             return std::array<uint8_t, 4>{v, static_cast<uint8_t>(v / 2 + 60), 230, 255};
         },
         4, 0, 1.5},
        {"a soft-edged disc", Disc, 40, 18, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = Painted(64, 64, c.paint);
        const std::vector<uint8_t> back = RoundTrip(image);
        ASSERT_EQ(back.size(), image.rgba.size());
        int colour = 0, alpha = 0;
        double sum = 0;
        for (size_t i = 0; i < back.size(); ++i) {
            const int d = std::abs(back[i] - image.rgba[i]);
            sum += d;
            if (i % 4 == 3)
                alpha = std::max(alpha, d);
            else if (image.rgba[i - i % 4 + 3] == 255)  // a colour counts where it is seen whole
                colour = std::max(colour, d);
        }
        EXPECT_LE(colour, c.colourWithin);
        EXPECT_LE(alpha, c.alphaWithin);
        EXPECT_LE(sum / static_cast<double>(back.size()), c.meanWithin);
    }
    // Clear stays clear and opaque opaque, in blocks of both with soft pixels between.
    const Image disc = Painted(64, 64, Disc);
    const std::vector<uint8_t> back = RoundTrip(disc);
    for (size_t i = 3; i < back.size(); i += 4)
        if (disc.rgba[i] == 0 || disc.rgba[i] == 255) ASSERT_EQ(back[i], disc.rgba[i]) << "pixel " << i / 4;
}

// A picture of a size no multiple of four codes its last blocks from the pixels it has.
TEST(BlockCode, PartialBlocksRepeatTheLastRowsAndColumns) {
    EXPECT_EQ(block_code::CodedSize(6, 5), 2u * 2u * block_code::kBlockBytes);
    EXPECT_EQ(block_code::CodedSize(0, 5), 0u);
    const Image image = Painted(6, 5, [](int x, int y) {
        return x < 4   ? std::array<uint8_t, 4>{250, 20, 20, 255}
               : y < 4 ? std::array<uint8_t, 4>{20, 20, 250, 255}
                       : std::array<uint8_t, 4>{20, 250, 20, 255};
    });
    const std::vector<uint8_t> back = RoundTrip(image);
    ASSERT_EQ(back.size(), image.rgba.size());
    for (size_t i = 0; i < back.size(); ++i) ASSERT_LE(std::abs(back[i] - image.rgba[i]), 4) << "byte " << i;
}

// A sheet coded in blocks, or kept as 5:6:5 pixels, draws as its pixels did, across the strips
// it is coded in (the last short and no multiple of four), whether it goes up as it is read or
// coded ahead on a worker (taken while the worker may still be at it). Each way has a picture of
// its own: one picture read twice would be one texture, in the context already.
TEST_F(GlTest, ASheetCodedInBlocksDrawsAsItsPixels) {
    const std::array<std::array<uint8_t, 4>, 4> colours{
        {{220, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 214, 255}, {250, 250, 250, 255}}};  // near 5:6:5 steps
    std::vector<uint8_t> png;
    for (auto [coding, ahead] : {std::pair{TextureCoding::Blocks, false}, std::pair{TextureCoding::Blocks, true},
                                 std::pair{TextureCoding::Opaque16, false}, std::pair{TextureCoding::Opaque16, true}}) {
        SCOPED_TRACE(std::string(coding == TextureCoding::Blocks ? "blocks, " : "5:6:5, ") +
                     (ahead ? "coded ahead" : "read as it goes up"));
        const int height = 1102 + (ahead ? 4 : 0) + (coding == TextureCoding::Opaque16 ? 8 : 0);
        const Image bands = Painted(1024, height, [&](int, int y) { return colours[y * 4 / height]; });
        png = bands.EncodePng();
        auto texture = Texture::FromSource(png, [&] { return std::make_shared<const std::vector<uint8_t>>(png); });
        ASSERT_TRUE(texture);
        texture->SetCoding(coding);
        if (ahead) texture->DecodeAhead();
        Node* node = Sprite(texture, {0, 0, 0}, 1.0f / 20)->GetNode();
        Frame();
        EXPECT_NE(texture->GlName(), 0u);
        EXPECT_TRUE(Near(At(0, 20), {220, 0, 0, 255}));
        EXPECT_TRUE(Near(At(0, 7), {0, 200, 0, 255}));
        EXPECT_TRUE(Near(At(0, -7), {0, 0, 214, 255}));
        EXPECT_TRUE(Near(At(0, -20), {250, 250, 250, 255}));
        EXPECT_TRUE(Near(At(0, -27), {250, 250, 250, 255}));  // the last, short strip
        // Its pixels in memory are the picture's own, not the coded ones.
        ASSERT_TRUE(texture->CpuImage());
        EXPECT_EQ(texture->CpuImage()->rgba, bands.rgba);
        node->SetActive(false);
        Frame();
    }
    // The context keeps what the coding made, not the pixels: four unlike colours in one block
    // cannot all come out whole, and 5:6:5 pixels come out on their steps.
    const std::array<std::array<uint8_t, 4>, 4> quarters{
        {{250, 20, 20, 255}, {20, 230, 20, 255}, {20, 20, 240, 255}, {255, 255, 255, 255}}};
    const Image mixed = Painted(16, 16, [&](int x, int y) { return quarters[(y % 4 / 2) * 2 + x % 4 / 2]; });
    const Image steps = Painted(16, 16, [](int, int) { return std::array<uint8_t, 4>{12, 200, 12, 255}; });
    for (auto [image, coding] :
         {std::pair{&mixed, TextureCoding::Blocks}, std::pair{&steps, TextureCoding::Opaque16}}) {
        auto texture = Texture::FromMemory(image->EncodePng());
        texture->SetCoding(coding);
        Node* node = Sprite(texture, {0, 0, 0}, 4)->GetNode();  // a texel a 4 x 4 square, the window whole
        Frame();
        if (coding == TextureCoding::Opaque16) {
            EXPECT_TRUE(Near(At(0, 0), {8, 199, 8, 255}, 1));
        } else {
            int whole = 0;
            for (int q = 0; q < 4; ++q) {
                const std::array<uint8_t, 4>& want = quarters[q];
                whole += Near(At(-32 + 4 + 8 * (q % 2), 32 - 4 - 8 * (q / 2)), {want[0], want[1], want[2], 255}, 8);
            }
            EXPECT_LT(whole, 4);
        }
        node->SetActive(false);
        Frame();
    }
    // A picture cut off after its header goes up blank, read or coded ahead, and the frame goes on.
    std::vector<uint8_t> cut(png.begin(), png.begin() + 60);
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "coded ahead" : "read as it goes up");
        auto broken = Texture::FromMemory(cut);
        ASSERT_TRUE(broken);
        broken->SetCoding(TextureCoding::Blocks);
        if (ahead) broken->DecodeAhead();
        Node* node = Sprite(broken, {0, 0, 0}, 1.0f / 20)->GetNode();
        Frame();
        EXPECT_TRUE(Near(At(0, 0), {0, 0, 0, 255}));
        node->SetActive(false);
        Frame();
    }
    engine::Log::ResetExceptionCount();
}

// A sheet whose blocks the content step coded goes up with those blocks as they are, read ahead
// or not; blocks of another length than the picture's are not taken, and the picture is coded
// as it goes up instead.
TEST_F(GlTest, ASheetsBlocksCodedAheadGoUpAsTheyAre) {
    const Image red = Painted(64, 64, [](int, int) { return std::array<uint8_t, 4>{230, 10, 10, 255}; });
    const Image blue = Painted(64, 64, [](int, int) { return std::array<uint8_t, 4>{10, 10, 230, 255}; });
    auto blueBlocks = std::make_shared<std::vector<uint8_t>>(block_code::CodedSize(64, 64));
    block_code::Code(blue.rgba.data(), 64, 64, 64 * 4, blueBlocks->data());
    struct Case {
        const char* name;
        std::shared_ptr<const std::vector<uint8_t>> coded;
        bool ahead;
        std::array<int, 4> drawn;
    };
    const Case cases[] = {
        {"the coded blocks", blueBlocks, false, {10, 10, 230, 255}},
        {"the coded blocks, asked ahead", blueBlocks, true, {10, 10, 230, 255}},
        {"blocks cut short",
         std::make_shared<const std::vector<uint8_t>>(blueBlocks->begin(), blueBlocks->end() - 16),
         false,
         {230, 10, 10, 255}},
        {"no blocks to be had", nullptr, false, {230, 10, 10, 255}},
    };
    int shade = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture of its own each time: one picture read twice would be one texture.
        Image picture = red;
        picture.rgba[0] = static_cast<uint8_t>(200 + shade++);
        const auto png = std::make_shared<const std::vector<uint8_t>>(picture.EncodePng());
        auto texture = Texture::FromSource(*png, [png] { return png; });
        ASSERT_TRUE(texture);
        texture->SetCoding(TextureCoding::Blocks);
        texture->SetCodedSource([coded = c.coded] { return coded; });
        if (c.ahead) texture->DecodeAhead();
        Node* node = Sprite(texture, {0, 0, 0}, 1.0f)->GetNode();
        Frame();
        EXPECT_TRUE(Near(At(0, 0), c.drawn, 8));
        node->SetActive(false);
        Frame();
    }
}
