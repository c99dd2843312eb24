// The helpers of YUUtils that speak the game's own vocabulary: reward, price and item
// icons, card grades and shelves, skill icons, the screens' live portraits, town names, the
// equipped characters' skeletons, the clear voices, a picked town object and the operating
// system's permissions.
#include <cctype>
#include <charconv>
#include <string>

#include "common/Struct.pb.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/character_info.h"
#include "game/core/extension.h"
#include "game/core/josa.h"
#include "game/core/player_place.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/ui/character_voice.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"

using namespace engine;
using namespace Velmor::Enum;

namespace {

// No extension here: SetTexturePicture appends ".png", or the language suffix and ".png", to the
// formatted path.
constexpr const char* kBonusDecoThumbnails = "Assets/AssetBundles/BonusDeco_Thumbnail/{0}";
constexpr const char* kCostumeThumbnails = "Assets/AssetBundles/Character_Costume/{0}";
constexpr float kSmallIconMaxWidth = 42;  // a wider bell slot takes the middle-sized icon
// Seconds waited on either side of the focus check in AskPermission.
constexpr float kPermissionSettle = 0.2f;
// The level-up bottles are the only character items that show a count.
constexpr int kFirstBottleSId = 91;
// Both ends count as bottles: 91 and 94 show a quantity, 90 and 95 do not.
constexpr int kLastBottleSId = 94;

// Null comes back for a null root or a missing node as well as for a node without the component,
// so callers need just one test before they touch the widget.
template <class T>
T* Find(Node* root, std::string_view name) {
    Node* node = root ? YUUtils::FindGameObject(root, name) : nullptr;
    return node ? node->GetComponent<T>() : nullptr;
}

// A table that is not available gives null like a failed lookup; callers test the pointer before
// they read a column.
template <class M>
std::shared_ptr<typename M::Row> Row(int id) {
    M* master = SQLiteDataManager::instance().GetMasterData<M>();
    return master ? master->Find(id) : nullptr;
}

// The search resumes behind the text just put in, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty match is found at each position and the loop would not
// end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Quantity(int qty, std::string_view format) {
    return format.empty() ? std::to_string(qty) : FormatValue(qty, format);
}

// A picture from the content bundles on a texture widget: "<path>.png", else the one named
// for the player's language; none clears it, so that a reused slot never keeps the picture
// of the reward it showed before.
void SetTexturePicture(UITexture* texture, const std::string& path) {
    // Unreadable content gives a null texture instead of an error, which is what lets the caller
    // below try a second file name.
    auto load = [](const std::string& file) -> TexturePtr {
        auto bytes = ResourceManager::Load(file);
        return bytes ? Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size())) : nullptr;
    };
    TexturePtr picture = load(path + ".png");
    // The neutral picture wins; the language is consulted only when it is missing. For a path
    // "a/b" and a language "en" the second try is "a/b_en.png".
    if (!picture) {
        UserDataManager* user = UserDataManager::instance();
        picture = load(Format("{0}_{1}.png", path, user ? user->GetLocalization() : std::string()));
    }
    texture->SetTexture(picture);
}

// Sizes a widget to its pixels while its node keeps the scale it had, and tints it.
void FitAndTint(UIWidget* widget, std::string_view colorHex) {
    Node& node = widget->node();
    // The scale is read before MakePixelPerfect and written back after it, so whatever that call
    // does to the node's scale does not last and a prefab's own scaling survives a change of
    // picture.
    Vec3 scale = node.LocalScale();
    widget->MakePixelPerfect();
    node.SetLocalScale(scale);
    widget->SetColor(ColorHex::ToColor(colorHex));
}

// Accepts null because a reward slot may have only one of its two picture widgets.
void SetActive(UIWidget* widget, bool active) {
    if (widget) widget->node().SetActive(active);
}

