#include "game/world/world_assets.h"
#include "game/world/world_special_reward.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/anim/clip_player.h"
#include "engine/anim/draw_atlases.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_resources.h"
#include "game/app/shell_resources.h"
#include "game/app/sound_manager.h"
#include "game/characters/world_character.h"
#include "game/world/world_effects.h"
#include "game/world/world_gizmo.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_player.h"
#include "game/world/world_sound.h"

using namespace engine;

namespace {

std::vector<WorldAssets::Sheet> s_sheets;  // the first first
// Each name a sheet finds (its frames' and their other names), with the first sheet that finds
// it: the town asks for thousands of names, once for each of its objects and characters.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> s_sheetOf;
std::function<std::vector<WorldAssets::Sheet>()> s_readLater;  // gives s_sheets when first asked for

// Reads the sheets that SetSheetsLater left to be read.
void Settle() {
    if (s_readLater) WorldAssets::SetSheets(std::exchange(s_readLater, nullptr)());
}
const AtlasPtr s_none;
// Effects draw over the town's objects and characters.
constexpr int kEffectOrder = 800;
constexpr float kVisitorMarkLift = 6;  // the visitor mark floats this far over its object
std::map<std::string, std::unique_ptr<Node>, std::less<>> s_templates;

// The places of the town that sound: the pictures (or the start of their names) that carry a
// looping ambient clip, louder as the camera centres on them and zooms in.
struct AmbientPlace {
    std::string_view picture;
    const char* clip;
};
constexpr AmbientPlace kAmbientPlaces[] = {
    {"pond_clear", "sfx_amb_water"},
    {"town2_harbourwater", "sfx_amb_water"},
    {"town3_windmill_", "sfx_amb_mill"},
    {"town16_watermill_", "sfx_amb_mill"},
};

void AddAmbientSound(Node& root, std::string_view picture) {
    for (const AmbientPlace& place : kAmbientPlaces)
        if (picture.starts_with(place.picture)) {
            root.AddComponent<WorldSound>()->set_clipName(place.clip);
            // The town being built plays it once its loading screen goes: its sound is made
            // ready for the mixer meanwhile, off the frames.
            if (SoundManager::Exists()) SoundManager::instance()->PrepareEffSound(place.clip);
            return;
        }
}

SpriteRenderer* AddSprite(Node* node, const std::string& frame, int order) {
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->SetFrame(WorldAssets::AtlasOf(frame), frame);
    sprite->SetSortingOrder(order);
    return sprite;
}

// The frames of one state of a character: "chara_c1_walk0", "chara_c1_walk1", ... A character's
// frames are on one page of the town art, the one its first frame is on.
std::vector<std::string> Frames(int character, const char* state) {
    std::vector<std::string> frames;
    for (int i = 0; i < 8; ++i) {
        std::string name = fmt::format("chara_c{}_{}{}", character, state, i);
        if (!WorldAssets::HasSprite(name)) break;
        frames.push_back(name);
    }
    return frames;
}

std::unique_ptr<Node> BuildCharacter(int character) {
    auto root = std::make_unique<Node>(fmt::format("Normal_Character{}", character));
    Node* body = root->AddChild("Character");
    auto* sprite = AddSprite(body, fmt::format("chara_c{}_idle0", character), 60);
    (void)sprite;
    auto* animator = body->AddComponent<SpriteAnimator>();
    // One clip per state; states without drawings of their own borrow the nearest one.
    struct ClipRow {
        const char* clip;
        const char* frames;
        float fps;
        bool loop;
    };
    const ClipRow rows[] = {
        {"IDLE_1", "idle", 3, false},  {"IDLE_2", "happy", 6, false},    {"IDLE_3", "smile", 4, false},
        {"WALK", "walk", 8, true},     {"TALK", "talk", 6, false},       {"WAIT", "idle", 3, false},
        {"SMILE", "smile", 4, false},  {"HAPPY", "happy", 6, false},     {"CLAP", "happy", 8, false},
        {"ANGRY", "talk", 6, false},   {"SURPRISED", "smile", 4, false}, {"SAD", "idle", 2, false},
        {"APPEAR", "happy", 6, false}, {"EXIT", "walk", 8, false},
    };
    for (const ClipRow& row : rows) {
        FrameClip clip;
        clip.name = row.clip;
        clip.frames = Frames(character, row.frames);
        if (clip.frames.empty()) clip.frames = Frames(character, "idle");
        // Short drawings play twice so that a one-shot lasts about a second.
        if (!row.loop && clip.frames.size() < 4) {
            auto copy = clip.frames;
            clip.frames.insert(clip.frames.end(), copy.begin(), copy.end());
        }
        clip.fps = row.fps;
        clip.loop = row.loop;
        animator->AddClip(std::move(clip));
    }
    root->AddChild("Anchor");
    root->AddComponent<WorldSpriteCharacter>();
    return root;
}

// The main character a character template shows: "Normal_Character1" to "5", a costume's
// path ("Spine/Characters/wenna_baker"), whose first word names the character, or the rig
// a costume row names ("chara_owl"). Costumes are drawn as their character. 0 for any other
// name.
int CharacterOfTemplate(std::string_view name) {
    constexpr std::string_view kPlain = "Normal_Character";
    constexpr std::string_view kCostumes = "Spine/Characters/";
    if (name.starts_with(kPlain) && name.size() == kPlain.size() + 1) {
        int character = name.back() - '0';
        return character >= 1 && character <= 5 ? character : 0;
    }
    constexpr std::string_view kRigs[] = {"chara_bear", "chara_rabbit", "chara_owl", "chara_squirrel", "chara_fox"};
    for (int i = 0; i < 5; ++i)
        if (name == kRigs[i]) return i + 1;
    if (!name.starts_with(kCostumes)) return 0;
    name.remove_prefix(kCostumes.size());
    name = name.substr(0, name.find('_'));
    constexpr std::string_view kNames[] = {"kobble", "harlo", "wenna", "quenby", "borvik"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i]) return i + 1;
    return 0;
}

}  // namespace

