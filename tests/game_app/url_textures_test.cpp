// The file cache of pictures from addresses: one file per whole address, inside its folder.

#include "game/app/url_textures.h"

#include <fstream>

#include "app_fixture.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace app_test {
namespace {

class UrlPictures : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        UrlTextures::s_cacheFolder = dir / "cache";
    }
};

TEST_F(UrlPictures, CacheFilesAreNamedByTheWholeAddressAndStayInTheirFolder) {
    auto a = UrlTextures::CacheFile("http://host/a/bc"), b = UrlTextures::CacheFile("http://host/ab/c");
    EXPECT_NE(a, b);
    for (const auto& file : {a, b, UrlTextures::CacheFile("http://host/../../etc/passwd\\x")})
        EXPECT_EQ(file.parent_path(), dir / "cache") << file;
}

// No address clears the picture at once and the download answers with none, asking nothing.
TEST_F(UrlPictures, AnEmptyAddressClearsAtOnceAndAsksNothing) {
    engine::Node* node = root->GetNode()->AddChild("Picture");
    auto* tex = node->AddComponent<engine::UITexture>();
    const uint8_t white[4] = {255, 255, 255, 255};
    tex->SetTexture(engine::Texture::FromPixels(1, 1, white));
    ASSERT_TRUE(tex->GetTexture());
    root->StartRoutine(UrlTextures::SetTextureFromUrlAsync(tex, ""));
    EXPECT_FALSE(tex->GetTexture());

    bool answered = false;
    std::shared_ptr<engine::Texture> got = engine::Texture::FromPixels(1, 1, white);
    root->StartRoutine(UrlTextures::DownloadTextureAsync("", 4, 4, [&](std::shared_ptr<engine::Texture> t) {
        answered = true;
        got = std::move(t);
    }));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(got);
    EXPECT_TRUE(!std::filesystem::exists(dir / "cache") || std::filesystem::is_empty(dir / "cache"));
}

// A picture at an address is fetched: the download hands it over, and a set picture lands
// on its widget and in the cache, from which the next one is drawn without a fetch.
TEST_F(UrlPictures, APictureAtAnAddressIsFetchedAndCached) {
    engine::Image image;
    image.width = image.height = 16;
    image.rgba.assign(16 * 16 * 4, 200);
    const auto file = dir / "picture.png";
    {
        std::vector<uint8_t> png = image.EncodePng();
        ASSERT_FALSE(png.empty());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    const std::string url = "file://" + file.string();
    std::shared_ptr<engine::Texture> got;
    bool answered = false;
    root->StartRoutine(UrlTextures::DownloadTextureAsync(url, 16, 16, [&](std::shared_ptr<engine::Texture> t) {
        answered = true;
        got = std::move(t);
    }));
    ASSERT_TRUE(RunUntil([&] { return answered; }, 5)) << "the download never answered";
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Width(), 16);

    auto* tex = root->GetNode()->AddChild("Picture")->AddComponent<engine::UITexture>();
    root->StartRoutine(UrlTextures::SetTextureFromUrlAsync(tex, url));
    ASSERT_TRUE(RunUntil([&] { return tex->GetTexture() != nullptr; }, 5)) << "the picture never came";
    EXPECT_TRUE(std::filesystem::exists(UrlTextures::CacheFile(url)));
}

}  // namespace
}  // namespace app_test
