/*
 * Lets the player try looks on one building and keep one, either freely or as a quest's step.
 * Initialize sets the class-wide object, standing look and town type, and has to run before the
 * screen is created, because InitUI works from them and from isQuest. Cards come from the server's
 * inventory in normal mode and from the world table in quest mode. SelectVariation previews a
 * look, RequestChangeVariation settles the price, ApplyVariation records the result, and Close
 * either keeps it or undoes the preview. Callers wait in WaitForCompleteBuild until the instance
 * is gone.
 */
#include "game/town_ui/ui_building_setting.h"

#include <charconv>

#include "consts/Enum.pb.h"
#include "content/Mission.pb.h"
#include "content/World.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/content/master_data.h"
#include "game/core/extension.h"
#include "game/core/josa.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_status.h"
#include "game/net/network_manager.h"
#include "game/quest/quest_manager.h"
#include "game/quest/ui_quest.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_pic_loader.h"
#include "game/world/world_tables.h"

using Velmor::Enum::ItemType;

namespace {

const char* const kSelectedTint = "DED54D";
// The status word's outline: white round the blue ink, a dark gold round the gold ink of a
// chosen card, as on the tree decorations' strip (white round gold on the gold face could hardly
// be read).
const char* const kInkOutline = "FFFFFF";
const char* const kSelectedOutline = "6B3A00";
// A free quest card has no price line, so its picture sits 25 units lower, at -20 instead of 5.
const engine::Vec3 kPicPos(0, 5, 0), kPicPosFree(0, -20, 0);
// The strip's travel below the screen while it is out.
constexpr float kStripTravel = 360;

// A linear search through the table; an unknown id gives null, which the card's own tests below
// accept.
std::shared_ptr<const WorldVariationRow> VariationRow(int id) {
    for (const auto& row : WorldTables::Get().variation)
        if (row->id == id) return row;
    return nullptr;
}

// The hook may be unset, which counts as no lesson running.
bool AnyTutorial() {
    auto& running = TutorialHooks::Get().isTutorialOnProgress;
    return running && running();
}

// The status bar counts deco bells while the strip sells special decorations.
void ShowDecoBells() {
    if (UIMainStatus* status = UIMainStatus::instance) status->set_bellType(E_MAIN_BELL_TYPE::DECO);
}

// The common layer shown (or hidden again) for quest mode's deco bells.
void ShowCommonLayer(bool show) {
    if (UIManager::Exists())
        UIManager::instance()->ChangeCommonUIState(show ? UIManager::kCommonShow : UIManager::kCommonHide);
}

// Without user data the balance is 0, so a card with a real price cannot be bought; the callers
// test for a price above 0 first, which lets free cards through.
int64_t Balance(int costType) {
    auto* user = UserDataManager::instance();
    return user ? user->GetMoney(static_cast<ItemType>(costType)) : 0;
}

engine::Node* Child(engine::Node* card, std::string_view name) { return card ? card->FindDeep(name, true) : nullptr; }

void Show(engine::Node* card, std::string_view name, bool on) {
    if (engine::Node* n = Child(card, name)) n->SetActive(on);
}

void SetText(engine::Node* card, std::string_view name, const std::string& text) {
    if (engine::Node* n = Child(card, name))
        if (auto* label = n->GetComponent<engine::UILabel>()) label->SetText(text);
}

// The part may be a label, a sprite or both; whichever is there takes the colour.
void Tint(engine::Node* card, std::string_view name, engine::Color color) {
    if (engine::Node* n = Child(card, name)) {
        if (auto* label = n->GetComponent<engine::UILabel>()) label->SetColor(color);
        if (auto* sprite = n->GetComponent<engine::UISprite>()) sprite->SetColor(color);
    }
}

}  // namespace

// ---- a card ------------------------------------------------------------------------------------

