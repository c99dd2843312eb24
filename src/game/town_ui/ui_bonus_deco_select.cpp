/*
 * Drives a panel of tree decorations from one server list and the records BonusDecoManager holds.
 * InitUI parks the panel and asks for the list, BuildRows pairs the offers with those records and
 * slides the panel in, and UpdateListItem draws a row from the flags on its record. Selecting is a
 * local preview through the manager, while applying or removing waits for the server's answer
 * before the manager is told. Closing by the button hands the rows back through
 * ReserveBonusDecoData; a successful apply or removal closes through the base class instead, which
 * leaves that step out.
 */
#include "game/town_ui/ui_bonus_deco_select.h"

#include "consts/Enum.pb.h"
#include "content/World.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/core/josa.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_heart_tree.h"

namespace {

constexpr BonusDecoType kTree = BonusDecoType::HeartTree;
// Null for a missing row or part, so the two helpers below quietly skip what a layout does not
// have.
engine::Node* Part(engine::Node* row, std::string_view name) { return row ? row->FindDeep(name) : nullptr; }

void Show(engine::Node* row, std::string_view name, bool on) {
    if (engine::Node* n = Part(row, name)) n->SetActive(on);
}

void Text(engine::Node* row, std::string_view name, const std::string& text) {
    if (engine::Node* n = Part(row, name))
        if (auto* label = n->GetComponent<engine::UILabel>()) label->SetText(text);
}

}  // namespace

void UIBonusDecoSelect::Describe(engine::Type<UIBonusDecoSelect>& type) { type.Base<UIBase>(); }
void UIGuideBookBonusDeco::Describe(engine::Type<UIGuideBookBonusDeco>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIBonusDecoSelect)
MABREL_COMPONENT(UIGuideBookBonusDeco)

void UIBonusDecoSelect::RedrawTrees() {
    if (WorldControl* root = WorldControl::instance()) root->UpdateInfoAll<WorldHeartTreeObject>();
}

// Null when there is no "Root" or it carries no position tween; the callers then go on without the
// slide.
engine::TweenPosition* UIBonusDecoSelect::Slide() {
    engine::Node* root = GetControl("Root");
    return root ? root->GetComponent<engine::TweenPosition>() : nullptr;
}

void UIBonusDecoSelect::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("bonusdeco_title"));
    if (engine::Node* grid = GetControl("Grid"))
        if (grid->ChildCount() > 0) grid->Child(0)->SetActive(false);
    // The panel waits below the screen edge for the list, then slides in with it.
    if (auto* slide = Slide()) slide->Sample(0);
    RequestEnter();
}

void UIBonusDecoSelect::RequestEnter() {
    Velmor::NetworkManager::Instance().Request<Velmor::World::GetHeartTreeDecoInventoryRes>(
        Velmor::World::GetHeartTreeDecoInventoryReq(),
        {this, [this](const Velmor::World::GetHeartTreeDecoInventoryRes& res) { BuildRows(res); }},
        // Without the list the panel still comes up, so that its close button can be reached.
        {this, [this](Velmor::RequestEnd) {
             if (auto* slide = Slide()) slide->Sample(1);
         }});
}

