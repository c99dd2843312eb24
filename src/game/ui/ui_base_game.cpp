// The screen base's helpers for pictures, label colours, tables and clips, and for the
// game's records on screens: rewards, prices, skills and character cards.
#include <cmath>
#include <string>

#include "common/Struct.pb.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/character_info.h"
#include "game/core/josa.h"
#include "game/core/user_data_manager.h"
#include "game/ui/character_voice.h"
#include "game/ui/item_kinds.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_layout_widgets.h"
#include "game/ui/yu_utils.h"

using namespace engine;
using namespace Velmor::Enum;

namespace {

// Finds a named descendant of a given root, takes a component from it and sets a picture, colour,
// sprite or clip there; a missing node or component ends in a null result or no action. Calls that
// start from a record ID fetch the row through Row first, then pass its path, name or rarity to
// these setters. Overloads narrow down to one worker, and price and reward drawing is handed on to
// YUUtils. ShowCardInfo combines the label, sprite and grade setters to draw a whole card from one
// CardLook. No changing state is kept here; it lives in the nodes, the master tables and
// UserDataManager.
template <class T>
T* Find(Node* root, std::string_view name) {
    Node* node = root ? YUUtils::FindGameObject(root, name) : nullptr;
    return node ? node->GetComponent<T>() : nullptr;
}

// M is a master table type and M::Row its record type. A null result means either that the table
// itself is not there or that its Find gave nothing, so callers test the pointer before reading a
// field.
template <class M>
std::shared_ptr<typename M::Row> Row(int id) {
    M* master = SQLiteDataManager::instance().GetMasterData<M>();
    return master ? master->Find(id) : nullptr;
}

// Null means that no bytes could be loaded under this exact path. Callers use that as the signal
// to try their next candidate name, so the extension must already be part of the path.
TexturePtr LoadPicture(const std::string& path) {
    auto bytes = ResourceManager::Load(path);
    if (!bytes) return nullptr;
    return Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size()));
}

// Folder prefix for SetCostumePicture. The picture name is appended here and SetUITexture adds
// ".png", so a name "abc" is read from "Assets/AssetBundles/Character_Costume/abc.png".
constexpr const char* kCostumePictures = "Assets/AssetBundles/Character_Costume/";
// The two item_type values of a RewarddataMaster row that are handled here. The kind decides how
// item_id is read: as an E_PRICE_TYPE for kind 1, as a FriendsdataMaster ID for kind 2.
constexpr int kRewardKindPrice = 1;
constexpr int kRewardKindCharacter = 2;
// Number of skill places on a card. It bounds both the Sprite_Skill_n icons that get an empty
// picture and the Sprite_SkillBG_n frames, with n counted from 1.
constexpr int kSkillSlotCount = 3;
constexpr float kSkillIconScale = 0.7f;

// The looks of a character card by rarity (0: none).
struct CardLook {
    const char* front;
    // Switches the separate Card_GradeEffect_S node; of the looks below, just the last one turns
    // it on.
    bool sEffect;
    const char* material;  // the shine on the card, none for plain cards
    // Sprite for the backgrounds behind the skill icons, not for the border of the card itself.
    // ShowCardInfo replaces it for the top grade in the friends book.
    const char* frame;
    // The colour strings go through GetColorFromString, which takes eight hex digits after the
    // '#'. A string it can't read turns white without any error.
    const char* nameColor;
    const char* nameEffect;
    const char* levelColor;
    const char* levelEffect;
};
// Used for rarity 0 and also for values outside 1 to 4, so an unexpected rarity still draws a
// complete card.
constexpr CardLook kPlainCard{"img_card_front_n", false,       nullptr,     "frm_cardSelect_item_n",
                              "#4F5919FF",        "#A0AA63FF", "#4F5919FF", "#A0AA63FF"};
