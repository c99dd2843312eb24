#include "game/ui/ui_dialog.h"

#include <algorithm>
#include <cmath>

#include <charconv>

#include "engine/anim/clip_player.h"
#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "engine/text/markup.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_root.h"
#include "game/content/resource_manager.h"
#include "game/core/sound.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
constexpr const char* kTypingSound = "sfx_014";
constexpr const char* kTapHintKey = "ui_dialog_skip";
constexpr const char* kTypedHintKey = "ui_dialog_next";
constexpr const char* kUpState = "UI_Dialog_up";
constexpr const char* kDownState = "UI_Dialog_down";
constexpr const char* kPortraitPath = "Assets/AssetBundles/DialogCharacter_Textures/{0}.png";
constexpr float kConfirmDelay = 0.5f;
constexpr float kWaitStep = 0.1f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideDistance = 800;
constexpr float kBodyDrop = 260;  // how far below its place the body rises from and drops to
// The friends a talk template may name, by the word that begins it, in friend order.
constexpr const char* kFriendNames[] = {"kobble", "harlo", "wenna", "quenby", "borvik"};

// Skips bracket codes at i, so that a code appears whole with the character after it.
size_t SkipMarkup(const std::u32string& text, size_t i) {
    while (i < text.size() && text[i] == U'[') {
        size_t close = text.find(U']', i);
        i = close == std::u32string::npos ? text.size() : close + 1;
    }
    return i;
}

// The window's body clips: a rise from below to where the template lays the body and a drop
// back down, neither looping. The keys are the body's own place, so that the rise ends where
// the window's layout put the body rather than at its centre.
std::shared_ptr<Clip> BodyClip(const char* name, float length, Vec3 from, Vec3 to, Ease ease) {
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->length = length;
    clip->tracks.push_back({"",
                            TrackProperty::Position,
                            {ClipKey{0, Vec4(from.x, from.y, from.z, 0), ease},
                             ClipKey{length, Vec4(to.x, to.y, to.z, 0), Ease::Linear}}});
    return clip;
}

ClipPlayer* BodyPlayer(UIBase& screen) {
    Node* body = screen.GetControl("Button_Dialog");
    return body ? body->GetComponent<ClipPlayer>() : nullptr;
}
}  // namespace

void UIDialog::Describe(Type<UIDialog>& type) { type.Base<UIBase>(); }

float UIDialog::PrintDelay() {
    std::string text = GetConstantValue("dialog_text_print_delay");
    if (text.empty()) return kDefaultPrintDelay;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A delay that does not parse takes the default; one of 0 or less types the whole speech
    // in the first frame (the typing stops at the end of the text).
    if (ec != std::errc() || end != text.data() + text.size() || std::isnan(value)) return kDefaultPrintDelay;
    return value;
}

void UIDialog::InitUI() {
    UIBase::InitUI();
    _instance = Ref<UIDialog>(this);
    fStartedTime = static_cast<float>(Time::Realtime());
    bConfirmNext = false;
    if (auto* label = GetLabel("Label_Dialog")) m_DialogLabel = Ref<UILabel>(label);
    // The body's two states; a template may bring its own player.
    if (Node* body = GetControl("Button_Dialog"); body && !body->GetComponent<ClipPlayer>()) {
        const Vec3 rest = body->LocalPosition(), below = rest + Vec3(0, -kBodyDrop, 0);
        auto* player = body->AddComponent<ClipPlayer>();
        player->AddClip(BodyClip(kUpState, 0.25f, below, rest, Ease::OutQuad), kUpState);
        player->AddClip(BodyClip(kDownState, 0.2f, rest, below, Ease::InQuad), kDownState);
    }
}

std::vector<std::string> UIDialog::TalkTemplates() {
    std::vector<std::string> names;
    for (const char* name : kFriendNames) names.push_back(std::string(name) + "_idle");
    return names;
}

void UIDialog::AddCharacter(int idx, const std::string& strPrefabName, bool needFlip) {
    if (UIDialog* window = instance(); window && window->bClosing) {
        window->m_AddCharacterQueue.push_back({idx, strPrefabName, needFlip});
        return;
    }
    auto& info = m_dicDialogChar[idx];
    info.index = idx;
    info.strPrefabName = strPrefabName;
    info.needFlip = needFlip;
}

