/*
 * Sets up a screen from its node tree, sends its button and toggle events to one handler, and
 * passes closing and dimming on to the screen manager. InitBase fills the name maps before InitUI
 * runs, and the name-based helpers further down read those maps. Start then plays the opening
 * clip, and a routine reports when it has ended. Protocol messages take a separate path, through a
 * map of listeners keyed by message name.
 */
#include "game/ui/ui_base.h"

#include <google/protobuf/message.h>

#include "engine/anim/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sfx_003-01";
}

void UIBase::Describe(Type<UIBase>& type) {
    type.Field("UseBackButton", &UIBase::UseBackButton)
        .Method("OnCloseUI", &UIBase::OnCloseUI)
        .Method("OnCloseUINow", &UIBase::OnCloseUINow);
}

UIBase::~UIBase() = default;

void UIBase::Awake() {
    // InitBase may already have been called directly; the flag keeps the first enable from running
    // the set-up again.
    if (!m_IsInitialized) InitBase();
}

void UIBase::InitBase() {
    if (auto* panel = node().GetComponent<UIPanel>()) m_nLastDepth = panel->Depth();
    // Must come before InitUI, whose overrides look controls and labels up by name.
    RegisterChildren(GetNode());
    InitUI();
    m_IsInitialized = true;
    if (const auto& onInitUI = TutorialHooks::Get().onInitUI) StartRoutine(onInitUI(this));
}

// Handles all direct children before descending, so a direct child keeps its name over anything
// nested deeper. A label is stored only when its node wins the name: if the first "Title" has no
// label, a later "Title" with one is not found by GetLabel.
void UIBase::RegisterChildren(Node* root) {
    if (!root) return;
    for (auto& child : root->Children()) {
        Node* c = child.get();
        if (!m_Controls.contains(c->Name())) {
            m_Controls.emplace(c->Name(), Ref<Node>(c));
            if (auto* label = c->GetComponent<UILabel>()) m_Labels.emplace(c->Name(), Ref<UILabel>(label));
        }
        if (auto* button = c->GetComponent<UIButton>()) {
            auto* relay = c->GetComponent<UIButtonBase>();
            if (!relay) relay = c->AddComponent<UIButtonBase>();
            relay->Manager = Ref<Node>(GetNode());
            // The relay holds a Ref rather than a bare pointer, and a click is dropped when the
            // Ref no longer yields the screen.
            Ref<UIBase> self(this);
            relay->onClicked = [self](Node* obj, int slot) {
                if (UIBase* screen = self.Get()) screen->OnClicked(obj, slot);
            };
            relay->Listen(*button);
        }
        if (auto* toggle = c->GetComponent<UIToggle>()) toggle->onChange.Add(Callback<>(this, &UIBase::OnToggled));
        // Keeps the highest panel depth seen: a screen at 10 with child panels at 12 and 11 ends
        // with 12.
        if (auto* panel = c->GetComponent<UIPanel>()) m_nLastDepth = std::max(m_nLastDepth, panel->Depth());
    }
    for (auto& child : root->Children()) RegisterChildren(child.get());
}

void UIBase::Start() {
    m_bStarted = true;
    PlayPopupOpen();
}

void UIBase::PlayPopupOpen() {
    auto* player = node().GetComponent<ClipPlayer>();
    if (!player) return;
    if (player->HasClip("popup_open")) player->Play("popup_open");
    // Runs even without a "popup_open" clip; with nothing playing, the routine goes straight to
    // OnPopupAniEnd. A screen without a ClipPlayer has returned above and gets no such call from
    // here.
    StartRoutine(WatchPopupAni());
}

Routine UIBase::WatchPopupAni() {
    auto* player = node().GetComponent<ClipPlayer>();
    while (player && player->IsPlaying()) {
        co_await NextFrame();
        // Fetched again after each frame, because the node or its player may have gone during the
        // wait.
        player = GetNode() ? node().GetComponent<ClipPlayer>() : nullptr;
    }
    OnPopupAniEnd();
}

