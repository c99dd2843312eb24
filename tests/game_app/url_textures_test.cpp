// The file cache of pictures from addresses: one file per whole address, inside its folder.

#include "game/app/url_textures.h"
#include "app_fixture.h"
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

}  // namespace
}  // namespace app_test