int ListDecoInfo::id() const { return table ? table->id : 0; }
// Types from 2 upward are special. A card without a table row is neither special nor locked.
bool ListDecoInfo::isSpecialDeco() const { return table && table->vari_type > 1; }
bool ListDecoInfo::isSecretTool() const {
    auto* user = UserDataManager::instance();
    return user && user->IsSecretTool(id());
}
// Type 3 is special and also locked until owned. In quest mode special cards are created as not
// purchased, so a type 3 card is locked there.
bool ListDecoInfo::isCollectionLock() const { return table && table->vari_type == 3 && !isPurchased; }
// Holds back one particular look during quests, and opens it while the special decoration lesson
// runs.
bool ListDecoInfo::isSpecialDecoLock() const {
    return UIBuildingSetting::isQuest && id() == Const::LockSpecailDecoVariID && table && table->vari_type >= 2 &&
           !TownLessonRuns(kSpecialDecoLesson);
}

// ---- class-wide --------------------------------------------------------------------------------

void UIBuildingSetting::Describe(engine::Type<UIBuildingSetting>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIBuildingSetting)

void UIBuildingSetting::Initialize(int objectId) {
    _objectId = objectId;
    // 0 means that nothing is chosen yet. A leftover id equal to the first card's would make
    // SelectVariation return early and leave the strip without a selection.
    _variationId = 0;
    auto& manager = TownObjectManager::Get();
    _builtVariationId = manager.GetBuiltTownVariation(objectId);
    if (TownObjectBuildInfo* info = manager.GetTownObjectBuildInfo(objectId)) {
        _townType = info->townType();
        // A shown object that nothing has built yet (a preset building whose look was never
        // changed) stands in the town with its first look: that look is the standing one, the
        // one its card checks and the one a closed preview puts back.
        if (!info->HasVariation(_builtVariationId) && !info->isHidden() && !info->dicVariationInfo.Empty())
            _builtVariationId = info->dicVariationInfo.begin()->first;
    }
}

// Null when no price push is cached or it has no entry for this look. The pointer leads into the
// cached message, so copy the values out at once, as InitQuestDecoInventory does.
const Velmor::Struct::Cost* UIBuildingSetting::GetQuestSpeicailDecoCost(int decoId) {
    auto push = NetworkControl::GetCachedMessage<Velmor::Mission::SpecialDecoCostPush>();
    if (!push) return nullptr;
    auto it = push->specialdecocost().find(decoId);
    return it == push->specialdecocost().end() ? nullptr : &it->second;
}

// Splits the row's list at semicolons, keeping order and duplicates and dropping pieces that are
// not a plain non-zero number. "101;;12a;0;205" gives 101 and 205.
std::vector<int> UIBuildingSetting::QuestVariationIds(int objectId) {
    std::vector<int> ids;
    auto row = WorldTables::Get().Town(objectId);
    if (!row) return ids;
    std::string_view text = row->variations;
    while (!text.empty()) {
        size_t cut = text.find(';');
        std::string_view piece = text.substr(0, cut);
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars stops quietly at the first character that is no digit, so "12a" would pass as
        // 12 without the test that the whole piece was used.
        if (ec == std::errc() && end == piece.data() + piece.size() && value != 0) ids.push_back(value);
        // Has to come before the prefix is removed: npos + 1 wraps to 0, nothing would be cut off,
        // and the loop would read the last piece forever.
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return ids;
}

engine::Routine UIBuildingSetting::WaitForCompleteBuild(QuestManager* questManager) {
    // Set on each wait, so a null from the normal mode also clears the manager of an earlier
    // quest. ApplyVariation and Close report to whatever is stored here.
    _questManager = questManager;
    while (instance && !instance->IsDestroying()) co_await engine::Seconds(0.1f);
}

// ---- opening -----------------------------------------------------------------------------------

void UIBuildingSetting::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Unlocked", YUUtils::GetText("TEXT_BUILDING_SETTING_8"));
    SetLabelText("Label_Apply", YUUtils::GetText("TEXT_DECO_SETTING_10"));
    _selectedGameObject.Reset();
    _selected = -1;
    _isApplied = _hasSpecialDeco = false;
    _isInputEnabled = true;
    // The template stays hidden; Redraw switches its copies on one by one.
    if (engine::Node* ori = GetControl("ListViewOri")) ori->SetActive(false);
    if (engine::Node* anchor = GetControl("Anchor")) {
        // Hidden and parked below the screen until the cards exist, which in normal mode means
        // until the server has answered.
        anchor->SetActive(false);
        anchor->SetLocalPosition(engine::Vec2(0, -kStripTravel));
    }
    if (VXCommon* common = VXCommon::Existing()) common->UpdateSpecialReward();
    if (WorldControl* root = WorldControl::instance()) root->PlayFriendsAction(0, E_WORLDPLAYER_STATE_WAIT_LOOP);
    if (isQuest) {
        InitQuestDecoInventory();
        // The quest list is built without a request, so the first card can be chosen right away.
        // With an empty list Card gives null and SelectVariation rejects the index.
        SelectVariation(Card(0), 0);
    } else {
        RequestDecoInventory();
    }
    // During a lesson the strip cannot be left: its close button stands greyed and takes no tap.
    SetButtonEnable(GetNode(), "Button_Close", !AnyTutorial());
}

