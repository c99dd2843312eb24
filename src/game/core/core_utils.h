#pragma once
// The helpers below the screen framework: texts by key in the player's language, the font
// switch, the search of a node's descendants, label setters. Screens call them through
// `YUUtils` (game/ui/yu_utils.h), which adds the game's vocabulary on screens.
//
// Texts come from the master text table (MasterSource::Texts); keys are lower-cased, the
// column is the player's language: "KR" kr, "EN" en, "TW" tw, anything else jp. A key with
// no row reads "Key not found (key: <key>)".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/core/josa.h"
#include "game/core/widget_ports.h"

class CoreUtils {
public:
    // ---- texts -------------------------------------------------------------------------
    static std::string GetText(std::string_view strKey, bool bReplaceCarrigeReturn = true, bool bConvertJosa = false);
    // Whether the text table has a row for the key.
    static bool HasText(std::string_view strKey);
    // The key of a text that counts `count` things: "<key>_one" for one where the table has
    // that row (English says "1 visitor", not "1 visitors"), else the key itself.
    static std::string CountKey(std::string_view key, int64_t count);
    // The text with its arguments put in; a Korean particle after an argument then takes the
    // form that suits the word put before it.
    template <class... A>
    static std::string GetTextFormat(std::string_view key, A&&... args) {
        return Josa::Replace(engine::Format(GetText(key, true, false), std::forward<A>(args)...));
    }
    // The language code the lookup reads; by default the player state's.
    // Tests and the login screen before the player state exists may set it.
    static inline std::function<std::string()> s_languageSource;
    // The game's code ("EN", "JP", "TW", "KR") for the device's own language, which speaks
    // until the player has chosen one; "EN" when the device names none of them.
    static std::string DeviceLanguage();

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

private:
    static inline std::vector<engine::Callback<>> UpdateFont;
    static inline std::string s_currentUIFont;
    static inline std::string s_fontName;
};
