#include "game/ui/ui_base.h"

#include <google/protobuf/message.h>

#include "engine/anim/clip_player.h"
#include "engine/physics/collider.h"
#include "game/ui/toolkit_stand_in.h"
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
    if (!m_IsInitialized) InitBase();
}

void UIBase::InitBase() {
    if (auto* panel = node().GetComponent<ScreenPanel>()) m_nLastDepth = panel->depth;
    RegisterChildren(GetNode());
    InitUI();
    m_IsInitialized = true;
    if (auto& hook = UIHooks::Get().onInitUI) hook(this);
}

void UIBase::RegisterChildren(Node* root) {
    if (!root) return;
    for (auto& child : root->Children()) {
        Node* c = child.get();
        if (!m_Controls.contains(c->Name())) {
            m_Controls.emplace(c->Name(), Ref<Node>(c));
            if (auto* label = c->GetComponent<ScreenLabel>()) m_Labels.emplace(c->Name(), Ref<ScreenLabel>(label));
        }
        if (auto* button = c->GetComponent<ScreenButton>()) {
            auto* relay = c->GetComponent<UIButtonBase>();
            if (!relay) relay = c->AddComponent<UIButtonBase>();
            relay->Manager = Ref<Node>(GetNode());
            Ref<UIBase> self(this);
            relay->onClicked = [self](Node* obj, int slot) {
                if (UIBase* screen = self.Get()) screen->OnClicked(obj, slot);
            };
            Ref<UIButtonBase> relayRef(relay);
            button->onClick.Add(Callback<>(relay, [relayRef] {
                if (auto* r = relayRef.Get()) r->OnClick();
            }));
        }
        if (auto* toggle = c->GetComponent<ScreenToggle>()) toggle->onChange.Add(Callback<>(this, &UIBase::OnToggled));
        if (auto* panel = c->GetComponent<ScreenPanel>()) m_nLastDepth = std::max(m_nLastDepth, panel->depth);
    }
    for (auto& child : root->Children()) RegisterChildren(child.get());
}

void UIBase::Start() {
    auto* player = node().GetComponent<ClipPlayer>();
    if (!player) return;
    if (player->HasClip("popup_open")) player->Play("popup_open");
    StartRoutine(WatchPopupAni());
}

Routine UIBase::WatchPopupAni() {
    auto* player = node().GetComponent<ClipPlayer>();
    while (player && player->IsPlaying()) {
        co_await NextFrame();
        player = GetNode() ? node().GetComponent<ClipPlayer>() : nullptr;
    }
    OnPopupAniEnd();
}

void UIBase::OnDestroy() { UninitUI(); }

void UIBase::OnClicked(Node* obj, int) {
    // The toolkit's own click-sound component plays instead; the stand-in has none.
    (void)obj;
    if (auto& play = UIHooks::Get().playEffSound) play(kClickSound);
}

void UIBase::OnToggled() {
    ScreenToggle* toggle = ScreenToggle::current;
    if (!toggle || !toggle->Started()) return;
    OnClicked(toggle->GetNode(), toggle->value ? 1 : 0);
}

void UIBase::OnCloseUI() { Close(false); }
void UIBase::OnCloseUINow() { Close(true); }

void UIBase::Close(bool now) {
    if (UseBackButton) {
        if (UIManager* manager = UIManager::instance()) manager->OnBackButtonClicked(this);
        return;
    }
    if (!UIManager::Exists() || IsDestroying() || !GetNode()) return;
    UIManager::instance()->RemoveUI(m_uiLayer, GetNode(), now);
}

void UIBase::SetDimming(bool bDimmed) {
    UIManager* manager = UIManager::Exists() ? UIManager::instance() : nullptr;
    if (!manager || !HasInputBlocker()) return;
    ScreenSprite* sprite = manager->DimmingSprite();
    ScreenPanel* own = node().GetComponent<ScreenPanel>();
    if (!sprite || !own) return;
    sprite->SetEnabled(bDimmed);
    if (!bDimmed) return;
    Node* veil = manager->DimmingPanelNode();
    veil->SetLayerRecursive(node().Layer());
    ScreenPanel* panel = manager->DimmingPanel();
    panel->sortingOrder = own->sortingOrder;
    panel->depth = own->depth - 1;
}

const std::string& UIBase::Name() const {
    static const std::string none;
    return GetNode() ? GetNode()->Name() : none;
}

void UIBase::OnReceivePacket(const google::protobuf::Message& msg) {
    auto it = m_protocolListenerDic.find(msg.GetDescriptor()->name());
    if (it == m_protocolListenerDic.end()) return;
    auto handler = it->second;  // a listener may close its screen
    handler(msg);
}

Node* UIBase::GetControl(std::string_view name) const {
    auto it = m_Controls.find(name);
    return it == m_Controls.end() ? nullptr : it->second.Get();
}

ScreenLabel* UIBase::GetLabel(std::string_view name) const {
    auto it = m_Labels.find(name);
    return it == m_Labels.end() ? nullptr : it->second.Get();
}

bool UIBase::SetLabelText(std::string_view name, const std::string& text) {
    ScreenLabel* label = GetLabel(name);
    if (!label) return false;
    label->SetText(text);
    return true;
}

void UIBase::SetColliderEnabled(std::string_view name, bool enabled) {
    if (Node* node = GetControl(name))
        if (auto* collider = node->GetComponent<Collider>()) collider->SetEnabled(enabled);
}

void UIBase::SetSpriteName(std::string_view name, const std::string& spriteName) {
    if (Node* node = GetControl(name))
        if (auto* sprite = node->GetComponent<ScreenSprite>()) sprite->spriteName = spriteName;
}

MABREL_COMPONENT(UIBase)
