#pragma once
// The component on the root of every screen template: full screens, popups, the dialog
// window and the small status screens. The screen manager (UIManager) creates a screen
// from its template, assigns its layer and create mode and removes it again; the screen
// implements its set-up, tear-down, clicks and closing on top of this base.
//
// A feature screen:
//
//   class UIHeartShop : public UIBaseOf<UIHeartShop> {   // UIHeartShop::instance while open
//   public:
//       static void Describe(engine::Type<UIHeartShop>& type) { type.Base<UIBase>(); }
//       void InitUI() override { SetLabelText("Label_Title", YUUtils::GetText("heart_shop_title")); }
//       void OnClicked(engine::Node* obj, int slot) override {
//           UIBase::OnClicked(obj, slot);                 // the click sound
//           if (obj->Name() == "Button_Close") OnCloseUI();
//       }
//   };
//   MABREL_COMPONENT(UIHeartShop)
//
//   UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HeartShop", E_UI_CREATE_MODE_ADDITIVE);
//
// Every button and toggle under the screen reports to OnClicked; controls and labels are
// found by object name (the shallowest, then the earliest, keeps a name).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/core/user_types.h"
#include "game/ui/ui_types.h"

namespace google::protobuf {
class Message;
}

namespace engine {
class UIButton;
class UILabel;
class UIProgressBar;
class UISprite;
class UITexture;
class UIToggle;
}  // namespace engine
class UICharacterRenderTexture;
struct CharacterCostumeInfo;
struct CharacterSkillInfo;
namespace Velmor::Struct {
class Reward;
}
namespace Velmor::Enum {
enum ItemType : int;
}
namespace engine {
class Animator;
class ClipPlayer;
}  // namespace engine

class UIBase : public engine::Component {
public:
    static void Describe(engine::Type<UIBase>& type);
    ~UIBase() override;

    // ---- life cycle (overridable) ------------------------------------------------------------
    void Awake() override;  // the first-enable handler: runs InitBase once
    void Start() override;  // plays "popup_open" when the screen has it and watches its end
    // Start's clip, again: for a screen set up ahead that gained its clip once placed.
    void PlayPopupOpen();
    bool HasStarted() const { return m_bStarted; }
    void OnDestroy() override;
    virtual void InitUI() {}
    virtual void UninitUI() {}
    // The back key closed this screen as the top one; by default its ordinary close.
    virtual void OnBackButtonClicked() { OnCloseUI(); }
    virtual void OnPopupAniEnd() { m_bIsPopupEnded = true; }
    // Every button of the screen, toggles (slot 1 on, 0 off) and clip events; the base
    // plays the click sound. Screens dispatch on obj->Name() after calling the base.
    virtual void OnClicked(engine::Node* obj, int SlotNum);
    virtual void OnToggled();
    // Closes with the closing clip (or through the back-button stack when UseBackButton).
    virtual void OnCloseUI();
    // Closes without the closing clip.
    void OnCloseUINow();

    // ---- set-up ---------------------------------------------------------------------------------
    void InitBase();
    // Registers `root`'s descendants by name and routes their buttons and toggles here;
    // screens call it again for objects they add later (list rows, overlays).
    void RegisterChildren(engine::Node* root);

    // ---- state ------------------------------------------------------------------------------------
    void SetClickable(bool bEnable) { m_bClickable = bEnable; }
    bool GetClickable() const { return m_bClickable; }
    int GetLastDepth() const { return m_nLastDepth; }
    void SetInputBlocker(engine::Node* obj) { defaultInputBlocker = engine::Ref<engine::Node>(obj); }
    bool HasInputBlocker() const { return static_cast<bool>(defaultInputBlocker); }
    // Moves the manager's shared veil directly under this screen (or hides it).
    void SetDimming(bool bDimmed);
    // While such a screen is open the common layer (the status bar) draws and takes touches
    // over every other layer and its dim: the screens from which the bar's shops are reached.
    virtual bool KeepsCommonUIOnTop() const { return false; }
    // The screen's object name, which is its template name.
    const std::string& Name() const;