Routine UIDialog::RemoveCharacter(int i) {
    if (bClosing) {
        m_RemoveCharacterQueue.push_back(i);
        co_return;
    }
    auto it = m_dicDialogChar.find(i);
    if (i > 8) {
        if (it != m_dicDialogChar.end()) {
            if (Node* obj = it->second.objChar.Get()) Destroy(obj);
            m_dicDialogChar.erase(it);
        }
        co_return;
    }
    if (it == m_dicDialogChar.end() || !it->second.objChar) co_return;
    Node* obj = it->second.objChar.Get();
    if (Node* picture = obj->FindDeep("Texture_Character")) {
        Vec3 scale = picture->LocalScale();
        picture->SetLocalScale(Vec3(-scale.x, scale.y, scale.z));
    }
    float dx = i < 5 ? -kSlideDistance : kSlideDistance;
    auto* tween = TweenPosition::Begin(obj, kSlideSeconds, obj->LocalPosition() + Vec3(dx, 0, 0));
    tween->ease = Ease::InBounce;
    tween->ignoreTimeScale = true;
    Destroy(obj, kSlideSeconds);
    m_dicDialogChar.erase(it);
    co_await Seconds(kSlideSeconds);
}

void UIDialog::SetPortrait(const std::string& strLeftTextureName, const std::string& strRightTextureName) {
    m_strLTextureName = strLeftTextureName;
    m_strRTextureName = strRightTextureName;
}

void UIDialog::SetDialogText(const std::string& strText, const std::string& strAlign) {
    bConfirmNext = false;
    bTextEnded = false;
    int focus = 1;
    if (strAlign == "L") {
        AddCharacter(1, GetPrefabName(m_strLTextureName), false);
    } else {
        AddCharacter(8, GetPrefabName(m_strRTextureName), true);
        focus = 8;
    }
    ShowDialog(focus, strText, kDefaultLabelWidth, E_DIALOG_TYPE_NORMAL, false, "");
}

std::string UIDialog::GetPrefabName(const std::string& strTexName) {
    if (strTexName.find("pelmy") != std::string::npos) return "pelmie_idle";
    if (strTexName.find("tobbo") != std::string::npos) return "tobbo_idle";
    if (strTexName.find("gorp") != std::string::npos) return "gorp_idle";
    return "tobbo_idle";
}

void UIDialog::ShowDialog(int focusedIdx, const std::string& strText, int labelWidth, E_DIALOG_TYPE eDialogType,
                          bool skipTalkAnim, const std::string& strButtonText) {
    m_eDialogType = eDialogType;
    if (bClosing) {
        m_DialogQueue.push_back({focusedIdx, strText, labelWidth, skipTalkAnim, strButtonText, eDialogType});
        return;
    }
    bCoroutineEnded = bConfirmNext = bTextEnded = false;
    SetActive("NormalGroup", true);
    SetActive("Background", true);
    SetActive("SuggestGroup", false);
    SetActive("BackgroundSuggest", false);
    SetLabelText("Label_Confirm", strButtonText.empty() ? YUUtils::GetText("cm_bt_ok") : strButtonText);
    SetActive("Sprite_Confirm", false);
    ShowTapHint(strButtonText);
    if (auto* label = GetLabel("Label_Dialog")) m_DialogLabel = Ref<UILabel>(label);
    ShowPortrait();
    StopRoutine(_typing);
    _typing = StartRoutine(ShowAnimateLabelText(strText, strButtonText));
}

void UIDialog::ShowPortrait() {
    // The portrait always shows slot 1, whichever side speaks. A speech with nobody drawn there
    // (the narrator's) shows no empty frame and no blank name plate.
    auto it = m_dicDialogChar.find(1);
    if (it == m_dicDialogChar.end()) {
        for (const char* part : {"Sprite_Portrait_Back", "Texture_Character", "Sprite_Character", "Sprite_Name"})
            SetActive(part, false);
        m_curTextureName.clear();
        LayOutSpeech(false);
        return;
    }
    LayOutSpeech(true);
    if (it->second.strPrefabName == m_curTextureName) return;
    const std::string& name = it->second.strPrefabName;
    SetActive("Texture_Character", true);
    bool drawn = false;
    if (Node* node = GetControl("Texture_Character"))
        if (auto* picture = node->GetComponent<UITexture>()) {
            TexturePtr texture;
            if (auto bytes = ResourceManager::LoadFormat(kPortraitPath, name))
                texture = Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size()));
            picture->SetTexture(texture);
            picture->SetPivot(UIPivot::Bottom);
            Vec3 scale = node->LocalScale();
            node->SetLocalScale(Vec3(std::abs(scale.x), scale.y, scale.z));
            node->SetLocalPosition(Vec3(node->LocalPosition().x, 0, 0));
            if (texture) picture->MakePixelPerfect();
            drawn = texture != nullptr;
        }
    // Without a portrait picture the character's own talking drawing of the town stands in.
    int friendIndex = -1;
    for (int i = 0; i < 5; ++i)
        if (name.starts_with(kFriendNames[i])) friendIndex = i;
    if (auto* stand = YUUtils::FindComponent<UISprite>(GetNode(), "Sprite_Character")) {
        std::string sprite = friendIndex < 0 ? std::string() : "chara_c" + std::to_string(friendIndex + 1) + "_talk0";
        bool shown = !sprite.empty() && UIResources::AtlasOfSprite(sprite) != nullptr;
        if (shown) stand->SetSpriteName(sprite);
        stand->GetNode()->SetActive(shown);
        drawn = drawn || shown;
    }
    SetActive("Sprite_Portrait_Back", drawn);
    // The plate under the portrait names the friend who speaks; another speaker has none.
    SetActive("Sprite_Name", friendIndex >= 0);
    if (friendIndex >= 0)
        SetLabelText("Label_Name", YUUtils::GetText(std::string("text_friend_name_") + kFriendNames[friendIndex]));
    m_curTextureName = name;
}