// The glow looks of card grades: our materials are a shader mode and a tint.
struct GradeMaterial {
    const char* path;
    ShaderMode shader;
    Color tint;
};
// SetUITextureMaterial searches this table by the exact path, so a path must be spelt here as the
// callers spell it. The fourth number of a tint is its alpha: the card face shines are partly
// transparent, the grade effects are opaque.
constexpr GradeMaterial kGradeMaterials[] = {
    {"Prefabs_UI/Materials/GachaCharacterGradeEffect", ShaderMode::DoubledTint, Color(0.62f, 0.55f, 0.3f, 1)},
    {"Prefabs_UI/Materials/GachaCharacterGradeEffect_S", ShaderMode::DoubledTint, Color(0.62f, 0.4f, 0.7f, 1)},
    {"Prefabs_UI/Materials/FriendsLvUpCharacterGradeEffect", ShaderMode::DoubledTint, Color(0.66f, 0.58f, 0.3f, 1)},
    {"Prefabs_UI/Materials/FriendsLvUpCharacterGradeEffect_S", ShaderMode::DoubledTint, Color(0.66f, 0.42f, 0.74f, 1)},
    // The shine over A (gold) and S (prism blue) card faces.
    {"Prefabs_UI/Materials/GachaCardBlingEffect", ShaderMode::DoubledTint, Color(0.8f, 0.66f, 0.3f, 0.7f)},
    {"Prefabs_UI/Materials/GachaCardBlingEffect_S", ShaderMode::DoubledTint, Color(0.5f, 0.72f, 0.85f, 0.8f)},
    {"Prefabs_UI/Materials/MyCharacterCardBlingEffect", ShaderMode::DoubledTint, Color(0.8f, 0.66f, 0.3f, 0.7f)},
    {"Prefabs_UI/Materials/MyCharacterCardBlingEffect_S", ShaderMode::DoubledTint, Color(0.5f, 0.72f, 0.85f, 0.8f)},
};

void SetMaterial(Node* root, std::string_view objName, std::string_view material) {
    YUUtils::SetUITextureMaterial(root, objName, material);
}

// Both parameters are taken by value because the coroutine goes on after its caller has returned;
// references to the caller's strings would dangle by the first resume.
Routine AskPermission(std::string permission, std::function<void(bool)> next) {
    // With no hook installed the permission counts as given, so a platform that sets none skips
    // the request and both pauses.
    auto granted = [&permission] { return !YUUtils::s_hasPermission || YUUtils::s_hasPermission(permission); };
    if (!granted()) {
        if (YUUtils::s_requestPermission) YUUtils::s_requestPermission(permission);
        // The system's question may take a moment to come up and take the focus. Without this
        // pause the wait below could see the focus still held and end before the player was asked.
        co_await Seconds(kPermissionSettle);
        co_await Until([] { return !YUUtils::s_hasFocus || YUUtils::s_hasFocus(); });
        // A second pause after the focus is back, so that the answer is settled before it is read.
        co_await Seconds(kPermissionSettle);
    }
    // Both paths pass through here, so a permission that was already given is also reported at the
    // end of a frame.
    co_await EndOfFrame();
    // The player's real answer: the screenshot features have a refused branch.
    if (next) next(granted());
}

}  // namespace

// ---- rewards ---------------------------------------------------------------------------------

void YUUtils::SetReward(Node* go, const Velmor::Struct::Reward& reward, std::string_view textureName,
                        std::string_view spriteName, std::string_view labelName, bool isBig,
                        std::string_view labelformat, std::string_view strColorHex) {
    // Only unpacks the message's type, id and quantity; the overload below decides what is shown.
    SetReward(go, reward.itemtype(), reward.itemsid(), reward.itemqty(), textureName, spriteName, labelName, isBig,
              labelformat, strColorHex);
}

