/*
 * Turns an item's type and sid into what a screen shows of it, and fills or aligns the sprite and
 * label that show it. The two central functions, GetSpriteName and GetItemName, switch on the type
 * and then use a fixed name, search the constant tables below, or ask the master tables and the
 * user's data. The overloads for Cost, ItemPack and Reward read the pair from the message and
 * forward it; a null message gives an empty string, not the question mark. No state is kept here
 * between calls, so a lookup made while a manager or master is absent takes the fallback.
 */
#include "game/content/item_util.h"

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/core_utils.h"
#include "game/core/user_data_manager.h"

using Velmor::Enum::ItemType;

namespace {

// What GetSpriteName returns when a case finds no name; through GetBigSpriteName it becomes
// icon_question_big.
constexpr std::string_view kQuestion = "icon_question_small";

// A row of the tables below: `sprite` is returned as it is, while `name` is a text key that
// GetItemName still passes through CoreUtils::GetText.
struct StageItemNames {
    int sid;
    const char* sprite;
    const char* name;
};
// One list for buff items, their time passes and the in-stage items.
constexpr StageItemNames kStageItems[] = {
    {101, "icon_move3_small", "text_item_name_move3"},
    {102, "icon_rainbowBlock_small", "text_item_name_tobbo"},
    {103, "icon_randomItem_small", "text_item_name_random"},
    {104, "icon_pankoro_magicWand_small", "text_item_name_superpankoro"},
    {201, "icon_hammer_small", "text_item_name_hammer"},
    {202, "icon_colorbat_small", "text_item_name_colorbat"},
    {203, "icon_shuffler_small", "text_item_name_shuffle"},
    {204, "icon_150_dinoFoot_small", "text_item_name_claw"},
    {1015, "icon_15minFree_move3_small", "text_item_name_move3_15m"},
    {1030, "icon_30minFree_move3_small", "text_item_name_move3_30m"},
    {2015, "icon_15minFree_rainbowBlock_small", "text_item_name_tobbo_15m"},
    {2030, "icon_30minFree_rainbowBlock_small", "text_item_name_tobbo_30m"},
    {3015, "icon_15minFree_randomItem_small", "text_item_name_random_15m"},
    {3030, "icon_30minFree_randomItem_small", "text_item_name_random_30m"},
};
// The sid is the ticket's length in minutes: 60 is the one whose sprite ends in 1h.
constexpr StageItemNames kHeartTickets[] = {
    {30, "icon_heart_ticket_small_30m", "text_item_heartticket_30"},
    {60, "icon_heart_ticket_small_1h", "text_item_heartticket_1"},
    {120, "icon_heart_ticket_small_2h", "text_item_heartticket_2"},
};
// A ticket without a row here shows the question mark as its icon and its bare sid as its name.
constexpr StageItemNames kGachaTickets[] = {
    {10001, "icon_character_randomcard_small_coin", "text_item_normal_gacha_ticket"},
    {10002, "icon_character_randomcard_small_gem", "text_item_premium_gacha_ticket"},
    {20001, "icon_gachaTicket_bc_kobble_small", "text_item_kobble_ticket"},
    {20002, "icon_gachaTicket_bc_harlo_small", "text_item_harlo_ticket"},
    {20003, "icon_gachaTicket_bc_wenna_small", "text_item_wenna_ticket"},
    {20004, "icon_gachaTicket_bc_quenby_small", "text_item_quenby_ticket"},
    {20005, "icon_gachaTicket_bc_borvik_small", "text_item_borvik_ticket"},
};
// The order is the sid order from kFirstGrowthMaterial on: 91 is bottle c, 92 b, 93 a and 94 s.
constexpr const char* kGrowthBottles[] = {"icon_180_chaLevelup_bottle_c_small", "icon_180_chaLevelup_bottle_b_small",
                                          "icon_180_chaLevelup_bottle_a_small", "icon_180_chaLevelup_bottle_s_small"};
// GetSpriteName subtracts this to index kGrowthBottles; its range check spans 4 sids, which has to
// stay equal to the length of that array.
constexpr int kFirstGrowthMaterial = 91;

// Taking the array by reference lets N be deduced, so tables of different lengths share this
// search. The result points into a constant table and stays valid for the whole run; null means no
// row has the sid.
template <size_t N>
const StageItemNames* FindSid(const StageItemNames (&list)[N], int sid) {
    for (const auto& entry : list)
        if (entry.sid == sid) return &entry;
    return nullptr;
}

// Heart-tree decorations: (key name, name text key) of a combined id from the
// bonus-decoration master, the rows the town's heart tree holds; false for any other id.
bool HeartTreeDeco(int itemId, std::string& keyname, std::string& nameKey) {
    auto* master = SQLiteDataManager::instance().GetMasterData<BonusdecodataMaster>();
    if (!master) return false;
    // The wanted id is not the row's own key but is built from two columns, so the rows are
    // compared one by one: itemtype 12 with itemsid 5 gives 12 * 100000 + 5 = 1200005.
    for (const auto& [id, row] : master->GetDataList()) {
        // The list hands out rows by a base pointer; a row of another class casts to null and is
        // passed over.
        auto deco = std::dynamic_pointer_cast<BonusdecodataSQLData>(row);
        if (deco && deco->itemtype * ItemUtil::kItemIdScale + deco->itemsid == itemId) {
            // The outputs are written only on a match, so after a false result they hold what the
            // caller put there.
            keyname = deco->keyname;
            nameKey = deco->bonusdeco_name;
            return true;
        }
    }
    return false;
}

// Asks the master for the combined id directly, where HeartTreeDeco has to scan. A missing master
// and a missing row both come back as null, so callers need one test.
template <class Master, class Row>
std::shared_ptr<Row> DecoRow(int itemId) {
    auto* master = SQLiteDataManager::instance().GetMasterData<Master>();
    return master ? master->Find(itemId) : nullptr;
}

// Null when the user data manager is not there, which callers treat like an unknown costume.
CharacterRef Costume(int itemId) {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GetTabelCostumeInfo(itemId) : nullptr;
}

// The big icon is derived from the name alone, so a big sprite has to be named after its small
// one: icon_gem_small gives icon_gem_big.
std::string ReplaceSmall(std::string name) { return engine::ReplaceAll(name, "small", "big"); }

}  // namespace

