// The labels' font by language. Each font name is a built-in resource "Font/<name>" that
// lists its faces (font files and the face within a collection) in order of preference; the
// shared label font "Font/DefaultFontNormal" names the family the labels draw with. The
// text and UI helpers switch by name when the language is set; here the chosen faces
// become that family's.
//
// "TBRGDE_0PH_MIX" is the game's own look; "NotoSansCJKtc-Bold" puts the traditional Chinese
// forms first, so that Chinese text draws its own glyph shapes rather than the Japanese ones.
#include "game/app/font_switch.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/text/font.h"
#include "engine/values/text.h"
#include "game/core/core_hooks.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr const char* kFontFolder = "Font/";
constexpr const char* kDefaultFontNormal = "Font/DefaultFontNormal";

std::optional<nlohmann::json> BuiltInJson(const std::string& path) {
    auto bytes = engine::AssetLibrary::Main().BuiltIn(engine::ToLowerAscii(path));
    if (!bytes) return std::nullopt;
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}
}  // namespace

namespace shell {

std::vector<engine::FontFace> FontFacesOf(const nlohmann::json& font) {
    std::vector<engine::FontFace> faces;
    auto list = font.find("faces");
    if (list == font.end() || !list->is_array()) return faces;
    for (const auto& face : *list) {
        if (!face.is_object() || !face.contains("file") || !face["file"].is_string()) continue;
        std::string file = face["file"].get<std::string>();
        // A face whose package is not installed is left out; the next one stands in.
        if (!std::filesystem::exists(file)) continue;
        faces.push_back({file, face.value("index", 0)});
    }
    return faces;
}

void InstallFontSwitch() {
    // Without the shared label font there is nothing to switch: the labels keep theirs.
    YUUtils::s_fontExists = [](const std::string& name) {
        return BuiltInJson(kFontFolder + name).has_value() && BuiltInJson(kDefaultFontNormal).has_value();
    };
    static std::string s_applied;
    CoreHooks::Get().setFont = [](const std::string& name) {
        if (name == s_applied) return;
        auto font = BuiltInJson(kFontFolder + name);
        auto shared = BuiltInJson(kDefaultFontNormal);
        if (!font || !shared) return;
        std::string family = shared->value("family", "default");
        auto faces = FontFacesOf(*font);
        if (faces.empty() || !engine::Fonts::Register(family, faces)) {
            engine::Log::Error("fonts: {} could not be opened; the labels keep their font", name);
            return;
        }
        s_applied = name;
        engine::Fonts::NotifyChanged();
    };
}

}  // namespace shell
