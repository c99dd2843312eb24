#include "game/characters/screens/ui_character_manage.h"

#include <algorithm>
#include <string_view>

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/character_cards.h"
#include "game/characters/screens/character_screen_links.h"
#include "game/characters/screens/lasting_owner.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_friends_book.h"
#include "game/content/master_columns.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/core_hooks.h"
#include "game/core/player_changes.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_custom_popup_list.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"

void UICharacterManage::Describe(engine::Type<UICharacterManage>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UICharacterManage)

namespace {

constexpr const char* kTabPrefix = "Button_CharSelect_";
constexpr const char* kSlotPrefix = "EquippedFriends_";
constexpr int kCardsPerPage = 10;
constexpr int kCardPool = 20;

// The limit a caller handed over before (or after) the screen existed.
int s_maxInventory = 0;

VXCommon* Common() { return VXCommon::Existing(); }
void SetInput(bool on) {
    if (auto* root = Common()) root->SetInputEnable(on);
}
void SetPacketInput(bool on) {
    if (auto* root = Common()) root->SetPacketInputEnable(on);
}

int NumberAfter(const std::string& name, std::string_view prefix) {
    if (name.rfind(prefix, 0) != 0) return -1;
    try {
        return std::stoi(name.substr(prefix.size()));
    } catch (const std::exception&) {
        return -1;
    }
}

bool IsMaterial(const CharacterCostumeInfo& c) { return c.charType == Velmor::Enum::LV_UP_MATERIAL; }

// The screen reports to TimerUtil's hooks while it lives.
const bool kTimerHooks = [] {
    TimerUtil::s_characterManageOpen = [] { return UICharacterManage::instance != nullptr; };
    TimerUtil::s_onFinishTimer = [](E_FRIENDS_INDEX idx) {
        if (UICharacterManage::instance) UICharacterManage::instance->OnFinishTimer(idx);
    };
    // The player state's full character sync and ticket count redraw the open screen.
    auto& changes = PlayerChanges::Get();
    changes.charactersSynced.Add([] {
        if (!UICharacterManage::instance) return;
        UICharacterManage::instance->RefreshEquippedFriends();
        UICharacterManage::instance->RefreshCards();
        UICharacterManage::instance->UpdateCharacterCount();
    });
    changes.ticketsChanged.Add([](int) {
        if (UICharacterManage::instance) UICharacterManage::instance->UpdateMiniKobTicketCount();
    });
    changes.goldenTicketChanged.Add([] {
        if (UICharacterManage::instance) UICharacterManage::instance->UpdateMiniKobGoldenTicket();
    });
    CharacterManageTimers::onTicketBuffCostChanged = [](int gems) {
        if (UICharacterManage::instance)
            UIBase::SetLabelText(UICharacterManage::instance->GetNode(), "Label_TicketBuff_Purchase_Cost",
                                 std::to_string(gems));
    };
    return true;
}();

}  // namespace

// ---- ways in ---------------------------------------------------------------------------------

void UICharacterManage::RequestEnterCharacterManage() {
    engine::Log::Info("RequestEnterCharacterManage");
    if (!UIManager::Exists()) return;
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
    using Res = Velmor::Character::EnterCharacterRoomRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterRoomReq(),
        {Lasting(instance), [](const Res& res) { SetInfo(res.charactermaxinventory()); }});
}

bool UICharacterManage::TakeTarget(CharacterRef target, bool stepAsideGacha, int statusDepth, int statusOrder,
                                   engine::Ref<engine::UIPanel>& statusPanel,
                                   const std::function<void(UICharacterManage&)>& fill) {
    if (!UIManager::Exists()) return false;
    if (!instance)
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
    if (stepAsideGacha && UIGachaLink::stepAsideToBackList) UIGachaLink::stepAsideToBackList();
    if (!instance) return false;
    instance->targetCostumeInfo = std::move(target);
    fill(*instance);
    if (UIBase* status = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus")) {
        status->SetClickable(true);
        if (auto* panel = status->GetNode()->GetComponent<engine::UIPanel>()) {
            statusPanel = engine::Ref<engine::UIPanel>(panel);
            panel->SetDepth(statusDepth);
            panel->SetSortingOrder(statusOrder);
        }
    }
    return true;
}

void UICharacterManage::SetInfo(int characterMaxInventory) {
    s_maxInventory = characterMaxInventory;
    if (!instance) return;
    instance->m_nCharacterMaxInventory = characterMaxInventory;
    instance->UpdateCharacterCount();
}

// ---- set-up ---------------------------------------------------------------------------------------

void UICharacterManage::InitUI() {
    UIBase::InitUI();
    // Closing brings back the book or the gacha when one stepped aside for this screen.
    UseBackButton = true;
    m_nCharacterMaxInventory = s_maxInventory;
    FindObjects();
    m_dicOriginalEquippedChar.clear();
    if (auto* user = UserDataManager::instance())
        for (int i = 1; i <= kTownSlots; ++i) {
            CharacterRef c = user->GetEquippedCostumeInfo(static_cast<E_FRIENDS_INDEX>(i));
            m_dicOriginalEquippedChar[i] = c ? c->charUUID : -1;
        }
    if (auto* levels = SQLiteDataManager::instance().GetMasterData<CharacterleveldataMaster>()) {
        if (levels->GetDataList().Size() == 0) levels->GetDataAllFromLDB();
        for (const auto& [key, row] : levels->GetDataList())
            if (auto level = std::dynamic_pointer_cast<const CharacterleveldataSQLData>(row))
                m_dicCardLevelData[key] = level;
    }
    SetUpLists();
    RefreshEquippedFriends();
    SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
    UpdateCharacterCount();
}