// Indexed by rarity - 1, so the order c, b, a, s is fixed: rarity 3 reads kCards[2], the "a" look.
// SetFriendsGradeSprite keeps its emblems in the same order, and the two must stay in step.
constexpr CardLook kCards[] = {
    {"img_card_front_c", false, nullptr, "frm_cardSelect_item_c", "#6F3C12FF", "#D8914CFF", "#6F3C12FF", "#D38E4AFF"},
    {"img_card_front_b", false, nullptr, "frm_cardSelect_item_b", "#4B4741FF", "#D7D2CAFF", "#4B4741FF", "#CAC4BAFF"},
    {"img_card_front_a", false, "Prefabs_UI/Materials/GachaCardBlingEffect", "frm_cardSelect_item_a", "#793A07FF",
     "#EDDB5FFF", "#743605FF", "#EFCD56FF"},
    {"img_card_front_s", true, "Prefabs_UI/Materials/GachaCardBlingEffect_S", "frm_cardSelect_item_s", "#8612A3FF",
     "#F3C5FFFF", "#1B5861FF", "#A6E8FBFF"},
};

}  // namespace

// ---- pictures ------------------------------------------------------------------------------------------------

UITexture* UIBase::SetUITexture(Node* root, std::string_view strName, const std::string& strTexturePath,
                                bool bMakePixelPerfect, const std::string& strDefaultTexPath) {
    // The lookup comes before the loading, so a screen without this node costs no file access.
    Node* node = root ? YUUtils::FindGameObject(root, strName) : nullptr;
    if (!node) return nullptr;
    auto* widget = node->GetComponent<UITexture>();
    TexturePtr picture;
    // An empty path skips the loading and leaves picture null, which clears the widget further
    // down. Callers can use this to remove a picture.
    if (!strTexturePath.empty()) {
        // Paths are passed without an extension. The plain name is tried first, and the fallbacks
        // below run just when it gives no texture.
        picture = LoadPicture(strTexturePath + ".png");
        if (!picture && strDefaultTexPath.empty()) {
            // With no default given, the second try is a picture for the player's language: path
            // "ui/title" and language "en" read "ui/title.png", then "ui/title_en.png". Without a
            // UserDataManager the language is empty and the second name ends in "_.png".
            std::string language = UserDataManager::instance() ? UserDataManager::instance()->GetLocalization() : "";
            picture = LoadPicture(Format("{0}_{1}.png", strTexturePath, language));
        } else if (!picture) {
            // A given default replaces the language try instead of following it. It is looked up
            // among the built-in assets under its name as it stands, with no ".png" added.
            if (auto bytes = AssetLibrary::Main().BuiltIn(strDefaultTexPath))
                picture = Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size()));
        }
    }
    // Tested after the loading, so the result is null for a node without a UITexture. A widget
    // that is returned may still hold no picture; SetCostumePicture therefore checks GetTexture as
    // well.
    if (!widget) return nullptr;
    Log::Error("*************** SetUITexture {}", node->Name());
    // Set even when picture is null: a failed load removes the earlier picture instead of leaving
    // a stale one on a reused node.
    widget->SetTexture(picture);
    // The texture has to be in place first, since the widget takes its size from it.
    if (bMakePixelPerfect) widget->MakePixelPerfect();
    return widget;
}

// Prefers the "_large" variant, so "a/b" tries "a/b_large.png" and then whatever SetUITexture
// tries for "a/b". The widget keeps its own size on both routes, as neither asks for a
// pixel-perfect fit.
UITexture* UIBase::SetLargeUITexture(Node* root, std::string_view strName, const std::string& strTexturePath,
                                     const std::string& strDefaultTexPath) {
    // If the large picture loads but the widget is missing, control still falls through to
    // SetUITexture, which then returns null. An empty path goes there directly and clears the
    // widget.
    if (!strTexturePath.empty())
        if (TexturePtr large = LoadPicture(strTexturePath + "_large.png"))
            if (auto* widget = Find<UITexture>(root, strName)) {
                widget->SetTexture(std::move(large));
                return widget;
            }
    return SetUITexture(root, strName, strTexturePath, false, strDefaultTexPath);
}

