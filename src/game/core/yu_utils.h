#pragma once
// Helpers nearly every screen calls: texts by key in the player's language, the font
// switch, the search of a node's descendants, label setters.
//
// Texts come from the master text table (MasterSource::Texts); keys are lower-cased, the
// column is the player's language: "KR" kr, "EN" en, "TW" tw, anything else jp. A key with
// no row reads "Key not found (key: <key>)".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "consts/Enum.pb.h"
#include "engine/core/callback.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/core/user_types.h"
#include "game/core/widget_ports.h"

namespace engine {
class UISprite;
class UITexture;
}  // namespace engine
namespace Velmor::Struct {
class Reward;
}
struct CharacterCostumeInfo;
struct ClearepisodedataSQLData;
class UICharacterRenderTexture;

class YUUtils {
public:
    // ---- texts -------------------------------------------------------------------------
    static std::string GetText(std::string_view strKey, bool bReplaceCarrigeReturn = true, bool bConvertJosa = false);
    // Whether the text table has a row for the key.
    static bool HasText(std::string_view strKey);
    template <class... A>
    static std::string GetTextFormat(std::string_view key, A&&... args) {
        return engine::Format(GetText(key, true, false), std::forward<A>(args)...);
    }
    // The language code the lookup reads; by default the player state's.
    // Tests and the login screen before the player state exists may set it.
    static inline std::function<std::string()> s_languageSource;

    // ---- fonts -------------------------------------------------------------------------
    // Refresh callbacks of live labels, each registered once by its owner.
    static void AddUpdateFont(engine::Callback<> updateFont);
    static void RemoveUpdateFont(const engine::Callback<>& updateFont);
    // Switches the labels' dynamic font; nothing when the font asset is missing. The shell's
    // font switch (CoreHooks.setFont) loads the faces into the toolkit.
    static void SetFont(const std::string& fontName);
    static const std::string& CurrentFontName() { return s_fontName; }
    // The shared label font switched by language ("Font/DefaultFontNormal" renamed to the
    // font in force), and its dynamic font; empty before the first switch and after unloading.
    static const std::string& currentUIFont() { return s_currentUIFont; }
    static std::string currentTrueTypeFont() { return s_currentUIFont.empty() ? "" : "Font/" + s_currentUIFont; }
    // Drops the shared font; labels keep what they hold until the next switch refreshes them.
    static void UnloadFont() { s_currentUIFont.clear(); }
    // Whether a font asset exists; the toolkit installs the real check.
    static inline std::function<bool(const std::string&)> s_fontExists;

    // ---- nodes -------------------------------------------------------------------------
    // `objName` itself, else a child path ("A/B"), else the same search in each direct child.
    static engine::Node* FindGameObject(engine::Node* pkObj, std::string_view objName);
    template <class T>
    static T* FindComponent(engine::Node* pkObj, std::string_view objName) {
        engine::Node* node = FindGameObject(pkObj, objName);
        return node ? node->GetComponent<T>() : nullptr;
    }
    static void SetEnable(engine::Node* rootObj, std::string_view findName, bool enable);
    static engine::Node* MakeEmptyGameObject(const std::string& strName, engine::Node* parent,
                                             bool bInitTransform = false);
    static engine::Node* MakeCloneObject(const engine::Node* objOri, engine::Node* transToAttach,
                                         bool bInitializeTrans);

    // ---- labels ------------------------------------------------------------------------
    static void SetLabelText(engine::Node* rootObj, std::string_view findName, const std::string& strText,
                             bool bUseSupportedString = false);
    static void SetLabelText(TextPort* label, std::string strText, bool bUseSupportedString = false,
                             std::string_view strUserNameColorCode = "FFEB79");
    // Dialog text: "$username" becomes the player's name in `strColorCode`, the rest in the
    // label's own colour ("[c][RRGGBB]...[-][/c]"); the caller then tints the label white.
    static std::string ConvertString(const TextPort* label, std::string_view strText,
                                     std::string_view strColorCode = "FFEB79");
    static std::string DialogConvertString(const TextPort*, std::string_view strText, std::string_view) {
        return std::string(strText);
    }
    // The player's display name for "$username"; the profile cache fills it from the own profile.
    static inline std::function<std::string()> s_userName;
    // The first `length` characters followed by "..." when longer.
    static std::string GetSupportedString(std::string_view text, size_t length);

    // ---- the game's vocabulary on screens --------------------------------------------------
    // These know widgets, master rows and sounds, so they live with the screen framework
    // (game/ui/yu_utils_game.cpp): a caller links game_ui. Each finds its descendants with
    // FindGameObject and skips what is missing.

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
    // The live character on the named texture widget (game/app: the screens' portrait);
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

private:
    static inline std::vector<engine::Callback<>> UpdateFont;
    static inline std::string s_currentUIFont;
    static inline std::string s_fontName;
};
