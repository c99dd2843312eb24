/*
 * Moves the player between season worlds, lays clouds over closed towns and shows the ground tiles
 * that are in view. A season change is checked against the cached server push and then passed to
 * the town root, as a request for the player's own world or for a visit. The clouds mirror the
 * open-town flags in UserDataManager, and loading them resets those flags before opening towns
 * again. Tiles are created inactive by Init; OnUpdateWorldPosition gives each its picture when it
 * first comes into view and switches it on and off, so nothing shows until a position update
 * follows Init.
 */
#include "game/world/world_seasons.h"

#include "game/ui/message_popup_manager.h"
#include "game/ui/tool_presence.h"
#include "game/ui/yu_utils.h"

#include <fmt/format.h>

#include "content/World.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_data.h"

using namespace engine;

// ---- seasons -----------------------------------------------------------------------------------

int WorldSeasonControl::currentWorld() const { return WorldControl::worldType(); }

// Without a push, or with a value below 1, only season 1 counts as open. With 2 opened, seasons 1
// and 2 pass and 3 is refused.
bool WorldSeasonControl::CheckChangeWorld(int season) {
    auto push = PushCache::Get<Velmor::World::WorldSyncPush>();
    int opened = push ? std::max(1, static_cast<int>(push->openedworldtype())) : 1;
    if (opened >= season) return true;
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_world_move_err_1"));
    return false;
}

// An empty player_id means the player's own world; updateQuest matters only there. A refused
// season or a missing town root reports false before this returns, otherwise the result comes from
// the root's request. The callback may be empty, so each path tests it.
void WorldSeasonControl::ChangeWorld(int season, const std::string& player_id, bool updateQuest,
                                     std::function<void(bool)> onCompleted) {
    if (!CheckChangeWorld(season)) {
        if (onCompleted) onCompleted(false);
        return;
    }
    WorldControl* root = WorldControl::instance();
    if (!root) {
        if (onCompleted) onCompleted(false);
        return;
    }
    if (player_id.empty()) {
        // The new-world notice is confirmed once the player's own world of that season stands.
        root->RequestMyWorld(
            season, updateQuest,
            [onCompleted] {
                if (WorldControlHooks::confirmNewWorld) WorldControlHooks::confirmNewWorld();
                if (onCompleted) onCompleted(true);
            },
            [onCompleted] {
                if (onCompleted) onCompleted(false);
            });
    } else {
        root->RequestVisitWorld(season, player_id, [onCompleted](bool ok) {
            if (onCompleted) onCompleted(ok);
        });
    }
}

// ---- sky and clouds ----------------------------------------------------------------------------

void WorldSkyControl::Describe(Type<WorldSkyControl>& type) { (void)type; }
MABREL_COMPONENT(WorldSkyControl)

int WorldSkyControl::TownOfCloud(const WorldObjectInfo& cloud) {
    // Types outside 2 to 18 count as town 1, so every cloud maps to some town.
    int t = static_cast<int>(cloud.townType());
    return t >= 2 && t <= 18 ? t : 1;
}

void WorldSkyControl::Start() { UpdateCloud(); }

bool WorldSkyControl::IsOpenTown(int town) const {
    UserDataManager* user = UserDataManager::instance();
    // Without user data every town counts as open, which hides all clouds.
    if (!user) return true;
    return user->IsOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town));
}

// The layout editor shows every cloud, to place them over their towns.
void WorldSkyControl::UpdateCloud() {
    const bool editor = ToolPresence::Has(ToolEditor::Town);
    for (auto& cloud : objects()) cloud->set_isHidden(!editor && IsOpenTown(TownOfCloud(*cloud)));
}

// More than a visual reset: it also marks the town of each cloud closed in the player's data, so
// callers have to open the right towns again afterwards, as LoadCloud does.
void WorldSkyControl::ClearCloud() {
    UserDataManager* user = UserDataManager::instance();
    for (auto& cloud : objects()) {
        cloud->set_isHidden(false);
        if (user) user->SetOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(TownOfCloud(*cloud)), false);
    }
}

