/*
 * Shows one guide page at a time inside a lasting frame and lets a routine wait for its confirm
 * button. ShowGuide clears bConfirmNext and swaps the page, OnClicked sets the flag, and
 * WaitForConfirmNext polls it, so ShowGuide has to come before the wait. InitUI must run before
 * ShowGuide, since it finds the holder the page is put into.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "game/content/resource_manager.h"
#include "game/core/sound.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"

using engine::Node;
using engine::Routine;

namespace {
constexpr const char* kPageLabels[] = {"Label_Title",       "Label_Desc",        "Tutorial_Title", "Tutorial_Label_01",
                                       "Tutorial_Label_02", "Tutorial_Label_03", "Tutorial_Label"};

void SetConfirmCollider(Node& root, bool enabled) {
    if (Node* button = root.FindDeep("Button_Confirm"))
        if (auto* box = button->GetComponent<engine::BoxCollider>()) box->SetEnabled(enabled);
}
}  // namespace

void UITutorialGuide::Describe(engine::Type<UITutorialGuide>& type) { type.Base<UIBase>(); }

UITutorialGuide* UITutorialGuide::instance() {
    if (!_instance) engine::Log::Info("UITutorialGuide instance is null");
    return _instance.Get();
}

void UITutorialGuide::InitUI() {
    UIBase::InitUI();
    Sound::Play("sfx_001");
    _instance = engine::Ref<UITutorialGuide>(this);
    objGuidePrefab = engine::Ref<Node>(node().FindDeep("GuidePrefab"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

// Clears the shared reference only while it still names this screen, so a newer one that has
// already run InitUI keeps its place.
void UITutorialGuide::OnDestroy() {
    if (_instance.Get() == this) _instance = {};
    UIBase::OnDestroy();
}

void UITutorialGuide::ShowGuide(const std::string& strPrefabName, bool bIsLast) {
    // Without this reset, a wait for this page would end at once on the confirm of the page
    // before.
    bConfirmNext = false;
    SetConfirmCollider(node(), true);
    m_bLastPage = bIsLast;
    if (Node* holder = objGuidePrefab.Get()) {
        // Runs from the last child down, because DestroyImmediate shortens the list during the
        // loop.
        for (size_t i = holder->ChildCount(); i-- > 0;) engine::DestroyImmediate(holder->Child(i));
        if (const Node* page = ResourceManager::LoadTemplate(strPrefabName + ".prefab")) {
            // The page keeps its own placement: the guide's frame is laid out around it.
            Node* made = engine::Instantiate(*page, holder, true);
            made->SetLocalScale(engine::Vec3(1, 1, 1));
            made->SetLayerRecursive(holder->Layer());
            // The page's picture slot stands on the screen's frame, not under it.
            engine::LiftDepthsAboveWhatPrecedes(node(), *made);
            for (const char* label : kPageLabels) SetLabelTextByItsKeyName(made, label);
        }
    }
    SetLabelText("Button_Label_Confirm", YUUtils::GetText(bIsLast ? "TEXT_TUTO_BUTTON_02" : "TEXT_TUTO_BUTTON_01"));
}

// The label's present text is taken as the key and replaced by its translation, so this belongs on
// a freshly made page; a second call would look up the translated text.
void UITutorialGuide::SetLabelTextByItsKeyName(Node* objBase, const std::string& strLabelName) {
    Node* found = objBase ? objBase->FindDeep(strLabelName, true) : nullptr;
    auto* label = found ? found->GetComponent<engine::UILabel>() : nullptr;
    if (label) label->SetText(YUUtils::GetText(label->Text()));
}

void UITutorialGuide::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj || obj->Name() != "Button_Confirm") return;
    bConfirmNext = true;
    // One press per page: the button stays off until ShowGuide turns it on again for the next
    // page.
    SetConfirmCollider(node(), false);
    if (m_bLastPage) OnCloseUI();
}

Routine UITutorialGuide::WaitForConfirmNext(float fDefaultWaitSeconds) {
    (void)fDefaultWaitSeconds;  // the wait ends on the confirm button only
    // The reference lets the loop end when the screen is destroyed during a wait, instead of
    // reading a dead object.
    engine::Ref<UITutorialGuide> self(this);
    while (self && !self->bConfirmNext) co_await engine::Seconds(0.1);
}

MABREL_COMPONENT(UITutorialGuide)