// A case whose lookup fails breaks out of the switch to the shared question mark at the end;
// CHARACTER_ITEM alone returns a fallback of its own.
std::string ItemUtil::GetSpriteName(ItemType type, int sid) {
    using namespace Velmor::Enum;
    switch (type) {
        case GEM_ITEM: return "icon_gem_small";
        case PANKORO_MEDAL_ITEM: return "icon_coin_small";
        case HP_ITEM: return "icon_heart_small";
        case HP_TIME_PASS_ITEM:
            if (auto* entry = FindSid(kHeartTickets, sid)) return entry->sprite;
            break;
        // The sid alone picks the row, so the three types are interchangeable here: 101 gives
        // icon_move3_small under each of them. A new sid must therefore be unique across all
        // three.
        case STAGE_BUFF_ITEM:
        case STAGE_BUFF_TIME_PASS_ITEM:
        case STAGE_GAME_ITEM:
            if (auto* entry = FindSid(kStageItems, sid)) return entry->sprite;
            break;
        case BELL_ITEM: return "icon_bell_small";
        case DECO_BELL_ITEM: return "icon_decobell_small";
        case SILVER_BELL_ITEM: return "icon_bell_silver_small";
        // The braces limit the two strings to this case; without them the jump to a later case
        // would cross their initialisation, which does not compile.
        case HEART_TREE_DECO_ITEM: {
            std::string keyname, nameKey;
            if (HeartTreeDeco(GetItemId(type, sid), keyname, nameKey)) return keyname + "_icon";
            break;
        }
        case BADGE_DECO_ITEM:
            // The icon's name is read from the description column, so editing that column changes
            // the picture shown.
            if (auto row = DecoRow<BadgedecodataMaster, BadgedecodataSQLData>(GetItemId(type, sid)))
                return row->description;
            break;
        case PROFILE_PHOTO_DECO_ITEM:
            if (auto row = DecoRow<ProfilephotodataMaster, ProfilephotodataSQLData>(GetItemId(type, sid)))
                return row->description;
            break;
        case CHARACTER_ITEM:
            // Bottles share the type with costumes and are settled before the costume lookup: sid
            // 93 passes the range check and takes index 2, the a bottle.
            if (sid >= kFirstGrowthMaterial && sid < kFirstGrowthMaterial + 4)
                return kGrowthBottles[sid - kFirstGrowthMaterial];
            if (auto costume = Costume(GetItemId(type, sid))) return costume->spinePath + "_icon";
            return "icon_question_ch_big";
        case MINI_CHARACTER_TICKET: return "icon_minikobTicekt_small";
        case MINI_CHARACTER_GOLDEN_TICKET: return "icon_minikobTicekt_double_small";
        case CHARACTER_GACHA_TICKET_ITEM:
            if (auto* entry = FindSid(kGachaTickets, sid)) return entry->sprite;
            break;
        default: break;
    }
    return std::string(kQuestion);
}

