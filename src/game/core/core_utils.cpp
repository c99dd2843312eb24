/*
 * Looks up texts by key in the player's language, writes them into labels and keeps the label font
 * in force. A lookup loads the master table on demand, picks a language column, then resolves
 * escapes and, on request, Korean particles. The label setters find a node by name, take its text
 * port and put the player's name in before setting the text. The font name and the refresh
 * callbacks are static state shared by all labels, and a font switch runs every registered
 * callback.
 */
#include "game/core/core_utils.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/values/text.h"
#include "game/core/core_hooks.h"
#include "game/core/josa.h"
#include "game/core/master_source.h"
#include "game/core/user_data_manager.h"

namespace {

// An installed source wins outright, even if it returns an empty code, which Column then reads as
// jp. Otherwise the stored choice counts, and the device's language speaks while there is no
// player state or no choice yet.
std::string Language() {
    if (CoreUtils::s_languageSource) return CoreUtils::s_languageSource();
    UserDataManager* user = UserDataManager::instance();
    std::string stored = user ? user->GetLocalization() : std::string();
    return stored.empty() ? CoreUtils::DeviceLanguage() : stored;
}

// Returns a reference into the row, so the row must outlive its use; GetText copies the text while
// it still holds the row.
const std::string& Column(const TextRow& row, const std::string& language) {
    if (language == "KR") return row.kr;
    if (language == "EN") return row.en;
    if (language == "TW") return row.tw;
    return row.jp;
}

}  // namespace

std::string CoreUtils::DeviceLanguage() {
    // The first of the locale variables that is set, as the C library reads them: "ko_KR.UTF-8",
    // "zh_TW", "ja:en" (a list of languages), "C".
    std::string locale;
    // A variable that is set but empty is skipped like an unset one.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            locale = value;
            break;
        }
    // Cuts the encoding, modifier and further languages: "ko_KR.UTF-8" becomes "ko_kr" and "ja:en"
    // becomes "ja". "C", or no variable at all, ends as "EN".
    locale = engine::ToLowerAscii(locale.substr(0, locale.find_first_of(":.@")));
    if (locale.starts_with("ja")) return "JP";
    if (locale.starts_with("ko")) return "KR";
    // Only the traditional script has texts: every Chinese reads it.
    if (locale.starts_with("zh")) return "TW";
    return "EN";
}

std::string CoreUtils::GetText(std::string_view strKey, bool bReplaceCarrigeReturn, bool bConvertJosa) {
    std::string key = engine::ToLowerAscii(strKey);
    std::string result = "Key not found (key: " + key + ")";
    MasterSource& master = MasterSource::Get();
    if (!master.Texts()) {
        engine::Log::Info("YUUtils.GetText()");
        master.Init();
    }
    // Asked again because Init may leave the table unloaded; the "Key not found" text then stands.
    if (master.Texts())
        if (auto row = master.Text(key)) result = Column(*row, Language());
    if (bReplaceCarrigeReturn) {
        // The table writes a line break as the two characters backslash and n, which become a real
        // newline here.
        result = engine::ReplaceAll(result, "\\n", "\n");
        result = engine::ReplaceAll(result, "\\'", "'");
    } else {
        result = engine::ReplaceAll(result, "\\n", "");
    }
    // GetTextFormat leaves this off and replaces particles after formatting, since the right form
    // depends on the word the argument puts before it.
    if (bConvertJosa) result = Josa::Replace(result);
    return result;
}

bool CoreUtils::HasText(std::string_view strKey) {
    MasterSource& master = MasterSource::Get();
    if (!master.Texts()) master.Init();
    return master.Texts() && master.Text(engine::ToLowerAscii(strKey));
}

// With a "visitor_one" row, a count of 1 gives "visitor_one", while 0 and 2 give "visitor".
std::string CoreUtils::CountKey(std::string_view key, int64_t count) {
    std::string one = std::string(key) + "_one";
    return count == 1 && HasText(one) ? one : std::string(key);
}

// Removing first keeps a callback from being listed twice. The immediate call lets a label created
// after a font switch pick up the current font.
void CoreUtils::AddUpdateFont(engine::Callback<> updateFont) {
    RemoveUpdateFont(updateFont);
    UpdateFont.push_back(updateFont);
    updateFont();
}

void CoreUtils::RemoveUpdateFont(const engine::Callback<>& updateFont) { std::erase(UpdateFont, updateFont); }