// Shows a costume either as a texture or as an atlas sprite, with exactly one of the two nodes
// switched on. The return value is the texture widget, or null when the sprite took over.
UITexture* UIBase::SetCostumePicture(Node* root, std::string_view strTextureName, std::string_view strSpriteName,
                                     const std::string& strPictureName, bool bMakePixelPerfect,
                                     const std::string& strIconName) {
    UITexture* texture = strPictureName.empty()
                             ? nullptr
                             : SetUITexture(root, strTextureName, kCostumePictures + strPictureName, bMakePixelPerfect);
    // SetUITexture returns its widget even when no file was found, so the widget alone does not
    // prove that something is drawn.
    const bool drawn = texture && texture->GetTexture();
    // Both nodes are switched on each call, because a reused cell may still show the other one
    // from its previous costume.
    SetEnable(root, strTextureName, drawn);
    SetEnable(root, strSpriteName, !drawn);
    // Without an icon name the picture name doubles as the sprite name. With both empty the sprite
    // name is set to an empty string.
    if (!drawn) SetSprite(root, strSpriteName, strIconName.empty() ? strPictureName : strIconName);
    return drawn ? texture : nullptr;
}

// Tries just the one ".png" name, with no language or default fallback. An empty path or a failed
// load clears the picture.
void UIBase::SetUIDialogTexture(Node* root, std::string_view strName, const std::string& strTexturePath) {
    auto* widget = Find<UITexture>(root, strName);
    if (!widget) return;
    widget->SetTexture(strTexturePath.empty() ? nullptr : LoadPicture(strTexturePath + ".png"));
    widget->MakePixelPerfect();
    // Resets the node's scale after the resize, so the picture appears at its own size whatever
    // scale the node had before.
    widget->node().SetLocalScale(1);
}

// strCharName is a full picture path without ".png", not a display name. The empty default keeps
// SetUITexture's language fallback active.
UITexture* UIBase::SetCharacterTexture(Node* root, std::string_view objName, const std::string& strCharName) {
    UITexture* widget = SetUITexture(root, objName, strCharName, true, "");
    if (widget) widget->MakePixelPerfect();
    return widget;
}

// friendsIdx is a FriendsdataMaster ID, and the row's respath supplies the path. An unknown ID
// returns null before the widget is touched, so the earlier picture stays.
UITexture* UIBase::SetCharacterTexture(Node* root, std::string_view objName, int friendsIdx) {
    auto row = Row<FriendsdataMaster>(friendsIdx);
    return row ? SetUITexture(root, objName, row->respath, true, "") : nullptr;
}

// ---- colours ---------------------------------------------------------------------------------------------------

Color UIBase::GetColorFromString(std::string_view strColor) {
    // The colour names of HTML colours.
    static const std::pair<const char*, const char*> kNames[] = {
        {"red", "FF0000"},       {"cyan", "00FFFF"},   {"blue", "0000FF"},    {"darkblue", "0000A0"},
        {"lightblue", "ADD8E6"}, {"purple", "800080"}, {"yellow", "FFFF00"},  {"lime", "00FF00"},
        {"fuchsia", "FF00FF"},   {"white", "FFFFFF"},  {"silver", "C0C0C0"},  {"grey", "808080"},
        {"gray", "808080"},      {"black", "000000"},  {"orange", "FFA500"},  {"brown", "A52A2A"},
        {"maroon", "800000"},    {"green", "008000"},  {"olive", "808000"},   {"navy", "000080"},
        {"teal", "008080"},      {"aqua", "00FFFF"},   {"magenta", "FF00FF"},
    };
    // Digits are tried before names, with one leading '#' dropped: "#4F5919FF" leaves eight digits
    // and is converted. Short forms such as "#FFF" fail the length test and end up white.
    std::string_view hex = strColor;
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    // Just 6 or 8 digits pass, so ColorHex::ToColor never gets another length. The cast to
    // unsigned char is needed because isxdigit is undefined for negative char values.
    bool digits = (hex.size() == 6 || hex.size() == 8) && std::all_of(hex.begin(), hex.end(), [](char c) {
                      return std::isxdigit(static_cast<unsigned char>(c));
                  });
    if (digits) return ColorHex::ToColor(hex);
    // The name is taken from strColor with its '#' still on, in any letter case: "Red" matches
    // "red", while "#red" matches nothing.
    std::string name = ToLowerAscii(strColor);
    for (const auto& [known, code] : kNames)
        if (name == known) return ColorHex::ToColor(code);
    // White is the answer for empty and unknown strings too, so a caller can't tell a bad colour
    // from a real white.
    return Color(1, 1, 1, 1);
}