// The selection goes with the cards, because its index and node refer to the old list. The chosen
// id in _variationId is left as it is.
void UIBuildingSetting::ClearList() {
    for (auto& node : _cardNodes)
        if (engine::Node* n = node.Get()) engine::Destroy(n);
    _cardNodes.clear();
    _cards.clear();
    _selectedGameObject.Reset();
    _selected = -1;
}

// Null for an index out of range and also for a node that has been destroyed since.
engine::Node* UIBuildingSetting::Card(int index) const {
    return index >= 0 && index < static_cast<int>(_cardNodes.size()) ? _cardNodes[index].Get() : nullptr;
}

// Every card is a copy of "ListViewOri" under "Grid", named "Variation_<index>".
void UIBuildingSetting::Redraw() {
    engine::Node* grid = GetControl("Grid");
    engine::Node* ori = GetControl("ListViewOri");
    if (!grid || !ori) return;
    // Makes just the missing copies: with 3 nodes and 5 cards it adds numbers 3 and 4. Afterwards
    // node i belongs to card i, which the update loop and Card rely on.
    for (size_t i = _cardNodes.size(); i < _cards.size(); ++i) {
        engine::Node* card = engine::Instantiate(*ori, grid, false);
        card->SetName("Variation_" + std::to_string(i));
        card->SetActive(true);
        _cardNodes.emplace_back(card);
        RegisterChildren(card);
        // Both kinds of button get the card's index, which comes back as SlotNum in OnClicked.
        for (auto* button : card->GetComponentsInChildren<engine::UIButton>(true)) button->SetSlot(static_cast<int>(i));
        for (auto* relay : card->GetComponentsInChildren<UIButtonBase>(true)) relay->SlotNumber = static_cast<int>(i);
    }
    for (size_t i = 0; i < _cards.size(); ++i) UpdateListItem(_cardNodes[i].Get(), _cards[i]);
    if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
}

void UIBuildingSetting::RequestDecoInventory() {
    Velmor::World::GetDecoInventoryReq req;
    req.set_worldtype(static_cast<Velmor::Enum::WorldType>(Extension::ToWorldType(_townType)));
    req.set_towntype(static_cast<Velmor::Enum::TownType>(Extension::ToTownType(_townType)));
    req.set_articleid(_objectId);
    Velmor::NetworkManager::Instance().Request<Velmor::World::GetDecoInventoryRes>(
        req, {this, [this](const Velmor::World::GetDecoInventoryRes& res) { FillList(res); }});
}