// Picks one of two looks for a slot: a bundle picture on the texture widget, or an atlas icon on
// the sprite widget. A case that shows a picture finishes and returns inside the switch; a case
// that shows an icon only fills `name` and `labelText` and breaks to the shared tail. Any of the
// three widgets may be missing.
void YUUtils::SetReward(Node* go, ItemType ItemType, int ItemSId, int ItemQty, std::string_view textureName,
                        std::string_view spriteName, std::string_view labelName, bool isBig,
                        std::string_view labelformat, std::string_view strColorHex) {
    auto* texture = Find<UITexture>(go, textureName);
    auto* sprite = Find<UISprite>(go, spriteName);
    auto* label = Find<UILabel>(go, labelName);
    auto setLabel = [label](const std::string& text) {
        if (label) label->SetText(text);
    };
    // Icon names come in their small form; a big slot swaps the "_small" part for "_big", and a
    // name without that part stays as it is.
    auto spriteNameOf = [&] {
        std::string name = ItemUtil::GetSpriteName(ItemType, ItemSId);
        return isBig ? ReplaceAll(name, "_small", "_big") : name;
    };
    std::string labelText;
    std::string name;
    switch (ItemType) {
        case HEART_TREE_DECO_ITEM:
            if (texture) {
                // The name goes in without the big or small swap, so `isBig` has no effect on tree
                // decorations.
                SetTexturePicture(texture, Format(kBonusDecoThumbnails, ItemUtil::GetSpriteName(ItemType, ItemSId)));
                FitAndTint(texture, strColorHex);
            }
            SetActive(texture, true);
            SetActive(sprite, false);
            // Cleared rather than left alone, since a reused slot may still hold the count of the
            // reward before.
            setLabel("");
            return;
        case CHARACTER_ITEM: {
            name = spriteNameOf();
            // Decides only whether a count is shown; the picture is looked up in the same way for
            // bottles and costumes.
            const bool bottle = ItemSId >= kFirstBottleSId && ItemSId <= kLastBottleSId;
            if (texture) SetTexturePicture(texture, Format(kCostumeThumbnails, name));
            // A reward the bundles hold no picture of (the level-up bottles live in the icon
            // atlas) shows its icon, rather than an empty frame.
            if (texture && !texture->GetTexture() && sprite) {
                // Leaves the switch for the shared tail, which puts `name` on the sprite and hides
                // the empty texture. This has to follow SetTexturePicture, as the texture being
                // null afterwards is the sign that no picture was found.
                labelText = bottle ? Quantity(ItemQty, labelformat) : "";
                break;
            }
            if (texture) {
                FitAndTint(texture, strColorHex);
                SetActive(texture, true);
                SetActive(sprite, false);
                // Bottles return here with their count; other character items go on to the cleared
                // label below.
                if (bottle) {
                    setLabel(Quantity(ItemQty, labelformat));
                    return;
                }
            }
            setLabel("");
            return;
        }
        case BADGE_DECO_ITEM:
            name = spriteNameOf();
            // A badge shows the word for it in place of a quantity, so `ItemQty` and `labelformat`
            // are not used.
            labelText = GetText("common_badge");
            break;
        default:
            name = spriteNameOf();
            labelText = Quantity(ItemQty, labelformat);
            break;
    }
    // The name has to be set before FitAndTint, which sizes the widget to the pixels of the icon
    // it then holds; in the other order it would keep the size of the icon before.
    if (sprite) sprite->SetSpriteName(name);
    setLabel(labelText);
    if (sprite) FitAndTint(sprite, strColorHex);
    // The reverse of what the picture cases do, so a slot can change between picture and icon from
    // one reward to the next.
    SetActive(texture, false);
    SetActive(sprite, true);
}

// ---- prices and items ----------------------------------------------------------------------------

std::string YUUtils::GetPriceTypeSpriteName(E_PRICE_TYPE ePriceType, bool bIsSmall, int nItemID) {
    std::string name;
    switch (ePriceType) {
        case E_PRICE_TYPE_HEART: name = "icon_heart_small"; break;
        case E_PRICE_TYPE_GEM: name = "icon_gem_small"; break;
        case E_PRICE_TYPE_PANKOROMEDAL: name = "icon_coin_small"; break;
        case E_PRICE_TYPE_MATERIAL: name = "icon_bell_small"; break;
        case E_PRICE_TYPE_DECO_MARBLE: name = "icon_decobell_small"; break;
        case E_PRICE_TYPE_EXP: name = "icon_mid_userLevel"; break;
        case E_PRICE_TYPE_PANKOROBLOCK: name = "icon_pankoro_small"; break;
        case E_PRICE_TYPE_SILVER_MARBLE: name = "icon_bell_silver_small"; break;
        case E_PRICE_TYPE_HEART_COUPON:
            // The id is a length in minutes, not a row; a value other than 120, 60 or 30 takes the
            // free-hearts icon.
            name = nItemID == 120  ? "icon_mid_heartTicket_2h"
                   : nItemID == 60 ? "icon_mid_heartTicket_1h"
                   : nItemID == 30 ? "icon_mid_heartTicket_30min"
                                   : "icon_mid_heartFree";
            break;
        case E_PRICE_TYPE_FRIENDS:
            if (auto row = Row<CharacterdataMaster>(nItemID)) {
                static const char* const kCards[] = {"gachaCard_C", "gachaCard_B", "gachaCard_A", "gachaCard_S"};
                // Rarities count from 1 and the array from 0: rarity 3 reads index 2,
                // "gachaCard_A", and the small form becomes "icon_small_gachaCard_A". The range
                // test keeps a rarity outside 1 to 4 from reading past the array.
                std::string card = row->rarity >= 1 && row->rarity <= 4 ? kCards[row->rarity - 1] : "";
                name = (bIsSmall ? "icon_small_" : "icon_mid_") + card;
            }
            break;
        case E_PRICE_TYPE_GACHA_TICKET:
            // The table's name is used as it stands for the small icon; the larger one is made by
            // putting "mid" wherever it says "small".
            if (auto row = Row<ItemgachaticketdataMaster>(nItemID))
                name = bIsSmall ? row->sprite_name : ReplaceAll(row->sprite_name, "small", "mid");
            break;
        case E_PRICE_TYPE_INGAME_ITEM:
            // The table holds the bare name and the size is a suffix, unlike the tickets above,
            // where the size is part of the stored name.
            if (auto row = Row<ItemdataMaster>(nItemID)) name = row->sprite_name + (bIsSmall ? "_small" : "_big");
            break;
        default: break;
    }
    if (bIsSmall) name = ReplaceAll(ReplaceAll(name, "_mid_", "_small_"), "metrial", "material");
    return name;
}

