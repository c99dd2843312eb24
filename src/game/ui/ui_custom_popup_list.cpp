/*
 * Runs a drop-down list by cloning one hidden entry template per string in ItemList and revealing
 * or hiding the clones one at a time. Start wires the opening button and calls Refresh, which
 * builds the clones and records their buttons by list index in m_dicListObject. Clicks from the
 * opening button and the entries come through UIButtonBase relays into OnClicked, which updates
 * the selection and starts SetListExpand as a routine. That routine finds entries through the same
 * map, so Refresh has to run again after ItemList changes.
 */
#include "game/ui/ui_custom_popup_list.h"

#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "game/core/sound.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"

using namespace engine;

void UICustomPopupList::Describe(Type<UICustomPopupList>& type) {
    type.Field("ReceiveClickEventObject", &UICustomPopupList::ReceiveClickEventObject)
        .Field("PopupBtn", &UICustomPopupList::PopupBtn)
        .Field("SelectedLabel", &UICustomPopupList::SelectedLabel)
        .Field("PopupBackground", &UICustomPopupList::PopupBackground)
        .Field("ListItemOri", &UICustomPopupList::ListItemOri)
        .Field("ListItemGrid", &UICustomPopupList::ListItemGrid)
        .Field("selectedItem", &UICustomPopupList::selectedItem)
        .Field("ItemList", &UICustomPopupList::ItemList)
        .Field("isTextKey", &UICustomPopupList::isTextKey);
}

std::string UICustomPopupList::Shown(const std::string& entry) const {
    return isTextKey ? YUUtils::GetText(entry) : entry;
}

// Reuses a relay already on the node, so a clone whose template carries one doesn't get a second.
void UICustomPopupList::Relay(Node* node, int slot) {
    auto* relay = node->GetComponent<UIButtonBase>();
    if (!relay) relay = node->AddComponent<UIButtonBase>();
    relay->Manager = Ref<Node>(GetNode());
    relay->SlotNumber = slot;
    // The callback holds a Ref instead of a bare this, so a click arriving after the list is gone
    // finds null and does nothing.
    Ref<UICustomPopupList> self(this);
    relay->onClicked = [self](Node* obj, int s) {
        if (auto* list = self.Get()) list->OnClicked(obj, s);
    };
    if (auto* button = node->GetComponent<UIButton>()) relay->Listen(*button);
}

void UICustomPopupList::Start() {
    if (auto* b = PopupBtn.Get()) {
        // A screen around the list may have put its own relay here: the list takes it over.
        auto* relay = b->node().GetComponent<UIButtonBase>();
        // Only the manager and callback are replaced here. The relay keeps its slot number, which
        // is harmless to the list because OnClicked recognises this button by its node.
        if (relay) {
            Ref<UICustomPopupList> self(this);
            relay->Manager = Ref<Node>(GetNode());
            relay->onClicked = [self](Node* obj, int s) {
                if (auto* list = self.Get()) list->OnClicked(obj, s);
            };
        } else {
            Relay(b->GetNode(), 0);
        }
    }
    if (auto* item = ListItemOri.Get()) item->node().SetActive(false);
    if (auto* bg = PopupBackground.Get()) {
        for (auto* tween : bg->node().GetComponents<TweenComponent>()) tween->ResetToBeginning();
        bg->node().SetActive(false);
    }
    if (auto* label = SelectedLabel.Get()) UIBase::SetLabelText(label->GetNode(), Shown(selectedItem));
    Refresh();
}

void UICustomPopupList::Refresh() {
    m_dicListObject.clear();
    Node* grid = ListItemGrid ? ListItemGrid->GetNode() : nullptr;
    // The loop ends only because DestroyImmediate lowers ChildCount at once; a deferred destroy
    // would keep it spinning.
    if (grid)
        while (grid->ChildCount() > 0) Engine::DestroyImmediate(grid->Child(grid->ChildCount() - 1));
    auto* ori = ListItemOri.Get();
    if (!ori || !grid) return;
    for (size_t i = 0; i < ItemList.size(); ++i) {
        Node* copy = Instantiate(ori->node(), grid);
        if (!copy) continue;
        int slot = static_cast<int>(i);
        // A clone without a UIButton never enters the map, so it stays hidden when the list opens.
        if (auto* button = copy->GetComponent<UIButton>()) {
            Relay(copy, slot);
            UIBase::SetLabelText(copy, "Label_Item", Shown(ItemList[i]));
            YUUtils::SetEnable(copy, "Sprite_Select", ItemList[i] == selectedItem);
            // The last entry has nothing below it to be divided from: with three entries, the one
            // at index 2 loses its split line.
            if (i + 1 == ItemList.size()) YUUtils::SetEnable(copy, "Sprite_Split", false);
            m_dicListObject[slot] = Ref<UIButton>(button);
        }
        copy->SetActive(false);
        // OnClicked accepts an entry by this name prefix, so the two must change together.
        copy->SetName("PopupList_" + std::to_string(i));
        copy->SetLocalScale(1);
    }
    ListItemGrid->SetEnabled(true);
}