void UIBuildingSetting::FillList(const Velmor::World::GetDecoInventoryRes& res) {
    if (engine::Node* anchor = GetControl("Anchor")) anchor->SetActive(true);
    ClearList();
    // The first card is chosen when the standing look is not among the server's entries.
    int select = 0;
    for (int i = 0; i < res.decos_size(); ++i) {
        const auto& deco = res.decos(i);
        ListDecoInfo card;
        card.index = i;
        card.table = VariationRow(deco.decoid());
        // A variation without a master row is shown with no picture and cannot be special.
        if (!card.table) engine::Log::Warning("no variation row {} for object {}", deco.decoid(), _objectId);
        // What the server gives for free is treated as owned: it shows the storage word and skips
        // the price check.
        card.isPurchased = deco.isfree();
        card.costType = deco.has_cost() ? deco.cost().itemtype() : 0;
        card.costCount = deco.has_cost() ? deco.cost().itemqty() : 0;
        if (card.isSpecialDeco()) _hasSpecialDeco = true;
        if (deco.decoid() == _builtVariationId) select = i;
        _cards.push_back(std::move(card));
    }
    // The nodes have to exist before the selection below, which looks up its card's node and
    // changes its frame and buttons.
    Redraw();
    StartRoutine(Slide(true));
    SelectVariation(Card(select), select);
    if (_hasSpecialDeco) ShowDecoBells();
}

void UIBuildingSetting::InitQuestDecoInventory() {
    if (engine::Node* anchor = GetControl("Anchor")) anchor->SetActive(true);
    ClearList();
    for (int id : QuestVariationIds(_objectId)) {
        ListDecoInfo card;
        card.index = static_cast<int>(_cards.size());
        card.table = VariationRow(id);
        // Ordinary looks count as owned within a quest; special ones go through the purchase
        // question.
        card.isPurchased = !card.isSpecialDeco();
        if (const auto* cost = GetQuestSpeicailDecoCost(id)) {
            card.costType = cost->itemtype();
            card.costCount = cost->itemqty();
        } else {
            // A look without a pushed price costs 0, which UpdateListItem draws as a free card
            // with no price line or buy button.
            card.costType = Velmor::Enum::PANKORO_MEDAL_ITEM;
            card.costCount = 0;
        }
        if (card.isSpecialDeco()) _hasSpecialDeco = true;
        _cards.push_back(std::move(card));
    }
    Redraw();
    // The common layer comes up for the status bar's deco bells: without the bar there is
    // nothing of it to show.
    if (_hasSpecialDeco && UIMainStatus::instance) {
        ShowCommonLayer(true);
        ShowDecoBells();
    }
    StartRoutine(Slide(true));
}

// ---- drawing --------------------------------------------------------------------------------------

void UIBuildingSetting::UpdateListItem(engine::Node* card, ListDecoInfo& info) {
    // Draws a card from its data and the current mode. It first puts the card in its unselected
    // state and picks one of the price cases, then the last line restores the selected state if
    // this is the chosen card.
    if (!card) return;
    // Free cards exist in quest mode alone; in normal mode a price of 0 is still printed as a
    // number unless the card is owned or locked.
    bool free = isQuest && info.costCount == 0;
    if (engine::Node* pic = Child(card, "BuildingPic")) {
        auto* sprite = pic->GetComponent<engine::UISprite>();
        WorldObjectPicLoader::Attach(pic, info.table ? info.table->spritename : std::string(),
                                     sprite ? sprite->Size() : engine::Vec2(0));
        pic->SetLocalPosition(free ? kPicPosFree : kPicPos);
    }
    Show(card, "SpecialDecoEffectGroup", info.isSpecialDeco());
    Show(card, "SecretToolEffect", info.isSecretTool());
    Show(card, "LockGroup", info.isCollectionLock() || info.isSpecialDecoLock());
    Show(card, "Sprite_Selected", info.id() == _builtVariationId);
    // Off by default, since SetButtonState shows it on the selected card. That makes the selected
    // card the one that can be bought.
    Show(card, "Button_BuyConfirm", false);
    Tint(card, "Sprite_InStorage", ColorHex::blueText());
    bool priceShown = false;
    std::string storage;
    if (free) {
    } else if (TownLessonRuns(kSpecialDecoLesson) && info.table && info.table->vari_type == 2) {
        // Changes the card itself and not just its drawing: RequestChangeVariation later reads the
        // price of 0 from the same entry, so the balance is not checked during the lesson.
        priceShown = true;
        info.costType = Velmor::Enum::DECO_BELL_ITEM;
        info.costCount = 0;
        SetText(card, "Label_Price", YUUtils::GetText("text_special_deco_free"));
    } else if (info.isPurchased) {
        storage = YUUtils::GetText("text_deco_setting_6");
    } else if (info.isCollectionLock() || info.isSpecialDecoLock()) {
        // The collection lock is named first when both locks apply.
        storage = YUUtils::GetText(info.isCollectionLock() ? "text_deco_setting_12" : "text_deco_setting_9");
    } else {
        priceShown = true;
        SetText(card, "Label_Price", std::to_string(info.costCount));
    }
    Show(card, "Sprite_PriceType", priceShown);
    Show(card, "Label_Price", priceShown);
    if (!priceShown) SetText(card, "Label_Price", "");
    if (priceShown)
        SetSprite(card, "Sprite_PriceType", ItemUtil::GetSpriteName(static_cast<ItemType>(info.costType), 0));
    SetText(card, "Sprite_InStorage", storage);
    Show(card, "Button_Buy", !free);
    Show(card, "Sprite_DotLine", !free);
    // Needed when a selected card is redrawn, because the lines above have just hidden its confirm
    // button and reset its ink.
    if (_selected == info.index) SetButtonState(card, true, info.isSpecialDeco());
}

