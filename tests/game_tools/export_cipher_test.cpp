#include "game/tools/stage/export_cipher.h"

#include <gtest/gtest.h>

#include "game/app/vx_common.h"

namespace {

TEST(ExportCipherTest, TextComesBackThroughTheCipher) {
    for (std::string text : {std::string("stage 12"), std::string("{\"Stage\":{\"moves\":25}}"),
                             std::string("마을 パズル 小鎮 🍓"), std::string(40, 'x')}) {
        std::string sealed = export_cipher::Encrypt(text);
        ASSERT_FALSE(sealed.empty());
        EXPECT_EQ(sealed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(VXCommon::AESDecrypt256(sealed), text);
    }
}

TEST(ExportCipherTest, AnotherPassPhraseOrDamagedTextGivesNothing) {
    ExportCipherSettings other;
    other.passPhrase = "otherpassphrase";
    std::string sealed = export_cipher::Encrypt("the town of five hearts");
    EXPECT_FALSE(export_cipher::Decrypt(sealed, other).has_value());
    for (std::string bad : {std::string(""), std::string("not base64!"), sealed.substr(0, sealed.size() - 1)})
        EXPECT_EQ(VXCommon::AESDecrypt256(bad), "") << bad;
}

}  // namespace