void UIDialog::LayOutSpeech(bool besidePortrait) {
    auto place = [this](const char* name, std::optional<Place>& beside, bool across) {
        Node* node = GetControl(name);
        auto* widget = node ? node->GetComponent<UIWidget>() : nullptr;
        if (!widget) return;
        if (!beside) beside = Place{node->LocalPosition(), widget->Size()};
        if (!across) {
            node->SetLocalPosition(beside->pos);
            widget->SetSize(beside->size);
            return;
        }
        // Its right edge stays where it is (the skip and confirm marks stand there); the left
        // one mirrors it about the window's middle.
        const float right = beside->pos.x + beside->size.x * 0.5f;
        node->SetLocalPosition(Vec3(0, beside->pos.y, beside->pos.z));
        widget->SetSize(Vec2(2 * right, beside->size.y));
    };
    place("Background", _besideBox, !besidePortrait);
    place("Label_Dialog", _besideSpeech, !besidePortrait);
}

void UIDialog::ShowTapHint(const std::string& strButtonText, bool typed) {
    // The strip under the speech says what a tap does: the speech's own answer ("Got it!"),
    // else "Skip" while the speech types and "Next" once it stands whole. A speech that hides
    // its confirm mark waits for something else than a tap on the window, so the strip says
    // nothing.
    UILabel* hint = GetLabel("Label_Skip");
    if (!hint) return;
    const bool hidden = strButtonText == "hide";
    hint->node().SetActive(!hidden);
    if (hidden) return;
    hint->SetText(strButtonText.empty() ? YUUtils::GetText(typed ? kTypedHintKey : kTapHintKey) : strButtonText);
}

void UIDialog::ShowConfirmMark(const std::string& strButtonText) {
    if (m_eDialogType == E_DIALOG_TYPE_NORMAL && strButtonText != "hide") SetActive("Sprite_Confirm", true);
}

Routine UIDialog::ShowAnimateLabelText(std::string strText, std::string strButtonText) {
    UILabel* label = m_DialogLabel.Get();
    if (label) label->SetText("");
    m_bInitialized = true;
    m_strLabelText = YUUtils::DialogConvertString(nullptr, strText, "FFEB79");
    m_nCurTextIndex = 0;
    Sound::Play(kTypingSound, true);  // one typing sound however quickly speeches follow
    const float delay = PrintDelay();
    float elapsed = 0;
    // Characters, not bytes: a speech in Korean types one syllable at a time.
    const std::u32string text = DecodeUtf8(m_strLabelText);
    const size_t length = text.size();
    auto show = [this](std::string_view shown) {
        if (UILabel* l = m_DialogLabel.Get()) l->SetText(std::string(shown));
    };
    auto finish = [&] {
        ShowConfirmMark(strButtonText);
        ShowTapHint(strButtonText, true);
        show(m_strLabelText);
        bTextEnded = true;
        bCoroutineEnded = true;
        Sound::Stop(kTypingSound);
    };
    for (;;) {
        size_t i = static_cast<size_t>(m_nCurTextIndex);
        if (i > length) break;
        if (bTextEnded) {
            Sound::Stop(kTypingSound);
            show(m_strLabelText);
            ShowConfirmMark(strButtonText);
            ShowTapHint(strButtonText, true);
            co_await Seconds(kConfirmDelay);
            bConfirmNext = true;
            break;
        }
        i = SkipMarkup(text, i);
        elapsed += Time::Delta();
        while (elapsed > delay && i < length) {
            ++i;
            elapsed -= delay;
            i = SkipMarkup(text, i);
        }
        i = std::min(i, length);
        m_nCurTextIndex = static_cast<int>(i);
        show(EncodeUtf8(text.substr(0, i)));
        co_await NextFrame();
        if (i == length) break;
    }
    finish();
}