// Gold frame, line and ink mark a selected ordinary card. A selected special card rises and shows
// its confirm button too, but keeps the plain frame.
void UIBuildingSetting::SetButtonState(engine::Node* card, bool selected, bool special) {
    if (!card) return;
    PlayCardMove(card, selected);
    Show(card, "Button_BuyConfirm", selected);
    bool gold = selected && !special;
    SetSprite(card, "Sprite_DotLine", gold ? "frm_objectSelect_cell_line_02" : "frm_objectSelect_cell_line_01");
    SetSprite(card, "Sprite_BuildingSelectBG", gold ? "frm_objectSelect_cell_02" : "frm_objectSelect_cell_01");
    Tint(card, "Sprite_InStorage", gold ? ColorHex::ToColor(kSelectedTint) : ColorHex::blueText());
    if (engine::Node* n = Child(card, "Sprite_InStorage"))
        if (auto* label = n->GetComponent<engine::UILabel>())
            label->SetEffectColor(ColorHex::ToColor(gold ? kSelectedOutline : kInkOutline));
}

void UIBuildingSetting::PlayCardMove(engine::Node* card, bool selected, float restY) {
    const char* clip = selected ? "selectBuildingGroup_select" : "selectBuildingGroup_back";
    // The clip is preferred; a layout that lacks it gets the same rise or return from the tween
    // below.
    if (auto* clips = card ? card->GetComponentInChildren<engine::ClipPlayer>(true) : nullptr)
        if (clips->HasClip(clip)) return (void)clips->Play(clip);
    engine::Node* root = Child(card, "SelectBuildingAnimRoot");
    if (!root) return;
    const engine::Vec3 at = root->LocalPosition();
    // Measured from the resting height and not from where the card is now, so repeated selections
    // do not push it higher and higher.
    const engine::Vec3 to(at.x, restY + (selected ? kCardLift : 0), at.z);
    // Stopped before the position test: a card that is already in place could otherwise still be
    // carried off by the older movement.
    engine::Tweens::Kill(root);
    if (at == to) return;
    engine::Tweens::LocalMove(root, to, kCardMoveSeconds)->SetEase(engine::Ease::OutQuad);
}

// ---- selecting and applying ----------------------------------------------------------------------

