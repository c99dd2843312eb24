#include "game/puzzle_scene/puzzle_content.h"

#include <map>
#include <set>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/draw_atlases.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_resources.h"
#include "game/content/clip_files.h"
#include "game/content/resource_manager.h"

namespace game::puzzle_scene {

namespace {

constexpr const char* kArtFolder = "Assets/AssetBundles/Board_Atlas/";
constexpr const char* kRigFolder = "Assets/AssetBundles/Game_Data/";
// The cut-out effects of the bursts: the stripe's sunglasses, the ribbon's cap, the Specials'.
constexpr const char* kEffectRigs[] = {"fx_sunglass", "fx_cap", "fx_vix"};

// The stage backdrops, a sheet each: a board draws one, and only a drawn sheet is decoded
// and resident. The first four are the main stages' pictures, the rest the event modes' own.
constexpr const char* kBackdrops[] = {"bg_stage_meadow",    "bg_stage_dusk",     "bg_stage_snow",  "bg_stage_beach",
                                      "bg_stage_christmas", "bg_stage_tower",    "bg_stage_crown", "bg_stage_bakery",
                                      "bg_stage_comic",     "bg_stage_funpark",  "bg_stage_bingo", "bg_stage_dessert",
                                      "bg_stage_streak",    "bg_stage_workshop", "bg_stage_band",  "bg_stage_birthday",
                                      "bg_stage_decoroom",  "bg_stage_victory"};

struct State {
    engine::AtlasPtr blocks, title, gadgets, gimmicks, icons, effects;
    std::map<std::string, engine::AtlasPtr, std::less<>> backdrops;  // by sheet
    std::vector<engine::AtlasPtr> pages;  // of the sheets above: each gimmick's own, the common icons
    bool rigsLoaded = false;
};
State& S() {
    static State s;
    return s;
}

engine::AtlasPtr LoadAtlas(const std::string& sheet, bool keepUiAtlas = false) {
    auto json = ResourceManager::LoadText(kArtFolder + sheet + ".atlas.json");
    auto png = ResourceManager::Load(kArtFolder + sheet + ".png");
    if (!json || !png) {
        engine::Log::Error("PuzzleContent: the {} atlas is missing", sheet);
        return nullptr;
    }
    try {
        auto texture = engine::Texture::FromMemory(std::span<const uint8_t>(png->data(), png->size()));
        auto atlas = engine::Atlas::Parse(*json, "", texture);
        engine::DrawAtlases::Add(atlas);
        // A sheet the widgets already hold keeps its texture there.
        if (!keepUiAtlas || !engine::UIResources::FindAtlas(sheet)) engine::UIResources::AddAtlas(sheet, atlas);
        // Its pages go beside it: a board draws the sheet's frames by name from any of them,
        // and only a page something on the board shows is decoded.
        for (const auto& page : nlohmann::json::parse(*json).value("pages", nlohmann::json::array()))
            if (page.is_string())
                if (auto loaded = LoadAtlas(page.get<std::string>(), keepUiAtlas)) S().pages.push_back(loaded);
        return atlas;
    } catch (const std::exception& e) {
        engine::Log::Error("PuzzleContent: the {} atlas: {}", sheet, e.what());
        return nullptr;
    }
}

}  // namespace

bool PuzzleContent::Load() {
    auto& s = S();
    if (!s.blocks) s.blocks = LoadAtlas("blocks");
    if (!s.title) s.title = LoadAtlas("title");
    if (!s.gadgets) s.gadgets = LoadAtlas("gadget");
    if (!s.gimmicks) s.gimmicks = LoadAtlas("gimmicks");
    if (!s.icons) s.icons = LoadAtlas("icons", true);
    if (!s.effects) s.effects = LoadAtlas("effects");
    for (const char* backdrop : kBackdrops)
        if (!s.backdrops.contains(backdrop))
            if (auto atlas = LoadAtlas(backdrop)) s.backdrops.emplace(backdrop, atlas);
    // The clips of the burst, trail, pickup and stage effects.
    ClipFiles::LoadOnce(std::string(kArtFolder) + "effects.clips.json");
    // The clips of the item and skill effects.
    ClipFiles::LoadOnce(std::string(kArtFolder) + "items.clips.json");
    ClipFiles::LoadOnce(std::string(kArtFolder) + "blocks.clips.json");
    // The clips of the tile gimmicks' pictures and effects.
    ClipFiles::LoadOnce(std::string(kArtFolder) + "gimmicks.clips.json");
    // The dust's appearing and idle clips.
    ClipFiles::LoadOnce(std::string(kArtFolder) + "tiles.clips.json");
    // The goal popup's, the goal counters' and the move panel's clips, and the sushi dish's.
    ClipFiles::LoadOnce(std::string(kArtFolder) + "mission.clips.json");
    // The backgrounds' sway.
    ClipFiles::LoadOnce(std::string(kArtFolder) + "game_bg.clips.json");
    if (!s.rigsLoaded) {
        s.rigsLoaded = true;
        for (const char* rig : kEffectRigs) {
            if (engine::AnimationLibrary::FindSkeleton(rig)) continue;
            auto text = ResourceManager::LoadText(std::string(kRigFolder) + rig + ".json");
            if (!text) {
                engine::Log::Missing("rig", rig);
                continue;
            }
            try {
                engine::AnimationLibrary::AddSkeleton(rig, engine::SkeletonData::Parse(*text));
            } catch (const std::exception& e) {
                engine::Log::Error("PuzzleContent: the {} rig: {}", rig, e.what());
            }
        }
    }
    return static_cast<bool>(s.blocks);
}

void PuzzleContent::Prepare(const std::string& backdrop) {
    auto& s = S();
    auto found = s.backdrops.find(backdrop);
    if (found == s.backdrops.end())
        if (auto atlas = LoadAtlas(backdrop)) found = s.backdrops.emplace(backdrop, atlas).first;
    if (found != s.backdrops.end() && found->second->GetTexture()) found->second->GetTexture()->DecodeAhead();
}

void PuzzleContent::Clear() {
    auto& s = S();
    for (auto* a : {&s.blocks, &s.title, &s.gadgets, &s.gimmicks, &s.icons, &s.effects})
        if (*a) engine::DrawAtlases::Remove(*a);
    for (const auto& [sheet, backdrop] : s.backdrops) engine::DrawAtlases::Remove(backdrop);
    for (const auto& page : s.pages) engine::DrawAtlases::Remove(page);
    s = State{};
}

}  // namespace game::puzzle_scene