void UIBonusDecoSelect::BuildRows(const Velmor::World::GetHeartTreeDecoInventoryRes& res) {
    auto& manager = BonusDecoManager::instance();
    auto records = manager.GetBonusDecos(kTree);
    bool empty = manager.IsEmptySlot(kTree);
    engine::Node* grid = GetControl("Grid");
    // The rows outlive the answer, so they point into this copy and keep it alive together.
    auto shared = std::make_shared<Velmor::World::GetHeartTreeDecoInventoryRes>(res);
    _bonusDecoUIData.clear();
    for (int i = 0; i < shared->hearttreedecos_size() && grid && grid->ChildCount() > 0; ++i) {
        const auto& offer = shared->hearttreedecos(i);
        BonusDecoUIData row;
        row.index = i;
        for (auto& r : records)
            if (r->id() == offer.decoid()) {
                // The record is shared with the manager, not copied: the flags read here later are
                // the manager's own.
                row.data = r;
                break;
            }
        // An offer without a master row has nothing to draw on the tree: it is left out.
        if (!row.data) {
            engine::Log::Warning("no bonus decoration row {}", offer.decoid());
            continue;
        }
        // The grid's first child is the template; rows follow it.
        size_t place = _bonusDecoUIData.size() + 1;
        // Rows made by an earlier call are reused before new ones are cloned. With two rows
        // already in the list the place is 3: child 3 if the grid has it, otherwise a fresh copy
        // of child 0.
        engine::Node* made =
            place < grid->ChildCount() ? grid->Child(place) : engine::Instantiate(*grid->Child(0), grid, false);
        // The name carries the offer's number, which can run ahead of the row's place. If offer 1
        // has no record, offer 2 becomes "Row_2" with slot number 1.
        made->SetName("Row_" + std::to_string(i));
        made->SetActive(true);
        made->SetLocalScale(engine::Vec3(1, 1, 1));
        row.gameObject = made;
        // Points at one offer but shares ownership of the whole response, so the offer stays valid
        // as long as the row does.
        row.serverData = std::shared_ptr<const Velmor::Struct::HeartTreeDeco>(shared, &offer);
        // Drops a preview flag left on the record: at the start the equipped decorations are the
        // selected ones.
        row.data->isSelected = row.data->isEquiped;
        RegisterChildren(made);
        // The slot is the index the row is about to take in the list; OnClicked passes it on as
        // the index for selecting and applying.
        for (auto* relay : made->GetComponentsInChildren<UIButtonBase>(true))
            relay->SlotNumber = static_cast<int>(_bonusDecoUIData.size());
        // The row has to be in the list before the automatic preview, since OnClickSelect checks
        // its index against the list's size.
        if (i == 0 && empty) {
            _bonusDecoUIData.push_back(row);
            OnClickSelect(0);
        } else {
            _bonusDecoUIData.push_back(row);
        }
        UpdateListItem(_bonusDecoUIData.back());
    }
    if (grid)
        if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
    bool none = _bonusDecoUIData.empty();
    if (grid) grid->SetActive(!none);
    SetActive("Label_Empty", none);
    if (none) SetLabelText("Label_Empty", YUUtils::GetText("bonusdeco_empty"));
    if (auto* slide = Slide()) {
        slide->ResetToBeginning();
        slide->PlayForward();
    }
}

// Redraws a row from scratch, so it can be called after a change of either flag. A row whose node
// is gone is skipped.
void UIBonusDecoSelect::UpdateListItem(BonusDecoUIData& row) {
    engine::Node* node = row.gameObject.Get();
    if (!node || !row.data) return;
    const auto& offer = *row.serverData;
    Show(node, "Sprite_Select", row.data->isSelected);
    Show(node, "Sprite_Equiped", row.data->isEquiped);
    Show(node, "PriceGroup", !offer.isfree());
    if (offer.isfree()) {
        Text(node, "Sprite_InStorage", YUUtils::GetText("text_deco_setting_6"));
    } else {
        Text(node, "Sprite_InStorage", "");
        SetSprite(node, "Sprite_PriceType", ItemUtil::GetSpriteName(&offer.cost()));
        Text(node, "Label_Price", row.data->tableData ? row.data->tableData->install_price_value : std::string());
    }
    if (engine::Node* storage = Part(node, "Sprite_InStorage"))
        if (auto* label = storage->GetComponent<engine::UILabel>()) {
            label->SetColor(row.data->isSelected ? ColorHex::ToColor("DED54D") : ColorHex::blueText());
            // The pale gold word of a chosen card reads on its gold face only with a dark rim.
            label->SetEffectColor(row.data->isSelected ? ColorHex::ToColor("6B3A00") : ColorHex::ToColor("FFFFFF"));
        }
    // Follows the same flag that OnClickApply branches on, so the word matches what the button
    // will do.
    Text(node, "Label_Apply", YUUtils::GetText(row.data->isEquiped ? "bonusdeco_remove" : "bonusdeco_apply"));
    if (engine::Node* thumb = Part(node, "Thumbnail"))
        if (auto* sprite = thumb->GetComponent<engine::UISprite>())
            sprite->SetSpriteName(row.data->tableData ? row.data->tableData->description : std::string());
    // The row's slide: a selected row rises a little, an unselected one settles back.
    if (engine::Node* body = Part(node, "Body"))
        if (auto* lift = body->GetComponent<engine::TweenPosition>()) lift->Play(row.data->isSelected);
}

// The movement itself is the "Body" tween that UpdateListItem plays from the selected flag.
void UIBonusDecoSelect::PlaySelectAnimation(BonusDecoUIData& row) {
    engine::Log::Debug("PlaySelectAnimation");
    UpdateListItem(row);
}

