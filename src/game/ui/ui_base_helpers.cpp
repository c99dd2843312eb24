// The screen base's display helpers on any descendant of a screen: texts, values, bars,
// toggles, visibility, button looks, sprites, tints and live character portraits.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/text.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/widget_ports.h"
#include "game/ui/ui_base.h"
#include "game/ui/yu_utils.h"

#include "game/ui/button_presets.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"

using namespace engine;

namespace {
// Finds a widget on a node or on a named descendant and changes one thing about it, such as its
// text, value, visibility, tint or sprite. Name overloads resolve the node and pass it on, and a
// missing node or component leads to no change and a null or false result. Label texts go through
// a short-lived LabelPort, so that YUUtils can write them without knowing UILabel. Two routines
// run over several frames and hold Ref handles, which they test again after waiting. Constants
// come from s_constantSource if it is set, otherwise from the master table.
constexpr const char* kBuiltInAtlasFolder = "GEUIAtlas/";
// Gives null for a null root, for a name that isn't found and for a node without a T, so callers
// need a single test.
template <class T>
T* Find(Node* root, std::string_view name) {
    Node* node = root ? YUUtils::FindGameObject(root, name) : nullptr;
    return node ? node->GetComponent<T>() : nullptr;
}
// The text helpers of the core speak to labels through this port.
class LabelPort : public TextPort {
public:
    // The label must not be null, because the methods use it without a test; ApplyLabelText checks
    // it beforehand.
    explicit LabelPort(UILabel* label) : _label(label) {}
    void SetText(std::string_view text) override { _label->SetText(std::string(text)); }
    std::string Text() const override { return _label->Text(); }
    void SetTint(Color color) override { _label->SetColor(color); }
    Color Tint() const override { return _label->GetColor(); }

private:
    // Borrowed, not owned. The port must not outlive the label.
    UILabel* _label;
};

// The port lives on the stack for this one call, so YUUtils::SetLabelText must not keep its
// address.
void ApplyLabelText(UILabel* label, const std::string& text, bool supported, std::string_view nameColor) {
    if (!label) return;
    LabelPort port(label);
    YUUtils::SetLabelText(&port, text, supported, nameColor);
}
}  // namespace

std::string UIBase::GetText(std::string_view strKey, bool bReplaceCarrigeReturn, bool bConvertJosa) {
    return YUUtils::GetText(strKey, bReplaceCarrigeReturn, bConvertJosa);
}

UILabel* UIBase::SetLabelText(Node* root, std::string_view strLabelObjName, const std::string& strText,
                              bool bUseSupportedString, std::string_view strUserNameColorCode) {
    auto* label = Find<UILabel>(root, strLabelObjName);
    ApplyLabelText(label, strText, bUseSupportedString, strUserNameColorCode);
    return label;
}

UILabel* UIBase::SetLabelText(Node* obj, const std::string& strText, bool bUseSupportedString,
                              std::string_view strUserNameColorCode) {
    auto* label = obj ? obj->GetComponent<UILabel>() : nullptr;
    ApplyLabelText(label, strText, bUseSupportedString, strUserNameColorCode);
    return label;
}

// Writes just the parts that aren't zero, with no separator of its own: 3725 gives 1 hour, 2
// minutes and 5 seconds, and 3600 gives the hour alone. Zero gives an empty string, and a negative
// time reads like its positive one.
std::string UIBase::GetTimeString(int Seconds) {
    // Widened before the sign is dropped, because the lowest int has no positive counterpart in an
    // int.
    long long total = std::llabs(static_cast<long long>(Seconds));
    // Minutes are the whole minutes modulo 60: 3725 / 60 is 62, and 62 % 60 leaves 2 beside the
    // hour.
    long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    std::string out;
    if (hours > 0) out += YUUtils::GetTextFormat("TEXT_CHAR_SKILL_HOUR", hours);
    if (minutes > 0) out += YUUtils::GetTextFormat("TEXT_CHAR_SKILL_MINUTE", minutes);
    if (seconds >= 1) out += YUUtils::GetTextFormat("TEXT_CHAR_SKILL_SEC", seconds);
    return out;
}

