/*
 * Shows a guide as pages, each a template instantiated under one holder node. The opener at the
 * end stores the page names and then has the screen created, in that order, because InitUI reads
 * the list at once. ShowGuide with a number moves within the list and sets the arrows, then calls
 * ShowGuide with a name, which swaps the page under the holder. Button taps lead back to the
 * numbered form or close the book.
 */
#include "game/quest/ui_guide_book.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/content/resource_manager.h"
#include "game/core/sound.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Node;

namespace {
// The labels of a page template that carry text keys.
constexpr const char* kPageLabels[] = {"Label_Title",       "Label_Desc",        "Tutorial_Title", "Tutorial_Label_01",
                                       "Tutorial_Label_02", "Tutorial_Label_03", "Tutorial_Label"};
}  // namespace

void UIGuideBook::Describe(engine::Type<UIGuideBook>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIGuideBook)

UIGuideBook* UIGuideBook::instance() {
    // Null until a book's InitUI has run and again after its OnDestroy, so callers must test the
    // result.
    if (!_instance) engine::Log::Info("UIGuideBook instance is null");
    return _instance.Get();
}

void UIGuideBook::InitUI() {
    UIBase::InitUI();
    Sound::Play("sfx_001");
    _instance = engine::Ref<UIGuideBook>(this);
    objGuidePrefab = engine::Ref<Node>(node().FindDeep("GuidePrefab"));
    const size_t pages = m_PageList.size();
    if (pages == 0) {
        // An opener that set no page (or none that could): nothing to read past.
        engine::Log::Info("UIGuideBook: no page to show");
        OnCloseUINow();
        return;
    }
    // Over the screen that opened it, and its darkening under the book.
    if (UIManager::Exists()) UIManager::instance()->MoveToTop(this);
    // A single page gets the confirm button and no number; several pages get the number and no
    // confirm button.
    SetActive("Button_Confirm", pages == 1);
    SetActive("Label_PageNum", pages > 1);
    ShowGuide(0);
}

void UIGuideBook::OnDestroy() {
    // Cleared only if it still points here, since a newer book may have registered itself before
    // this one was destroyed.
    if (_instance.Get() == this) _instance = {};
    UIBase::OnDestroy();
}

void UIGuideBook::ShowGuide(int nPage) {
    const int count = static_cast<int>(m_PageList.size());
    // A page outside the list changes nothing, so the callers can add or take one without
    // checking.
    if (nPage < 0 || nPage >= count) return;
    nCurPage = nPage;
    // Of three pages, index 0 hides Prev and reads (1/3), while index 2 hides Next and reads
    // (3/3).
    SetActive("Button_Prev", nPage != 0);
    SetActive("Button_Next", nPage + 1 != count);
    ShowGuide(m_PageList[nPage], true);
    SetLabelText("Label_PageNum", engine::Format("({0}/{1})", nPage + 1, count));
}

void UIGuideBook::ShowGuide(const std::string& strPrefabName, bool bIsLast) {
    SetEnableCollider(&node(), "Button_Confirm", true);
    if (Node* holder = objGuidePrefab.Get()) {
        // Counts down because destroying a child at once shifts those after it; the test before
        // the decrement also ends the loop for an empty holder.
        for (size_t i = holder->ChildCount(); i-- > 0;) engine::DestroyImmediate(holder->Child(i));
        if (const Node* page = ResourceManager::LoadTemplate(strPrefabName + ".prefab")) {
            Node* made = engine::Instantiate(*page, holder, false);
            made->SetLocalScale(engine::Vec3(1, 1, 1));
            made->SetLayerRecursive(holder->Layer());
            // The page's picture slot stands on the screen's frame, not under it.
            engine::LiftDepthsAboveWhatPrecedes(node(), *made);
            for (const char* label : kPageLabels) SetLabelTextByItsKeyName(made, label);
        } else {
            engine::Log::Info("UIGuideBook: no page template \"{}\"", strPrefabName);
        }
    }
    SetLabelText("Button_Label_Confirm", GetText(bIsLast ? "TEXT_TUTO_BUTTON_02" : "TEXT_TUTO_BUTTON_01"));
}

void UIGuideBook::SetLabelTextByItsKeyName(Node* objBase, const std::string& strLabelName) {
    Node* found = objBase ? objBase->FindDeep(strLabelName, true) : nullptr;
    auto* label = found ? found->GetComponent<engine::UILabel>() : nullptr;
    // The label's own text serves as the key and is overwritten by the result, so this suits a
    // freshly made page, not one already filled.
    if (label) label->SetText(YUUtils::GetText(label->Text()));
}

void UIGuideBook::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Next") {
        ShowGuide(nCurPage + 1);
    } else if (name == "Button_Prev") {
        ShowGuide(nCurPage - 1);
    } else if (name == "Button_Close" || name == "Button_Confirm") {
        OnCloseUI();
    }
}

namespace {
// Every opener opens the book by name with its pages.
const bool kInstalled = [] {
    Screens::Register("UI_GuideBook", [](const Screens::Request& request) {
        UIGuideBook::SetPages(request.pages);
        if (UIManager::Exists())
            UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_GuideBook", E_UI_CREATE_MODE_ADDITIVE, true);
    });
    return true;
}();
}  // namespace
