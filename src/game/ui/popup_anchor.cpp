/*
 * Keeps the open popups in a list whose last entry is the topmost, and builds the popups
 * themselves from templates. Each change to the list that leaves popups in it ends in SortPopups,
 * which hands out anchors and panel depths from bottom to top and slides one shared input blocker
 * in just under the top popup; an emptied list fades the blocker out. The factory caches one popup
 * per type, made inactive. The list holds references that turn null when a popup is destroyed, so
 * readers skip null entries or call Purge first.
 */
#include "game/ui/popup_anchor.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/layers.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/ui/ui_templates.h"
#include "game/ui/vx_common_popup.h"

using namespace engine;

namespace {
constexpr const char* kTemplate = "PopupAnchor";

// Popups of these types swallow the back key: OnBackButtonClicked leaves them open and still
// reports the key as used.
bool Uncloseable(PopupType t) {
    return t == PopupType::FirstEntryCharacterSelectPopup || t == PopupType::CharacterCollectionPopup ||
           t == PopupType::CharacterTutorialPopup || t == PopupType::MessagePopup_Tutorial;
}
}  // namespace

void PopupAnchor::Describe(Type<PopupAnchor>& type) {
    type.Field("_inputBlocker", &PopupAnchor::_inputBlocker)
        .Field("_anchor_UnderBottomMenu", &PopupAnchor::_anchor_UnderBottomMenu)
        .Field("_anchor_OverBottomMenu", &PopupAnchor::_anchor_OverBottomMenu)
        .Field("_anchor_UnderTopMenu", &PopupAnchor::_anchor_UnderTopMenu)
        .Field("_anchor_OverTopMenu", &PopupAnchor::_anchor_OverTopMenu);
}

PopupAnchor* PopupAnchor::instance() {
    if (!_instance) {
        Log::Info("{}", "instance is null");
        return nullptr;
    }
    return _instance.Get();
}

PopupAnchor* PopupAnchor::Ensure(Node* parent) {
    if (_instance) return _instance.Get();
    std::shared_ptr<const Node> source = UITemplates::Lookup(kTemplate);
    if (!source || !parent) {
        Log::Error("{}", std::string("no popup anchor template \"") + kTemplate + "\"");
        return nullptr;
    }
    // The result is not needed, as the copy registers itself as _instance in its Awake. If the
    // template carries no PopupAnchor, the return below is null.
    Instantiate(*source, parent);
    return _instance.Get();
}

void PopupAnchor::Awake() {
    _instance = Ref<PopupAnchor>(this);
    if (_inputBlocker) {
        // A veil without its own picture is a plain dark sheet.
        for (UITexture* veil : _inputBlocker->GetNode()->GetComponentsInChildren<UITexture>(true))
            if (!veil->GetTexture()) veil->SetTexture(Texture::White());
        _inputBlocker->GetNode()->SetActive(false);
    }
}

void PopupAnchor::OnDestroy() {
    // Only the registered anchor clears the reference, so a successor that has already woken stays
    // in place.
    if (_instance.Get() == this) {
        _instance = {};
    }
    if (_fade) _fade->Kill();
}

// Afterwards every entry is live, which SortPopups and OnBackButtonClicked rely on when they use
// entries without a test.
void PopupAnchor::Purge() {
    std::erase_if(_popups, [](const Ref<VXCommonPopup>& p) { return !p; });
}

// Drops dead entries along with those of the given type. Since AddPopup calls it before appending,
// a type stands in the list at most once, and opening it again moves it to the top.
void PopupAnchor::RemoveType(PopupType type) {
    std::erase_if(_popups, [type](const Ref<VXCommonPopup>& p) { return !p || p->popupType() == type; });
}

void PopupAnchor::AddPopup(VXCommonPopup* popup) {
    if (!popup) return;
    RemoveType(popup->popupType());
    _popups.emplace_back(popup);
    if (_highPriorityPopup && _highPriorityPopup.Get() != popup) {
        auto it = std::find(_popups.begin(), _popups.end(), _highPriorityPopup);
        // Moves the high-priority popup back to the end and keeps the order of the rest. With H
        // marked and the list A, H, adding B gives A, H, B, and the rotation makes it A, B, H, so
        // H stays on top.
        if (it != _popups.end()) std::rotate(it, it + 1, _popups.end());
    }
    SortPopups();
}

VXCommonPopup* PopupAnchor::highPriorityPopup() const { return _highPriorityPopup.Get(); }

// Only records the mark and moves nothing; the order changes at the next AddPopup. Passing null
// clears the mark.
void PopupAnchor::MarkToHighPriority(VXCommonPopup* popup) { _highPriorityPopup = Ref<VXCommonPopup>(popup); }

void PopupAnchor::RemovePopup(VXCommonPopup* popup) {
    if (!popup) return;
    // Compared by type, like the list itself, and done before the removal so that no mark is left
    // for a popup that is closing.
    if (_highPriorityPopup && _highPriorityPopup->popupType() == popup->popupType()) _highPriorityPopup = {};
    RemoveType(popup->popupType());
    if (!_popups.empty())
        SortPopups();
    else
        TurnOffInputBlocker();
}