    // ---- message listeners ----------------------------------------------------------------------------
    // One listener per message type; a second registration for the same type is ignored.
    template <class T>
    void RegisterProtocolHandler(std::function<void(const T&)> handler) {
        std::string key(T::descriptor()->name());
        if (m_protocolListenerDic.contains(key)) return;
        m_protocolListenerDic.emplace(
            std::move(key),
            [handler = std::move(handler)](const google::protobuf::Message& m) { handler(static_cast<const T&>(m)); });
    }
    void OnReceivePacket(const google::protobuf::Message& msg);

    // ---- display helpers --------------------------------------------------------------------------------
    engine::Node* GetControl(std::string_view name) const;
    engine::UILabel* GetLabel(std::string_view name) const;
    // The colour a label's "$username" names the player in, unless a caller gives another.
    static constexpr std::string_view kUserNameColor = "FFEB79";
    // A registered label's text; the label, or null when no such label.
    engine::UILabel* SetLabelText(std::string_view name, const std::string& text, bool bUseSupportedString = false,
                                  std::string_view strUserNameColorCode = kUserNameColor);
    // Literal text must not turn into a bool: SetLabelText("Label", "text") picks the string form.
    template <class B>
        requires std::is_same_v<B, bool>
    void SetActive(std::string_view name, B active) {
        if (engine::Node* node = GetControl(name)) node->SetActive(active);
    }
    // Shows or hides a registered control; the control, or null when no such control.
    engine::Node* SetEnable(std::string_view objName, bool bEnable);
    void SetColliderEnabled(std::string_view name, bool enabled);
    void SetSpriteName(std::string_view name, const std::string& spriteName);