void UICharacterManage::FindObjects() {
    auto ref = [this](std::string_view name) { return engine::Ref<engine::Node>(GetControl(name)); };
    objFriendsLevelUpEffect = ref("UI_FriendsLevelUpEffect");
    objLevelUpEffectGroup = ref("LevelUpEffectGroup");
    if (objFriendsLevelUpEffect)
        if (engine::Node* ori = objFriendsLevelUpEffect->FindDeep("VictimsCardOri", true)) {
            objLelvelUpVictimsCardOri = engine::Ref<engine::Node>(ori);
            ori->SetActive(false);
        }
    objPuzzleCharacterInfo = ref("PuzzleCharacterInfo");
    objMiniCharacterInfo = ref("MiniCharacterInfo");
    objMiniCharacterTicketInfo = ref("MiniCharacterTicketInfo");
    SetLabelText(objPuzzleCharacterInfo.Get(), "Label_MyPuzzleCharacter", GetText("newcharac_mypuzzle"));
    SetLabelText(objMiniCharacterInfo.Get(), "Label_MyMiniCharacter", std::string());
    SetLabelText("LabeL_Info", GetText("text_minikob_UI_2"));
    SetLabelText("Label_Ticke_Desc", GetText("text_minikob_ui_4"));
    SetLabelText("Label_TicketBuffInfo", GetText("text_minikob_golden_1"));
    SetLabelText("Label_TicketBuff_Purchase_Cost", std::to_string(Timers::ticketBuffCost()));
    objEquipEff = ref("CharacterEquipEff");
    objPuzzleEquipEff = ref("PuzzleCharEquipEff");
    objMiniEquipEff = ref("MiniCharEquipEff");
    for (auto* eff : {objEquipEff.Get(), objPuzzleEquipEff.Get(), objMiniEquipEff.Get()})
        if (eff) eff->SetActive(false);
    objCharacterListGroup = ref("CharacterListGroup");
    objEquipCharacterOri = ref("Character_Ori");
    if (objEquipCharacterOri) objEquipCharacterOri->SetActive(false);
    for (int n = 1; n <= kMaxMaterials; ++n) {
        engine::Node* deck = GetControl(engine::Format("SelectedVictims_{0}", n));
        objLevelUpDecks.emplace_back(deck);
        if (!deck) continue;
        WireButton(deck, n - 1);
        WireButton(deck->FindDeep("Button_Remove", true), n - 1);
        UIBase::SetLabelText(deck, "Label_SelectMaterial", GetText("text_character_manage_29"));
    }
    if (engine::Node* grid = GetControl("CharacterGrid"))
        characterGrid = engine::Ref<engine::UIGrid>(grid->GetComponent<engine::UIGrid>());
    if (engine::Node* tabs = GetControl("CharSelectBtns"))
        charFilterRadioBtn = engine::Ref<UIRadioButton>(tabs->GetComponent<UIRadioButton>());
    // Each list has its drop-down: the owned list's in its group, the materials' in the level-up view.
    auto dropDown = [](engine::Node* group) {
        engine::Node* list = group ? group->FindDeep("CustomPopupList", true) : nullptr;
        return engine::Ref<UICustomPopupList>(list ? list->GetComponent<UICustomPopupList>() : nullptr);
    };
    _popupButtonList = dropDown(objCharacterListGroup.Get());
    objCardLevelUpListGroup = ref("CardLevelUpGroup");
    _levelUpPopupList = dropDown(objCardLevelUpListGroup.Get());
    objLevelUpChar = ref("Card_LvUp");
    objLevelUpInfo = ref("LevelUpInfoGroup");
    objCardGradeUpGroup = ref("CradGradeUpGroup");
    objTargetChar = ref("TargetCard");
    objGradeUpChar = ref("GradeUpCard");
    engine::Node* lvGroup = objCardLevelUpListGroup.Get();
    UIBase::SetLabelText(lvGroup, "Label_LevelUpDesc", GetText("TEXT_CHARACTER_MANAGE_26"));
    UIBase::SetLabelText(lvGroup, "Label_LevelUpNoCard", GetText("TEXT_CHARACTER_MANAGE_27"));
    UIBase::SetLabelText(lvGroup, "Label_LevelUp", GetText("TEXT_CHARACTER_MANAGE_28"));
    UIBase::SetLabelText(lvGroup, "Label_Remove", GetText("TEXT_CHARACTER_MANAGE_30"));
    // Tab captions: the five main characters, the puzzle characters, the minis, the materials.
    for (int n = 1; n <= 5; ++n)
        if (engine::Node* tab = GetControl(engine::Format("Button_CharSelect_{0}", n)))
            UIBase::SetLabelText(tab, "Label_CharSelect", GetText(engine::Format("char_900001{0}0", n)));
    if (engine::Node* tab = GetControl("Button_CharSelect_0"))
        UIBase::SetLabelText(tab, "Label_CharSelect", GetText("newcharac_puzzle"));
    if (engine::Node* tab = GetControl("Button_CharSelect_6"))
        UIBase::SetLabelText(tab, "Label_CharSelect", GetText("text_category_levelup"));
    if (engine::Node* tab = GetControl("Button_CharSelect_7"))
        UIBase::SetLabelText(tab, "Label_CharSelect", GetText("text_minikob_ui_1"));
    if (engine::Node* all = GetControl("Button_CharSortAll"))
        UIBase::SetLabelText(all, "Label_CharSelect", GetText("TEXT_CHARACTER_MANAGE_VIEW_ALL"));
    for (int n = 1; n <= 3; ++n)
        UIBase::SetLabelText(objCardGradeUpGroup.Get(), engine::Format("Label_GradeUpGuide_0{0}", n),
                             GetText(engine::Format("text_gradeup_text_00{0}", n)));
    SetLabelText("Label_Title", GetText("text_character_manage_title"));
    SetLabelText("Label_Gacha", GetText("text_character_manage_gacha"));
    SetLabelText("Label_FriendsBook", GetText("text_character_manage_book"));
}