// Colours the text and its effect from strings. The kind of effect on the label is left alone, so
// the second colour shows just where an outline or shadow is already on; SetLabelColor switches
// one on itself.
UILabel* UIBase::SetLabelTint(Node* root, std::string_view objName, std::string_view strTintColor,
                              std::string_view strEffectColor) {
    auto* label = Find<UILabel>(root, objName);
    if (!label) return nullptr;
    label->SetColor(GetColorFromString(strTintColor));
    SetLabelEffectTint(&label->node(), GetColorFromString(strEffectColor));
    return label;
}

UILabel* UIBase::SetLabelEffectTint(Node* foundObj, Color tintColor) {
    auto* label = foundObj ? foundObj->GetComponent<UILabel>() : nullptr;
    if (!label) return nullptr;
    // No border preset: the effect colour stands as given.
    label->SetEffectColor(tintColor);
    return label;
}

UILabel* UIBase::SetLabelEffectTint(Node* foundObj, std::string_view strObjName, Color tintColor) {
    auto* label = Find<UILabel>(foundObj, strObjName);
    return label ? SetLabelEffectTint(&label->node(), tintColor) : nullptr;
}

UILabel* UIBase::ChangeLabelEffectColor(Node* gameObj, std::string_view strName, Color color) {
    auto* label = Find<UILabel>(gameObj, strName);
    if (label) label->SetEffectColor(color);
    return label;
}

// Unlike the tint helpers, this also picks the effect kind. Without it, outlineColor would be
// stored on a label that might draw no outline.
UILabel* UIBase::SetLabelColor(Node* FindObj, std::string_view objName, Color tintColor, Color outlineColor) {
    auto* label = Find<UILabel>(FindObj, objName);
    if (!label) return nullptr;
    label->SetEffect(TextEffect::Outline8);
    label->SetColor(tintColor);
    label->SetEffectColor(outlineColor);
    return label;
}

// Turns the gradient on along with setting its two colours. A missing label gives null.
UILabel* UIBase::SetLabelTopBotColor(Node* obj, Color topColor, Color botColor) {
    auto* label = obj ? obj->GetComponent<UILabel>() : nullptr;
    if (label) label->SetGradient(true, topColor, botColor);
    return label;
}

UILabel* UIBase::SetLabelTopBotColor(Node* root, std::string_view objName, Color topColor, Color botColor) {
    auto* label = Find<UILabel>(root, objName);
    return label ? SetLabelTopBotColor(&label->node(), topColor, botColor) : nullptr;
}

// ---- tables and clips --------------------------------------------------------------------------------------

void UIBase::RefreshUITable(Node* root, std::string_view objName) {
    if (auto* table = Find<UITable>(root, objName)) {
        // A table that was switched off is enabled before it is laid out, and it stays enabled
        // afterwards.
        table->SetEnabled(true);
        table->Reposition();
    }
}

void UIBase::RefreshCustomTable(Node* root, std::string_view objName) {
    if (auto* table = Find<UICustomTable>(root, objName)) table->UpdateTable();
}

void UIBase::RefreshCustomTable(Node* root, std::string_view objName, int offset) {
    if (auto* table = Find<UICustomTable>(root, objName)) {
        // The offset goes in before the update, so that this same layout pass uses it. The other
        // offset overloads follow the same order.
        table->SetOffset(offset);
        table->UpdateTable();
    }
}

void UIBase::RefreshCustomTableNow(Node* root, std::string_view objName) {
    if (auto* table = Find<UICustomTable>(root, objName)) table->UpdateTableNow();
}

void UIBase::RefreshCustomTableNow(Node* root, std::string_view objName, int offset) {
    if (auto* table = Find<UICustomTable>(root, objName)) {
        table->SetOffset(offset);
        table->UpdateTableNow();
    }
}