// The counterpart for reward item types, with its own names for hearts tickets. An unlisted type
// or id leaves the name empty, and that empty name is still set, so the sprite does not keep the
// icon of an earlier item. Returns the sprite, or null when it is not found.
UISprite* YUUtils::SetPriceTypeSprite(Node* FindObj, std::string_view objName, ItemType ePriceType, int nItemID,
                                      bool isBig) {
    std::string name;
    switch (ePriceType) {
        case GEM_ITEM: name = "icon_gem_small"; break;
        case PANKORO_MEDAL_ITEM: name = "icon_coin_small"; break;
        case HP_ITEM: name = "icon_heart_small"; break;
        case HP_TIME_PASS_ITEM:
            // Minutes again. With `isBig`, 120 ends as "icon_heart_ticket_big_2h" after the
            // replacement below, which also works in the middle of a name.
            name = nItemID == 120  ? "icon_heart_ticket_small_2h"
                   : nItemID == 60 ? "icon_heart_ticket_small_1h"
                   : nItemID == 30 ? "icon_heart_ticket_small_30m"
                                   : "";
            break;
        case STAGE_BUFF_ITEM:
        case STAGE_GAME_ITEM:
            // The suffix is already chosen by `isBig` here, so these names do not depend on the
            // replacement at the end.
            if (auto row = Row<ItemdataMaster>(nItemID)) name = row->sprite_name + (isBig ? "_big" : "_small");
            break;
        case BELL_ITEM: name = "icon_bell_small"; break;
        case DECO_BELL_ITEM: name = "icon_decobell_small"; break;
        case SILVER_BELL_ITEM: name = "icon_bell_silver_small"; break;
        case MINI_CHARACTER_TICKET: name = "icon_minikobTicket_small"; break;
        case MINI_CHARACTER_GOLDEN_TICKET: name = "icon_minikobTicekt_double_small"; break;
        case CHARACTER_GACHA_TICKET_ITEM: {
            static const std::pair<int, const char*> kTickets[] = {
                {10001, "icon_character_randomcard_small_coin"}, {10002, "icon_character_randomcard_small_gem"},
                {20001, "icon_gachaTicket_bc_kobble_small"},     {20002, "icon_gachaTicket_bc_harlo_small"},
                {20003, "icon_gachaTicket_bc_wenna_small"},      {20004, "icon_gachaTicket_bc_quenby_small"},
                {20005, "icon_gachaTicket_bc_borvik_small"},
            };
            // Runs through the whole list without a break; the ids are distinct, so at most one
            // matches.
            for (const auto& [id, ticket] : kTickets)
                if (id == nItemID) name = ticket;
            break;
        }
        default: break;
    }
    // Comes after the switch so that the cases can list their small names only.
    if (isBig) name = ReplaceAll(name, "small", "big");
    auto* sprite = Find<UISprite>(FindObj, objName);
    if (sprite) sprite->SetSpriteName(name);
    return sprite;
}

