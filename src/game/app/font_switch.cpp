// The labels' font by language: the text and UI helpers switch it by name when the language
// is set; here the two names become the engine's default face list.
//
// "TBRGDE_0PH_MIX" is the game's own look (M PLUS first, Noto Sans CJK behind it for the
// ideographs); "NotoSansCJKtc-Bold" puts the traditional Chinese forms of Noto Sans CJK
// first, so that Chinese text draws its own glyph shapes rather than the Japanese ones.
#include "game/app/font_switch.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/text/font.h"
#include "game/core/core_hooks.h"
#include "game/core/yu_utils.h"

namespace {
constexpr const char* kGameFont = "TBRGDE_0PH_MIX";
constexpr const char* kChineseFont = "NotoSansCJKtc-Bold";
constexpr int kTraditionalChineseFace = 3;  // the face of the collection's traditional Chinese forms

std::vector<engine::FontFace> FacesOf(const std::string& fontName) {
    std::vector<engine::FontFace> faces = engine::Fonts::DefaultFaces();
    if (fontName != kChineseFont) return faces;
    std::vector<engine::FontFace> chinese, rest;
    for (engine::FontFace face : faces) {
        if (face.path.find("NotoSansCJK") != std::string::npos && face.path.ends_with(".ttc")) {
            face.index = kTraditionalChineseFace;
            chinese.push_back(face);
        } else {
            rest.push_back(face);
        }
    }
    chinese.insert(chinese.end(), rest.begin(), rest.end());
    return chinese;
}
}  // namespace

namespace shell {

void InstallFontSwitch() {
    YUUtils::s_fontExists = [](const std::string& name) { return name == kGameFont || name == kChineseFont; };
    static std::string s_applied = kGameFont;
    CoreHooks::Get().setFont = [](const std::string& name) {
        if (name == s_applied) return;
        auto faces = FacesOf(name);
        if (faces.empty() || !engine::Fonts::Register("default", faces)) {
            engine::Log::Error("fonts: {} could not be opened; the labels keep their font", name);
            return;
        }
        s_applied = name;
        engine::Fonts::NotifyChanged();
    };
}

}  // namespace shell