std::string UIBase::GetConstantValue(const std::string& strKey) {
    // When a source is set it replaces the table entirely. An empty answer from it is returned as
    // it is, without a second look in the table.
    if (s_constantSource) return s_constantSource(strKey);
    auto* table = SQLiteDataManager::instance().GetMasterData<GameconstantsMaster>();
    auto row = table ? table->Get<GameconstantsSQLData>(strKey) : nullptr;
    return row ? row->value : std::string();
}

// The whole string must be one integer: "12" gives 12, while "12a", "1.5", " 12" and an empty
// value give -1. A constant that really holds -1 can't be told apart from a missing one.
int UIBase::GetConstantValueByInt(const std::string& strKey) {
    std::string value = GetConstantValue(strKey);
    int out = -1;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    // from_chars stops at the first character it can't use and still reports success, so the end
    // position is compared too. An out-of-range number is caught through ec.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) return -1;
    return out;
}

UIProgressBar* UIBase::SetProgressBarValue(Node* root, std::string_view strName, float value) {
    auto* bar = Find<UIProgressBar>(root, strName);
    if (bar) bar->SetValue(value);
    return bar;
}

UIProgressBar* UIBase::SetProgressBarValue(Node* obj, float value) {
    auto* bar = obj ? obj->GetComponent<UIProgressBar>() : nullptr;
    if (bar) bar->SetValue(value);
    return bar;
}

// A max of 0 shows an empty bar instead of dividing by zero; 3 of 12 sets 0.25.
UIProgressBar* UIBase::SetProgressBarValue(Node* obj, float value, float max) {
    return SetProgressBarValue(obj, max != 0 ? value / max : 0.0f);
}

// Moves the bar by fSpeed per frame, so the pace follows the frame rate; at 0.002 a full bar takes
// about 500 frames. The name and the handles are taken by value because the routine goes on after
// the caller's arguments are gone.
Routine UIBase::SetProgressBarValueAsync(Ref<Node> root, std::string strName, float targetValue, float fSpeed,
                                         Ref<UILabel> uiLabelPercentage) {
    Ref<UIProgressBar> bar(Find<UIProgressBar>(root.Get(), strName));
    if (!bar) co_return;
    // Bar and label are fetched anew for each step, as either may vanish between frames. The
    // percentage is cut off, not rounded, so 0.999 reads 99%.
    auto show = [&](float v) {
        if (auto* b = bar.Get()) b->SetValue(std::clamp(v, 0.0f, 1.0f));
        if (auto* label = uiLabelPercentage.Get()) label->SetText(Format("{0}%", static_cast<int>(v * 100)));
    };
    float c = bar->Value();
    const float t = targetValue;
    if (fSpeed <= 0) fSpeed = 0.002f;  // a step that never moves would never end
    // A target below the present value is reached by filling up and starting over: from 0.8 to 0.3
    // the bar runs to 1, drops to 0 and climbs to 0.3.
    if (c > t) {
        while (c < 1 && bar) {
            // The cap keeps the last step from overshooting, and it lets the loop end at exactly
            // 1.
            c = std::min(c + fSpeed, 1.0f);
            show(c);
            co_await NextFrame();
        }
        if (auto* b = bar.Get()) b->SetValue(1);
        if (auto* label = uiLabelPercentage.Get()) label->SetText("100%");  // the full bar, for one frame
        co_await NextFrame();
        c = 0;
    }
    while (c < t && bar) {
        c = std::min(c + fSpeed, t);
        show(c);
        co_await NextFrame();
    }
    // Needed when the second loop has no step to make: with target 0 after a full run the bar
    // would otherwise stay at 1.
    if (auto* b = bar.Get()) b->SetValue(std::clamp(t, 0.0f, 1.0f));
}

UIToggle* UIBase::SetToggle(Node* root, std::string_view strName, bool toggle) {
    auto* t = Find<UIToggle>(root, strName);
    if (t) t->SetValue(toggle);
    return t;
}

// False also stands for a missing toggle.
bool UIBase::GetToggle(Node* root, std::string_view strName) {
    auto* t = Find<UIToggle>(root, strName);
    return t && t->Value();
}