void UIBuildingSetting::SelectVariation(engine::Node* card, int index) {
    // Makes a card the chosen one and previews its look in the town. Nothing is bought or recorded
    // here.
    if (index < 0 || index >= static_cast<int>(_cards.size())) return;
    const ListDecoInfo& info = _cards[index];
    // Also covers a card without a table row while nothing is chosen, as its id is 0. The quest
    // lock is silent, whereas the collection lock below explains itself.
    if (info.id() == _variationId || info.isSpecialDecoLock()) return;
    if (info.isCollectionLock()) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("TEXT_DECO_SETTING_13"));
        return;
    }
    // The old card is reset while _selected still points at it, since its own special flag is
    // needed for the frame.
    if (_selected >= 0 && _selected < static_cast<int>(_cards.size()))
        SetButtonState(_selectedGameObject.Get(), false, _cards[_selected].isSpecialDeco());
    _selected = index;
    _selectedGameObject = card ? card : Card(index);
    _variationId = info.id();
    SetButtonState(_selectedGameObject.Get(), true, info.isSpecialDeco());
    // The standing look in _builtVariationId is not touched, which is what lets Close put it back.
    TownObjectManager::Get().SelectTownVariation(_objectId, _variationId);
    if (WorldControl* root = WorldControl::instance())
        root->GetWorldNormalObject(_objectId, [](WorldObject* visual) {
            // The building under preview is picked: its highlight on, and the pick's sound.
            if (visual) YUUtils::PlayPickedObjAnimation(&visual->node(), true, false);
        });
}

// Decides how the chosen look is paid for. The price comes from the index, but the look that gets
// applied is _variationId; the two agree because the confirm button shows on the selected card
// alone.
void UIBuildingSetting::RequestChangeVariation(int index) {
    if (index < 0 || index >= static_cast<int>(_cards.size())) return;
    ListDecoInfo card = _cards[index];
    if (isQuest) {
        if (card.isSpecialDeco())
            StartRoutine(PurchaseQuestSpeicailDeco(card, [this] { ApplyVariation(); }));
        else
            ApplyVariation();
        return;
    }
    // The standing look needs no request: it is recorded again and the strip closes as after a
    // purchase.
    if (card.id() == _builtVariationId) return ApplyVariation();
    if (card.isPurchased) return RequestChangeDeco();
    // With a price of 30, a balance of 29 brings up the message and 30 passes. The text depends on
    // whether the currency is the deco bell.
    if (card.costCount > 0 && Balance(card.costType) < card.costCount) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText(card.costType == Velmor::Enum::DECO_BELL_ITEM
                                                                         ? "TEXT_SPECIAL_DECO_BUILD_ALERT_2"
                                                                         : "TEXT_DECO_SETTING_15"));
        return;
    }
    // Ordinary looks are bought without a question; a special one asks first, and its empty second
    // action means a cancel changes nothing.
    if (!card.isSpecialDeco()) return RequestChangeDeco();
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat("text_special_deco_build_alert_1", card.costCount),
        UIAction(this, [this] { RequestChangeDeco(); }), UIAction());
}

// Asks the server to build the chosen look, with the UI input held until the answer, a failure or
// the strip's destruction, whichever comes first.
void UIBuildingSetting::RequestChangeDeco() {
    if (VXCommon* root = VXCommon::Existing()) root->SetUIInputEnable(false);
    Velmor::World::ChangeDecoReq req;
    req.set_worldtype(static_cast<Velmor::Enum::WorldType>(Extension::ToWorldType(_townType)));
    req.set_towntype(static_cast<Velmor::Enum::TownType>(Extension::ToTownType(_townType)));
    req.set_articleid(_objectId);
    req.set_decoid(_variationId);
    // Shared between the answer handlers and OnDestroy. Whoever finds it true clears it and
    // enables the input, so the hold is given back once.
    auto held = std::make_shared<bool>(true);
    _changeHoldsInput = held;
    auto unlock = [held] {
        if (!*held) return;
        *held = false;
        if (VXCommon* root = VXCommon::Existing()) root->SetUIInputEnable(true);
    };
    // A refused change also gives the UI input back: the strip stays open and usable. The
    // answer is taken by the common root: a look the server has built (and charged for) is
    // the player's even when the strip went while it was out.
    const int objectId = _objectId, variationId = _variationId;
    // The answer can arrive after the strip is gone, so the handler checks this reference. The ids
    // are copied beside it because another Initialize may have replaced the class-wide ones by
    // then.
    engine::Ref<UIBuildingSetting> self(this);
    engine::Object* owner = VXCommon::Existing();
    Velmor::NetworkManager::Instance().Request<Velmor::World::ChangeDecoRes>(
        req,
        {owner ? owner : this,
         [self, unlock, objectId, variationId](const Velmor::World::ChangeDecoRes&) {
             unlock();
             // With the strip still there the full path runs, including its closing; without it
             // just the ownership is recorded.
             if (self)
                 self->ApplyVariation();
             else
                 RecordVariation(objectId, variationId);
         }},
        Velmor::OnUnanswered([unlock](Velmor::RequestEnd) { unlock(); }));
}