    // ---- display helpers on any descendant (ui_base_helpers.cpp) --------------------------------
    // Each finds the named descendant with YUUtils::FindGameObject and does nothing (null,
    // false, empty) when the root, the descendant or the component is missing.
    static std::string GetText(std::string_view strKey, bool bReplaceCarrigeReturn = true, bool bConvertJosa = false);
    // "$username" in the text names the player in `strUserNameColorCode`.
    static engine::UILabel* SetLabelText(engine::Node* root, std::string_view strLabelObjName,
                                         const std::string& strText, bool bUseSupportedString = false,
                                         std::string_view strUserNameColorCode = kUserNameColor);
    static engine::UILabel* SetLabelText(engine::Node* obj, const std::string& strText,
                                         bool bUseSupportedString = false,
                                         std::string_view strUserNameColorCode = kUserNameColor);
    // A literal after a label's name is its text, yet it would turn into the flag above and
    // write the name into `obj`: refused, so that such a call names a std::string text.
    static engine::UILabel* SetLabelText(engine::Node* obj, const std::string& strText, const char*) = delete;
    // "1h 5m 3s" from the text rows' formats, of the absolute value; empty for 0.
    static std::string GetTimeString(int Seconds);
    static std::string GetConstantValue(const std::string& strKey);
    // Where the constants come from: the master table unless a test puts its own values.
    static inline std::function<std::string(const std::string&)> s_constantSource;
    // -1 when missing or not a whole number ("12abc" too).
    static int GetConstantValueByInt(const std::string& strKey);
    static engine::UIProgressBar* SetProgressBarValue(engine::Node* root, std::string_view strName, float value);
    static engine::UIProgressBar* SetProgressBarValue(engine::Node* obj, float value);
    static engine::UIProgressBar* SetProgressBarValue(engine::Node* obj, float value, float max);
    // Moves the bar towards the target by fSpeed a frame, wrapping through full when the
    // target lies below; the label shows the percentage.
    static engine::Routine SetProgressBarValueAsync(engine::Ref<engine::Node> root, std::string strName,
                                                    float targetValue, float fSpeed = 0.002f,
                                                    engine::Ref<engine::UILabel> uiLabelPercentage = {});
    static engine::UIToggle* SetToggle(engine::Node* root, std::string_view strName, bool toggle);
    static bool GetToggle(engine::Node* root, std::string_view strName);
    static engine::Node* SetEnable(engine::Node* root, std::string_view objName, bool bEnable);
    static engine::Routine SetDelayEnable(engine::Ref<engine::Node> root, std::string objName, bool bEnable,
                                          float fDelayTime);
    // The sprite component on or off; the object stays active.
    static void SetEnableSpr(engine::Node* obj, bool bEnable);
    static void SetEnableSpr(engine::Node* root, std::string_view objName, bool bEnable);
    static bool GetEnableSpr(engine::Node* root, std::string_view objName);
    static void SetEnableCollider(engine::Node* obj, bool bEnable);
    static void SetEnableCollider(engine::Node* root, std::string_view objName, bool bEnable);
    // On: white and touchable; off: grey and not touchable.
    static void SetButtonEnable(engine::Node* obj, bool bEnable);
    static void SetButtonEnable(engine::Node* root, std::string_view objName, bool bEnable);
    static engine::UISprite* SetButtonTint(engine::Node* obj, engine::Color tintColor);
    // The button colours of `FindObj` itself; the colour of the sprite on its descendant `objName`.
    static engine::UISprite* SetButtonTint(engine::Node* FindObj, std::string_view objName, engine::Color tintColor);
    static void SetButtonSprite(engine::Node* obj, const std::string& strSpriteName);
    static void SetButtonSprite(engine::Node* root, std::string_view objName, const std::string& strSpriteName);
    // The button's colour preset (0 none, 1 yellow, 2 grey, 3 blue, 4 green): its sprites take
    // the gadgets' drawing of that colour; none leaves them.
    static engine::UIButton* SetButtonPreset(engine::Node* obj, int preset);
    static engine::UIButton* SetButtonPreset(engine::Node* obj, std::string_view strObjName, int preset);
    // The label's border in the preset's outline colour; none takes the border off.
    static engine::UILabel* SetLabelPreset(engine::Node* obj, std::string_view strLabelName, int preset);
    static engine::UISprite* SetSprite(engine::Node* obj, const std::string& strSpriteName);
    static engine::UISprite* SetSprite(engine::Node* root, std::string_view objName, const std::string& strSpriteName);
    // The sprite on the object draws from the named built-in sheet; unchanged when no sheet
    // of that name is registered.
    static void SetAtlas(engine::Node* obj, std::string_view atlasName);
    static void SetAtlas(engine::Node* root, std::string_view strFindObjName, std::string_view atlasName);
    static engine::UISprite* SetSpriteFillAmount(engine::Node* root, std::string_view objName, float fAmount);
    static engine::UISprite* SetSpriteTint(engine::Node* foundObj, engine::Color tintColor);
    static engine::UISprite* SetSpriteTint(engine::Node* root, std::string_view objName, engine::Color tintColor);
    static engine::UILabel* SetLabelTint(engine::Node* foundObj, engine::Color tintColor);
    static engine::UILabel* SetLabelTint(engine::Node* root, std::string_view objName, engine::Color tintColor);
    static engine::UITexture* SetTextureTint(engine::Node* root, std::string_view objName, engine::Color tintColor);
    // The live character in the named texture widget (its component added when missing);
    // unchanged when it already shows that character. `targetSize` sets the side of the
    // picture it draws into (0: the widget's size).
    static UICharacterRenderTexture* SetSpineCharacterRenderTexture(
        engine::Node* root, std::string_view strObjName, const std::string& strCharName, float fScale, bool bEnableAni,
        engine::Vec3 vecCameraOffset = {0, 0, 0}, engine::Vec3 vecOffset = {0, 0, 0}, int targetSize = 0);
    static std::string GetDefaultSpineTexturePath(int friendsIndex);
    static std::string GetHouseImageSpriteName(int eIdx);
    // "icon_card_emblem_c" .. "_s" for rarities 1 to 4; null otherwise.
    static engine::UISprite* SetFriendsGradeSprite(engine::Node* root, std::string_view strName, int eCardRarity);