// Switches the whole node, whereas the SetEnableSpr and SetEnableCollider helpers switch one
// component and leave the node active. The node is returned for both values of bEnable.
Node* UIBase::SetEnable(Node* root, std::string_view objName, bool bEnable) {
    Node* node = root ? YUUtils::FindGameObject(root, objName) : nullptr;
    if (node) node->SetActive(bEnable);
    return node;
}

Routine UIBase::SetDelayEnable(Ref<Node> root, std::string objName, bool bEnable, float fDelayTime) {
    // The node is looked up before the wait, so one that is added under this name during the delay
    // is not affected.
    Ref<Node> node(root ? YUUtils::FindGameObject(root.Get(), objName) : nullptr);
    if (!node) co_return;
    co_await Seconds(fDelayTime);
    // Tested again, because the screen may have closed during the wait.
    if (Node* n = node.Get()) n->SetActive(bEnable);
}

void UIBase::SetEnableSpr(Node* obj, bool bEnable) {
    if (auto* s = obj ? obj->GetComponent<UISprite>() : nullptr) s->SetEnabled(bEnable);
}

void UIBase::SetEnableSpr(Node* root, std::string_view objName, bool bEnable) {
    SetEnableSpr(root ? YUUtils::FindGameObject(root, objName) : nullptr, bEnable);
}

bool UIBase::GetEnableSpr(Node* root, std::string_view objName) {
    auto* s = Find<UISprite>(root, objName);
    return s && s->Enabled();
}

void UIBase::SetEnableCollider(Node* obj, bool bEnable) {
    if (auto* c = obj ? obj->GetComponent<Collider>() : nullptr) c->SetEnabled(bEnable);
}

void UIBase::SetEnableCollider(Node* root, std::string_view objName, bool bEnable) {
    SetEnableCollider(root ? YUUtils::FindGameObject(root, objName) : nullptr, bEnable);
}

void UIBase::SetButtonEnable(Node* root, std::string_view objName, bool bEnable) {
    // The named button greys itself (its own colours and its own sprite).
    SetButtonEnable(root ? YUUtils::FindGameObject(root, objName) : nullptr, bEnable);
}

// Changes tint, collider and button state together. The collider is switched on this node alone,
// not on its children.
void UIBase::SetButtonEnable(Node* node, bool bEnable) {
    if (!node) return;
    // The tint goes into the button's state colours before SetIsEnabled runs, so the state change
    // already finds the new colours.
    SetButtonTint(node, bEnable ? Color(1, 1, 1, 1) : Color(0.5f, 0.5f, 0.5f, 1));
    SetEnableCollider(node, bEnable);
    // The button's own state greys its texts too, and keeps them grey whatever tint a
    // screen gives them afterwards; a face without a button greys them here.
    if (auto* button = node->GetComponent<UIButton>())
        button->SetIsEnabled(bEnable);
    else
        for (UILabel* label : node->GetComponentsInChildren<UILabel>(true)) label->SetDisabledLook(!bEnable);
}

// Tints the button's three state colours, its target widget and the node's own sprite. The result
// is that sprite, so it is null for a button drawn by another node, even though the tint was
// applied.
UISprite* UIBase::SetButtonTint(Node* obj, Color tintColor) {
    if (!obj) return nullptr;
    if (auto* button = obj->GetComponent<UIButton>()) {
        // Setting just the widget's colour would last until the button's next state change, so its
        // state colours are set as well.
        button->SetStateColors(tintColor, tintColor, tintColor);
        if (UIWidget* target = button->TweenTarget()) target->SetColor(tintColor);
    }
    auto* sprite = obj->GetComponent<UISprite>();
    if (sprite) sprite->SetColor(tintColor);
    return sprite;
}

// The button is taken from FindObj itself, while objName names the descendant whose sprite is
// tinted.
UISprite* UIBase::SetButtonTint(Node* FindObj, std::string_view objName, Color tintColor) {
    if (!FindObj) return nullptr;
    if (auto* button = FindObj->GetComponent<UIButton>()) {
        button->SetStateColors(tintColor, tintColor, tintColor);
        if (UIWidget* target = button->TweenTarget()) target->SetColor(tintColor);
    }
    return SetSpriteTint(FindObj, objName, tintColor);
}