void UIBase::RefreshCustomTableOnlyActive(Node* root, std::string_view objName, int offset) {
    if (auto* table = Find<UICustomTable>(root, objName)) {
        table->SetOffset(offset);
        table->UpdateTableOnlyActive();
    }
}

void UIBase::PlayAnimation(Node* root, std::string_view strName, const std::string& aniClipName) {
    // The node overload picks the player. Start time 0 matters just for nodes that are played
    // through an Animator.
    if (Node* node = root ? YUUtils::FindGameObject(root, strName) : nullptr) PlayAnimation(node, aniClipName, 0);
}

// A ClipPlayer takes precedence over an Animator on the same node, and StopAnimation chooses in
// the same order. fTime reaches the Animator but is not used for a ClipPlayer.
ClipPlayer* UIBase::PlayAnimation(Node* obj, const std::string& aniClipName, float fTime) {
    if (!obj) return nullptr;
    if (auto* clips = obj->GetComponent<ClipPlayer>()) {
        clips->Play(aniClipName);
        return clips;
    }
    PlayAnimator(obj, aniClipName, fTime);
    // Null is also the result after an Animator was started, so callers must not read it as a
    // failure. PlayAnimator returns the Animator for those who need it.
    return nullptr;
}

Animator* UIBase::PlayAnimator(Node* obj, const std::string& aniClipName, float fTime) {
    auto* animator = obj ? obj->GetComponent<Animator>() : nullptr;
    if (!animator) return nullptr;
    Log::Info("obj - {} clipName = {}", obj->Name(), aniClipName);
    animator->Play(aniClipName, fTime);
    return animator;
}

// A ClipPlayer is stopped, while an Animator is halted by disabling the component. A node with
// both has just its ClipPlayer stopped.
void UIBase::StopAnimation(Node* obj) {
    if (!obj) return;
    if (auto* clips = obj->GetComponent<ClipPlayer>())
        clips->Stop();
    else if (auto* animator = obj->GetComponent<Animator>())
        animator->SetEnabled(false);
}

// ---- rewards and prices ------------------------------------------------------------------------------------

std::string UIBase::GetPriceText(int ePriceType, int nItemID) {
    return GetPriceText(static_cast<Velmor::Enum::ItemType>(ePriceType), nItemID);
}

// The meaning of nItemID depends on the type: a length in minutes for a heart pass, a row ID for
// buff, game and ticket items, and ignored for the others. Types without a text give an empty
// string.
std::string UIBase::GetPriceText(Velmor::Enum::ItemType ePriceType, int nItemID) {
    constexpr int kMinutesPerHour = 60;
    switch (ePriceType) {
        case GemItem: return GetText("TEXT_ITEM_GEM");
        case PankoroMedalItem: return GetText("TEXT_ITEM_COIN");
        case HpItem: return GetText("TEXT_ITEM_HEART");
        case HpTimePassItem:
            // From 60 minutes on, the hour format gets hours and the remaining minutes: 90 gives 1
            // and 30, and 60 gives 1 and 0. Below that, 45 goes into the minutes-only format as it
            // is.
            return GetText("TEXT_ITEM_HEARTCOUPON") + " " +
                   (nItemID >= kMinutesPerHour
                        ? Format(GetText("TEXT_POST_TIMER_2"), nItemID / kMinutesPerHour, nItemID % kMinutesPerHour)
                        : Format(GetText("TEXT_POST_TIMER_6"), nItemID));
        case StageBuffItem:
        case StageGameItem:
            // These names come from the item table. An ID without a row gives an empty string, not
            // a text key.
            if (auto row = Row<ItemdataMaster>(nItemID)) return GetText(row->item_name);
            return "";
        case BellItem: return GetText("TEXT_ITEM_MATERIAL");
        case DecoBellItem: return GetText("TEXT_ITEM_DECOBELL");
        case MiniCharacterTicket: return GetText("text_item_name_minikob_ticket");
        case MiniCharacterGoldenTicket: return GetText("text_minikob_golden_1");
        case CharacterGachaTicketItem:
            // Tickets have their own table, so the same number may name a different thing here
            // than in ItemdataMaster.
            if (auto row = Row<ItemgachaticketdataMaster>(nItemID)) return GetText(row->item_name);
            return "";
        default: return "";
    }
}

