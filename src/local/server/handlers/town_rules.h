#pragma once
// The town's rules on the server: which variations each town object offers (the master rows
// "worldtown_data" and "worldtownvariation_data" of the served master image), their prices,
// and the player's built and owned variations.
//
// Player fields:
//   "town" { "articles": { "<article id>": { "built": <variation>, "owned": [<variation>...] } } }

#include <string>
#include <vector>

#include "local/server/handler.h"

namespace Velmor::Struct {
class Town;
}

namespace local::town {

// Prices of variations whose row names none: the first variation of an object is free, the
// others of the normal kind cost bells rising with their place, special ones deco bells.
constexpr int kBellsPerPlace = 100;
constexpr int kSpecialDecoBells = 30;

struct Variation {
    int id = 0;
    int variType = 1;  // 1 normal, 2 special, 3 reward
    int costType = 0;  // Velmor::Enum::ItemType; 0 free
    int costQty = 0;
};

// The variations of an object in the order of its row; empty when the object is unknown.
std::vector<Variation> VariationsOf(const HandlerContext& ctx, int articleId);
// The world (1, 2) and town (1..9) of an object, 0 when unknown.
std::pair<int, int> PlaceOf(const HandlerContext& ctx, int articleId);
bool Owns(const HandlerContext& ctx, int articleId, int decoId);
// Whether the player has come to a town (world 1, 2; town 1..9): one before the opened town of
// the opened world, or that town itself. Towns open one after another as their stories end.
bool TownReached(const HandlerContext& ctx, int world, int town);
// Adds the built articles of a town to the message.
void AddArticles(const HandlerContext& ctx, int world, int town, Velmor::Struct::Town& out);
// A variation of the special or reward kind: its decoration holds deco bells for visitors.
bool IsSpecialVariation(const HandlerContext& ctx, int articleId, int decoId);
// Who took the deco bells of a special decoration standing in the player's own town: a friend
// of the scenario; empty for any other look, or without friends.
std::string DecoBellTaker(const HandlerContext& ctx, int articleId, int decoId);
// Every object of a town with more than one variation, in table order.
std::vector<int> ObjectsOf(const HandlerContext& ctx, int world, int town);

// Heart-tree decorations of "bonus_deco_data": id and price (0 when free).
struct BonusDeco {
    int id = 0;
    int costType = 0;
    int costQty = 0;
    int itemSId = 0;  // its id within the item type, as rewards name it
};
std::vector<BonusDeco> BonusDecos(const HandlerContext& ctx);
// Gives the player the decoration a reward names by its id within the type (or by its whole
// id), owned from now on without its price; false when no decoration has that id.
bool GrantTreeDeco(HandlerContext& ctx, int itemSId);
// Whether a decoration has that id within the type (or that whole id).
bool IsTreeDeco(const HandlerContext& ctx, int itemSId);

// The heart tree's rewards for visitor totals, "heart_tree_reward_data" in id order: the
// total that earns one, the item kind (Velmor::Enum::ItemType) and quantity it gives.
struct VisitorReward {
    int id = 0, total = 0, item = 0, qty = 0;
};
std::vector<VisitorReward> VisitorRewards(const HandlerContext& ctx);

// The stickers of the room-decoration event, "room_deco_data" in table order: the sticker,
// its position, its room (1, 2) and its price in silver bells.
struct RoomDecoRow {
    int id = 0, position = 0, room = 0, cost = 0;
};
std::vector<RoomDecoRow> RoomDecos(const HandlerContext& ctx);

}  // namespace local::town

namespace local::town {
// With every world entry: the heart tree's gift kind, equipped decorations and visitors, and
// the game friends. Player fields: "heartTree" { "decos": [equipped ids, in slot order],
// "owned": [ids], "giftTaken": [user keys], "heartsGiven": [user keys] }.
void PushTownExtras(HandlerContext& ctx);
}  // namespace local::town

namespace local::town {
// The room-decoration event opens to a player who plays up to it: the first clear of stage 11
// (the last stage of the first lessons) marks the room "open" ("roomDeco" { "open": true }),
// and from then on every world entry pushes the room's icon (`StickerDecoIconPush`), whose
// month's welcome the lobby then shows. Before, the room announces itself only when entered.
void OnMainStageCleared(HandlerContext& ctx, int stage, bool firstClear);
void PushRoomAtEntry(HandlerContext& ctx);
}  // namespace local::town