void UIBase::SetButtonSprite(Node* obj, const std::string& strSpriteName) {
    // The normal, hover and pressed faces take the one name; a switched-off face stays.
    if (auto* button = obj ? obj->GetComponent<UIButton>() : nullptr)
        button->SetStateSprites(strSpriteName, strSpriteName, strSpriteName, button->DisabledSprite());
}

void UIBase::SetButtonSprite(Node* root, std::string_view objName, const std::string& strSpriteName) {
    SetButtonSprite(root ? YUUtils::FindGameObject(root, objName) : nullptr, strSpriteName);
}

// Presets 1 to 4 index the table directly, and entry 0 is a filler: preset 1 gives
// "gadget_button_price_normal" and "gadget_button_price_pressed". Another number returns the
// button unchanged.
UIButton* UIBase::SetButtonPreset(Node* obj, int preset) {
    // The gadgets' button drawings by preset: yellow, grey, blue, green.
    static const char* const kPalettes[] = {nullptr, "price", "disabled", "blue", "primary"};
    auto* button = obj ? obj->GetComponent<UIButton>() : nullptr;
    if (!button || preset < 1 || preset > 4) return button;
    std::string normal = std::string("gadget_button_") + kPalettes[preset] + "_normal";
    std::string pressed = std::string("gadget_button_") + kPalettes[preset] + "_pressed";
    // Hover shares the normal face, and the disabled face is cleared, whereas SetButtonSprite
    // keeps it.
    button->SetStateSprites(normal, normal, pressed, "");
    // Puts the new face on screen at once. The cast gives null when the target is missing or isn't
    // a sprite, and the step is then skipped.
    if (auto* sprite = dynamic_cast<UISprite*>(button->TweenTarget())) sprite->SetSpriteName(normal);
    return button;
}

UIButton* UIBase::SetButtonPreset(Node* obj, std::string_view strObjName, int preset) {
    Node* found = obj ? YUUtils::FindGameObject(obj, strObjName) : nullptr;
    return found ? SetButtonPreset(found, preset) : nullptr;
}

// Presets 1 to 4 outline the text in the colour of the matching button preset. Other values remove
// the effect, so 0 can be passed to go back to plain text.
UILabel* UIBase::SetLabelPreset(Node* obj, std::string_view strLabelName, int preset) {
    auto* label = Find<UILabel>(obj, strLabelName);
    if (!label) return nullptr;
    if (preset < 1 || preset > 4) {
        label->SetEffect(TextEffect::None);
        return label;
    }
    label->SetEffect(TextEffect::Outline);
    label->SetEffectColor(GetButtonPresetColors(static_cast<ButtonColorPreset>(preset)).outline);
    return label;
}

UISprite* UIBase::SetSprite(Node* obj, const std::string& strSpriteName) {
    auto* s = obj ? obj->GetComponent<UISprite>() : nullptr;
    if (s) s->SetSpriteName(strSpriteName);
    return s;
}

UISprite* UIBase::SetSprite(Node* root, std::string_view objName, const std::string& strSpriteName) {
    return SetSprite(root ? YUUtils::FindGameObject(root, objName) : nullptr, strSpriteName);
}

void UIBase::SetAtlas(Node* obj, std::string_view atlasName) {
    auto* sprite = obj ? obj->GetComponent<UISprite>() : nullptr;
    if (!sprite) return;
    // The built-in sheets are kept under their folder; a sheet named in full is taken as it is.
    auto atlas = UIResources::FindAtlas(std::string(kBuiltInAtlasFolder) + std::string(atlasName));
    if (!atlas) atlas = UIResources::FindAtlas(atlasName);
    // If neither name is known, the sprite keeps the sheet it has.
    if (atlas) sprite->SetAtlas(atlas);
}

void UIBase::SetAtlas(Node* root, std::string_view strFindObjName, std::string_view atlasName) {
    SetAtlas(root ? YUUtils::FindGameObject(root, strFindObjName) : nullptr, atlasName);
}

