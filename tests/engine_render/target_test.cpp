// Render textures, screen capture and its encodings, and the atlas description.

#include <array>
#include <cstring>
#include <fstream>

#include "engine_render/gl_fixture.h"

using namespace engine;

TEST_F(GlTest, CameraIntoATransparentRenderTextureShownBySprite) {
    // A character on its own layer, far away, drawn only by its own camera.
    Node* character = scene->CreateRoot("Character");
    character->SetLayer(7);
    character->SetLocalPosition(Vec3(100, 0, 0));
    Node* body = character->AddChild("Body");
    body->SetLayer(7);
    auto* sprite = body->AddComponent<SpriteRenderer>();
    sprite->SetFrame(Atlas::Single("t", Flat(0, 255, 0)), "t");
    sprite->SetShader(ShaderMode::Normal);
    sprite->SetTint({1, 1, 1, 1});

    auto target = RenderTexture::Create(16, 16);
    Node* camNode = scene->CreateRoot("CharacterCamera");
    camNode->SetLocalPosition(Vec3(100, 0, 0));
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetOrthographicSize(8);
    cam->SetCullingMask(Layers::Bit(7));
    cam->SetSubtree(character);
    cam->SetClearColor({0, 0, 0, 0});
    cam->SetTarget(target);
    cam->SetDepth(-1);
    camera->SetCullingMask(~Layers::Bit(7));

    // The texture shown on screen, upper half of its picture marked by a red sprite on top.
    Node* top = character->AddChild("Top");
    top->SetLayer(7);
    top->SetLocalPosition(Vec3(0, 6, 0));
    auto* mark = top->AddComponent<SpriteRenderer>();
    mark->SetFrame(Atlas::Single("m", Flat(255, 0, 0, 255, 2)), "m");
    mark->SetShader(ShaderMode::Normal);
    mark->SetTint({1, 1, 1, 1});
    mark->SetSortingOrder(1);
    auto* shown = Sprite(target->GetTexture(), {0, 0, 0}, 2);  // 32 x 32 on screen

    Frame();
    Image pixels = target->ReadPixels();
    ASSERT_EQ(pixels.width, 16);
    EXPECT_EQ(pixels.PixelBytes(0, 15)[3], 0);  // transparent clear, row 0 at the top
    EXPECT_EQ(pixels.PixelBytes(8, 8)[1], 255);
    EXPECT_EQ(pixels.PixelBytes(8, 1)[0], 255);  // the mark near the top
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(0, 12.5f), {255, 0, 0, 255}));  // the top stays on top
    EXPECT_TRUE(Near(At(-14, -14), {0, 0, 0, 255}));    // transparent corner shows the clear colour
    (void)shown;
}

TEST_F(GlTest, CaptureEncodesPngAndJpeg) {
    Sprite(Flat(200, 100, 50), {-16, 0, 0}, 4);
    Frame();
    Image frame = Renderer::CaptureNow();
    ASSERT_EQ(frame.width, kSize);
    ASSERT_EQ(frame.height, kSize);
    // The sprite sits left of centre: row 0 is the top.
    EXPECT_TRUE(Near({frame.PixelBytes(16, 32)[0], frame.PixelBytes(16, 32)[1], frame.PixelBytes(16, 32)[2], 255},
                     {200, 100, 50, 255}));

    Image png = Image::Decode(frame.EncodePng());
    ASSERT_EQ(png.width, kSize);
    EXPECT_EQ(png.rgba, frame.rgba);
    auto jpg = frame.EncodeJpg(95);
    ASSERT_GT(jpg.size(), 100u);
    Image back = Image::Decode(jpg);
    ASSERT_EQ(back.width, kSize);
    EXPECT_NEAR(back.PixelBytes(16, 32)[0], 200, 8);

    // A crop may start outside the picture (a tall window gives a negative x).
    Image crop = frame.Crop(-8, 0, 16, 16);
    EXPECT_EQ(crop.width, 16);
    EXPECT_EQ(crop.PixelBytes(0, 0)[3], 0);

    // End-of-frame capture hands over the frame just drawn.
    int seen = 0;
    Renderer::CaptureAtEndOfFrame([&](const Image& image) { seen = image.width; });
    Frame();
    EXPECT_EQ(seen, kSize);
}

