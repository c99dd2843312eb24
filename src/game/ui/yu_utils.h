#pragma once
// Helpers nearly every screen calls: those of `CoreUtils` (texts, fonts, node search,
// labels) and the game's vocabulary on screens, which knows widgets, master rows and
// sounds: rewards, prices, card grades, skills, town names, the equipped characters, the
// clear voices, a picked town object and the operating system's permissions.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "consts/Enum.pb.h"
#include "engine/core/node.h"
#include "game/core/core_utils.h"
#include "game/core/user_types.h"

namespace engine {
class UISprite;
}  // namespace engine
namespace Velmor::Struct {
class Reward;
}
struct CharacterCostumeInfo;
struct ClearepisodedataSQLData;
class UICharacterRenderTexture;

class YUUtils : public CoreUtils {
public:
    // Each finds its descendants with FindGameObject and skips what is missing.

    // One reward on the descendants named `textureName` (a picture), `spriteName` (an icon)
    // and `labelName` (its count in `labelformat`, "x#0" style; empty: the plain number).
    static void SetReward(engine::Node* go, const Velmor::Struct::Reward& reward, std::string_view textureName,
                          std::string_view spriteName, std::string_view labelName, bool isBig = false,
                          std::string_view labelformat = "", std::string_view strColorHex = "FFFFFFFF");
    static void SetReward(engine::Node* go, Velmor::Enum::ItemType ItemType, int ItemSId, int ItemQty,
                          std::string_view textureName, std::string_view spriteName, std::string_view labelName,
                          bool isBig = false, std::string_view labelformat = "",
                          std::string_view strColorHex = "FFFFFFFF");
    // The icon of a price; for hearts coupons `nItemID` is the minutes, for characters,
    // tickets and stage items the master row.
    static std::string GetPriceTypeSpriteName(E_PRICE_TYPE ePriceType, bool bIsSmall = false, int nItemID = 0);
    static engine::UISprite* SetPriceTypeSprite(engine::Node* FindObj, std::string_view objName,
                                                Velmor::Enum::ItemType ePriceType, int nItemID = 0, bool isBig = false);
    static engine::UISprite* SetPriceTypeSprite(engine::Node* FindObj, std::string_view objName,
                                                E_PRICE_TYPE ePriceType, int nItemID = 0);
    // The grade emblem of a card; other grades leave the sprite as it is.
    static void SetFriendsGradeSprite(engine::UISprite* spriteGrade, Velmor::Enum::CharacterGrade eCardRarity);
    // Shelf and glow of a character card by grade 1 (C) to 4 (S).
    static void SetGachaGradeSpr(engine::Node* obj, int cardRarity, bool isBig = false, bool isMini = false);
    static engine::UISprite* SetSkillTypeSprite(engine::Node* obj, std::string_view objName, int nSkillType);
    // One of the game's materials (the card glows and shines) on the named texture widget;
    // our materials are a shader mode and a tint, so a fresh copy and the shared one agree.
    static void SetUITextureMaterial(engine::Node* gameObj, std::string_view strName, std::string_view strMaterialPath,
                                     bool bNewMat = false);
    static int GetSkillCategory(int nSkillType);
    // The live character on the named texture widget (the screens' portrait);
    // unchanged when it already shows that character; null when the object is missing.
    static UICharacterRenderTexture* SetSkeletonCharacterRenderTexture(engine::Node* FindObj,
                                                                       std::string_view strObjName,
                                                                       const std::string& strCharName, float fScale,
                                                                       bool bEnableAni, engine::Vec3 vecCameraOffset,
                                                                       engine::Vec3 vecOffset);
    // The skeleton of the character in equip slot `friendsType` (the visited player's in a
    // friend's town), else the slot's plain character.
    static std::string GetEquipFriendsPrefab(int friendsType);
    // "town_1" .. "town_18" in the player's language; empty for any other number.
    static std::string GetTownName(int type);
    // A stage's title, "STAGE 12", in the player's language.
    static std::string StageNumberText(int stage);
    static void PlayResultCharacterSound(const CharacterCostumeInfo& info);
    static void PlayPickedObjAnimation(engine::Node* objPicked, bool bPika, bool isPopup, bool bReset = false);
    // Piece `idx` of `strOri` split at `parseChar` as a number: -1 past the last piece,
    // 0 (logged) when the piece is not a number.
    static int GetIndexFromString(int idx, const std::string& strOri, char parseChar = ';');
    static std::shared_ptr<ClearepisodedataSQLData> GetEpisodeData(int friendNum, int episodeNum);
    // Asks for an operating-system permission when not yet granted, waits until the player
    // has answered and the game has its focus back, then tells `next` whether it was given
    // (at the end of that frame).
    static void CheckPermission(std::string permission, std::function<void(bool)> next);

    // The operating system's permissions and focus; a desktop grants all and keeps focus.
    static inline std::function<bool(const std::string&)> s_hasPermission;
    static inline std::function<void(const std::string&)> s_requestPermission;
    static inline std::function<bool()> s_hasFocus;
};