UISprite* UIBase::SetSpriteFillAmount(Node* root, std::string_view objName, float fAmount) {
    auto* s = Find<UISprite>(root, objName);
    if (s) s->SetFillAmount(fAmount);
    return s;
}

UISprite* UIBase::SetSpriteTint(Node* foundObj, Color tintColor) {
    auto* s = foundObj ? foundObj->GetComponent<UISprite>() : nullptr;
    if (s) s->SetColor(tintColor);
    return s;
}

UISprite* UIBase::SetSpriteTint(Node* root, std::string_view objName, Color tintColor) {
    return SetSpriteTint(root ? YUUtils::FindGameObject(root, objName) : nullptr, tintColor);
}

// Changes just the text colour. The overload that takes two colour strings also sets the effect
// colour.
UILabel* UIBase::SetLabelTint(Node* foundObj, Color tintColor) {
    auto* l = foundObj ? foundObj->GetComponent<UILabel>() : nullptr;
    if (l) l->SetColor(tintColor);
    return l;
}

UILabel* UIBase::SetLabelTint(Node* root, std::string_view objName, Color tintColor) {
    return SetLabelTint(root ? YUUtils::FindGameObject(root, objName) : nullptr, tintColor);
}

UITexture* UIBase::SetTextureTint(Node* root, std::string_view objName, Color tintColor) {
    auto* t = Find<UITexture>(root, objName);
    if (t) t->SetColor(tintColor);
    return t;
}

// Shows a live character on the named node, adding the render component on first use and reusing
// it afterwards. Null is returned just when the node isn't found.
UICharacterRenderTexture* UIBase::SetSpineCharacterRenderTexture(Node* root, std::string_view strObjName,
                                                                 const std::string& strCharName, float fScale,
                                                                 bool bEnableAni, Vec3 vecCameraOffset, Vec3 vecOffset,
                                                                 int targetSize) {
    Node* node = root ? YUUtils::FindGameObject(root, strObjName) : nullptr;
    if (!node) return nullptr;
    auto* rt = node->GetComponent<UICharacterRenderTexture>();
    if (!rt) rt = node->AddComponent<UICharacterRenderTexture>();
    // The same character with a live player is left running, so its animation doesn't restart.
    // Scale, offsets and size from this call are then not applied; they take effect just with
    // another character or before a player exists.
    if (rt->CharName == strCharName && rt->Player()) return rt;
    rt->CharName = strCharName;
    rt->fScale = fScale;
    rt->vecCameraOffset = vecCameraOffset;
    rt->vecOffset = vecOffset;
    rt->bAnimationEnable = bEnableAni;
    rt->targetSize = targetSize;
    // Comes last, so that the settings of this call are in place when the load starts.
    rt->Load(strCharName);
    return rt;
}

// Index 3 gives "Normal_Character3"; indexes outside 1 to 5 give an empty string.
std::string UIBase::GetDefaultSpineTexturePath(int friendsIndex) {
    if (friendsIndex < 1 || friendsIndex > 5) return {};
    return "Normal_Character" + std::to_string(friendsIndex);
}

std::string UIBase::GetHouseImageSpriteName(int eIdx) {
    static const char* const kNames[] = {"icon_smallHouse_tobbo", "icon_smallHouse_pelmy", "icon_smallHouse_gorp",
                                         "icon_smallHouse_zorri", "icon_smallHouse_gimble"};
    // House numbers start at 1, so eIdx 1 reads kNames[0]. Numbers outside 1 to 5 give an empty
    // name.
    return eIdx >= 1 && eIdx <= 5 ? kNames[eIdx - 1] : std::string();
}

UISprite* UIBase::SetFriendsGradeSprite(Node* root, std::string_view strName, int eCardRarity) {
    static const char* const kNames[] = {"icon_card_emblem_c", "icon_card_emblem_b", "icon_card_emblem_a",
                                         "icon_card_emblem_s"};
    // An ungraded card has no emblem: null is returned and the old sprite name stays. ShowCardInfo
    // relies on this null to hide the emblem node.
    if (eCardRarity < 1 || eCardRarity > 4) return nullptr;
    return SetSprite(root, strName, kNames[eCardRarity - 1]);
}