void UIBase::SetReward(Node* go, const Velmor::Struct::Reward& reward, std::string_view textureName,
                       std::string_view spriteName, std::string_view labelName, bool isBig,
                       std::string_view labelformat, std::string_view strColor) {
    YUUtils::SetReward(go, reward, textureName, spriteName, labelName, isBig, labelformat, strColor);
}

// Draws a reward by its kind: a character through its friends ID, a price through its currency
// sprite. An unknown ID or another kind leaves the node as it was.
UISprite* UIBase::SetRewardSprite(Node* root, std::string_view objName, int nRewardID) {
    auto row = Row<RewarddataMaster>(nRewardID);
    if (!row) return nullptr;
    if (row->item_type == kRewardKindCharacter)
        SetCharacterTexture(root, objName, row->item_id);
    else if (row->item_type == kRewardKindPrice)
        SetPriceTypeSprite(root, objName, static_cast<E_PRICE_TYPE>(row->item_id));
    return nullptr;
}

// Adds nRewardCount of the currency in item_id to the player's data. An unknown ID, a kind other
// than price or an absent UserDataManager changes nothing.
void UIBase::ReceiveReward(int nRewardID, int nRewardCount) {
    auto row = Row<RewarddataMaster>(nRewardID);
    if (row && row->item_type == kRewardKindPrice && UserDataManager::instance())
        UserDataManager::instance()->AddMoney(static_cast<E_PRICE_TYPE>(row->item_id), nRewardCount);
}

// Gives the price type for price rewards, and -1 both for an unknown ID and for a kind such as a
// character, whose item_id belongs to another table.
int UIBase::GetRewardItemID(int nRewardID) {
    auto row = Row<RewarddataMaster>(nRewardID);
    return row && row->item_type == kRewardKindPrice ? row->item_id : -1;
}

UISprite* UIBase::SetPriceTypeSprite(Node* root, std::string_view objName, E_PRICE_TYPE ePriceType, int nItemID) {
    return YUUtils::SetPriceTypeSprite(root, objName, ePriceType, nItemID);
}

// A plain int is read as an E_PRICE_TYPE here. For a number that stands for an ItemType, use
// SetPriceTypeSpriteOfItem; the two enums are separate types, and mixing them up compiles without
// complaint.
UISprite* UIBase::SetPriceTypeSprite(Node* root, std::string_view objName, int nPriceType, int nItemID) {
    return SetPriceTypeSprite(root, objName, static_cast<E_PRICE_TYPE>(nPriceType), nItemID);
}

UISprite* UIBase::SetPriceTypeSprite(Node* root, std::string_view objName, ItemType ePriceType, int nItemID,
                                     bool isBig) {
    return YUUtils::SetPriceTypeSprite(root, objName, ePriceType, nItemID, isBig);
}

UISprite* UIBase::SetPriceTypeSpriteOfItem(Node* root, std::string_view objName, int itemType, int nItemID,
                                           bool isBig) {
    return SetPriceTypeSprite(root, objName, static_cast<ItemType>(itemType), nItemID, isBig);
}

// ---- skills --------------------------------------------------------------------------------------------------

std::string UIBase::GetSkillTypeSpriteName(int nSkillType) {
    auto row = nSkillType == 0 ? nullptr : Row<CharacterskilldataMaster>(nSkillType);
    return row ? row->sprite_name : "icon_card_item_none";
}

UISprite* UIBase::SetSkillTypeSprite(Node* root, std::string_view objName, int nSkillType) {
    auto* sprite = Find<UISprite>(root, objName);
    if (!sprite) return nullptr;
    sprite->SetSpriteName(GetSkillTypeSpriteName(nSkillType));
    // Different icons may differ in size, so the sprite is resized after the name changes.
    sprite->MakePixelPerfect();
    return sprite;
}