// Takes price types and gets most names from GetPriceTypeSpriteName. A null result does not always
// mean a missing object: unlisted types, unknown stage items and buildings return null too, so
// callers should not take it for a failure.
UISprite* YUUtils::SetPriceTypeSprite(Node* FindObj, std::string_view objName, E_PRICE_TYPE ePriceType, int nItemID) {
    auto set = [&](const std::string& name) {
        auto* sprite = Find<UISprite>(FindObj, objName);
        if (sprite) sprite->SetSpriteName(name);
        return sprite;
    };
    switch (ePriceType) {
        case E_PRICE_TYPE_HEART:
        case E_PRICE_TYPE_GEM:
        case E_PRICE_TYPE_PANKOROMEDAL:
        case E_PRICE_TYPE_EXP:
        case E_PRICE_TYPE_PANKOROBLOCK:
        case E_PRICE_TYPE_HEART_COUPON: return set(GetPriceTypeSpriteName(ePriceType, false, 0));
        case E_PRICE_TYPE_GACHA_TICKET: return set(GetPriceTypeSpriteName(ePriceType, false, nItemID));
        case E_PRICE_TYPE_MATERIAL:
        case E_PRICE_TYPE_DECO_MARBLE:
        case E_PRICE_TYPE_SILVER_MARBLE: {
            auto* sprite = Find<UISprite>(FindObj, objName);
            if (sprite)
                sprite->SetSpriteName(GetPriceTypeSpriteName(ePriceType, sprite->Size().x <= kSmallIconMaxWidth, 0));
            return sprite;
        }
        case E_PRICE_TYPE_INGAME_ITEM: {
            // Looks up the row first: an unknown item leaves the sprite with the icon it had.
            auto row = Row<ItemdataMaster>(nItemID);
            return row ? set(row->sprite_name + "_big") : nullptr;
        }
        case E_PRICE_TYPE_BUILDING: {
            // A building is drawn on a texture instead of a sprite, so there is no sprite to
            // return and this case gives null even after it has set the picture.
            Node* holder = FindObj ? FindGameObject(FindObj, objName) : nullptr;
            if (!holder) return nullptr;
            UITexture* texture = holder->GetComponentInChildren<UITexture>(true);
            // Made on the first use only. Later calls find the texture below the holder and reuse
            // it, so children do not pile up when a slot is refreshed.
            if (!texture) {
                Node* child = MakeEmptyGameObject("BuildingTex", holder, true);
                child->SetLocalScale(holder->LocalScale());
                texture = child->AddComponent<UITexture>();
            }
            // The holder's sprite, if it has one, sets the size the picture is to fill; otherwise
            // the texture's own size is used.
            Vec2 size = holder->GetComponent<UISprite>() ? holder->GetComponent<UISprite>()->Size() : texture->Size();
            auto& hooks = UIHooks::Get();
            std::string sprite = hooks.variationSpriteName ? hooks.variationSpriteName(nItemID) : "";
            // Town data and drawing are reached through optional hooks; with none installed the
            // texture is left as it is.
            if (hooks.setBuildingPicture) hooks.setBuildingPicture(texture, size.x, size.y, sprite);
            return nullptr;
        }
        default: return nullptr;
    }
}

// ---- cards and skills --------------------------------------------------------------------------

void YUUtils::SetFriendsGradeSprite(UISprite* spriteGrade, CharacterGrade eCardRarity) {
    // Tolerates null, so the result of a failed widget search can be passed straight in.
    if (!spriteGrade) return;
    switch (eCardRarity) {
        case C: spriteGrade->SetSpriteName("icon_card_emblem_c"); break;
        case B: spriteGrade->SetSpriteName("icon_card_emblem_b"); break;
        case A: spriteGrade->SetSpriteName("icon_card_emblem_a"); break;
        case S: spriteGrade->SetSpriteName("icon_card_emblem_s"); break;
        default: break;
    }
}