    // ---- textures, colours, tables and clips (ui_base_game.cpp) ------------------------------------------
    // A picture of the content ("<path>.png", else "<path>_<language>.png" when no built-in
    // `strDefaultTexPath` is named, else that built-in one) on the named texture widget; none
    // clears it. Each setting is logged at error level.
    static engine::UITexture* SetUITexture(engine::Node* root, std::string_view strName,
                                           const std::string& strTexturePath, bool bMakePixelPerfect = true,
                                           const std::string& strDefaultTexPath = "");
    // The picture `strTexturePath` as a detail card shows it, large: its own large drawing
    // ("<path>_large.png", a sheet that only the cards read, so the small picture is not
    // stretched), else the picture itself as SetUITexture sets it. Never pixel-perfect.
    static engine::UITexture* SetLargeUITexture(engine::Node* root, std::string_view strName,
                                                const std::string& strTexturePath,
                                                const std::string& strDefaultTexPath = "");
    // A reward's costume picture ("Assets/AssetBundles/Character_Costume/<strPictureName>") on
    // the texture widget `strTextureName`. When the bundles hold no such picture (the level-up
    // bottles live in the icon atlas) the texture is hidden and the sprite `strSpriteName`
    // shows the icon `strIconName` (the picture's own name when empty) rather than an empty
    // frame. The texture widget when the picture was drawn, else null.
    static engine::UITexture* SetCostumePicture(engine::Node* root, std::string_view strTextureName,
                                                std::string_view strSpriteName, const std::string& strPictureName,
                                                bool bMakePixelPerfect = true, const std::string& strIconName = "");
    static void SetUIDialogTexture(engine::Node* root, std::string_view strName, const std::string& strTexturePath);
    static void SetUITextureMaterial(engine::Node* root, std::string_view strName, std::string_view strMaterialPath,
                                     bool bNewMat = false);
    static engine::UITexture* SetCharacterTexture(engine::Node* root, std::string_view objName,
                                                  const std::string& strCharName);
    static engine::UITexture* SetCharacterTexture(engine::Node* root, std::string_view objName, int friendsIdx);
    // "#RRGGBB", "#RRGGBBAA", the same without "#", or a colour name; opaque white otherwise.
    static engine::Color GetColorFromString(std::string_view strColor);
    static engine::UILabel* SetLabelTint(engine::Node* root, std::string_view objName, std::string_view strTintColor,
                                         std::string_view strEffectColor);
    static engine::UILabel* SetLabelEffectTint(engine::Node* foundObj, engine::Color tintColor);
    static engine::UILabel* SetLabelEffectTint(engine::Node* foundObj, std::string_view strObjName,
                                               engine::Color tintColor);
    static engine::UILabel* ChangeLabelEffectColor(engine::Node* gameObj, std::string_view strName,
                                                   engine::Color color);
    // An eight-way border in `outlineColor` around text in `tintColor`.
    static engine::UILabel* SetLabelColor(engine::Node* FindObj, std::string_view objName, engine::Color tintColor,
                                          engine::Color outlineColor);
    static engine::UILabel* SetLabelTopBotColor(engine::Node* obj, engine::Color topColor, engine::Color botColor);
    static engine::UILabel* SetLabelTopBotColor(engine::Node* root, std::string_view objName, engine::Color topColor,
                                                engine::Color botColor);
    static void RefreshUITable(engine::Node* root, std::string_view objName);
    static void RefreshCustomTable(engine::Node* root, std::string_view objName);
    static void RefreshCustomTable(engine::Node* root, std::string_view objName, int offset);
    static void RefreshCustomTableNow(engine::Node* root, std::string_view objName);
    static void RefreshCustomTableNow(engine::Node* root, std::string_view objName, int offset);
    static void RefreshCustomTableOnlyActive(engine::Node* root, std::string_view objName, int offset);
    static void PlayAnimation(engine::Node* root, std::string_view strName, const std::string& aniClipName);
    // The clip player's clip, else the animator's state of that name from `fTime` (0..1).
    static engine::ClipPlayer* PlayAnimation(engine::Node* obj, const std::string& aniClipName, float fTime = 0);
    static engine::Animator* PlayAnimator(engine::Node* obj, const std::string& aniClipName, float fTime = 0);
    static void StopAnimation(engine::Node* obj);