// Hides the first cloud found for the town and stops, so it relies on one cloud per town. The open
// flag is stored even when no cloud matches.
void WorldSkyControl::SetOpenTown(int town) {
    for (auto& cloud : objects())
        if (TownOfCloud(*cloud) == town) {
            cloud->set_isHidden(true);
            break;
        }
    // The layout editor's openings are for the look only: the player's towns stay as they are.
    if (ToolPresence::Has(ToolEditor::Town)) return;
    _isTownStarted = true;
    _currentTown = town;
    if (UserDataManager* user = UserDataManager::instance())
        user->SetOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town), true);
}

// Rebuilds the open towns from the highest one reached: town 4 in the first world opens 1, 2, 3
// and 4, and _currentTown ends as 4.
void WorldSkyControl::LoadCloud(int town) {
    ClearCloud();
    // While a quest changes worlds every cloud stays shown.
    if (PlayerPlace::ChangingWorld()) return;
    int season = SeasonOfTown(town);
    int loaded = WorldControl::worldType();
    // The town belongs to an earlier season than the loaded world, so only that world's first town
    // is opened: town 7 with world 2 loaded opens town 10 alone.
    if (season < loaded) {
        SetOpenTown(loaded == 2 ? 10 : 1);
        return;
    }
    for (int t = 1; t <= town; ++t) SetOpenTown(t);
}

WorldObjectInfo* WorldSkyControl::GetCloudObject(int town) const {
    // Town 1 is object 4 and town 18 is object 21; a number outside the range looks up id 0.
    return GetWorldObjectInfo(town >= 1 && town <= 18 ? town + 3 : 0);
}

// ---- background tiles -------------------------------------------------------------------------------

void WorldBackgroundControl::Describe(Type<WorldBackgroundControl>& type) { (void)type; }
MABREL_COMPONENT(WorldBackgroundControl)

void WorldBackgroundControl::Init(const WorldData& worldData) {
    worldId = worldData.worldId();
    width = worldData.worldWidth();
    height = worldData.worldHeight();
    // Init may run again for another world, so the old tile nodes are destroyed before the list is
    // dropped.
    for (auto& tile : _objects)
        if (Node* node = tile.gameObject.Get()) Destroy(node);
    _objects.clear();
    textureName = worldId == kWorldIdSeason2 ? "worldbg{0}_s2_{1}_{2}.png" : "worldbg{0}_{1}_{2}.png";
    int W = width, H = height;
    // Reduced tiles are squares with the side of the shorter dimension, laid along the longer one.
    // A 2560 by 1280 world gets 2 by 1 of them, plus 4 by 2 full tiles of 640. The inner tests
    // keep a zero side from being a divisor.
    int mx = H < W ? (H == 0 ? 0 : W / H) : 1;
    int my = W < H ? (W == 0 ? 0 : H / W) : 1;
    mipmapSize = std::min(W, H);
    if (W >= 640 && H >= 640)
        for (int i = 0; i < W / 640; ++i)
            for (int j = 0; j < H / 640; ++j) AddObject(false, i, j);
    for (int i = 0; i < mx; ++i)
        for (int j = 0; j < my; ++j) AddObject(true, i, j);
}

// Places the tile by its lower left corner, with the world centred on the node: at width 2560,
// column 3 of the full tiles starts at 3 * 640 - 1280 = 640. Names use 1 and 3 where the level
// field uses 0 and 2, so reduced tile 1, 0 is "worldbg3_1_0.png" in the default pattern.
void WorldBackgroundControl::AddObject(bool isMipmap, int x, int y) {
    int s = isMipmap ? mipmapSize : 640;
    std::string name = fmt::format(fmt::runtime(textureName), isMipmap ? 3 : 1, x, y);
    Node* node = GetNode()->AddChild(name);
    float px = static_cast<float>(x * s - width / 2), py = static_cast<float>(y * s - height / 2);
    node->SetLocalPosition(Vec3(px, py, 0));
    node->SetActive(false);
    WorldBackgroundObject tile;
    tile.level = isMipmap ? 2 : 0;
    tile.textureName = name;
    tile.gameObject = node;
    tile.sprite = node->AddComponent<SpriteRenderer>();
    tile.rect = Rect{px, py, static_cast<float>(s), static_cast<float>(s)};
    _objects.push_back(std::move(tile));
}