void UICustomPopupList::SelectItem(int index) {
    if (index < 0 || index >= static_cast<int>(ItemList.size())) return;
    // The highlight on the entries isn't touched here; SetListExpand sets it again as each entry
    // appears.
    selectedItem = ItemList[index];
    if (auto* label = SelectedLabel.Get()) UIBase::SetLabelText(label->GetNode(), selectedItem);
}

void UICustomPopupList::OnClicked(Node* obj, int SlotNum) {
    if (PopupBtn && obj == PopupBtn->GetNode()) {
        // A screen that takes the click plays the click sound every click plays.
        if (!ReceiveClickEventObject) Sound::Play("sfx_003-01");
        m_bExpand = !m_bExpand;
        StartRoutine(SetListExpand(m_bExpand));
    } else if (obj->Name().starts_with("PopupList_") && m_dicListObject.contains(SlotNum)) {
        if (auto* label = YUUtils::FindComponent<UILabel>(obj, "Label_Item")) {
            selectedItem = ItemList[SlotNum];
            // The label's text has already been through Shown, while selectedItem keeps the stored
            // entry, which may be a text key.
            if (auto* shown = SelectedLabel.Get()) UIBase::SetLabelText(shown->GetNode(), label->Text());
            m_bExpand = false;
            StartRoutine(SetListExpand(false));
        }
    }
    // Runs for every click, including ones neither branch handled, and after selectedItem has
    // changed, so the screen reads the new choice.
    if (auto* screen = ReceiveClickEventObject.Get()) screen->OnClicked(obj, SlotNum);
}

Routine UICustomPopupList::SetListExpand(bool bExpand) {
    if (!PopupBtn) co_return;
    TweenRotation* arrow = PopupBtn->node().GetComponent<TweenRotation>();
    if (!arrow)
        if (Node* a = PopupBtn->node().FindDeep("Sprite_PopupListBtn")) arrow = a->GetComponent<TweenRotation>();
    Ref<TweenRotation> arrowRef(arrow);
    auto playBg = [this](bool forward) {
        if (!PopupBackground) return;
        for (auto* tween : PopupBackground->node().GetComponents<TweenComponent>()) tween->Play(forward);
    };
    float cell = ListItemGrid ? ListItemGrid->cellHeight : 0;
    if (bExpand) {
        if (auto* a = arrowRef.Get()) a->PlayReverse();
        if (!PopupBackground) co_return;
        PopupBackground->node().SetActive(true);
        playBg(true);
        int k = 0;
        for (size_t i = 0; i < ItemList.size(); ++i) {
            auto it = m_dicListObject.find(static_cast<int>(i));
            if (it == m_dicListObject.end() || !it->second) continue;
            co_await Seconds(kStepSeconds);
            UIButton* b = it->second.Get();
            if (!b) continue;
            Node& n = b->node();
            // k counts the entries actually shown, so a skipped one leaves no gap. With a cell
            // height of 40, the rows sit at 0, -40 and -80.
            n.SetLocalPosition(Vec3(n.LocalPosition().x, -cell * static_cast<float>(k), 0));
            n.SetActive(true);
            YUUtils::SetEnable(&n, "Sprite_Select", ItemList[i] == selectedItem);
            ++k;
        }
    } else {
        if (auto* a = arrowRef.Get()) a->PlayForward();
        // A panel that is already hidden has no entries to fold away, so only the arrow turns.
        if (!PopupBackground || !PopupBackground->node().ActiveSelf()) co_return;
        playBg(false);
        // Entries vanish from the bottom up, each followed by a wait. Three entries go at about 0,
        // 0.1 and 0.2 seconds, and the panel itself at 0.3.
        for (int i = static_cast<int>(ItemList.size()) - 1; i >= 0; --i) {
            auto it = m_dicListObject.find(i);
            if (it == m_dicListObject.end() || !it->second) continue;
            it->second->node().SetActive(false);
            co_await Seconds(kStepSeconds);
        }
        if (PopupBackground) PopupBackground->node().SetActive(false);
    }
}

MABREL_COMPONENT(UICustomPopupList)