TEST(AtlasTest, ParsesFramesAndRefusesMalformedInput) {
    auto texture = Texture::FromPixels(100, 50, {});
    auto atlas = Atlas::Parse(R"({"image": "x.png", "frames": {
        "a": {"rect": [0, 0, 50, 25], "pivot": [0, 1], "border": [1, 2, 3, 4]},
        "b": {"rect": [50, 25, 40, 20], "size": [44, 24], "offset": [2, 2]}},
        "names": {"Sprite_A": "a"}})",
                              "", texture);
    const AtlasFrame* a = atlas->Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->uv, Vec4(0, 0, 0.5f, 0.5f));
    EXPECT_EQ(a->pivot, Vec2(0, 1));
    EXPECT_TRUE(a->HasBorder());
    EXPECT_EQ(atlas->Find("b")->size, Vec2(44, 24));
    EXPECT_EQ(atlas->Find("c"), nullptr);
    EXPECT_EQ(atlas->Find("Sprite_A"), a);

    const char* bad[] = {
        "{",                                       // not JSON
        R"({"frames": {}})",                       // no image (and no texture given)
        R"({"image": "../x.png", "frames": {}})",  // outside its folder
    };
    for (const char* text : bad) EXPECT_THROW(Atlas::Parse(text, ""), std::runtime_error) << text;
    EXPECT_THROW(Atlas::Parse(R"({"image": "x.png"})", "", texture), std::runtime_error);
    EXPECT_THROW(Atlas::Parse(R"({"frames": {}, "names": {"x": "missing"}})", "", texture), std::runtime_error);
    EXPECT_THROW(Atlas::Parse(R"({"frames": {"a": {"rect": [1, 2]}}})", "", texture), std::runtime_error);
    // Refused as what they are, not with the JSON library's own errors: a number beyond a
    // double or a float, a name that is not text.
    EXPECT_THROW(Atlas::Parse(R"({"frames": {"a": {"rect": [0, 0, 1, 1e999]}}})", "", texture), std::runtime_error);
    EXPECT_THROW(Atlas::Parse(R"({"frames": {"a": {"rect": [0, 0, 1, 1e39]}}})", "", texture), std::runtime_error);
    EXPECT_THROW(Atlas::Parse(R"({"name": 5, "frames": {}})", "", texture), std::runtime_error);
    EXPECT_EQ(Atlas::Load("no/such.atlas.json"), nullptr);
}