void WorldBackgroundControl::OnUpdateWorldPosition(Vec2 position, float scale) {
    WorldControl* root = WorldControl::instance();
    float hw = root ? root->screenHalfWidth() : 320, hh = root ? root->screenHalfHeight() : 320;
    // Above half scale the full tiles are wanted, at 0.5 and below the reduced ones; tiles of the
    // other level are switched off below.
    int wanted = scale > 0.5f ? 0 : 2;
    for (auto& tile : _objects) {
        Node* node = tile.gameObject.Get();
        if (!node) continue;
        const Rect& r = tile.rect;
        // Scales the tile's edges and shifts them by the world position before comparing with the
        // half screen. At position 0 and scale 1, a tile from -1280 to -640 lies left of -320 and
        // is off; one that just touches the border counts as visible.
        bool onScreen = position.x + (r.x + r.width) * scale >= -hw && position.x + r.x * scale <= hw &&
                        position.y + (r.y + r.height) * scale >= -hh && position.y + r.y * scale <= hh;
        if (tile.level == wanted && onScreen) {
            if (!tile.loaded) {
                // Set before the attempt, so a missing picture is logged once and not looked up
                // again on every move.
                tile.loaded = true;
                // The tile's picture: a frame of the town atlas named as the texture, stretched
                // over the tile from its lower left corner.
                std::string frame = tile.textureName.substr(0, tile.textureName.size() - 4);
                if (SpriteRenderer* sprite = tile.sprite.Get();
                    sprite && sprite->SetFrame(WorldAssets::Atlas(), frame)) {
                    // Only the inner part of the small picture is stretched over the tile, so
                    // the picture's filtered edge never shows as a seam between tiles.
                    constexpr float kInner = 0.8f;
                    sprite->SetClipRect(Rect{(1 - kInner) / 2, (1 - kInner) / 2, kInner, kInner});
                    Vec2 size = sprite->LocalSize();
                    // Makes the inner part exactly as wide as the tile: a size of 100 on a 640
                    // tile gives 100 * 0.8 / 640 = 0.125 pixels per unit. Width alone is enough
                    // because tiles are square.
                    sprite->SetPixelsPerUnit(size.x > 0 ? size.x * kInner / r.width : 1);
                    // The node moves to the tile's centre while tile.rect keeps the corner, so the
                    // visibility test above is unaffected.
                    node->SetLocalPosition(Vec3(r.x + r.width / 2, r.y + r.height / 2, 0));
                    sprite->SetSortingOrder(-1000);
                    // A sky of one colour is the camera's clearing: its tiles, over the whole
                    // screen under everything, would only fill the same colour again.
                    if (const AtlasFrame* drawn = sprite->Frame(); drawn && drawn->flat)
                        if (Camera* camera = Camera::ForNode(*node)) {
                            camera->SetClearColor(*drawn->flat);
                            // Only the sprite is disabled; the node is still activated and counted
                            // by ActiveCount. Without a camera the sprite stays on and fills the
                            // tile itself.
                            sprite->SetEnabled(false);
                        }
                } else {
                    Log::Missing("texture", tile.textureName);
                }
            }
            node->SetActive(true);
        } else if (node->ActiveSelf()) {
            node->SetActive(false);
        }
    }
}

int WorldBackgroundControl::ActiveCount() const {
    int n = 0;
    for (auto& tile : _objects)
        if (tile.gameObject && tile.gameObject->ActiveSelf()) ++n;
    return n;
}