void CoreUtils::SetFont(const std::string& fontName) {
    if (!s_currentUIFont.empty() && s_currentUIFont != fontName) UnloadFont();
    if (s_fontExists && !s_fontExists(fontName)) return;
    s_fontName = fontName;
    s_currentUIFont = fontName;
    // Runs before the callbacks so that the faces are loaded when the labels refresh.
    if (auto& hook = CoreHooks::Get().setFont) hook(fontName);
    auto callbacks = UpdateFont;  // a label may unregister while it refreshes
    for (auto& callback : callbacks) callback();
}

// Depth first: the whole subtree of one child is searched before the next child, so with duplicate
// names the earlier branch wins.
engine::Node* CoreUtils::FindGameObject(engine::Node* pkObj, std::string_view objName) {
    if (!pkObj) return nullptr;
    if (pkObj->Name() == objName) return pkObj;
    if (engine::Node* found = pkObj->Find(objName)) return found;
    for (const auto& child : pkObj->Children())
        if (engine::Node* found = FindGameObject(child.get(), objName)) return found;
    return nullptr;
}

void CoreUtils::SetEnable(engine::Node* rootObj, std::string_view findName, bool enable) {
    if (engine::Node* node = FindGameObject(rootObj, findName)) node->SetActive(enable);
}

// Without a parent the node becomes a root of the active scene, or of the persistent scene when
// none is active. Only a parented node takes over a layer.
engine::Node* CoreUtils::MakeEmptyGameObject(const std::string& strName, engine::Node* parent, bool bInitTransform) {
    engine::Node* node = nullptr;
    if (parent) {
        node = parent->AddChild(strName);
        node->SetLayer(parent->Layer());
    } else if (engine::Scene* scene = engine::Scenes::Active()) {
        node = scene->CreateRoot(strName);
    } else {
        node = engine::Scenes::Persistent().CreateRoot(strName);
    }
    if (bInitTransform) {
        node->SetLocalPosition(engine::Vec3(0, 0, 0));
        node->SetLocalRotation(0);
        node->SetLocalScale(1);
    }
    return node;
}

engine::Node* CoreUtils::MakeCloneObject(const engine::Node* objOri, engine::Node* transToAttach,
                                         bool bInitializeTrans) {
    if (!objOri) return nullptr;
    engine::Node* copy = engine::Instantiate(*objOri, transToAttach, true);
    // Resets position and scale only; the copy's rotation stays as Instantiate left it.
    if (copy && bInitializeTrans) {
        copy->SetLocalPosition(engine::Vec3(0, 0, 0));
        copy->SetLocalScale(1);
    }
    return copy;
}

void CoreUtils::SetLabelText(engine::Node* rootObj, std::string_view findName, const std::string& strText,
                             bool bUseSupportedString) {
    engine::Node* node = FindGameObject(rootObj, findName);
    if (!node) return;
    // Goes through all components and casts each, since the label is known only by its TextPort
    // interface. The first match gets the text.
    for (auto* component : node->GetComponents<engine::Component>())
        if (auto* port = dynamic_cast<TextPort*>(component)) {
            SetLabelText(port, strText, bUseSupportedString);
            return;
        }
}

void CoreUtils::SetLabelText(TextPort* label, std::string strText, bool bUseSupportedString,
                             std::string_view strUserNameColorCode) {
    if (!label) return;
    if (strText.find("$username") != std::string::npos) {
        // Must come before the tint is set to white, because ConvertString writes the label's
        // present colour into the text.
        strText = ConvertString(label, strText, strUserNameColorCode);
        label->SetTint(engine::Color(1, 1, 1, 1));
    }
    if (bUseSupportedString) strText = GetSupportedString(strText, 4);
    label->SetText(strText);
}

// For a white label and the name "Bo", "Hi $username!" becomes "[c][FFFFFF]Hi
// [-][c][FFEB79]Bo[-][/c][c][FFFFFF]![-][/c]". The label's own colour is opened again after the
// name for the rest of the text.
std::string CoreUtils::ConvertString(const TextPort* label, std::string_view strText, std::string_view strColorCode) {
    engine::Color tint = label ? label->Tint() : engine::Color(1, 1, 1, 1);
    // Rounds to the nearest step: 0.5 gives 128, written as 80.
    auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    std::string own = engine::Format("[c][{0:X2}{1:X2}{2:X2}]", channel(tint.r), channel(tint.g), channel(tint.b));
    std::string name = s_userName ? s_userName() : std::string();
    std::string named = "[-][c][" + std::string(strColorCode) + "]" + name + "[-][/c]" + own;
    return own + engine::ReplaceAll(strText, "$username", named) + "[-][/c]";
}

// The dots come on top of the limit: "Hello" with length 4 becomes "Hell...".
std::string CoreUtils::GetSupportedString(std::string_view text, size_t length) {
    if (engine::TextLength(text) <= length) return std::string(text);
    return engine::TextLeft(text, length) + "...";
}