    // ---- the game's records on screens (ui_base_game.cpp) --------------------------------------------------
    // The display name of a price or item kind; `nItemID` is the minutes of a heart pass
    // or the master row of a stage item or draw ticket.
    static std::string GetPriceText(Velmor::Enum::ItemType ePriceType, int nItemID = 0);
    static std::string GetPriceText(int ePriceType, int nItemID = 0);
    static void SetReward(engine::Node* go, const Velmor::Struct::Reward& reward, std::string_view textureName,
                          std::string_view spriteName, std::string_view labelName, bool isBig = false,
                          std::string_view labelformat = "", std::string_view strColor = "FFFFFFFF");
    // A reward row: a character's picture (kind 2) or a price icon (kind 1). Always null.
    static engine::UISprite* SetRewardSprite(engine::Node* root, std::string_view objName, int nRewardID);
    static void ReceiveReward(int nRewardID, int nRewardCount);
    static int GetRewardItemID(int nRewardID);
    static engine::UISprite* SetPriceTypeSprite(engine::Node* root, std::string_view objName, E_PRICE_TYPE ePriceType,
                                                int nItemID = 0);
    // The same with the price type as a number.
    static engine::UISprite* SetPriceTypeSprite(engine::Node* root, std::string_view objName, int nPriceType,
                                                int nItemID = 0);
    static engine::UISprite* SetPriceTypeSprite(engine::Node* root, std::string_view objName,
                                                Velmor::Enum::ItemType ePriceType, int nItemID = 0, bool isBig = false);
    static engine::UISprite* SetPriceTypeSpriteOfItem(engine::Node* root, std::string_view objName, int itemType,
                                                      int nItemID = 0, bool isBig = false);
    static std::string GetSkillTypeSpriteName(int nSkillType);
    static engine::UISprite* SetSkillTypeSprite(engine::Node* root, std::string_view objName, int nSkillType);
    static engine::UISprite* SetSkillNameSprite(engine::Node* root, std::string_view objName, int nSkillType,
                                                int nSkillIndex);
    static engine::UILabel* SetSkillTypeDesc(engine::Node* root, std::string_view objName, int nSkillID,
                                             double fSkillValue, bool bLevelUp = false);
    static void SetSkillTypeIconSprite(engine::Node* root, const CharacterSkillInfo& mainSkill,
                                       const CharacterSkillInfo& subSkill,
                                       const std::vector<CharacterSkillInfo>& lstBonusSkill);
    static void PlayCharacterSound(const CharacterCostumeInfo& info);
    static std::string GetFriendsCostumeIconPath(int costumeID);
    static std::string GetFriendsRaritySpriteName(int costumeID);
    static void SetGachaGradeSpr(engine::Node* obj, int cardRarity, bool isBig = false, bool isBrown = false);
    static void SetCardInfo(engine::Node* obj, const CharacterCostumeInfo& costumeInfo);
    static void ShowCardInfo(engine::Node* obj, const std::string& strName, int level, int cardRarity,
                             bool bFriendsBook = false);

    // ---- fields (the manager writes the layer, mode and popup flags) ---------------------------------------
    bool m_IsInitialized = false;
    std::map<std::string, engine::Ref<engine::Node>, std::less<>> m_Controls;
    std::map<std::string, engine::Ref<engine::UILabel>, std::less<>> m_Labels;
    std::map<std::string, std::string, std::less<>> m_LabelTextKeyInfo;
    std::map<std::string, std::function<void(const google::protobuf::Message&)>, std::less<>> m_protocolListenerDic;
    E_UI_LAYER m_uiLayer = E_UI_LAYER_MAIN;
    E_UI_CREATE_MODE m_eCreateMode = E_UI_CREATE_MODE_ADDITIVE;
    bool m_bMainUIPopup = false;
    bool m_bClickable = true;
    bool m_bDoPopupAni = true;
    bool m_bForceToPopup = false;
    bool m_bIsPopupEnded = false;
    engine::Ref<engine::Node> defaultInputBlocker;
    int m_nLastDepth = 0;
    bool UseBackButton = false;  // a template setting

private:
    engine::Routine WatchPopupAni();
    void Close(bool now);
    bool m_bStarted = false;
};

// A screen type published through T::instance from its first enable until it is destroyed.
template <class T>
class UIBaseOf : public UIBase {
public:
    static inline T* instance = nullptr;

    void Awake() override {
        instance = static_cast<T*>(this);
        UIBase::Awake();
    }
    void OnDestroy() override {
        UIBase::OnDestroy();
        // A newer screen of this type may have been opened during this one's close clip.
        if (instance == this) instance = nullptr;
    }
};

// A screen type published through T::instance() from its start until it is destroyed.
template <class T>
class UIBaseSingleton : public UIBase {
public:
    static T* instance() { return _instance; }

    void Start() override {
        UIBase::Start();
        _instance = static_cast<T*>(this);
    }
    void OnDestroy() override {
        UIBase::OnDestroy();
        if (_instance == this) _instance = nullptr;
    }

protected:
    static inline T* _instance = nullptr;
};