void UICharacterManage::SetUpLists() {
    objCharacterCardListRoot = engine::Ref<engine::Node>(GetControl("MainListViewRoot"));
    m_CharacterCardList.uiRoot = this;
    m_CharacterCardList.ListOriName = "ListViewOri";
    m_CharacterCardList.BtnName = "CharCardDeck";
    m_CharacterCardList.ListGridName = "MainGrid";
    m_CharacterCardList.ScrollViewName = "MainListView";
    m_CharacterCardList.MaxObjectInPage = kCardsPerPage;
    m_CharacterCardList.m_bRestrictInPanelCustom = true;
    m_CharacterCardList.setInfo = [this](engine::Node* row, UIListBaseInfo& info) { SetCharacterCardInfo(row, info); };
    // Rows are made as the list first needs them (over the opening's first frames).
    if (objCharacterCardListRoot) m_CharacterCardList.Init(objCharacterCardListRoot.Get(), 0);
    if (engine::Node* grid = GetControl("MainGrid"))
        mainGrid = engine::Ref<engine::UIGrid>(grid->GetComponent<engine::UIGrid>());
    if (engine::Node* view = GetControl("MainListView"))
        mainPanel = engine::Ref<engine::UIPanel>(view->GetComponent<engine::UIPanel>());

    objLevelUpCardListRoot = engine::Ref<engine::Node>(GetControl("CardListViewRoot"));
    m_LevelUpCardList.uiRoot = this;
    m_LevelUpCardList.ListOriName = "CardListViewOri";
    m_LevelUpCardList.BtnName = "LevelUpCardDeck";
    m_LevelUpCardList.ListGridName = "CardListViewGrid";
    m_LevelUpCardList.ScrollViewName = "CardListView";
    m_LevelUpCardList.MaxObjectInPage = kCardsPerPage;
    m_LevelUpCardList.m_bRestrictInPanelCustom = true;
    m_LevelUpCardList.setInfo = [this](engine::Node* row, UIListBaseInfo& info) { SetLevelUpCardInfo(row, info); };
    m_LevelUpCardList.onReturnInfo = [](engine::Node*, UIListBaseInfo&) {};
    // The material list is seen only in the level-up view: its rows are made when that view
    // first fills it, not in the frame that opens the screen.
    if (objLevelUpCardListRoot) m_LevelUpCardList.Init(objLevelUpCardListRoot.Get(), 0);
    if (engine::Node* grid = GetControl("LevelUpCardGrid"))
        levelUpCardGrid = engine::Ref<engine::UIGrid>(grid->GetComponent<engine::UIGrid>());
}

void UICharacterManage::Start() {
    UIBase::Start();
    // The town's music, also when the gacha's own played before.
    Sound::Music(Sound::TownMusic(), true);
    // The ticket panel stands counted before the mini tab first shows it.
    UpdateMiniKobTicketCount();
    UpdateMiniKobGoldenTicket();
    FitToHeight();
    ApplyWidthLayout();
}

// The owned list spans the usable width; the mini tab's ticket panel takes 194 units of it.
void UICharacterManage::ApplyWidthLayout() {
    if (engine::Node* top = GetControl("Sprite_BG_Top"))
        if (auto* widget = top->GetComponent<engine::UIWidget>()) {
            // The board spans the window's width, which its anchor gives it only after this
            // first frame: the window's width is read from the root.
            const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
            m_fWidthSize = root ? root->ActiveWidth() : static_cast<float>(widget->Width());
            // A safe area inset from the left narrows the usable width on both sides.
            const engine::Rect safe = engine::UIRoot::SafeArea();
            const float screen = engine::UIRoot::ScreenSize().x;
            if (safe.x > 0 && screen > 0) m_fWidthSize *= 1 - 2 * safe.x / screen;
        }
    // The drop-downs and the ticket panel keep their distance from the right edge.
    auto placeX = [](engine::Node* node, float x) {
        if (!node) return;
        const engine::Vec3 p = node->LocalPosition();
        node->SetLocalPosition(engine::Vec3(x, p.y, p.z));
    };
    constexpr float kDropDownFromEdge = 88, kTicketPanelFromEdge = 101;
    // The level-up view's drop-down keeps its place beside the level-up button, which stands in
    // the view's own centred width.
    if (_popupButtonList) placeX(_popupButtonList->GetNode(), m_fWidthSize / 2 - kDropDownFromEdge);
    // The tabs keep to the left edge, under the draw and book buttons and over the list's
    // first card: "All" stays as far from the edge as the template sets it at the design's
    // width (its centre at -W/2 + 72, as our tabs are 100 wide), the other tabs follow it.
    if (engine::Node* tabs =
            objCharacterListGroup ? objCharacterListGroup->FindDeep("CharSelectBtns", true) : nullptr) {
        if (!m_fTabRowX) m_fTabRowX = tabs->LocalPosition().x;
        placeX(tabs, *m_fTabRowX - (m_fWidthSize - engine::UIRoot::kDesignWidth) / 2);
    }
    placeX(objMiniCharacterTicketInfo.Get(), m_fWidthSize / 2 - kTicketPanelFromEdge);
    ShowMiniLayout(m_nCurSortFriend == kFilterMini && m_eMode == E_CHARACTERMANAGE_MODE_NORMAL);
}