TEST(AtlasTest, ReadsThePackersTextAsTheDocumentReaderDoes) {
    // Each text is read twice: as it stands, and with a key spelt with an escape put first,
    // which the quick reader leaves to the document reader. Both atlases must be the same.
    const char* texts[] = {
        R"({"format":1,"image":"x.png","width":64,"height":32,"pages":["p_a","p_b"],"frames":{
            "a":{"rect":[0,0,32,16],"uv":[0,0,0.5,0.5],"pivot":[0.5,0.5],"border":[0,0,0,0]},
            "b":{"rect":[32,16,30,14],"size":[32,16],"offset":[1,1],"flat":[255,128,0]}},
            "names":{"Sprite_B":"b"},"name":"kit"})",
        // Names before their frames, space everywhere, numbers in every form JSON has, a
        // frame given twice (the last holds), and keys of any kind it does not know.
        " { \"names\" : { \"A2\" : \"a\" } , \"extra\" : [ {\"x\": [true, false, null]}, \"s\" ],\n"
        "   \"frames\" : { \"a\" : { \"rect\" : [ 1 , 2 , 3 , 4 ] } , \"c\" : { \"rect\" : [-0, 1e1, 12.25E-1, 0.5],"
        "   \"pivot\": [0, 1], \"more\": {\"deep\": {}} }, \"a\": {\"rect\": [5, 6, 7, 8]} }, \"coding\": \"blocks\" "
        "} ",
        R"({"frames":{},"filter":"point","coded":"x.blocks"})",
    };
    auto twin = [](std::string text) {
        text.insert(text.find('{') + 1, R"("\u0078": 0, )");
        return text;
    };
    for (const char* text : texts) {
        auto quick = Atlas::Parse(text, "", Texture::FromPixels(64, 32, {}));
        auto whole = Atlas::Parse(twin(text), "", Texture::FromPixels(64, 32, {}));
        EXPECT_EQ(quick->Name(), whole->Name()) << text;
        EXPECT_EQ(quick->Pages(), whole->Pages()) << text;
        EXPECT_EQ(quick->Coded(), whole->Coded()) << text;
        EXPECT_EQ(quick->Aliases(), whole->Aliases()) << text;
        EXPECT_EQ(quick->GetTexture()->Coding(), whole->GetTexture()->Coding()) << text;
        ASSERT_EQ(quick->Frames().size(), whole->Frames().size()) << text;
        for (const auto& [name, frame] : whole->Frames()) {
            const AtlasFrame* q = quick->Find(name);
            ASSERT_NE(q, nullptr) << name;
            EXPECT_EQ(q->rect.x, frame.rect.x);
            EXPECT_EQ(q->rect.y, frame.rect.y);
            EXPECT_EQ(q->rect.width, frame.rect.width);
            EXPECT_EQ(q->rect.height, frame.rect.height);
            EXPECT_EQ(q->size, frame.size);
            EXPECT_EQ(q->offset, frame.offset);
            EXPECT_EQ(q->pivot, frame.pivot);
            EXPECT_EQ(q->border, frame.border);
            EXPECT_EQ(q->uv, frame.uv);
            EXPECT_EQ(q->flat.has_value(), frame.flat.has_value());
        }
    }
    EXPECT_EQ(Atlas::Parse(texts[1], "", Texture::FromPixels(64, 32, {}))->Find("a")->rect.x, 5);
}

TEST(AtlasTest, KeepsThePagesItNamesInTheirOrder) {
    auto texture = Texture::FromPixels(4, 4, {});
    auto pagesOf = [&](const char* json) { return Atlas::Parse(json, "", texture)->Pages(); };
    EXPECT_EQ(pagesOf(R"({"frames": {}, "pages": ["kit_b", "kit_a", 3, "kit_c"]})"),
              (std::vector<std::string>{"kit_b", "kit_a", "kit_c"}));  // a name that is not text is no page
    EXPECT_TRUE(pagesOf(R"({"frames": {}})").empty());
    EXPECT_TRUE(pagesOf(R"({"frames": {}, "pages": "kit_a"})").empty());
}

TEST_F(GlTest, APictureIsDecodedWhenDrawnAndAgainForANewContext) {
    Image red;
    red.width = red.height = 8;
    red.rgba.resize(8 * 8 * 4);
    for (size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = 220, red.rgba[i + 3] = 255;
    const std::vector<uint8_t> png = red.EncodePng();

    // The size is known from the picture's header alone.
    auto texture = Texture::FromMemory(png);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Size(), Vec2(8, 8));
    Sprite(texture, {0, 0, 0}, 2);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));

    // A new context has none of the old one's textures: the picture is decoded again.
    Renderer::Shutdown();
    ASSERT_TRUE(Renderer::Init());
    Renderer::SetScreenSize(kSize, kSize);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));
    ASSERT_TRUE(texture->CpuImage());
    EXPECT_EQ(texture->CpuImage()->rgba, red.rgba);

    // A picture whose header reads well but whose body is cut off gives no pixels, and is
    // drawn as nothing rather than failing the frame.
    std::vector<uint8_t> cut(png.begin(), png.begin() + 40);
    auto broken = Texture::FromMemory(cut);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->CpuImage(), nullptr);
    engine::Log::ResetExceptionCount();
}