void PopupAnchor::RemoveAllPopup() {
    // Only the references are dropped; the popup nodes are not destroyed here.
    _popups.clear();
    TurnOffInputBlocker();
}

bool PopupAnchor::IsPopupOpen() const {
    return std::any_of(_popups.begin(), _popups.end(), [](auto& p) { return static_cast<bool>(p); });
}

bool PopupAnchor::IsOpen(PopupType popupType) const {
    return std::any_of(_popups.begin(), _popups.end(), [&](auto& p) { return p && p->popupType() == popupType; });
}

PopupType PopupAnchor::GetCurrentPopupType() const {
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it)
        if (*it) return (*it)->popupType();
    return PopupType::None;
}

PopupType PopupAnchor::GetPrevPopupType() const {
    int seen = 0;
    // Counts live entries from the top and skips dead ones. In the list A, B, dead, C, the popup C
    // counts as 1 and B as 2, so the type of B is returned.
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it)
        if (*it && ++seen == 2) return (*it)->popupType();
    return PopupType::None;
}

bool PopupAnchor::canShowTopMenu(const VXCommonPopup* popup) {
    if (!popup) return true;
    PopupType t = popup->popupType();
    return t != PopupType::LeagueEventStagePopup && t != PopupType::HamburgerEventPopup &&
           t != PopupType::DungeonEventPopup;
}

bool PopupAnchor::canShowTopMenu() const {
    // The topmost live popup alone decides, whatever lies beneath it.
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it)
        if (*it) return canShowTopMenu(it->Get());
    return true;
}

bool PopupAnchor::canClosePopup(const VXCommonPopup* popup) { return !popup || !Uncloseable(popup->popupType()); }

// True means that no popup was open and the key is free for someone else. With a popup open the
// answer is false, even if that popup refused to close.
bool PopupAnchor::OnBackButtonClicked() {
    Purge();
    if (_popups.empty()) return true;
    VXCommonPopup* top = _popups.back().Get();
    if (canClosePopup(top)) top->OnBackButtonClicked();
    return false;
}

bool PopupAnchor::IsActiveInputBlocker() const { return _inputBlocker && _inputBlocker->GetNode()->ActiveSelf(); }

Node* PopupAnchor::GetAnchor(PopupDepthType t) const {
    switch (t) {
        case PopupDepthType::UnderBottomMenu: return _anchor_UnderBottomMenu.Get();
        case PopupDepthType::OverBottomMenu: return _anchor_OverBottomMenu.Get();
        case PopupDepthType::UnderTopMenu: return _anchor_UnderTopMenu.Get();
        // None also ends up here, so a popup without a depth type of its own goes over the top
        // menu.
        default: return _anchor_OverTopMenu.Get();
    }
}

int PopupAnchor::GetAnchorDepth(PopupDepthType t) const {
    Node* anchor = GetAnchor(t);
    auto* panel = anchor ? anchor->GetComponent<UIPanel>() : nullptr;
    return panel ? panel->Depth() : 0;
}

void PopupAnchor::SortPopups() {
    Purge();
    if (_popups.empty()) return;
    PopupDepthType current = PopupDepthType::None;
    int base = 0;
    Node* anchor = GetAnchor(PopupDepthType::OverTopMenu);
    for (size_t i = 0; i < _popups.size(); ++i) {
        VXCommonPopup* popup = _popups[i].Get();
        // A new anchor is taken only when the depth type rises. A popup with a lower type than the
        // one before it stays on the current anchor and is stacked above it, so list order wins
        // over depth type.
        if (static_cast<int>(popup->depthType()) > static_cast<int>(current)) {
            current = popup->depthType();
            base = GetAnchorDepth(current);
            anchor = GetAnchor(current);
        }
        popup->SetAnchor(anchor);
        popup->SortUIPanelDepth(base + 1);
        // The last popup does not advance base, which leaves a free slot for the blocker. Say two
        // popups share an anchor of depth 10: the first starts at 11 and, if its top panel is at
        // 13, base becomes 14. The second starts at 15 and the blocker takes 14, above the first
        // and below the second.
        if (i + 1 < _popups.size()) base = popup->GetTopUIPanelDepth() + 1;
    }
    TurnOnInputBlocker(current, base, _popups.back()->isUseTransparentInputBlocker());
}

// Both callers have checked _inputBlocker, which is used here without a test. The fade starts from
// the present alpha, so one that interrupts another goes on without a jump.
void PopupAnchor::FadeBlocker(float to, bool logArrival) {
    if (_fade) _fade->Kill();
    UIPanel* panel = _inputBlocker.Get();
    float from = panel->Alpha();
    Ref<UIPanel> ref(panel);
    // In-quart easing, written out over a linear tween.
    _fade = Tweens::Value(
        0, 1, kFadeSeconds,
        [ref, from, to](float f) {
            // Slow at first, fast at the end: from 0 to 0.8, the half-way point f = 0.5 gives 0.8
            // * 0.0625 = 0.05.
            if (ref) ref->SetAlpha(from + (to - from) * f * f * f * f);
        },
        this);
    _fade->SetEase(Ease::Linear);
    _fade->OnComplete(Callback<>(this, [ref, to, logArrival] {
        if (!ref) return;
        ref->SetAlpha(to);
        if (logArrival) Log::Info("TurnOnInputBlocker _inputBlocker.alpha = {}", to);
    }));
}