namespace {
// The lists' growth per unit of extra height (a share of the design's height), up to a cap
// that keeps five whole cards in a 4:3 screen's width; the lists' and the board's heights;
// the level-up view's parts that keep above its list, and those that share out the rest.
constexpr float kListGrowth = 1.05f, kMaxListScale = 1.4f;
constexpr float kOwnedListHeight = 230, kMaterialListHeight = 220, kBoardHeight = 250, kCellHalf = 138;
constexpr const char* kShelfParts[] = {"Sprite_BG_Top", "CharacterGroup", "PuzzleCharacterInfo", "MiniCharacterInfo",
                                       "Popup_Info"};
constexpr const char* kLevelUpFoot[] = {"Label_LevelUpDesc", "Button_LevelUp", "CustomPopupList"};
constexpr const char* kLevelUpRow[] = {"Card_LvUp", "Card_LvUp_Extras", "LevelUpCardGrid", "LevelUpInfoGroup"};
// The share of the level-up view's free height that goes above its row of cards.
constexpr float kLevelUpRowShare = 0.4f;

void MoveAnchorBy(engine::Node* node, float dy) {
    if (auto* anchor = node ? node->GetComponent<engine::UIAnchor>() : nullptr) anchor->pixelOffset.y += dy;
}
void MoveBy(engine::Node* node, float dy) {
    if (!node) return;
    const engine::Vec3 p = node->LocalPosition();
    node->SetLocalPosition(engine::Vec3(p.x, p.y + dy, p.z));
}
}  // namespace

void UICharacterManage::FitToHeight() {
    const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    const float extra = root ? std::max(0.0f, root->ActiveHeight() - engine::UIRoot::kDesignHeight) : 0;
    if (extra < 1) return;
    const float s = std::min(kMaxListScale, 1 + kListGrowth * extra / engine::UIRoot::kDesignHeight);
    m_fListScale = s;
    // The owned list grows up from the screen's foot; the tabs and the sort drop-down ride on
    // it, and what is left of the extra height parts the title, the shelf, the buttons and
    // the tabs in three even gaps.
    m_fListRise = kOwnedListHeight * (s - 1);
    const float gap = (extra - m_fListRise) / 3;
    for (const char* name : kShelfParts) MoveAnchorBy(GetControl(name), -gap);
    MoveAnchorBy(GetControl("Anchor_TopLeft"), -2 * gap);
    MoveAnchorBy(objCharacterListGroup.Get(), m_fListRise);
    if (objCharacterCardListRoot) {
        objCharacterCardListRoot->SetLocalScale(s);
        MoveBy(objCharacterCardListRoot.Get(), -m_fListRise / 2);
    }
    MoveBy(objMiniCharacterTicketInfo.Get(), -m_fListRise / 2);
    FitListBoard(m_eMode != E_CHARACTERMANAGE_MODE_CARD_GRADEUP);

    // The level-up view stands centred: its list grows up from the foot, the hint and the
    // button keep above it, and the row of cards takes its share of the free height.
    engine::Node* group = objCardLevelUpListGroup.Get();
    if (!group) return;
    const float materialRise = kMaterialListHeight * (s - 1);
    if (objLevelUpCardListRoot) {
        // Its clip and grid keep to the design's width in the scaled list's units.
        objLevelUpCardListRoot->SetLocalScale(s);
        MoveAnchorBy(objLevelUpCardListRoot.Get(), materialRise / 2);
        const float listW = engine::UIRoot::kDesignWidth / s;
        if (engine::Node* view = group->FindDeep("CardListView", true))
            if (auto* panel = view->GetComponent<engine::UIPanel>()) {
                const engine::Vec4 clip = panel->BaseClipRegion();
                panel->SetBaseClipRegion(engine::Vec4(clip.x, clip.y, listW, clip.w));
            }
        if (engine::Node* grid = group->FindDeep("CardListViewGrid", true))
            grid->SetLocalPosition(
                engine::Vec3(-listW / 2 + kCellHalf, grid->LocalPosition().y, grid->LocalPosition().z));
    }
    MoveAnchorBy(group->FindDeep("Label_LevelUpNoCard", true), materialRise / 2);
    const float footMove = materialRise - extra / 2;
    for (const char* name : kLevelUpFoot) MoveBy(group->FindDeep(name, true), footMove);
    const float rowMove = extra / 2 - kLevelUpRowShare * (extra - materialRise);
    for (const char* name : kLevelUpRow) MoveBy(group->FindDeep(name, true), rowMove);
}

void UICharacterManage::FitListBoard(bool grown) {
    engine::Node* back = GetControl("Sprite_Tree_Back_05");
    auto* widget = back ? back->GetComponent<engine::UIWidget>() : nullptr;
    if (!widget) return;
    const float rise = grown ? m_fListRise : 0;
    widget->SetSize(engine::Vec2(widget->Width(), kBoardHeight + rise));
    const engine::Vec3 p = back->LocalPosition();
    back->SetLocalPosition(engine::Vec3(p.x, rise / 2, p.z));
}

void UICharacterManage::ShowMiniLayout(bool mini) {
    // The board behind the list and the list's clip keep kBoardMargin from the screen's edges.
    constexpr float kTicketPanel = 194, kBoardMargin = 8;
    const float w = mini ? m_fWidthSize - kTicketPanel : m_fWidthSize;
    // The clip and the grid stand in the list's own units, which a taller screen scales.
    const float listW = w / m_fListScale;
    if (objCharacterCardListRoot) {
        engine::Vec3 p = objCharacterCardListRoot->LocalPosition();
        objCharacterCardListRoot->SetLocalPosition(engine::Vec3(mini ? -kTicketPanel / 2 : 0, p.y, p.z));
    }
    if (mainPanel) {
        engine::Vec4 clip = mainPanel->BaseClipRegion();
        mainPanel->SetBaseClipRegion(engine::Vec4(clip.x, clip.y, listW - 2 * kBoardMargin / m_fListScale, clip.w));
    }
    if (mainGrid) {
        engine::Node* grid = mainGrid->GetNode();
        engine::Vec3 p = grid->LocalPosition();
        grid->SetLocalPosition(engine::Vec3(-listW / 2 + kCellHalf, p.y, p.z));
    }
    // The list's backing board spans the list, whatever the screen's width.
    if (engine::Node* back = GetControl("Sprite_Tree_Back_05"))
        if (auto* widget = back->GetComponent<engine::UIWidget>()) {
            widget->SetSize(engine::Vec2(w - 2 * kBoardMargin, widget->Height()));
            engine::Vec3 p = back->LocalPosition();
            back->SetLocalPosition(engine::Vec3(mini ? -kTicketPanel / 2 : 0, p.y, p.z));
        }
    if (objMiniCharacterTicketInfo) objMiniCharacterTicketInfo->SetActive(mini);
}

