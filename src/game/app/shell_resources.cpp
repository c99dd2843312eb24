#include "game/app/shell_resources.h"

#include <optional>
#include <string_view>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/core/log.h"
#include "engine/render/atlas.h"
#include "engine/render/texture.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "game/app/shell_widgets.h"
#include "game/content/resource_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_templates.h"

namespace {
constexpr std::string_view kAtlasSuffix = ".atlas.json";
// The sheets every screen before the download draws with.
constexpr const char* kBuiltInSheets[] = {"gadget", "title"};
// The sheets the town's first frame draws: the town art's shared sheet, and its lobby's
// buttons and the page of their icons; the biggest first.
constexpr const char* kFirstTownSheets[] = {"townkit", "gadget", "icons_common"};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

std::string_view AsText(const engine::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The sheet's atlas over its picture, which `source` gives again each time the picture must be
// decoded: a bundle keeps the bytes of its pictures in its file, not in memory.
engine::AtlasPtr MakeAtlas(const std::string& sheet, const std::shared_ptr<const engine::Bytes>& png,
                           const std::shared_ptr<const engine::Bytes>& json, engine::PictureSource source) {
    if (!png || !json) return nullptr;
    try {
        return engine::Atlas::Parse(AsText(*json), "", engine::Texture::FromSource(*png, std::move(source)));
    } catch (const std::exception& e) {
        engine::Log::Error("art sheet {}: {}", sheet, e.what());
        return nullptr;
    }
}

// Registers the bundle's sheet for the widgets; false when one of that name is registered
// already (built in, or from a bundle before) and keeps its texture, as widgets hold it.
bool RegisterBundleSheet(const std::shared_ptr<const engine::Bundle>& bundle, const std::string& sheet) {
    if (engine::UIResources::FindAtlas(sheet)) return false;
    std::string picture = sheet + ".png";
    auto atlas = MakeAtlas(sheet, bundle->Asset(picture), bundle->Asset(sheet + std::string(kAtlasSuffix)),
                           [bundle, picture] { return bundle->Asset(picture); });
    if (!atlas) return false;
    engine::UIResources::AddAtlas(sheet, atlas);
    return true;
}

// Template text by name: the loaded bundles first, then the built-in resources.
std::optional<std::string> TemplateText(std::string_view name) {
    std::string key = Lower(name);
    constexpr std::string_view kFolder = "prefabs_ui/";
    if (key.starts_with(kFolder)) key.erase(0, kFolder.size());
    auto& library = engine::AssetLibrary::Main();
    auto bytes = library.Load(key + ".prefab");
    if (!bytes) bytes = library.BuiltIn(std::string(kFolder) + key);
    if (!bytes) return std::nullopt;
    return std::string(AsText(*bytes));
}
}  // namespace

namespace shell {

void InstallResourceSources() {
    engine::Templates::SetSource(TemplateText);
    UITemplates::InstallDecoder();
    auto& library = engine::AssetLibrary::Main();
    for (const char* sheet : kBuiltInSheets) {
        std::string base = std::string("atlas/") + sheet;
        if (auto atlas = MakeAtlas(sheet, library.BuiltIn(base), library.BuiltIn(base + ".json"),
                                   [base] { return engine::AssetLibrary::Main().BuiltIn(base); }))
            engine::UIResources::AddAtlas(sheet, atlas);
        else
            engine::Log::Missing("atlas", sheet);
    }
    // The boot sheet draws the common root's overlay and busy icon.
    if (auto boot = shell::BootAtlas()) engine::UIResources::AddAtlas("boot", boot);
}

int RegisterBundleAtlases() {
    auto& library = engine::AssetLibrary::Main();
    int count = 0;
    for (const auto& bundle : library.Bundles())
        for (const auto& asset : bundle->AssetNames())
            if (asset.ends_with(kAtlasSuffix) &&
                RegisterBundleSheet(bundle, asset.substr(0, asset.size() - kAtlasSuffix.size())))
                ++count;
    // Templates decoded before the download came from the built-in copies; the bundle's
    // copies are read afresh.
    engine::Templates::Reload();
    return count;
}

void DecodeTownSheetsAhead() {
    auto& library = engine::AssetLibrary::Main();
    for (const std::string sheet : kFirstTownSheets) {
        for (const auto& bundle : library.Bundles())
            if (bundle->Contains(sheet + std::string(kAtlasSuffix))) {
                RegisterBundleSheet(bundle, sheet);
                break;
            }
        if (auto atlas = engine::UIResources::FindAtlas(sheet); atlas && atlas->GetTexture())
            atlas->GetTexture()->DecodeAhead();
    }
}

}  // namespace shell
