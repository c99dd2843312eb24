// The file cache of pictures from addresses: one file per whole address, inside its folder.

#include "game/app/url_textures.h"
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

}  // namespace
}  // namespace app_test