// The card is taken by value because the routine outlives the caller's local copy while it waits.
engine::Routine UIBuildingSetting::PurchaseQuestSpeicailDeco(ListDecoInfo card, std::function<void()> completion) {
    if (card.costCount > 0 && Balance(card.costType) < card.costCount) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("TEXT_SPECIAL_DECO_BUILD_ALERT_2"));
        // Waits on without calling the completion, so nothing is applied and the strip stays open.
        for (;;) co_await engine::NextFrame();
    }
    // The question offers its cancel as the normal mode's does; a cancelled question leaves
    // the purchase waiting, and the strip open for another choice.
    auto confirmed = std::make_shared<bool>(false);
    int price = card.costCount;
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat("text_special_deco_build_alert_1", price),
        UIAction(this,
                 [confirmed, price] {
                     // Lowers the displayed count, not a stored balance: 12 shown bells and a
                     // price of 5 give 7. The status bar is refreshed after that so that it draws
                     // the new number.
                     if (auto* user = UserDataManager::instance())
                         user->SetDisplayDecoBellCount(user->GetDecoBellDisplayCount() - price);
                     if (UIMainStatus* status = UIMainStatus::instance) {
                         status->UpdateDecoBell();
                         status->ShowAddMoney(E_PRICE_TYPE_DECO_MARBLE);
                     }
                     *confirmed = true;
                 }),
        UIAction());
    while (!*confirmed) co_await engine::EndOfFrame();
    co_await engine::Seconds(kApplyWait);
    completion();
}

// The common end of the paths that keep a look. The applied flag has to be set before closing,
// because Close reads it to choose between keeping and undoing.
void UIBuildingSetting::ApplyVariation() {
    _isInputEnabled = false;
    _isApplied = true;
    if (_questManager) _questManager->AddQuestBuild(-1, _objectId, _variationId);
    // Recorded before the close starts, so that the town object is updated from the purchased
    // look.
    RecordVariation(_objectId, _variationId);
    OnCloseUI();
}

// Works from its arguments alone, which is why the late answer of a change can call it with no
// strip left.
void UIBuildingSetting::RecordVariation(int objectId, int variationId) {
    UIQuestData::instance().AddNewSpecialDeco(variationId);
    if (auto* user = UserDataManager::instance()) user->AddSpecialDeco(objectId, variationId, false);
    TownObjectManager::Get().PurchaseTownVariation(objectId, variationId);
}

// ---- clicks and closing ----------------------------------------------------------------------------

void UIBuildingSetting::OnClicked(engine::Node* obj, int SlotNum) {
    if (!_isInputEnabled || !obj) return;
    UIBase::OnClicked(obj, SlotNum);
    engine::Log::Debug("on Click {} {}", obj->Name(), SlotNum);
    const std::string& name = obj->Name();
    if (name == "SelectBuildingAnimRoot")
        SelectVariation(Card(SlotNum), SlotNum);
    else if (name == "Button_BuyConfirm")
        RequestChangeVariation(SlotNum);
    else if (name == "Button_Close")
        OnCloseUI();
}