void PopupAnchor::TurnOnInputBlocker(PopupDepthType type, int depth, bool transparent) {
    if (!_inputBlocker) return;
    // A fade-out that is still counting must not switch the new blocker off.
    Routines::Stop(_deactivate);
    Node* node = _inputBlocker->GetNode();
    // A negative index means that there is no such layer, and the node then keeps the one it has.
    if (int ui = Layers::NameToLayer("UI"); ui >= 0) node->SetLayerRecursive(ui);
    _inputBlocker->SetDepth(depth);
    node->SetActive(true);
    // The blocker follows the top popup's anchor and is moved only when that anchor has changed.
    if (Node* anchor = GetAnchor(type); anchor && node->Parent() != anchor) {
        node->SetParent(anchor, false);
        node->SetLocalPosition(Vec3(0, 0, 0));
    }
    FadeBlocker(GetInputBlockerTransparency(transparent), true);
}

void PopupAnchor::TurnOffInputBlocker() {
    if (!_inputBlocker || !_inputBlocker->GetNode()->ActiveSelf()) return;
    FadeBlocker(kTransparentAlpha, false);  // the fade-out reports nothing
    // A repeated call restarts the countdown together with the fade. Otherwise the older routine
    // would switch the node off before the new fade had ended.
    Routines::Stop(_deactivate);
    _deactivate = StartRoutine(DeactivateBlockerLater());
}

Routine PopupAnchor::DeactivateBlockerLater() {
    // Waits as long as the fade lasts, so the node stays active until the veil has faded.
    // TurnOnInputBlocker stops this routine if a popup opens in the meantime.
    co_await Seconds(kFadeSeconds);
    if (_inputBlocker) {
        // A veil without its own picture is a plain dark sheet.
        for (UITexture* veil : _inputBlocker->GetNode()->GetComponentsInChildren<UITexture>(true))
            if (!veil->GetTexture()) veil->SetTexture(Texture::White());
        _inputBlocker->GetNode()->SetActive(false);
    }
}

// ---- factory ---------------------------------------------------------------------------------------

PopupFactory* PopupFactory::instance() {
    if (!_instance) {
        Log::Info("{}", "instance is null");
        return nullptr;
    }
    return _instance.Get();
}

void PopupFactory::Awake() { _instance = Ref<PopupFactory>(this); }

void PopupFactory::OnDestroy() {
    if (_instance.Get() == this) _instance = {};
}

VXCommonPopup* PopupFactory::CreatePopup(PopupType type) {
    // An entry whose popup has been destroyed counts as missing: a new one is built and replaces
    // it in the map below.
    if (auto it = _dicPopupList.find(type); it != _dicPopupList.end() && it->second) return it->second.Get();
    const std::string name(PopupTypeName(type));
    const std::string path = "Prefabs/Popup/" + name;
    std::shared_ptr<const Node> source = UITemplates::Lookup(path);
    if (!source) {
        Log::Error("{}", "no popup template \"" + path + "\"");
        return nullptr;
    }
    Node* obj = Instantiate(*source, GetNode());
    auto* popup = obj ? obj->GetComponent<VXCommonPopup>() : nullptr;
    if (!popup) {
        // A template without a VXCommonPopup is no use as a popup, so its copy is removed rather
        // than left under the factory.
        if (obj) Destroy(obj);
        return nullptr;
    }
    // The popup is handed back switched off; showing it is up to the caller.
    obj->SetActive(false);
    popup->SetName(name);
    popup->SetPopupType(type);
    _dicPopupList[type] = Ref<VXCommonPopup>(popup);
    return popup;
}

// Never builds anything: null means that the type was not created yet, or that its popup has been
// destroyed.
VXCommonPopup* PopupFactory::GetPopup(PopupType type) const {
    auto it = _dicPopupList.find(type);
    return it != _dicPopupList.end() ? it->second.Get() : nullptr;
}

void PopupFactory::RemovePopup(VXCommonPopup* popup) {
    if (!popup) return;
    auto it = _dicPopupList.find(popup->popupType());
    if (it == _dicPopupList.end()) return;
    // The anchor's list is not told. Its reference turns null once the node is destroyed and is
    // dropped at the next Purge.
    if (it->second) Destroy(it->second->GetNode());
    _dicPopupList.erase(it);
}

void PopupFactory::RemoveAllPopup() {
    for (auto& [type, popup] : _dicPopupList)
        if (popup) Destroy(popup->GetNode());
    _dicPopupList.clear();
}

MABREL_COMPONENT(PopupAnchor)
MABREL_COMPONENT(PopupFactory)