void UIBase::OnDestroy() { UninitUI(); }

void UIBase::OnClicked(Node* obj, int) {
    (void)obj;
    Sound::Play(kClickSound);
}

void UIBase::OnToggled() {
    UIToggle* toggle = UIToggle::Current();
    // A change reported before the toggle has started is not treated as a click, so it makes no
    // sound.
    if (!toggle || !toggle->Started()) return;
    OnClicked(toggle->GetNode(), toggle->Value() ? 1 : 0);
}

void UIBase::OnCloseUI() { Close(false); }
void UIBase::OnCloseUINow() { Close(true); }

void UIBase::Close(bool now) {
    if (UseBackButton) {
        // On this route the manager decides how to close, and `now` is not passed on.
        if (UIManager* manager = UIManager::instance()) manager->OnBackButtonClicked(this);
        return;
    }
    if (!UIManager::Exists() || IsDestroying() || !GetNode()) return;
    UIManager::instance()->RemoveUI(m_uiLayer, GetNode(), now);
}

void UIBase::SetDimming(bool bDimmed) {
    UIManager* manager = UIManager::Exists() ? UIManager::instance() : nullptr;
    if (!manager || !HasInputBlocker()) return;
    UIWidget* sprite = manager->DimmingSprite();
    UIPanel* own = node().GetComponent<UIPanel>();
    if (!sprite || !own) return;
    sprite->SetEnabled(bDimmed);
    if (!bDimmed) return;
    Node* veil = manager->DimmingPanelNode();
    veil->SetLayerRecursive(node().Layer());
    UIPanel* panel = manager->DimmingPanel();
    panel->SetSortingOrder(own->SortingOrder());
    // Same sorting order, one depth lower: a screen at depth 20 puts the veil at 19, just behind
    // its own panel.
    panel->SetDepth(own->Depth() - 1);
}

const std::string& UIBase::Name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return GetNode() ? GetNode()->Name() : none;
}

void UIBase::OnReceivePacket(const google::protobuf::Message& msg) {
    // The key is the descriptor's short name, the same one RegisterProtocolHandler stores; a
    // message without a listener is ignored.
    auto it = m_protocolListenerDic.find(msg.GetDescriptor()->name());
    if (it == m_protocolListenerDic.end()) return;
    auto handler = it->second;  // a listener may close its screen
    handler(msg);
}

Node* UIBase::GetControl(std::string_view name) const {
    auto it = m_Controls.find(name);
    return it == m_Controls.end() ? nullptr : it->second.Get();
}

UILabel* UIBase::GetLabel(std::string_view name) const {
    auto it = m_Labels.find(name);
    return it == m_Labels.end() ? nullptr : it->second.Get();
}

UILabel* UIBase::SetLabelText(std::string_view name, const std::string& text, bool bUseSupportedString,
                              std::string_view strUserNameColorCode) {
    UILabel* label = GetLabel(name);
    if (!label) return nullptr;
    // The shared label setter, so that "$username" names the player here as on any label.
    return SetLabelText(&label->node(), text, bUseSupportedString, strUserNameColorCode);
}

Node* UIBase::SetEnable(std::string_view objName, bool bEnable) {
    Node* node = GetControl(objName);
    if (node) node->SetActive(bEnable);
    return node;
}

void UIBase::SetColliderEnabled(std::string_view name, bool enabled) {
    if (Node* node = GetControl(name))
        if (auto* collider = node->GetComponent<Collider>()) collider->SetEnabled(enabled);
}

void UIBase::SetSpriteName(std::string_view name, const std::string& spriteName) {
    if (Node* node = GetControl(name))
        if (auto* sprite = node->GetComponent<UISprite>()) sprite->SetSpriteName(spriteName);
}

MABREL_COMPONENT(UIBase)