void UIBuildingSetting::OnCloseUI() {
    // A second close, for example an apply confirmed while the strip is already leaving, must not
    // start another Close routine.
    if (_closing) return;
    _closing = true;
    StartRoutine(Close());
}

engine::Routine UIBuildingSetting::Slide(bool up) {
    engine::Node* anchor = GetControl("Anchor");
    if (!anchor) co_return;
    // The node may be destroyed between two frames, so the loop and the final placement test this
    // reference.
    engine::Ref<engine::Node> held(anchor);
    float from = up ? -kStripTravel : 0, to = up ? 0 : -kStripTravel;
    for (float t = 0; t < kPageSlideSeconds && held; t += engine::Time::Delta()) {
        float k = t / kPageSlideSeconds;
        // Halfway in time, k is 0.5: going up it becomes 0.75 and the strip stands at -90, and
        // going down it becomes 0.25, which is also -90.
        k = up ? 1 - (1 - k) * (1 - k) : k * k;  // out fast, in gently
        held->SetLocalPosition(engine::Vec2(0, from + (to - from) * k));
        co_await engine::NextFrame();
    }
    // The loop ends before k reaches 1, so the exact end position is set here.
    if (held) held->SetLocalPosition(engine::Vec2(0, to));
}

void UIBuildingSetting::OnDestroy() {
    UIBaseOf::OnDestroy();
    // A change still out when the strip goes would never reach its answer here: the input
    // comes back now, and the answer then finds nothing left to give back.
    if (_changeHoldsInput && *_changeHoldsInput) {
        *_changeHoldsInput = false;
        if (VXCommon* common = VXCommon::Existing()) common->SetUIInputEnable(true);
    }
    // Still set when the strip is destroyed in the middle of Close, whose last line would then not
    // run. This is a different switch from the UI input above.
    if (!_closeHoldsInput) return;
    _closeHoldsInput = false;
    if (VXCommon* common = VXCommon::Existing()) common->SetInputEnable(true);
}

// Takes the strip out and settles the town. Input stays off from the first lines to the last, and
// the flag tells OnDestroy to restore it if the routine is cut short.
engine::Routine UIBuildingSetting::Close() {
    VXCommon* common = VXCommon::Existing();
    if (common) common->SetInputEnable(false);
    _closeHoldsInput = true;
    // The strip slides out while the town takes the result: an applied look stands on the
    // building as the strip goes, and the strip leaves 0.3 s after an apply.
    engine::RoutineHandle slide = StartRoutine(Slide(false));
    auto& manager = TownObjectManager::Get();
    if (_isApplied) {
        manager.UpdateTownObject(_objectId);
        co_await engine::Seconds(kApplyWait);
    } else if (isQuest) {
        // Closing without an apply gives up the quest's step, and the building is then refreshed.
        if (_questManager) _questManager->CancelCurrentQuest();
        manager.UpdateTownObject(_objectId);
    } else {
        // A closed preview in normal mode returns the building to the look it had when the strip
        // opened.
        manager.SelectTownVariation(_objectId, _builtVariationId);
    }
    // The slide has been running alongside the steps above; this waits for whatever is left of it.
    co_await slide;
    // Copied out because the members may be gone once OnCloseUINow has run; isQuest is class-wide
    // and can still be read.
    bool applied = _isApplied, special = _hasSpecialDeco;
    // From here the routine runs to its end in this frame: it gives the input back itself.
    _closeHoldsInput = false;
    OnCloseUINow();
    if (isQuest && special && applied) ShowCommonLayer(false);
    if (!isQuest && UIManager::Exists())
        UIManager::instance()->SetMainUIState(UIManager::kMainShow, UIManager::kCommonIdle);
    if (WorldControl* root = WorldControl::instance()) root->PlayFriendsAction(0, E_WORLDPLAYER_STATE_IDLE_1);
    // Looked up again, since the common root may have changed or gone during the waits.
    if ((common = VXCommon::Existing())) common->SetInputEnable(true);
}