// A sheet big enough to go up in strips as it is read shows the same pixels as a small one,
// across the strips' seams, the last strip short.
TEST_F(GlTest, ABigPictureGoesUpInStripsWithItsRowsInPlace) {
    Image bands;
    bands.width = 1024;
    bands.height = 1100;  // strips of 256 rows: four whole and a short one
    bands.rgba.resize(static_cast<size_t>(bands.width) * bands.height * 4);
    const std::array<std::array<uint8_t, 4>, 4> colours{
        {{220, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 210, 255}, {250, 250, 250, 255}}};
    for (int y = 0; y < bands.height; ++y)
        for (int x = 0; x < bands.width; ++x)
            std::memcpy(&bands.rgba[(static_cast<size_t>(y) * bands.width + x) * 4],
                        colours[y * 4 / bands.height].data(), 4);
    auto texture = Texture::FromMemory(bands.EncodePng());
    ASSERT_TRUE(texture);
    Sprite(texture, {0, 0, 0}, 1.0f / 20);
    Frame();
    // The picture's first rows are its top: each band where it belongs.
    EXPECT_TRUE(Near(At(0, 20), {220, 0, 0, 255}));
    EXPECT_TRUE(Near(At(0, 7), {0, 200, 0, 255}));
    EXPECT_TRUE(Near(At(0, -7), {0, 0, 210, 255}));
    EXPECT_TRUE(Near(At(0, -20), {250, 250, 250, 255}));
    ASSERT_TRUE(texture->CpuImage());
    EXPECT_EQ(texture->CpuImage()->rgba, bands.rgba);
}

namespace {
// Notes at its start whether a picture is in the context: a scene's start builds most of
// what the scene holds.
struct NotesAtStart : Component {
    TexturePtr picture;
    bool* inContext = nullptr;
    void Start() override { *inContext = picture->GlName() != 0; }
};
}  // namespace

// A scene change lets the context go of the pictures that only the scenes before drew, before
// the next scene's components start; a picture drawn again is decoded and uploaded again, and
// one still in use is kept.
TEST_F(GlTest, PicturesOnlyTheSceneBeforeDrewAreLetGoAtASceneChange) {
    auto picture = [](uint8_t r, uint8_t g) {
        Image image;
        image.width = image.height = 8;
        image.rgba.resize(8 * 8 * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            image.rgba[i] = r, image.rgba[i + 1] = g, image.rgba[i + 3] = 255;
        return Texture::FromMemory(image.EncodePng());
    };
    auto red = picture(220, 0), green = picture(0, 200);
    Sprite(red, {-8, 0, 0}, 1);
    engine::SpriteRenderer* greenSprite = Sprite(green, {8, 0, 0}, 1, "Green");
    Frame();
    ASSERT_NE(red->GlName(), 0u);
    ASSERT_NE(green->GlName(), 0u);

    // Not drawn in the frame before: let go; drawn: kept.
    greenSprite->GetNode()->SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ(Texture::ReleaseIdle(), 1);
    EXPECT_EQ(green->GlName(), 0u);
    EXPECT_NE(red->GlName(), 0u);
    greenSprite->GetNode()->SetActive(true);
    Frame();
    EXPECT_TRUE(Near(At(8, 0), {0, 200, 0, 255}));

    // Into a scene that draws only the red picture, and through a blank one back to it.
    Scenes::Register("Blank", [](Scene&) {});
    bool greenAtStart = true;
    Scenes::Register("Next", [&](Scene& next) {
        auto* notes = next.CreateRoot("Notes")->AddComponent<NotesAtStart>();
        notes->picture = green;
        notes->inContext = &greenAtStart;
        auto* cam = next.CreateRoot("Main Camera")->AddComponent<Camera>();
        cam->SetOrthographicSize(kSize / 2.0f);
        cam->SetClearColor({0, 0, 0, 1});
        Node* node = next.CreateRoot("Red");
        auto* sprite = node->AddComponent<SpriteRenderer>();
        sprite->SetFrame(Atlas::Single("t", red), "t");
        sprite->SetShader(ShaderMode::Normal);
        sprite->SetTint({1, 1, 1, 1});
    });
    // Straight from a frame that drew both (as every frame of a player's game is drawn): what
    // the new scene draws stays as it was, the rest goes before the new scene's uploads.
    const unsigned redName = red->GlName();
    scene = &Scenes::LoadNow("Next");
    Frame();
    EXPECT_FALSE(greenAtStart);
    EXPECT_EQ(green->GlName(), 0u);
    EXPECT_EQ(red->GlName(), redName);
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));

    scene = &Scenes::LoadNow("Blank");
    Frame();
    EXPECT_EQ(red->GlName(), 0u);
    scene = &Scenes::LoadNow("Next");
    Frame();
    EXPECT_EQ(green->GlName(), 0u);
    EXPECT_NE(red->GlName(), 0u);
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));

    // Frames left undrawn (a driven game's steps): a scene change among them lets go as well,
    // and the next drawn frame uploads again what it draws.
    Renderer::SetFrameDrawing(false);
    Frame();
    scene = &Scenes::LoadNow("Blank");
    Frame();
    EXPECT_EQ(red->GlName(), 0u);
    Renderer::SetFrameDrawing(true);
    scene = &Scenes::LoadNow("Next");
    Frame();
    EXPECT_NE(red->GlName(), 0u);
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));
}