void UICharacterManage::OnDestroy() {
    // The screen's locks do not outlive it: a growth cut short by the screen's end (its effect
    // routine stops with it, an answer to a closed screen is skipped) and the way in's wait.
    if (_growthHoldsInput) HoldGrowthInput(false);
    if (isInfoPopupOpen) SetStatusBarClickable(true);  // the open info panel had the bar's taps
    if (!instance || instance == this) m_bClickable = true;
    if (coRemainSkillTime) StopRoutine(coRemainSkillTime);
    if (coRemainBuffTime) StopRoutine(coRemainBuffTime);
    if (coFillCards) StopRoutine(coFillCards);
    m_CharacterCardList.Uninit();
    m_LevelUpCardList.Uninit();
    // The challenge's screen keeps the status bar hidden, also under its stage entry.
    if ((Screens::IsOpen("UI_ChallengeSuccessiveVictoriesEvent") ||
         Screens::IsOpen("UI_GameStartChallengeSuccessiveVictoriesEvent")) &&
        UIManager::Exists())
        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, true);
    UIBaseOf<UICharacterManage>::OnDestroy();
    if (auto* user = UserDataManager::instance()) user->ClearNewCardValue();
}

void UICharacterManage::WireButton(engine::Node* node, int slot) {
    auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (!button) return;
    auto* relay = node->GetComponent<UIButtonBase>();
    if (!relay) relay = node->AddComponent<UIButtonBase>();
    relay->Manager = engine::Ref<engine::Node>(GetNode());
    relay->SlotNumber = slot;
    if (relay->onClicked) return;  // registered with the template already
    engine::Ref<UIBase> self(this);
    relay->onClicked = [self](engine::Node* obj, int s) {
        if (UIBase* screen = self.Get()) screen->OnClicked(obj, s);
    };
    relay->Listen(*button);
}

// ---- mode switch ------------------------------------------------------------------------------------

namespace {
constexpr const char* kNormalModeGroups[] = {"Sprite_BG_Top", "CharacterGroup", "PuzzleCharacterInfo",
                                             "MiniCharacterInfo", "Anchor_TopLeft"};
}  // namespace

void UICharacterManage::SetMode(E_CHARACTERMANAGE_MODE eMode) {
    m_eMode = eMode;
    if (objLevelUpEffectGroup) objLevelUpEffectGroup->SetActive(false);
    if (objFriendsLevelUpEffect) objFriendsLevelUpEffect->SetActive(false);
    const bool normal = eMode == E_CHARACTERMANAGE_MODE_NORMAL;
    const bool levelUp = eMode == E_CHARACTERMANAGE_MODE_CARD_LEVELUP;
    const bool gradeUp = eMode == E_CHARACTERMANAGE_MODE_CARD_GRADEUP;
    SetActive("Button_Close", normal);
    SetActive("Button_Back", !normal);
    SetActive("Sprite_Tree_Back_05", !levelUp);
    FitListBoard(!gradeUp);
    // The level-up and grade-up views take the whole screen below the title: the slots'
    // shelf, the puzzle and mini panels and the draw and book buttons are the normal mode's.
    for (const char* group : kNormalModeGroups) SetActive(group, normal);
    if (objCharacterListGroup) objCharacterListGroup->SetActive(normal);
    if (objCardLevelUpListGroup) objCardLevelUpListGroup->SetActive(levelUp);
    if (objCardGradeUpGroup) objCardGradeUpGroup->SetActive(gradeUp);
    // A drop-down left open closes with its view; the materials' one shows the order the
    // material list is built in (the mini tab's sort may have changed it).
    for (UICustomPopupList* list : {_popupButtonList.Get(), _levelUpPopupList.Get()})
        if (list && list->IsOpen()) list->SetOpenList(false);
    if (levelUp) ShowLevelUpOrder();
    if (normal)
        SortCardAndRefresh(m_eSortMode);
    else if (levelUp)
        ShowLevelUpView();
    else
        ShowGradeUpView();
}

void UICharacterManage::UpdateCharacterCount() {
    int owned = 0;
    if (auto* user = UserDataManager::instance())
        for (const CharacterRef& c : user->GetFriendsCostumeInfoList(false))
            if (c && c->charUUID >= 1) ++owned;
    SetLabelText("Label_CharCount", engine::Format("({0}/{1})", owned, m_nCharacterMaxInventory));
}

// ---- the owned list ------------------------------------------------------------------------------------

bool UICharacterManage::PassesFilter(const CharacterCostumeInfo& c, int filter) {
    switch (filter) {
        case kFilterAll: return true;
        case kFilterPuzzle: return c.mainSkill.skillType == Velmor::Enum::ACTIVE_SKILL;
        case kFilterMini: return c.charType == Velmor::Enum::MINI_CHARACTER;
        case kFilterMaterial: return IsMaterial(c) || c.isSpecialCharacter;
        default: return c.charType == filter && !c.isSpecialCharacter;
    }
}

int UICharacterManage::FilterOfTab(int tabNumber) {
    if (tabNumber == 0) return kFilterPuzzle;
    if (tabNumber == 6) return kFilterMaterial;
    return tabNumber;
}