void WorldAssets::SetSheets(std::vector<Sheet> sheets) {
    s_readLater = nullptr;
    std::erase_if(sheets, [](const Sheet& sheet) { return !sheet.atlas; });
    for (const Sheet& sheet : s_sheets) DrawAtlases::Remove(sheet.atlas);
    s_sheets = std::move(sheets);
    s_sheetOf.clear();
    for (size_t i = 0; i < s_sheets.size(); ++i) {
        for (const auto& [name, frame] : s_sheets[i].atlas->Frames()) s_sheetOf.emplace(name, i);
        for (const auto& [alias, frame] : s_sheets[i].atlas->Aliases()) s_sheetOf.emplace(alias, i);
    }
    // The screens over the town draw its pictures too (building cards, decoration thumbnails),
    // and a town theme's rig draws its parts by name from whichever sheet or page holds them.
    for (const Sheet& sheet : s_sheets) {
        UIResources::AddAtlas(sheet.name, sheet.atlas);
        DrawAtlases::Add(sheet.atlas);
    }
    s_templates.clear();
}

void WorldAssets::SetSheetsLater(std::function<std::vector<Sheet>()> read) {
    SetSheets({});
    s_readLater = std::move(read);
}

const AtlasPtr& WorldAssets::Atlas() {
    Settle();
    return s_sheets.empty() ? s_none : s_sheets.front().atlas;
}

const AtlasPtr& WorldAssets::AtlasOf(std::string_view frame) {
    Settle();
    if (auto found = s_sheetOf.find(frame); found != s_sheetOf.end()) return s_sheets[found->second].atlas;
    return Atlas();
}

std::vector<AtlasPtr> WorldAssets::Sheets() {
    Settle();
    std::vector<AtlasPtr> sheets;
    for (const Sheet& sheet : s_sheets) sheets.push_back(sheet.atlas);
    return sheets;
}

bool WorldAssets::HasSprite(const std::string& name) {
    const AtlasPtr& sheet = AtlasOf(name);
    return sheet && sheet->Find(name);
}