std::string ItemUtil::GetSpriteName(const Velmor::Struct::Cost* cost) {
    return cost ? GetSpriteName(cost->itemtype(), cost->itemsid()) : std::string();
}
std::string ItemUtil::GetSpriteName(const Velmor::Struct::ItemPack* pack) {
    return pack ? GetSpriteName(pack->itemtype(), pack->itemsid()) : std::string();
}
std::string ItemUtil::GetSpriteName(const Velmor::Struct::Reward* reward) {
    return reward ? GetSpriteName(reward->itemtype(), reward->itemsid()) : std::string();
}
std::string ItemUtil::GetBigSpriteName(const Velmor::Struct::Cost* cost) { return ReplaceSmall(GetSpriteName(cost)); }
std::string ItemUtil::GetBigSpriteName(const Velmor::Struct::ItemPack* pack) {
    return ReplaceSmall(GetSpriteName(pack));
}
std::string ItemUtil::GetBigSpriteName(const Velmor::Struct::Reward* reward) {
    return ReplaceSmall(GetSpriteName(reward));
}

// Failed lookups end differently by type: tickets and stage items give the sid as digits,
// heart-tree decorations and profile photos an empty string, and characters a fixed text.
std::string ItemUtil::GetItemName(ItemType type, int sid) {
    using namespace Velmor::Enum;
    // Taking a string_view lets literals, table entries and std::string keys go through the same
    // call.
    auto text = [](std::string_view key) { return CoreUtils::GetText(key); };
    switch (type) {
        case GEM_ITEM: return text("text_item_gem");
        case PANKORO_MEDAL_ITEM: return text("text_item_coin");
        case HP_ITEM: return text("text_item_heart");
        case HP_TIME_PASS_ITEM:
            if (auto* entry = FindSid(kHeartTickets, sid)) return text(entry->name);
            return std::to_string(sid);
        case STAGE_BUFF_ITEM:
        case STAGE_BUFF_TIME_PASS_ITEM:
        case STAGE_GAME_ITEM:
            if (auto* entry = FindSid(kStageItems, sid)) return text(entry->name);
            return std::to_string(sid);
        case BELL_ITEM: return text("text_item_bell");
        case DECO_BELL_ITEM: return text("text_item_decobell");
        case SILVER_BELL_ITEM: return text("text_item_silverbell");
        case HEART_TREE_DECO_ITEM: {
            std::string keyname, nameKey;
            return HeartTreeDeco(GetItemId(type, sid), keyname, nameKey) ? text(nameKey) : std::string();
        }
        // Every badge has this one name, so the sid plays no part and no row is read.
        case BADGE_DECO_ITEM: return text("common_badge");
        case PROFILE_PHOTO_DECO_ITEM:
            if (auto row = DecoRow<ProfilephotodataMaster, ProfilephotodataSQLData>(GetItemId(type, sid)))
                return text(row->bonusdeco_name);
            return std::string();
        case CHARACTER_ITEM:
            if (auto costume = Costume(GetItemId(type, sid))) return text(costume->charName);
            return text("text_oldversion_3");
        case MINI_CHARACTER_TICKET: return text("text_item_name_minikob_ticket");
        case MINI_CHARACTER_GOLDEN_TICKET: return text("text_minikob_golden_1");
        case CHARACTER_GACHA_TICKET_ITEM:
            if (auto* entry = FindSid(kGachaTickets, sid)) return text(entry->name);
            return std::to_string(sid);
        default: break;
    }
    // Protobuf gives an empty name for a number its enum does not define; such a type is shown as
    // that number.
    const std::string& name = Velmor::Enum::ItemType_Name(type);
    if (name.empty()) return std::to_string(static_cast<int>(type));
    // The member's name in the game's spelling: UNKNOWN_ITEM reads UnknownItem.
    std::string pascal;
    // Starts true so that the first letter keeps its capital; each underscore is dropped and sets
    // it again for the letter after it.
    bool upper = true;
    for (char c : name) {
        if (c == '_') {
            upper = true;
            continue;
        }
        // tolower is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char.
        pascal += upper ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        upper = false;
    }
    return pascal;
}

