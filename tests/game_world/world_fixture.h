#pragma once
// The town's own content, made the way the packer makes it: the town atlas from its SVG
// sheet, the world tables from their CSV rows and both season layouts from their compact
// source. Tests install them and load the real scene "VXWorld".

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "content/World.pb.h"
#include "engine/anim/library.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/atlas.h"
#include "engine/render/texture.h"
#include "game/core/master_source.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_scene.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"
#include "packer/core/steps.h"

namespace world_test {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline fs::path Assets() { return fs::path(MABREL_ASSETS_DIR); }

// Rows of a CSV table file: the header's names (types stripped) to the fields.
inline std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& path) {
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(ReadText(path));
    std::string line;
    std::vector<std::string> header;
    auto split = [](const std::string& text) {
        std::vector<std::string> out;
        std::string field;
        bool quoted = false;
        for (char c : text) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                out.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        out.push_back(field);
        return out;
    };
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto fields = split(line);
        if (header.empty()) {
            for (auto& f : fields) header.push_back(f.substr(0, f.find(':')));
            continue;
        }
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

inline std::shared_ptr<WorldTables> LoadTables() {
    auto tables = std::make_shared<WorldTables>();
    for (const char* table : {"worldtown_data", "worldtownvariation_data", "worldplayer_data", "worldpool_data",
                              "worldhierarchy_data", "worldballoon_data"})
        tables->AddRows(table, ReadCsv(Assets() / "tables" / (std::string(table) + ".town.csv")));
    return tables;
}

inline std::string LayoutText(int season) {
    fs::path path = Assets() / "towns" / ("world_normal_" + std::to_string(season) + ".town");
    return packer::ExpandTownLayout({path.string(), ReadText(path)});
}

// The atlases one art sheet of the town ("townkit", "townkit2") packs into, its own and its
// pages', by name, packed from its sources once; `pages` the pages its atlas names.
struct PackedSheet {
    std::map<std::string, engine::AtlasPtr> atlases;
    std::vector<std::string> pages;
};
inline const PackedSheet& PackSheet(const std::string& name) {
    static std::map<std::string, PackedSheet> packed;
    if (auto it = packed.find(name); it != packed.end()) return it->second;
    packer::Source sheet{"art/" + name + ".art", ReadText(Assets() / "art" / (name + ".art"))};
    std::map<std::string, packer::Source> drawings;
    for (auto& item : fs::directory_iterator(Assets() / "art" / name)) {
        std::string rel = "art/" + name + "/" + item.path().filename().string();
        drawings[rel] = {rel, ReadText(item.path())};
    }
    // A drawing the sheet borrows from the other sheet's folder ("svg": "folder/name.svg").
    static const std::regex borrowed(R"re("svg"\s*:\s*"([^"/]+/[^"]+\.svg)")re");
    for (std::sregex_iterator it(sheet.text.begin(), sheet.text.end(), borrowed), end; it != end; ++it) {
        std::string rel = "art/" + (*it)[1].str();
        if (!drawings.contains(rel)) drawings[rel] = {rel, ReadText(Assets() / rel)};
    }
    packer::Outputs out = packer::PackAtlas(sheet, drawings);
    PackedSheet result;
    for (const auto& [file, bytes] : out) {
        const std::string suffix = ".atlas.json";
        if (!file.ends_with(suffix)) continue;
        const std::string atlas = file.substr(0, file.size() - suffix.size());
        const std::string json(bytes.begin(), bytes.end());
        result.atlases[atlas] = engine::Atlas::Parse(json, "", engine::Texture::FromMemory(out.at(atlas + ".png")));
        if (atlas == name) result.pages = nlohmann::json::parse(json).value("pages", std::vector<std::string>{});
    }
    return packed[name] = std::move(result);
}

// One atlas of the town art: a sheet's own or one of its pages ("townkit_1").
inline engine::AtlasPtr LoadAtlas(const std::string& name = "townkit") {
    for (const char* sheet : {"townkit", "townkit2"})
        if (auto it = PackSheet(sheet).atlases.find(name); it != PackSheet(sheet).atlases.end()) return it->second;
    return nullptr;
}

// The town art as the game loads it: each sheet followed by its pages.
inline std::vector<WorldAssets::Sheet> LoadSheets() {
    std::vector<WorldAssets::Sheet> sheets;
    for (const char* sheet : {"townkit", "townkit2"}) {
        sheets.push_back({sheet, LoadAtlas(sheet)});
        for (const std::string& page : PackSheet(sheet).pages) sheets.push_back({page, LoadAtlas(page)});
    }
    return sheets;
}

inline void InstallTexts() {
    auto source = std::make_shared<ListMasterSource>();
    source->texts.loaded = true;
    for (auto& row : ReadCsv(Assets() / "tables" / "text_data.town.csv")) {
        auto text = std::make_shared<TextRow>();
        text->keyname = row["keyname"];
        text->kr = row["kr"];
        text->en = row["en"];
        text->jp = row["jp"];
        text->tw = row["tw"];
        source->texts.rows.push_back(text);
    }
    MasterSource::Install(source);
}

// A cached world as the server pushes it: the reached towns of a season with their built
// articles (variation `decoId` of each listed object).
inline void PushWorld(int season, const std::vector<std::pair<int, int>>& builtArticles, int openedWorld = 1) {
    auto push = std::make_shared<Velmor::World::WorldSyncPush>();
    push->mutable_world()->set_worldtype(static_cast<Velmor::Enum::WorldType>(season));
    auto* town = push->mutable_world()->add_towns();
    town->set_towntype(Velmor::Enum::TOWN_1);
    for (auto [article, deco] : builtArticles) {
        auto* a = town->add_articles();
        a->set_articleid(article);
        a->set_decoid(deco);
        a->set_status(Velmor::Enum::BUILD_STATUS);
    }
    push->set_openedworldtype(static_cast<Velmor::Enum::WorldType>(openedWorld));
    PushCache::Set(push);
}

// The town's hooks with the test's content; requests answer from `enterWorld`.
inline void InstallWorld() {
    WorldTables::Install(LoadTables());
    WorldAssets::SetSheets(LoadSheets());
    engine::AnimationLibrary::LoadClipFile(ReadText(Assets() / "art" / "townkit.clips.json"));
    InstallTexts();
    WorldControlHooks::loadLayout = [](int season) -> std::optional<std::string> { return LayoutText(season); };
}

inline void ResetHooks() {
    WorldControlHooks::enterWorld = nullptr;
    WorldControlHooks::visitWorld = nullptr;
    WorldControlHooks::showLoading = nullptr;
    WorldControlHooks::loadLayout = nullptr;
    WorldControlHooks::confirmNewWorld = nullptr;
    WorldVisitInfo::instance() = WorldVisitInfo();
    PushCache::Clear();
}

}  // namespace world_test