void WorldAssets::DecodeShownPagesAhead() {
    Settle();
    std::map<const engine::Atlas*, const std::string*> pages;
    for (size_t i = 1; i < s_sheets.size(); ++i) pages.emplace(s_sheets[i].atlas.get(), &s_sheets[i].name);
    std::vector<std::string> shown;
    for (Drawable* drawable : Drawable::Registered()) {
        if (pages.empty()) break;
        if (drawable->IsDestroyed() || !drawable->IsActiveAndEnabled() || !drawable->Visible()) continue;
        auto* sprite = dynamic_cast<SpriteRenderer*>(drawable);
        const AtlasPtr& atlas = sprite ? sprite->GetAtlas() : s_none;
        const auto page = atlas ? pages.find(atlas.get()) : pages.end();
        if (page == pages.end()) continue;
        if (atlas->GetTexture()) atlas->GetTexture()->DecodeAhead();
        shown.push_back(*page->second);
        pages.erase(page);
    }
    shell::KeepFirstTownPages(shown);
}

std::unique_ptr<Node> WorldAssets::Build(const std::string& name) {
    if (int character = CharacterOfTemplate(name)) return BuildCharacter(character);
    if (name == "WorldPlayer") return WorldPlayerObject::BuildTemplate(Atlas());
    if (name == "WorldHeartTree") return WorldHeartTreeObject::BuildTemplate();
    if (name == "WorldSeasonPortal") return WorldSeasonObject::BuildTemplate();
    if (name.starts_with("effect_common_") && HasSprite(name)) {
        // A one-shot effect: its clip of the same name plays the "Sprite" child.
        auto root = std::make_unique<Node>(name);
        root->AddComponent<ClipPlayer>()->clipNames = {name};
        AddSprite(root->AddChild("Sprite"), name, kEffectOrder);
        return root;
    }
    if (name == "WorldSpecialReward") return WorldSpecialReward::BuildTemplate();
    if (name == "WorldObjectOutLine") return WorldObjectGizmo::BuildTemplate();
    if (!HasSprite(name)) return nullptr;
    auto root = std::make_unique<Node>(name);
    Node* body = root->AddChild("Sprite");
    AddSprite(body, name, 0);
    if (name == "WorldPost") {
        root->AddComponent<WorldMailObject>();
        WorldMailObject::BuildBadge(root.get(), body->GetComponent<SpriteRenderer>()->LocalSize());
    } else if (name == "WorldDoor") {
        root->AddComponent<WorldDoorObject>();
        // The visitor mark over the door: the way to the friends' towns.
        Vec2 size = body->GetComponent<SpriteRenderer>()->LocalSize();
        UIVisitorReward::Build(root.get(), Vec3(0, size.y + kVisitorMarkLift, 0));
    } else {
        root->AddComponent<WorldSpriteObject>();
        AddAmbientSound(*root, name);
    }
    return root;
}

const Node* WorldAssets::LoadTemplate(const std::string& name) {
    if (const Node* loaded = LoadBundleTemplate(name)) return loaded;
    auto it = s_templates.find(name);
    if (it != s_templates.end()) return it->second.get();
    std::unique_ptr<Node> built = Build(name);
    if (!built) return nullptr;
    // Characters carry clips the copy would lose: they are built afresh each time.
    if (CharacterOfTemplate(name)) return nullptr;
    return (s_templates[name] = std::move(built)).get();
}

Node* WorldAssets::Instantiate(const std::string& name, Node* parent) {
    auto place = [&](std::unique_ptr<Node> made) -> Node* {
        if (!made) return nullptr;
        if (parent) return parent->AdoptChild(std::move(made));
        Scene* scene = Scenes::Active();
        return scene ? scene->AdoptRoot(std::move(made)) : nullptr;
    };
    if (const Node* loaded = LoadBundleTemplate(name)) return engine::Instantiate(*loaded, parent, false);
    if (CharacterOfTemplate(name)) return place(Build(name));
    const Node* tmpl = LoadTemplate(name);
    if (!tmpl) return nullptr;
    Node* made = engine::Instantiate(*tmpl, parent, false);
    // A copy keeps each sprite's frame name; the frame itself is looked up again.
    if (made)
        for (SpriteRenderer* sprite : made->GetComponentsInChildren<SpriteRenderer>(true))
            if (!sprite->Frame() && sprite->GetAtlas()) sprite->SetFrame(std::string(sprite->FrameName()));
    return made;
}

void WorldAssets::Clear() { s_templates.clear(); }
