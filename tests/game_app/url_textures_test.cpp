// The file cache of pictures from addresses: one file per whole address, inside its folder.

#include "game/app/url_textures.h"

#include <fstream>

#include "app_fixture.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/content/resource_manager.h"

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

// The default profile picture is a built-in address: it is read from the content, for a
// widget and for a download alike, and neither fetched nor cached.
TEST_F(UrlPictures, ABuiltInAddressIsReadFromTheContent) {
    engine::Image picture;
    picture.width = picture.height = 16;
    picture.rgba.assign(16 * 16 * 4, 200);
    auto* content = root->GetNode()->AddChild("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back("icon_profile_public.png",
                                      std::make_shared<const engine::Bytes>(picture.EncodePng()));
    const std::string url = "StreamingAssets/UserImages/icon_profile_public.png";
    auto* tex = root->GetNode()->AddChild("Picture")->AddComponent<engine::UITexture>();
    root->StartRoutine(UrlTextures::SetTextureFromUrlAsync(tex, url));
    EXPECT_TRUE(tex->GetTexture()) << "drawn at once, without a request";
    std::shared_ptr<engine::Texture> got;
    bool answered = false;
    root->StartRoutine(UrlTextures::DownloadTextureAsync(url + "/large", 0, 0, [&](std::shared_ptr<engine::Texture> t) {
        answered = true;
        got = std::move(t);
    }));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(got);
    EXPECT_FALSE(std::filesystem::exists(UrlTextures::CacheFile(url)));
    engine::DestroyImmediate(content->GetNode());
}

}  // namespace
}  // namespace app_test