// Moves the preview to another row and sends nothing to the server. Equipped rows start out
// selected, so a tap on one returns early while that flag stands.
void UIBonusDecoSelect::OnClickSelect(int index) {
    if (index < 0 || index >= static_cast<int>(_bonusDecoUIData.size())) return;
    BonusDecoUIData& row = _bonusDecoUIData[index];
    auto& manager = BonusDecoManager::instance();
    if (row.data->isSelected) return;
    // An index of 0 is taken as no free slot. An equipped decoration already has its place and
    // passes without one.
    if (!row.data->isEquiped && manager.GetCurrentEmptyIndex(kTree) == 0) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("bonusdeco_popup_1"));
        return;
    }
    // Gives back the earlier preview before the new one is set. Equipped rows are selected too and
    // must keep their places, hence the second test; at most one row can match, so the search
    // stops there.
    for (auto& other : _bonusDecoUIData)
        if (other.data->isSelected && !other.data->isEquiped) {
            manager.ReserveBonusDecoData(kTree, other.data);
            PlaySelectAnimation(other);
            break;
        }
    manager.SetBonusDecoSelect(kTree, row.data, true);
    RedrawTrees();
    PlaySelectAnimation(row);
}

void UIBonusDecoSelect::OnClickApply(int index) {
    if (index < 0 || index >= static_cast<int>(_bonusDecoUIData.size())) return;
    // A copy, because the answer handlers hold on to the row, and a reference into the list would
    // dangle once the list is rebuilt.
    BonusDecoUIData row = _bonusDecoUIData[index];
    const auto& offer = *row.serverData;
    if (row.data->isEquiped) {
        Velmor::World::UnequipHeartTreeDecoReq req;
        req.set_hearttreedecoid(offer.decoid());
        Velmor::NetworkManager::Instance().Request<Velmor::World::UnequipHeartTreeDecoRes>(
            req, {this, [this, row](const Velmor::World::UnequipHeartTreeDecoRes&) {
                      // The manager changes only after the server has agreed; until then the tree
                      // keeps showing the decoration.
                      BonusDecoManager::instance().SetBonusDecoUnequip(row.data);
                      RedrawTrees();
                      // Closes through the base class, as after an apply below, so the rows are
                      // not handed to ReserveBonusDecoData.
                      _closing = true;
                      UIBase::OnCloseUI();
                  }});
        return;
    }
    auto* user = UserDataManager::instance();
    // A price of 0 passes even without user data, while a real price without it counts as
    // unaffordable. At a price of 50, a balance of 49 is refused and 50 goes through.
    if (offer.cost().itemqty() > 0 && (!user || user->GetMoney(offer.cost().itemtype()) < offer.cost().itemqty())) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_not_enough_money"));
        return;
    }
    Velmor::World::EquipHeartTreeDecoReq req;
    req.set_hearttreedecoid(offer.decoid());
    Velmor::NetworkManager::Instance().Request<Velmor::World::EquipHeartTreeDecoRes>(
        req, {this, [this, row](const Velmor::World::EquipHeartTreeDecoRes&) {
                  BonusDecoManager::instance().SetBonusDecoApply(kTree, row.data);
                  RedrawTrees();
                  // The class's own OnCloseUI would pass this newly applied record to
                  // ReserveBonusDecoData along with the other rows, so it is bypassed.
                  _closing = true;
                  UIBase::OnCloseUI();
              }});
}

void UIBonusDecoSelect::OnClicked(engine::Node* obj, int SlotNum) {
    // Once closing has begun, further taps are dropped, so a second close or request cannot start
    // from here.
    if (!obj || _closing) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Guide") {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GuideBookBonusDeco", E_UI_CREATE_MODE_ADDITIVE);
    } else if (name == "Button_Select") {
        OnClickSelect(SlotNum);
    } else if (name == "Button_Confirm") {
        OnClickApply(SlotNum);
    }
}

// Ends the previews: the rows go back to the manager first, then the trees are redrawn from the
// result. The row list is still read after the base call, which therefore must not free this
// object on the spot.
void UIBonusDecoSelect::OnCloseUI() {
    _closing = true;
    UIBase::OnCloseUI();
    for (auto& row : _bonusDecoUIData) BonusDecoManager::instance().ReserveBonusDecoData(kTree, row.data);
    RedrawTrees();
}

void UIGuideBookBonusDeco::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("bonusdeco_title"));
    SetLabelText("Label_Desc", YUUtils::GetText("bonusdeco_text"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

// Both buttons simply close the popup; it holds no state and sends no request.
void UIGuideBookBonusDeco::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Close" || obj->Name() == "Button_Confirm") OnCloseUI();
}