bool UICharacterManage::CardBefore(const CharacterCostumeInfo& a, const CharacterCostumeInfo& b, E_CARD_SORT_MODE mode,
                                   bool withNew) {
    if (withNew && a.isNew != b.isNew) return a.isNew;
    const bool am = IsMaterial(a), bm = IsMaterial(b);
    if (mode == E_CARD_SORT_MODE_LEVEL) {
        if (a.charLevel != b.charLevel) return a.charLevel > b.charLevel;
        if (a.charExp != b.charExp) return a.charExp > b.charExp;
        if (a.charGrade != b.charGrade) return a.charGrade > b.charGrade;
        if (am != bm) return am;
    } else {
        if (a.charGrade != b.charGrade) return a.charGrade > b.charGrade;
        if (am != bm) return am;
        if (a.charLevel != b.charLevel) return a.charLevel > b.charLevel;
        if (a.charExp != b.charExp) return a.charExp > b.charExp;
    }
    if (a.charType != b.charType) return a.charType < b.charType;
    return a.costumeID < b.costumeID;
}

void UICharacterManage::SortCards(std::vector<CharacterRef>& records, E_CARD_SORT_MODE mode, bool withNew) {
    // Null records are never listed, so the order is a strict weak one; the position breaks ties.
    std::vector<std::pair<size_t, CharacterRef>> ranked;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]) ranked.emplace_back(i, records[i]);
    std::sort(ranked.begin(), ranked.end(), [mode, withNew](const auto& a, const auto& b) {
        if (CardBefore(*a.second, *b.second, mode, withNew)) return true;
        if (CardBefore(*b.second, *a.second, mode, withNew)) return false;
        return a.first < b.first;
    });
    records.clear();
    for (auto& [index, record] : ranked) records.push_back(std::move(record));
}

void UICharacterManage::RefreshCards() {
    if (m_nCurSortFriend == kFilterMini && m_eMode == E_CHARACTERMANAGE_MODE_NORMAL)
        return RequestEnterMiniCharacterShop(true);
    SortCardAndRefresh(m_eSortMode);
}

void UICharacterManage::SortCardAndRefresh(E_CARD_SORT_MODE eSortMode) {
    const E_CARD_SORT_MODE previous = m_eSortMode;
    m_eSortMode = eSortMode;
    listFriendsCardInfo.clear();
    if (auto* user = UserDataManager::instance())
        for (const CharacterRef& c : user->GetFriendsCostumeInfoList(false))
            if (c && c->charUUID >= 1 && PassesFilter(*c, m_nCurSortFriend)) listFriendsCardInfo.push_back(c);
    SortCards(listFriendsCardInfo, eSortMode, true);
    if (coFillCards) StopRoutine(coFillCards);
    coFillCards = {};
    m_CharacterCardList.Clear();
    std::vector<std::shared_ptr<CharacterCardInfo>> rows;
    for (size_t i = 0; i < listFriendsCardInfo.size(); ++i) {
        auto row = std::make_shared<CharacterCardInfo>();
        row->index = static_cast<int>(i);
        row->cardInfo = listFriendsCardInfo[i];
        rows.push_back(std::move(row));
    }
    if (!_filledOnce && CanHostRoutines()) {
        _filledOnce = true;
        coFillCards = StartRoutine(FillCardsOverFrames(std::move(rows)));
        return;
    }
    _filledOnce = true;
    for (auto& row : rows) m_CharacterCardList.AddInfo(row->index, row);
    m_CharacterCardList.Refresh(true);
    m_CharacterCardList.RefreshScrollView();
    if (previous != eSortMode) RefreshScrollView();
}

engine::Routine UICharacterManage::FillCardsOverFrames(std::vector<std::shared_ptr<CharacterCardInfo>> rows) {
    // The first page and its margin arrive a handful a frame; the rest of the records, which
    // only need a row once scrolled to, join at once after them.
    constexpr size_t kRowsPerFrame = 4;
    const size_t early = std::min(rows.size(), static_cast<size_t>(kCardPool));
    size_t added = 0;
    while (added < early) {
        const size_t upTo = std::min(early, added + kRowsPerFrame);
        for (; added < upTo; ++added) m_CharacterCardList.AddInfo(rows[added]->index, rows[added]);
        m_CharacterCardList.Refresh(added <= kRowsPerFrame);
        co_await engine::NextFrame();
    }
    for (; added < rows.size(); ++added) m_CharacterCardList.AddInfo(rows[added]->index, rows[added]);
    m_CharacterCardList.Refresh(false);
    m_CharacterCardList.RefreshScrollView();
    coFillCards = {};
}

void UICharacterManage::RefreshScrollView() {
    if (auto* scroll = m_CharacterCardList.GetScrollView()) scroll->ResetPosition();
}

void UICharacterManage::ShowCard(int index) {
    m_CharacterCardList.CenterChild(index);
    // Near the list's ends the middle is out of reach: the card comes in whole at the view's
    // edge, however far the list's rows stand from the edges of its view.
    engine::UIScrollView* scroll = m_CharacterCardList.GetScrollView();
    engine::Node* row = m_CharacterCardList.GetObj(index);
    engine::UIPanel* panel = scroll ? scroll->Panel() : nullptr;
    if (!row || !panel) return;
    const engine::Rect clip = panel->FinalClipRegion();
    const float soft = panel->ClipSoftness().x;
    const float lo = clip.x + soft, hi = clip.x + clip.width - soft;
    const engine::Rect card = engine::RelativeWidgetBounds(*scroll->GetNode(), *row);
    float by = 0;
    if (card.x + card.width > hi) by = hi - (card.x + card.width);
    if (card.x + by < lo) by = lo - card.x;
    if (by != 0) scroll->MoveRelative(engine::Vec2(by, 0));
}

void UICharacterManage::JustRefreshData() {
    for (int key : m_CharacterCardList.GetKeyList())
        if (UIListBaseInfo* info = m_CharacterCardList.GetInfo(key)) info->isDirty = true;
    m_CharacterCardList.UpdateInfo();
}