// Pixels kept by their owner are read at each upload: a change shows once marked, and an
// owner that let its pixels go leaves a blank texture, not a read past their end.
TEST_F(GlTest, OwnedPixelsAreReadInPlaceAtEachUpload) {
    Image sheet;
    sheet.width = sheet.height = 8;
    sheet.rgba.assign(8 * 8 * 4, 0);
    auto fill = [&](uint8_t r, uint8_t g) {
        for (size_t i = 0; i < sheet.rgba.size(); i += 4)
            sheet.rgba[i] = r, sheet.rgba[i + 1] = g, sheet.rgba[i + 2] = 0, sheet.rgba[i + 3] = 255;
    };
    fill(220, 0);
    auto texture = Texture::FromOwnedPixels(&sheet, TextureFilter::Point);
    EXPECT_EQ(texture->Size(), Vec2(8, 8));
    EXPECT_EQ(texture->CpuImage(), &sheet);
    Sprite(texture, {0, 0, 0}, 2);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));

    fill(0, 200);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));  // uploaded only when marked
    texture->MarkChanged();
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {0, 200, 0, 255}));

    sheet = Image{};
    texture->MarkChanged();
    Frame();
    EXPECT_NE(texture->GlName(), 0u);
}

// Coverage kept by its owner (the glyph sheet) draws white with that alpha, tinted like any
// picture; it is read in place at each marked upload, and coverage the owner let go leaves a
// blank texture, not a read past its end.
TEST_F(GlTest, CoverageDrawsWhiteWithItsAlpha) {
    Coverage sheet;
    sheet.width = sheet.height = 8;
    sheet.alpha.assign(8 * 8, 255);
    auto texture = Texture::FromOwnedCoverage(&sheet, TextureFilter::Point);
    EXPECT_EQ(texture->Size(), Vec2(8, 8));
    EXPECT_EQ(texture->CpuImage(), nullptr);
    Sprite(texture, {0, 0, 0}, 2);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {255, 255, 255, 255}));

    std::fill(sheet.alpha.begin(), sheet.alpha.end(), uint8_t{0});
    texture->MarkChanged();
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {0, 0, 0, 255}));  // nothing covered: the cleared window shows

    sheet = Coverage{};
    texture->MarkChanged();
    Frame();
    EXPECT_NE(texture->GlName(), 0u);
}

// The glyph sheet changed after a frame has drawn from it goes up as a new texture, so that
// the driver need not finish that frame's draws first; a change in a frame that has not
// drawn from it keeps the texture. Either way the next draw shows the new coverage.
TEST_F(GlTest, CoverageChangedAfterItsDrawsGoesUpAnew) {
    Coverage sheet;
    sheet.width = sheet.height = 8;
    sheet.alpha.assign(8 * 8, 255);
    auto texture = Texture::FromOwnedCoverage(&sheet, TextureFilter::Point);
    Sprite(texture, {0, 0, 0}, 2);
    Frame();
    const unsigned first = texture->GlName();
    ASSERT_NE(first, 0u);

    std::fill(sheet.alpha.begin(), sheet.alpha.end(), uint8_t{0});
    texture->MarkChanged();
    texture->Bind();  // still the frame that drew it
    const unsigned second = texture->GlName();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {0, 0, 0, 255}));

    std::fill(sheet.alpha.begin(), sheet.alpha.end(), uint8_t{255});
    texture->MarkChanged();
    Frame();  // goes up as the frame draws it, before any draw from it
    EXPECT_EQ(texture->GlName(), second);
    EXPECT_TRUE(Near(At(0, 0), {255, 255, 255, 255}));
}