// nSkillIndex counts from 0 and the sprite names from 1: index 1 gives
// "icon_friendsCards_skill_02". A skill whose category is 0 shows the empty-slot icon whatever the
// index.
UISprite* UIBase::SetSkillNameSprite(Node* root, std::string_view objName, int nSkillType, int nSkillIndex) {
    auto* sprite = Find<UISprite>(root, objName);
    if (!sprite) return nullptr;
    sprite->SetSpriteName(YUUtils::GetSkillCategory(nSkillType) != 0
                              ? "icon_friendsCards_skill_0" + std::to_string(nSkillIndex + 1)
                              : "icon_card_item_none");
    sprite->MakePixelPerfect();
    return sprite;
}

UILabel* UIBase::SetSkillTypeDesc(Node* root, std::string_view objName, int nSkillID, double fSkillValue,
                                  bool bLevelUp) {
    auto row = Row<CharacterskilldataMaster>(nSkillID);
    if (!row) return nullptr;
    // The level-up wording is a separate text under the same key with "_y" appended.
    std::string format = GetText(row->desc_text + (bLevelUp ? "_y" : ""));
    std::string text;
    // The row says how its value is to be read: 0 a whole number, 1 a time in seconds, 2 a share
    // shown as a percentage. Another kind returns null with the label unchanged.
    switch (row->desc_value_type) {
        case 0: text = Format(format, static_cast<int64_t>(std::nearbyint(fSkillValue))); break;
        // Parts of a second are cut off, not rounded: 90.9 is shown as 90 seconds, which
        // GetTimeString splits into 1 minute and 30 seconds.
        case 1: text = Format(format, GetTimeString(static_cast<int>(fSkillValue))); break;
        case 2: {
            // 0.125 shows 12.5, 0.12 shows 12. The share is a 32-bit value (a table column, or
            // the server's double of one): worked out in 32 bits and shown to seven digits, 0.145
            // reads 14.5, not 14.499999999999998 or 14.499999582767487.
            const float share = static_cast<float>(fSkillValue);
            const float percent = share * 100.0f;
            // Counts tenths of a percent to see whether a decimal is needed: 0.125 gives 125, and
            // 125 % 10 is 5, so it is. 0.1204 rounds to 120 and is shown as a plain 12.
            bool fraction = static_cast<int64_t>(std::nearbyint(share * 1000.0f)) % 10 != 0;
            text = fraction ? Format(format, Format("{0:G7}", percent))
                            : Format(format, static_cast<int64_t>(std::nearbyint(percent)));
            break;
        }
        default: return nullptr;
    }
    return SetLabelText(root, objName, text);
}

// Fills the icons from the left with the main skill, the sub skill and then the bonus skills.
// Skills of NONE_SKILL_TYPE take no place: with a main skill, no sub skill and one bonus, the
// bonus lands in Sprite_Skill_2 and Sprite_Skill_3 is emptied.
void UIBase::SetSkillTypeIconSprite(Node* root, const CharacterSkillInfo& mainSkill, const CharacterSkillInfo& subSkill,
                                    const std::vector<CharacterSkillInfo>& lstBonusSkill) {
    int slot = 1;
    // Captures slot by reference and moves it on even when the sprite is missing, so later skills
    // keep their positions and the closing loop ends.
    auto fill = [&](int skillId) {
        std::string name = Format("Sprite_Skill_{0}", slot++);
        // The scale follows SetSkillTypeSprite, which sizes the sprite to its picture first.
        if (UISprite* sprite = SetSkillTypeSprite(root, name, skillId)) sprite->node().SetLocalScale(kSkillIconScale);
    };
    if (mainSkill.skillType != NONE_SKILL_TYPE) fill(mainSkill.skillID);
    if (subSkill.skillType != NONE_SKILL_TYPE) fill(subSkill.skillID);
    for (const CharacterSkillInfo& bonus : lstBonusSkill)
        if (bonus.skillType != NONE_SKILL_TYPE) fill(bonus.skillID);
    while (slot <= kSkillSlotCount) fill(0);
}

// ---- characters and cards ------------------------------------------------------------------------------------

void UIBase::PlayCharacterSound(const CharacterCostumeInfo& info) {
    PlayCharacterVoice(info, {"kob_4", "harlo_4", "wenna_4", "quenby_4a", "borvik_4"});
}

std::string UIBase::GetFriendsCostumeIconPath(int costumeID) {
    auto row = Row<CharacterdataMaster>(costumeID);
    return row ? row->spinepath : "";
}