void UICharacterManage::SetCharacterCardInfo(engine::Node* row, UIListBaseInfo& info) {
    auto* card = dynamic_cast<CharacterCardInfo*>(&info);
    if (!card || !row) return;
    if (card->coRemain) StopRoutine(card->coRemain);
    card->coRemain = {};
    if (!card->cardInfo) return;
    const CharacterCostumeInfo& c = *card->cardInfo;
    auto* user = UserDataManager::instance();
    bool placed = false;
    if (user && c.charUUID >= 1) {
        CharacterRef inSlot = user->GetEquippedCostumeInfo(static_cast<E_FRIENDS_INDEX>(c.charType));
        placed = (inSlot && inSlot->charUUID == c.charUUID) || user->GetEquippedPuzzleCharacterUUID() == c.charUUID ||
                 user->GetEquippedMiniCharacterUUID() == c.charUUID;
    }
    UIBase::SetEnable(row, "Sprite_Check", placed);
    CharacterCards::Show(row, c);
    UIBase::SetEnable(row, "Anchor_CardPeriod", false);
    if (c.needToPurchase) {
        // An offer is not a copy yet: it has no level to show, only its ticket price.
        UIBase::SetEnable(row, "Anchor_SkillGroup", false);
        UIBase::SetEnable(row, "Label_CardLevel", false);
        UIBase::SetEnable(row, "Anchor_PurchaseGroup", true);
        UIBase::SetLabelText(row, "Label_MiniTicket_Cost", std::to_string(c.costMiniCharacterTicket));
        TimeSpan left = c.expireDate - TimeManager::UtcNow();
        const bool running = c.expireDate != kDateTimeMin && left.count() >= 1;
        UIBase::SetEnable(row, "Anchor_CardPeriod", running);
        if (running) card->coRemain = StartRoutine(CountSaleTime(engine::Ref<engine::Node>(row), c.expireDate));
    } else {
        UIBase::SetEnable(row, "Anchor_SkillGroup", true);
        UIBase::SetEnable(row, "Anchor_PurchaseGroup", false);
    }
}

engine::Routine UICharacterManage::CountSaleTime(engine::Ref<engine::Node> row, DateTime end) {
    for (;;) {
        int64_t left = (end - TimeManager::UtcNow()).count();
        if (!row) co_return;
        if (left < 1) break;
        int64_t minutes = left / 60000;
        UIBase::SetLabelText(
            row.Get(), "Label_CardPeriod",
            YUUtils::GetTextFormat("text_minikob_sale", minutes / (24 * 60), minutes / 60 % 24, minutes % 60));
        co_await engine::Seconds(1);
    }
    UIBase::SetEnable(row.Get(), "Anchor_CardPeriod", false);
    // The ended entry leaves the shop: the list is rebuilt, and nothing of this row is
    // touched afterwards.
    RefreshCards();
}

// ---- clicks -----------------------------------------------------------------------------------------

void UICharacterManage::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj || !m_bClickable) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnClose();
    if (name == "UI_FriendsLevelUpEffect") return OpenLevelUpResult();
    if (name == "Button_GuideBook") {
        if (UIManager::Exists()) UIManager::instance()->ShowFriendsGuide();
        return;
    }
    if (name.find("Button_Char") != std::string::npos) return OnTab(name);
    if (name.find("PopupList_") != std::string::npos) return OnSortEntry(name);
    if (name.find("CharCardDeck") != std::string::npos) return OnCardClicked(SlotNum);
    if (name.rfind(kSlotPrefix, 0) == 0) return OnTownSlotClicked(SlotNum);
    if (OnLevelUpClick(obj, name, SlotNum)) return;
    if (name == "Button_Receive") return OnReceive(obj, SlotNum);
    if (name == "Button_Gacha") return OnGacha();
    if (name == "Button_FriendsBook") return OnFriendsBook();
    auto* user = UserDataManager::instance();
    if (name == "PuzzleCharacterCard" || name == "MiniCharacterCard") {
        if (!user) return;
        CharacterRef c = name == "PuzzleCharacterCard" ? user->GetEquippedPuzzleCostumeInfo(false)
                                                       : user->GetEquippedMiniCostumeInfo();
        if (c) UICharacterInfoPopup::RequestEnter(c, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        return;
    }
    if (name == "Button_Mini_Info") return PlayAnimateInfoPopup(true);
    if (name == "Button_FullTouch") {
        if (isInfoPopupOpen) PlayAnimateInfoPopup(false);
        return;
    }
    if (name == "Button_TicketBuff_Purchase") return RequestBuyMiniCharacterGoldenTicket();
}