std::string ItemUtil::GetItemName(const Velmor::Struct::Reward* reward) {
    return reward ? GetItemName(reward->itemtype(), reward->itemsid()) : std::string();
}
std::string ItemUtil::GetItemName(const Velmor::Struct::Cost* cost) {
    return cost ? GetItemName(cost->itemtype(), cost->itemsid()) : std::string();
}
std::string ItemUtil::GetItemName(const Velmor::Struct::ItemPack* pack) {
    return pack ? GetItemName(pack->itemtype(), pack->itemsid()) : std::string();
}

std::string ItemUtil::Format(std::string_view format, const Velmor::Struct::Reward* reward) {
    if (!reward) return std::string();
    // The argument order is what {0} and {1} in the callers' formats refer to, so it cannot be
    // swapped.
    return engine::Format(format, GetItemName(reward), reward->itemqty());
}

// The two enums name the same things differently, so the pairs are spelled out. A type without a
// counterpart gives E_PRICE_TYPE_NONE, which callers have to expect.
E_PRICE_TYPE ItemUtil::ToPriceType(ItemType type) {
    using namespace Velmor::Enum;
    switch (type) {
        case GEM_ITEM: return E_PRICE_TYPE_GEM;
        case PANKORO_MEDAL_ITEM: return E_PRICE_TYPE_PANKOROMEDAL;
        case HP_ITEM: return E_PRICE_TYPE_HEART;
        case BELL_ITEM: return E_PRICE_TYPE_MATERIAL;
        case DECO_BELL_ITEM: return E_PRICE_TYPE_DECO_MARBLE;
        case SILVER_BELL_ITEM: return E_PRICE_TYPE_SILVER_MARBLE;
        default: return E_PRICE_TYPE_NONE;
    }
}

void ItemUtil::SetItem(engine::Node* widget, const Velmor::Struct::Reward* reward) {
    // A null reward leaves the widget as it was, with whatever icon and count it showed before.
    if (reward) SetItem(widget, reward->itemtype(), reward->itemsid(), reward->itemqty(), "x#0");
}

void ItemUtil::SetItem(engine::Node* widget, ItemType type, int sid, int count, std::string_view format) {
    if (!widget) return;
    if (auto* sprite = widget->GetComponentInChildren<engine::UISprite>(true))
        sprite->SetSpriteName(GetSpriteName(type, sid));
    if (auto* label = widget->GetComponentInChildren<engine::UILabel>(true))
        label->SetText(engine::FormatValue(count, format));
}

// Gives the centres of the two parts, measured from the middle of the pair, so it suits nodes
// whose origin is at their own middle. With widths 40 and 30 and an interval of 6 the total is 76:
// the sprite goes to 20 - 38 = -18 and the label to 38 - 15 = 23, leaving 2 to 8 as the gap.
std::pair<int, int> ItemUtil::CenterAlignOffsets(int spriteWidth, int interval, int labelWidth) {
    int total = spriteWidth + interval + labelWidth;
    return {spriteWidth / 2 + (-total) / 2, total / 2 - labelWidth / 2};
}

// Call this after the text is set, since the label's width decides both positions; a later change
// of text needs a new call.
void ItemUtil::CenterAlign(engine::Node* root, int interval) {
    if (!root) return;
    auto* sprite = root->GetComponentInChildren<engine::UISprite>(true);
    auto* label = root->GetComponentInChildren<engine::UILabel>(true);
    // Both parts are needed for the sum of widths, so with one missing nothing is moved.
    if (!sprite || !label) return;
    // A count that takes its text's width is measured now, with the text just set.
    label->PrintedSize();
    // Widths are whole numbers here, as the layout is in whole units.
    auto [spriteX, labelX] =
        CenterAlignOffsets(static_cast<int>(sprite->Width()), interval, static_cast<int>(label->Width()));
    // Keeps the node's y and sets z to 0. The position is local to the node's parent, so the pair
    // is centred on `root` when both are its direct children.
    auto place = [](engine::Node* node, int x) {
        engine::Vec3 p = node->LocalPosition();
        node->SetLocalPosition(engine::Vec3(static_cast<float>(x), p.y, 0));
    };
    place(sprite->GetNode(), spriteX);
    place(label->GetNode(), labelX);
}