// The shelves are indexed by rarity itself, since rarity 0 has its own picture here. An unknown
// costume or a rarity outside 0 to 4 gives an empty name.
std::string UIBase::GetFriendsRaritySpriteName(int costumeID) {
    static const char* const kShelves[] = {"img_cardSelect_shelf_no", "img_cardSelect_shelf_c",
                                           "img_cardSelect_shelf_b", "img_cardSelect_shelf_a",
                                           "img_cardSelect_shelf_s"};
    auto row = Row<CharacterdataMaster>(costumeID);
    return row && row->rarity >= 0 && row->rarity <= 4 ? kShelves[row->rarity] : "";
}

void UIBase::SetGachaGradeSpr(Node* obj, int cardRarity, bool isBig, bool isBrown) {
    YUUtils::SetGachaGradeSpr(obj, cardRarity, isBig, isBrown);
}

// Looks up the costume's name key and rarity, takes the level from costumeInfo and draws outside
// the friends book. An unknown costume leaves the card as it was.
void UIBase::SetCardInfo(Node* obj, const CharacterCostumeInfo& costumeInfo) {
    auto row = Row<CharacterdataMaster>(costumeInfo.costumeID);
    if (!row) return;
    ShowCardInfo(obj, GetText(row->keyname), costumeInfo.charLevel, row->rarity, false);
}

// Draws a whole card below obj. Cards may be reused for another rarity, so the effect nodes and
// the emblem are switched both on and off.
void UIBase::ShowCardInfo(Node* obj, const std::string& strName, int level, int cardRarity, bool bFriendsBook) {
    if (!obj) return;
    // The range test guards the index: 1 to 4 map to kCards[0] to kCards[3], and other values use
    // the plain look.
    const CardLook& look = cardRarity >= 1 && cardRarity <= 4 ? kCards[cardRarity - 1] : kPlainCard;
    constexpr int kGradeS = 4;
    // In the friends book a grade S card differs in its skill frames and name colours. Its front,
    // effects and level colours still come from look.
    bool bookS = bFriendsBook && cardRarity == kGradeS;
    SetLabelText(obj, "Label_CardName", strName);
    SetLabelText(obj, "Label_CardLevel", Format(GetText("TEXT_MAIN_LEVEL"), level));
    // Normal, hover and pressed share the front that Sprite_Card gets, so touching the card
    // doesn't swap its face for that of another rarity.
    if (auto* button = obj->GetComponent<UIButton>()) button->SetStateSprites(look.front, look.front, look.front, "");
    SetSprite(obj, "Sprite_Card", look.front);
    SetEnable(obj, "Card_GradeEffect_S", look.sEffect);
    SetEnable(obj, "Texture_CardEffect", look.material != nullptr);
    // Null comes back for a rarity outside 1 to 4, and the emblem is then hidden. Otherwise it is
    // switched on again, as an earlier draw may have hidden it.
    if (UISprite* grade = SetFriendsGradeSprite(obj, "Sprite_CardGrade", cardRarity); !grade)
        SetEnable(obj, "Sprite_CardGrade", false);
    else
        grade->node().SetActive(true);
    std::string frame = bookS ? "frm_cardCollection_item_s" : look.frame;
    for (int i = 1; i <= kSkillSlotCount; ++i) SetSprite(obj, Format("Sprite_SkillBG_{0}", i), frame);
    SetLabelTint(obj, "Label_CardName", bookS ? "#085C83FF" : look.nameColor, bookS ? "#CDECFFFF" : look.nameEffect);
    SetLabelTint(obj, "Label_CardLevel", look.levelColor, look.levelEffect);
    // The test is needed for more than skipping work: a string_view can't be built from a null
    // pointer.
    if (look.material) SetUITextureMaterial(obj, "Texture_CardEffect", look.material, true);
}

void UIBase::SetUITextureMaterial(Node* root, std::string_view strName, std::string_view strMaterialPath,
                                  bool bNewMat) {
    YUUtils::SetUITextureMaterial(root, strName, strMaterialPath, bNewMat);
}