// Switches between two nodes that stand for the same shelf: "Sprite_GradeLow" for plain grades and
// "Sprite_Grade" for the tinted one of A and S. Each call sets both nodes' visibility, so a card
// can be reused for another grade.
void YUUtils::SetGachaGradeSpr(Node* obj, int cardRarity, bool isBig, bool isMini) {
    constexpr int kGradeC = 1, kGradeB = 2, kGradeA = 3, kGradeS = 4;
    auto show = [obj](std::string_view name, bool on) {
        if (Node* node = obj ? FindGameObject(obj, name) : nullptr) node->SetActive(on);
    };
    if (cardRarity == kGradeS) {
        show("Sprite_GradeLow", false);
        show("Sprite_Grade", true);
        SetMaterial(obj, "Sprite_Grade",
                    isBig ? "Prefabs_UI/Materials/FriendsLvUpCharacterGradeEffect_S"
                          : "Prefabs_UI/Materials/GachaCharacterGradeEffect_S");
        // S needs no shelf name: the node that would take it has just been hidden.
        return;
    }
    // The plain look comes first, which undoes an A or S shown earlier on this card; grade A turns
    // it round again below.
    show("Sprite_GradeLow", true);
    show("Sprite_Grade", false);
    std::string shelf;
    if (cardRarity == kGradeC) {
        shelf = "img_cardSelect_shelf_c";
    } else if (cardRarity == kGradeB) {
        shelf = "img_cardSelect_shelf_b";
    } else if (cardRarity == kGradeA) {
        show("Sprite_GradeLow", false);
        show("Sprite_Grade", true);
        // The large glow tints the shining shelf itself: given to a misspelt name it reached
        // nothing, and a character graded up to A stood on the untinted shelf of a B.
        if (isBig)
            SetMaterial(obj, "Sprite_Grade", "Prefabs_UI/Materials/FriendsLvUpCharacterGradeEffect");
        else
            SetMaterial(obj, "Sprite_Grade", "Prefabs_UI/Materials/GachaCharacterGradeEffect");
        shelf = "img_cardSelect_shelf_a";
    } else {
        // Reached by grades outside 1 to 4, for example 0; this is the one branch where `isMini`
        // matters.
        shelf = isMini ? "icon_250_miniKob_shelf_none" : "img_cardSelect_shelf_no";
    }
    if (auto* low = Find<UISprite>(obj, "Sprite_GradeLow")) low->SetSpriteName(shelf);
}

void YUUtils::SetUITextureMaterial(Node* gameObj, std::string_view strName, std::string_view strMaterialPath,
                                   bool bNewMat) {
    (void)bNewMat;  // a material here is two values on the widget: every widget has its own
    // Searches for the base widget, so the name may belong to a sprite as well as to a texture. A
    // missing widget ends the call silently; only an unknown path is logged.
    auto* widget = Find<UIWidget>(gameObj, strName);
    if (!widget) return;
    for (const GradeMaterial& m : kGradeMaterials)
        if (strMaterialPath == m.path) {
            widget->SetShader(m.shader);
            // Replaces the widget's whole colour, alpha included, so a tint set earlier is lost; a
            // caller that wants its own must set it afterwards.
            widget->SetColor(m.tint);
            return;
        }
    Log::Warning("YUUtils: no material {}", strMaterialPath);
}

// Type 0 means no skill and has its own icon; other types read the master row. An unknown type
// returns null although the sprite exists and leaves its icon unchanged.
UISprite* YUUtils::SetSkillTypeSprite(Node* obj, std::string_view objName, int nSkillType) {
    auto* sprite = Find<UISprite>(obj, objName);
    if (!sprite) return nullptr;
    if (nSkillType == 0) {
        sprite->SetSpriteName("icon_card_item_none");
    } else {
        auto row = Row<CharacterskilldataMaster>(nSkillType);
        if (!row) return nullptr;
        sprite->SetSpriteName(row->sprite_name);
    }
    // Follows the name change because the size is taken from the icon now shown.
    sprite->MakePixelPerfect();
    return sprite;
}

// Reads another table than SetSkillTypeSprite does, so a type known to one need not be known to
// the other. 0 stands for no row.
int YUUtils::GetSkillCategory(int nSkillType) {
    auto row = Row<FriendsskilldataMaster>(nSkillType);
    return row ? row->category : 0;
}

// ---- characters and towns ------------------------------------------------------------------------

UICharacterRenderTexture* YUUtils::SetSkeletonCharacterRenderTexture(engine::Node* FindObj, std::string_view strObjName,
                                                                     const std::string& strCharName, float fScale,
                                                                     bool bEnableAni, engine::Vec3 vecCameraOffset,
                                                                     engine::Vec3 vecOffset) {
    return UIBase::SetSpineCharacterRenderTexture(FindObj, strObjName, strCharName, fScale, bEnableAni, vecCameraOffset,
                                                  vecOffset);
}