// One picture read by two loaders is one texture: decoded and uploaded once, and drawn by
// both. Another filter, other bytes or new pixels make a texture of their own, and a
// picture read again after every holder let go is read afresh.
TEST_F(GlTest, APictureReadTwiceIsOneTexture) {
    auto encode = [](uint8_t r) {
        Image image;
        image.width = image.height = 8;
        image.rgba.resize(8 * 8 * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = r, image.rgba[i + 3] = 255;
        return image.EncodePng();
    };
    const std::vector<uint8_t> red = encode(220), redCopy = red, dim = encode(90);
    auto board = Texture::FromMemory(red), widgets = Texture::FromMemory(redCopy);
    EXPECT_EQ(board, widgets);
    EXPECT_NE(Texture::FromMemory(red, TextureFilter::Point), board);
    EXPECT_NE(Texture::FromMemory(dim), board);
    Sprite(board, {-8, 0, 0}, 1);
    Sprite(widgets, {8, 0, 0}, 1);
    Frame();
    EXPECT_NE(board->GlName(), 0u);
    EXPECT_TRUE(Near(At(-8, 0), {220, 0, 0, 255}));
    EXPECT_TRUE(Near(At(8, 0), {220, 0, 0, 255}));

    // New pixels make it a texture of its own: a later reader of the picture gets a fresh one.
    auto painted = Texture::FromMemory(red, TextureFilter::Point);
    painted->SetPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    EXPECT_NE(Texture::FromMemory(red, TextureFilter::Point), painted);

    // A picture whose every holder let go is read afresh.
    std::weak_ptr<Texture> gone = Texture::FromMemory(dim);
    EXPECT_TRUE(gone.expired());
    auto again = Texture::FromMemory(dim);
    ASSERT_TRUE(again && again->CpuImage());
    const uint8_t* pixel = again->CpuImage()->PixelBytes(3, 3);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{90, 0, 0, 255}));
}

// A picture whose source gives it again is not kept: it is asked for at each decoding (its
// first upload, after being let go, ahead, for its pixels), and one read elsewhere from the
// same bytes is the same texture. A source that no longer gives it, or gives a picture of
// another size, leaves the texture blank rather than drawn wrong.
TEST_F(GlTest, APictureFromItsSourceIsReadAgainAtEachDecoding) {
    auto encode = [](uint8_t r, int side = 8) {
        Image image;
        image.width = image.height = side;
        image.rgba.resize(static_cast<size_t>(side) * side * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = r, image.rgba[i + 3] = 255;
        return std::make_shared<const std::vector<uint8_t>>(image.EncodePng());
    };
    auto kept = encode(220);
    int asked = 0;
    auto texture = Texture::FromSource(*kept, [&] {
        ++asked;
        return kept;
    });
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Size(), Vec2(8, 8));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Texture::FromMemory(*encode(220)), texture);  // compared with what the source gives
    EXPECT_NE(Texture::FromMemory(*encode(221)), texture);
    asked = 0;
    engine::SpriteRenderer* sprite = Sprite(texture, {0, 0, 0}, 2);
    Frame();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));

    // Let go at a scene change it was not drawn in, and read again when drawn next.
    sprite->GetNode()->SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ(Texture::ReleaseIdle(), 1);
    texture->DecodeAhead();
    EXPECT_EQ(asked, 2);
    sprite->GetNode()->SetActive(true);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));
    ASSERT_TRUE(texture->CpuImage());
    EXPECT_EQ(asked, 3);

    // Gone from its source, or another picture there: blank, and said.
    for (auto given : {std::shared_ptr<const std::vector<uint8_t>>(), encode(90, 16)}) {
        auto source = encode(40);
        auto lost = Texture::FromSource(*source, [&] { return given; });
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->CpuImage(), nullptr);
        Sprite(lost, {20, 20, 0}, 1);
        Frame();
        EXPECT_NE(lost->GlName(), 0u);
        EXPECT_TRUE(Near(At(20, 20), {0, 0, 0, 0}) || Near(At(20, 20), {0, 0, 0, 255}));
    }
}