Routine UIDialog::WaitForConfirmNext(float fDefaultWaitSeconds) {
    (void)fDefaultWaitSeconds;  // the wait ends on the player's confirmation only
    Ref<UIDialog> self(this);
    while (self && self->bClosing) co_await Seconds(kWaitStep);
    while (self && !self->bCoroutineEnded) co_await Seconds(kWaitStep);
    while (self && !self->bConfirmNext) co_await Seconds(kWaitStep);
}

void UIDialog::OnClicked(Node* obj, int SlotNum) {
    // The tap's sound is the one every click plays.
    UIBase::OnClicked(obj, SlotNum);
    if (!bTextEnded) {
        bTextEnded = true;
        return;
    }
    bConfirmNext = true;
}

void UIDialog::KeepToScreenFoot() {
    const UIRoot* root = UIRoot::Find(GetNode());
    const float extra = root ? root->ActiveHeight() - UIRoot::kDesignHeight : 0;
    const float y = -std::max(extra, 0.0f) * 0.5f;
    Node& window = node();
    window.SetLocalPosition(Vec3(0, y, 0));
    window.SetLocalScale(Vec3(1, 1, 1));
    if (Node* blocker = window.FindDeep("InputBlocker")) {
        blocker->SetLocalPosition(Vec3(0, -y, 0));
        blocker->SetLocalScale(Vec3(1, 1, 1));
    }
}

void UIDialog::PlayOpening() {
    if (bClosing) return;
    if (ClipPlayer* player = BodyPlayer(*this)) player->Play(kUpState);
}

void UIDialog::OnCloseUI() {
    bClosing = true;
    m_dicEmergencyDialogChar = m_dicDialogChar;
    m_dicDialogChar.clear();
    StartRoutine(CloseGracefully());
}

Routine UIDialog::CloseGracefully() {
    ClipPlayer* player = BodyPlayer(*this);
    if (!player || !player->HasClip(kDownState)) {
        if (UIManager* manager = UIManager::instance()) manager->RemoveUI(E_UI_LAYER_QUEST, GetNode(), false);
        co_return;
    }
    player->Play(kDownState);
    co_await NextFrame();
    if (ClipPlayer* p = BodyPlayer(*this)) co_await Seconds(p->Length(p->CurrentClip()));
    if (!m_DialogQueue.empty() || !m_AddCharacterQueue.empty() || !m_RemoveCharacterQueue.empty()) {
        m_dicDialogChar = m_dicEmergencyDialogChar;
        if (ClipPlayer* p = BodyPlayer(*this)) p->Play(kUpState);
        bClosing = bCoroutineEnded = bConfirmNext = bTextEnded = false;
        fStartedTime = static_cast<float>(Time::Realtime());
        // Moved out first: replaying may queue again only if another close starts.
        auto adds = std::move(m_AddCharacterQueue);
        auto removes = std::move(m_RemoveCharacterQueue);
        auto speeches = std::move(m_DialogQueue);
        m_AddCharacterQueue.clear();
        m_RemoveCharacterQueue.clear();
        m_DialogQueue.clear();
        for (auto& add : adds) AddCharacter(add.idx, add.strPrefabName, add.needFlip);
        for (int slot : removes) co_await RemoveCharacter(slot);
        // Each queued speech comes back as it was asked for, its type included.
        for (auto& s : speeches)
            ShowDialog(s.focusedIdx, s.strText, s.labelWidth, s.eDialogType, s.skipTalkAnim, s.strButtonText);
        co_return;
    }
    if (UIManager* manager = UIManager::instance()) manager->RemoveUI(E_UI_LAYER_QUEST, GetNode(), false);
}

void UIDialog::SetEnableInputBlocker(bool enable) {
    // The template's own blocker, and the one the screen manager adds when the window opens
    // in a blocking mode: a line that leaves the taps to a focus step must switch off both.
    for (size_t i = 0; i < node().ChildCount(); ++i)
        if (Node* child = node().Child(i); child->Name() == "InputBlocker")
            if (auto* collider = child->GetComponent<Collider>()) collider->SetEnabled(enable);
}

MABREL_COMPONENT(UIDialog)