// Tries the equipped costume first and falls back to the plain character when that gives no path,
// whether from a missing hook, user or costume. In a friend's town the hook is asked, so the
// player's own costumes do not show there.
std::string YUUtils::GetEquipFriendsPrefab(int friendsType) {
    std::string path;
    auto& hooks = UIHooks::Get();
    if (PlayerPlace::Visiting()) {
        if (hooks.visitedEquippedSpinePath) path = hooks.visitedEquippedSpinePath(friendsType);
    } else if (friendsType != E_FRIENDS_INDEX_NONE && friendsType != E_FRIENDS_INDEX_MAX) {
        if (UserDataManager* user = UserDataManager::instance())
            if (CharacterRef info = user->GetEquippedCostumeInfo(static_cast<E_FRIENDS_INDEX>(friendsType)))
                path = info->spinePath;
    }
    // Only the five real slots have a plain character: slot value 3 gives "Normal_Character3". Any
    // other value with no path found returns empty.
    if (path.empty() && friendsType >= E_FRIENDS_INDEX_1 && friendsType <= E_FRIENDS_INDEX_5)
        path = "Normal_Character" + std::to_string(friendsType);
    return path;
}

std::string YUUtils::StageNumberText(int stage) { return engine::Format(GetText("text_stage_number"), stage); }

std::string YUUtils::GetTownName(int type) {
    constexpr int kLastTown = 18;
    return type >= 1 && type <= kLastTown ? GetText("town_" + std::to_string(type)) : "";
}

void YUUtils::PlayResultCharacterSound(const CharacterCostumeInfo& info) {
    PlayCharacterVoice(info, {"kob_18", "harlo_18", "wenna_17", "quenby_17", "borvik_18"});
}

void YUUtils::PlayPickedObjAnimation(Node* objPicked, bool bPika, bool isPopup, bool bReset) {
    (void)bReset;  // kept for callers; a pick is never undone here
    if (!objPicked) return;
    auto& hooks = UIHooks::Get();
    // The effect and the sound are decided separately: `bPika` asks for the first, and `isPopup`
    // silences the second.
    if (bPika && hooks.setTownObjectPika) hooks.setTownObjectPika(objPicked);
    if (!isPopup) Sound::Play("sfx_019");
}

// ---- texts and the system ----------------------------------------------------------------------

int YUUtils::GetIndexFromString(int idx, const std::string& strOri, char parseChar) {
    std::vector<std::string_view> pieces;
    std::string_view rest(strOri);
    for (size_t at; (at = rest.find(parseChar)) != std::string_view::npos; rest.remove_prefix(at + 1))
        pieces.push_back(rest.substr(0, at));
    // The piece after the last separator has none behind it, so the loop leaves it over. Thus a
    // text without separators has one piece, and a trailing separator adds an empty one.
    pieces.push_back(rest);
    if (idx < 0 || idx >= static_cast<int>(pieces.size())) return -1;
    // A number as the tables write it: blanks around it ("4; 17") and a leading sign allowed.
    std::string_view piece = pieces[idx];
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    // std::from_chars takes a minus but no plus, so the plus is dropped by hand. "+-5" and a lone
    // "+" keep theirs and fail below.
    if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-') piece.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so "12a"
    // is caught only by the test on `end`. A number too large for an int comes back as an error
    // and also gives 0.
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) {
        Log::Error("Parse Error while parsing {} index : {}", strOri, idx);
        return 0;
    }
    return value;
}

// Walks the table on each call, as it is keyed by row id and not by this pair; look the row up
// once rather than every frame. The first match wins, and null means no table or no such episode.
std::shared_ptr<ClearepisodedataSQLData> YUUtils::GetEpisodeData(int friendNum, int episodeNum) {
    auto* master = SQLiteDataManager::instance().GetMasterData<ClearepisodedataMaster>();
    if (!master) return nullptr;
    for (const auto& [id, row] : master->GetDataList())
        if (auto episode = std::dynamic_pointer_cast<ClearepisodedataSQLData>(row))
            if (episode->friendnum == friendNum && episode->episodenum == episodeNum) return episode;
    return nullptr;
}

// Returns without waiting for the answer, so what depends on it belongs in `next`, and whatever
// `next` captures must live until then. `next` may be empty.
void YUUtils::CheckPermission(std::string permission, std::function<void(bool)> next) {
    Extension::StartCoroutine(AskPermission(std::move(permission), std::move(next)));
}