// A picture measured by its header alone is not read until it is decoded, unless a texture of
// the same size and length is alive: then it is read once and compared, and is that texture
// only when the bytes are the same. A header that is no PNG's gives none.
TEST_F(GlTest, APictureMeasuredByItsHeaderIsReadOnlyWhenItMustBe) {
    auto encode = [](uint8_t r) {
        Image image;
        image.width = image.height = 8;
        image.rgba.resize(8 * 8 * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = r, image.rgba[i + 3] = 255;
        return std::make_shared<const std::vector<uint8_t>>(image.EncodePng());
    };
    auto red = encode(220), other = encode(221);
    ASSERT_EQ(red->size(), other->size());  // one size and one length: only their bytes differ
    auto head = [](const auto& png) { return std::span<const uint8_t>(png->data(), 33); };
    int asked = 0;
    auto measured = [&](const std::shared_ptr<const std::vector<uint8_t>>& png) {
        return Texture::FromMeasured(head(png), png->size(), [&asked, png] {
            ++asked;
            return png;
        });
    };
    auto texture = measured(red);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Size(), Vec2(8, 8));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(measured(red), texture);  // read to be compared, from both sources
    EXPECT_EQ(asked, 2);
    asked = 0;
    auto different = measured(other);
    EXPECT_NE(different, texture);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(Texture::FromMemory(*encode(220)), texture);
    EXPECT_EQ(Texture::FromMemory(*encode(221)), different);
    asked = 0;
    Sprite(texture, {0, 0, 0}, 2);
    Sprite(different, {10, 0, 0}, 2);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));
    EXPECT_TRUE(Near(At(10, 0), {221, 0, 0, 255}));

    const std::vector<uint8_t> junk(40, 7);
    EXPECT_EQ(Texture::FromMeasured(junk, junk.size(), [] { return nullptr; }), nullptr);
    EXPECT_EQ(Texture::FromMeasured(head(red), red->size(), nullptr), nullptr);
}

// A picture decoded ahead on a worker thread shows the same pixels as one read at its first
// upload, across the strips' seams; one that cannot be read ahead goes the ordinary way, and
// one whose texture dies while it is read leaves nothing behind.
TEST_F(GlTest, APictureDecodedAheadGoesUpWithTheSamePixels) {
    Image bands;
    bands.width = 1024;
    bands.height = 1100;
    bands.rgba.resize(static_cast<size_t>(bands.width) * bands.height * 4);
    const std::array<std::array<uint8_t, 4>, 4> colours{
        {{220, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 210, 255}, {250, 250, 250, 255}}};
    for (int y = 0; y < bands.height; ++y)
        for (int x = 0; x < bands.width; ++x)
            std::memcpy(&bands.rgba[(static_cast<size_t>(y) * bands.width + x) * 4],
                        colours[y * 4 / bands.height].data(), 4);
    const std::vector<uint8_t> png = bands.EncodePng();
    auto texture = Texture::FromMemory(png);
    ASSERT_TRUE(texture);
    texture->DecodeAhead();
    EXPECT_TRUE(texture->DecodingAhead());
    Sprite(texture, {0, 0, 0}, 1.0f / 20);
    Frame();
    EXPECT_FALSE(texture->DecodingAhead());
    EXPECT_TRUE(Near(At(0, 20), {220, 0, 0, 255}));
    EXPECT_TRUE(Near(At(0, 7), {0, 200, 0, 255}));
    EXPECT_TRUE(Near(At(0, -7), {0, 0, 210, 255}));
    EXPECT_TRUE(Near(At(0, -20), {250, 250, 250, 255}));
    // In the context already: nothing to decode.
    texture->DecodeAhead();
    EXPECT_FALSE(texture->DecodingAhead());

    // A header that reads but a body cut short: drawn as the ordinary reading draws it.
    std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    auto broken = Texture::FromMemory(cut);
    ASSERT_TRUE(broken);
    broken->DecodeAhead();
    Sprite(broken, {30, 30, 0}, 1.0f / 20);
    Frame();
    EXPECT_NE(broken->GlName(), 0u);

    // Let go while a worker may be reading it, and another asked right after.
    auto dropped = Texture::FromMemory(bands.Crop(0, 0, 1024, 1000).EncodePng());
    dropped->DecodeAhead();
    dropped.reset();
    engine::Log::ResetExceptionCount();
}