void UICharacterManage::PlayAnimateInfoPopup(bool isOpen) {
    isInfoPopupOpen = isOpen;
    // The panel grows in and shrinks away; its clips switch it on and off themselves.
    if (engine::Node* info = GetControl("Popup_Info")) {
        info->SetActive(true);
        auto* clips = info->GetComponent<engine::ClipPlayer>();
        if (!clips || !clips->Play(isOpen ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose"))
            info->SetActive(isOpen);
    }
    SetActive("Button_FullTouch", isOpen);
    SetColliderEnabled("Button_Mini_Info", !isOpen);
    SetStatusBarClickable(!isOpen);
    Sound::Play(isOpen ? "sfx_001" : "sfx_002");
}

void UICharacterManage::SetStatusBarClickable(bool on) {
    if (!UIManager::Exists()) return;
    if (engine::Node* bar = UIManager::instance()->StatusBarObject())
        if (auto* screen = bar->GetComponent<UIBase>()) screen->SetClickable(on);
}

void UICharacterManage::OnTab(const std::string& name) {
    if (_popupButtonList && _popupButtonList->IsOpen()) _popupButtonList->SetOpenList(false);
    int filter = -1;
    if (name == "Button_CharSortAll") {
        filter = kFilterAll;
    } else if (int n = NumberAfter(name, kTabPrefix); n >= 0) {
        filter = FilterOfTab(n);
    }
    if (filter < 0 || filter == m_nCurSortFriend) return;
    if (filter == kFilterAll && charFilterRadioBtn) charFilterRadioBtn->SetActiveButton(std::string());
    m_nCurSortFriend = filter;
    ShowMiniLayout(filter == kFilterMini);
    RefreshCards();
    RefreshScrollView();
}

void UICharacterManage::OnSortEntry(const std::string& name) {
    const E_CARD_SORT_MODE order = name == "PopupList_0" ? E_CARD_SORT_MODE_LEVEL : E_CARD_SORT_MODE_RARITY;
    if (m_eMode == E_CHARACTERMANAGE_MODE_NORMAL) {
        // The mini tab lists the shop's offers beside the owned cards, in the material
        // order: it is fetched again and sorted in the new one. The owned list takes the
        // order too, so that the other tabs follow what the drop-down shows.
        if (m_nCurSortFriend != kFilterMini) return SortCardAndRefresh(order);
        m_eSortMode = order;
        m_eLevelUpSortMode = order;
        return RefreshCards();
    }
    SortLevelUpCardAndRefresh(order, true);
}

void UICharacterManage::OnCardClicked(int slot) {
    engine::Log::Info("OnClicked CharCardDeck");
    auto* card = dynamic_cast<CharacterCardInfo*>(m_CharacterCardList.GetInfo(slot));
    if (!card || !card->cardInfo) return;
    UICharacterInfoPopup::RequestEnter(card->cardInfo, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
}

// A screen this build does not carry yet: the player is told, and nothing is sent.
bool UICharacterManage::Absent(const char* templateName, const char* soonKey) {
    if (UITemplates::Lookup(templateName)) return false;
    if (MessagePopupManager::Exists()) MessagePopupManager::instance()->MessageBox(GetText(soonKey));
    return true;
}

void UICharacterManage::OnGacha() {
    if (Absent("UI_Gacha", "text_lobby_character_gacha_soon")) return;
    SetPacketInput(false);
    NetworkControl::RemoveCachedMessage<Velmor::Event::CharacterGachaDiscount_NotiPush>();
    using Res = Velmor::Store::EnterCharacterGachaStoreRes;
    engine::Object* owner = Lasting(this);
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Store::EnterCharacterGachaStoreReq(),
        {owner,
         [](const Res& res) {
             VXCommon* root = Common();
             if (!root || !UIGachaLink::setGachaInfo) return SetPacketInput(true);
             auto kept = std::make_shared<Res>(res);
             root->ExecuteCircleSceneChangeEffect_FadeIn([kept] {
                 VXCommon* common = Common();
                 if (!UIManager::Exists() || !common) return SetPacketInput(true);
                 UIBase* gacha = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Gacha",
                                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 // The collection steps aside only for a gacha that stands.
                 if (gacha) {
                     UIGachaLink::setGachaInfo(*kept);
                     if (instance) UIManager::instance()->AddBackButtonList(instance, &RequestEnterCharacterManage);
                 }
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { SetPacketInput(true); });
             });
         }},
        // A refused store leaves the screen as it was, and takes taps again.
        {owner, [](Velmor::RequestEnd) {
             SetPacketInput(true);
             TutorialHooks::NoteRefused("UI_Gacha");
         }});
}

void UICharacterManage::OnFriendsBook() {
    if (Absent(UIFriendsBook::kTemplate, "text_character_manage_book_soon")) return;
    SetPacketInput(false);
    using Res = Velmor::Character::EnterCharacterCollectionRes;
    engine::Object* owner = Lasting(this);
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterCollectionReq(),
        {owner,
         [](const Res& res) {
             VXCommon* root = Common();
             if (!root) return SetPacketInput(true);
             auto kept = std::make_shared<Res>(res);
             root->ExecuteCircleSceneChangeEffect_FadeIn([kept] {
                 VXCommon* common = Common();
                 if (!UIManager::Exists() || !common) return SetPacketInput(true);
                 UIFriendsBook::SetOwnCollection(*kept);
                 // The collection steps aside first, so that the book takes the lowest place and
                 // its list never draws over the popups opened above it.
                 if (instance) UIManager::instance()->AddBackButtonList(instance, &RequestEnterCharacterManage);
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIFriendsBook::kTemplate,
                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { SetPacketInput(true); });
             });
         }},
        {owner, [](Velmor::RequestEnd) { SetPacketInput(true); }});
}

void UICharacterManage::OnClose() {
    VXCommon* root = Common();
    if (!root) return OnCloseUI();
    SetInput(false);
    engine::Ref<UICharacterManage> self(this);
    root->ExecuteCircleSceneChangeEffect_FadeIn([self] {
        SetInput(true);
        if (self) self->OnCloseUI();
        if (VXCommon* common = Common()) common->ExecuteCircleSceneChangeEffect_FadeOut({});
    });
}

void UICharacterManage::OnCloseUI() {
    std::vector<int> changed;
    if (auto* user = UserDataManager::instance())
        for (int i = 1; i <= kTownSlots; ++i) {
            CharacterRef c = user->GetEquippedCostumeInfo(static_cast<E_FRIENDS_INDEX>(i));
            if (c && m_dicOriginalEquippedChar[i] != c->charUUID) changed.push_back(i);
        }
    if (!changed.empty())
        if (WorldControl* town = WorldControl::instance()) town->UpdateFriends(changed);
    PlayerChanges::Get().equippedChanged();
    UIBase::OnCloseUI();
}

void UICharacterManage::PlayEquipCharacterSound(const CharacterCostumeInfo& record) {
    if (record.isSpecialCharacter || record.isMiniCharacter) return;
    static constexpr const char* kVoices[] = {"kob_4", "harlo_4", "wenna_4", "quenby_9", "borvik_9"};
    if (record.charType >= 1 && record.charType <= 5) Sound::Play(kVoices[record.charType - 1]);
}

void UICharacterManage::OnConfirm() { SetInput(true); }