// Pixels decoded ahead go up at the start of a frame once they are in, and stay in the
// context through the scene change to the scene that draws them; those of a scene that never
// drew them are let go at the first frame of the second scene after the one they were asked in.
TEST_F(GlTest, PixelsDecodedAheadWaitInTheContextForTheSceneThatDrawsThem) {
    auto picture = [](uint8_t r, uint8_t g) {
        Image image;
        image.width = image.height = 16;
        image.rgba.resize(16 * 16 * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            image.rgba[i] = r, image.rgba[i + 1] = g, image.rgba[i + 3] = 255;
        return Texture::FromMemory(image.EncodePng());
    };
    auto drawn = picture(220, 0), never = picture(0, 200);
    drawn->DecodeAhead();
    never->DecodeAhead();
    for (int frame = 0; frame < 2000 && (drawn->GlName() == 0 || never->GlName() == 0); ++frame) {
        Frame();
        SDL_Delay(1);
    }
    ASSERT_NE(drawn->GlName(), 0u);
    EXPECT_FALSE(drawn->DecodingAhead());
    const unsigned name = drawn->GlName();

    Scenes::Register("Next", [&](Scene& next) {
        auto* cam = next.CreateRoot("Main Camera")->AddComponent<Camera>();
        cam->SetOrthographicSize(kSize / 2.0f);
        cam->SetClearColor({0, 0, 0, 1});
        auto* sprite = next.CreateRoot("Drawn")->AddComponent<SpriteRenderer>();
        sprite->SetFrame(Atlas::Single("t", drawn), "t");
        sprite->SetShader(ShaderMode::Normal);
        sprite->SetTint({1, 1, 1, 1});
    });
    Scenes::Register("Blank", [](Scene&) {});
    scene = &Scenes::LoadNow("Next");
    Frame();
    EXPECT_EQ(drawn->GlName(), name);  // not let go and uploaded again
    EXPECT_TRUE(Near(At(0, 0), {220, 0, 0, 255}));
    EXPECT_NE(never->GlName(), 0u);
    scene = &Scenes::LoadNow("Blank");
    Frame();
    EXPECT_EQ(never->GlName(), 0u);

    // Asked and never finished before its second scene: let go unread.
    auto late = picture(0, 0);
    late->DecodeAhead();
    scene = &Scenes::LoadNow("Next");
    scene = &Scenes::LoadNow("Blank");
    Frame();
    EXPECT_FALSE(late->DecodingAhead());
    EXPECT_EQ(late->GlName(), 0u);
}

// The draw state a frame begins with, prepared ahead on the window (as the application does on
// a thread of its own), changes no pixel and leaves no state that the next frame draws with.
TEST_F(GlTest, PreparingTheDrawStateChangesNoPixelAndNoFrame) {
    Sprite(Flat(200, 40, 90, 128), {-8, 0, 0}, 2);
    Sprite(Flat(30, 220, 60), {8, 0, 0}, 2, "Opaque");
    Frame();
    const Image drawn = Renderer::CaptureNow();
    Renderer::PrepareDrawStates();
    EXPECT_EQ(Renderer::CaptureNow().rgba, drawn.rgba);
    Frame();
    EXPECT_EQ(Renderer::CaptureNow().rgba, drawn.rgba);
    EXPECT_EQ(Renderer::Stats().drawCalls, 2);
}
