// The quest board's frame: creation, the four tabs, the town buttons, clicks and closing,
// and the tab-button wrapper.
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/ui_quest.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_seasons.h"

namespace {

// The buttons are named Tab_01 to Tab_10, so this count is also the highest number OnClicked
// accepts from a town button's name.
constexpr int kTownButtons = 10;  // the character page and nine towns
constexpr int kTutorialBuildABuilding = 9;
// The row stands 61 units further left while its first button, the character page, is hidden.
const engine::Vec3 kTopButtonsWithCharacterPage(13, 218, 0);
const engine::Vec3 kTopButtonsTownsOnly(-48, 218, 0);

int CurrentWorld() { return WorldControl::worldType(); }
// Before the common root exists the player counts as being in town 1.
int CurrentTown() {
    VXCommon* common = VXCommon::Existing();
    return common ? static_cast<int>(common->selectTown()) : 1;
}

}  // namespace

// ---- the tab wrapper -------------------------------------------------------------------------

UIQuestTab::UIQuestTab(engine::Node* root, const std::string& tabName, bool disabled) : goRoot(root) {
    // A null root leaves an empty wrapper that still keeps its place in the board's lists, which
    // are read by index; UpdateButton returns at once for it.
    if (!root) return;
    goNormal = root->FindDeep("Tab_Normal", true);
    goPressed = root->FindDeep("Tab_Pressed", true);
    goLocked = root->FindDeep("Tab_Disabled", true);
    // An empty name keeps the words already on the labels. The four menu tabs pass one, because
    // InitUI writes their labels by control name.
    if (!tabName.empty())
        for (auto* label : root->GetComponentsInChildren<engine::UILabel>(true)) label->SetText(tabName);
    _coTab = root->GetComponent<engine::Collider>();
    if (goNormal) normalSprite = goNormal->GetComponent<engine::UISprite>();
    // A tab whose normal part holds only its words shows the button's own face in that state.
    if (!normalSprite && goNormal) normalSprite = root->GetComponent<engine::UISprite>();
    _isDisabled = disabled;
    UpdateButton();
}

// Draws the tab from its flags, and the first that applies wins: inactive, locked, disabled,
// selected, then plain. A tab both locked and selected therefore shows just its locked part. The
// collider is on in the plain state alone, so a tab already selected cannot be pressed again.
void UIQuestTab::UpdateButton() {
    engine::Node* root = goRoot.Get();
    if (!root) return;
    if (!_isActive) {
        root->SetActive(false);
        return;
    }
    root->SetActive(true);
    auto show = [](const engine::Ref<engine::Node>& node, bool on) {
        if (node) node->SetActive(on);
    };
    auto collider = [this](bool on) {
        if (auto* c = dynamic_cast<engine::Collider*>(_coTab.Get())) c->SetEnabled(on);
    };
    auto alpha = [this](float a) {
        if (normalSprite) normalSprite->SetAlpha(a);
    };
    // A tab that cannot be chosen writes its words in the switched-off buttons' grey ink.
    auto ink = [this](bool grey) {
        if (goNormal)
            for (auto* label : goNormal->GetComponentsInChildren<engine::UILabel>(true)) label->SetDisabledLook(grey);
    };
    // Set on each redraw, also to false, so the grey goes away once the tab can be chosen. A
    // locked tab does not need it, as its normal part is hidden.
    ink(!_isLocked && _isDisabled);
    if (_isLocked) {
        show(goNormal, false), show(goPressed, false), show(goLocked, true), collider(false);
    } else if (_isDisabled) {
        // The selected and plain states put the alpha back to 1, so the half alpha does not stay
        // on a tab that opens later.
        show(goNormal, true), show(goPressed, false), show(goLocked, false), collider(false), alpha(0.5f);
    } else if (_isSelected) {
        show(goNormal, false), show(goPressed, true), show(goLocked, false), collider(false), alpha(1);
    } else {
        show(goNormal, true), show(goPressed, false), show(goLocked, false), collider(true), alpha(1);
    }
}

void UIQuestTab::UninitUI() {
    _coTab = nullptr;
    goNormal = nullptr;
    goPressed = nullptr;
}

// ---- creation ----------------------------------------------------------------------------------

void UIQuest::Describe(engine::Type<UIQuest>& type) { type.Base<UIBase>(); }

void UIQuest::InitUI() {
    UIBase::InitUI();
    anchorQuest = GetControl("Anchor_Quest");
    anchorInventory = GetControl("Anchor_Inventory");
    anchorSpecial = GetControl("Anchor_Special");
    anchorAlbum = GetControl("Anchor_Album");
    anchorTopButtons = GetControl("Anchor_TopButtons");
    inventoryPageBar = engine::Ref<UIPageBar>(YUUtils::FindComponent<UIPageBar>(GetNode(), "InventoryPageBar"));
    const int w = CurrentWorld();

    // The position in this list is the index set_selectedMenu selects by: 0 quest, 1 inventory, 2
    // special, 3 album. The album comes last, so leaving it out outside world 1 moves no other
    // tab.
    m_lstQuestTab.clear();
    for (const char* name : {"Tab_Quest", "Tab_Inventory", "Tab_Special", "Tab_Album"}) {
        if (std::string_view(name) == "Tab_Album" && w != 1) continue;
        m_lstQuestTab.push_back(std::make_unique<UIQuestTab>(GetControl(name), "", false));
    }
    SetActive("Tab_Album", w == 1);

    // Each text goes to two labels: label n takes text (n + 1) / 2, so TapLabel_5 and TapLabel_6
    // both get text_quest_tab_3.
    SetLabelText("TapLabel_1", GetText("text_quest_tab_1"));
    SetLabelText("TapLabel_2", GetText("text_quest_tab_1"));
    SetLabelText("TapLabel_3", GetText("text_quest_tab_2"));
    SetLabelText("TapLabel_4", GetText("text_quest_tab_2"));
    SetLabelText("TapLabel_5", GetText("text_quest_tab_3"));
    SetLabelText("TapLabel_6", GetText("text_quest_tab_3"));
    SetLabelText("TapLabel_7", GetText("text_quest_tab_4"));
    SetLabelText("TapLabel_8", GetText("text_quest_tab_4"));
    SetLabelText("Label_ChooseDesc", GetText("text_secret_tool_text_1"));
    SetLabelText("Label_ShowCartoon", GetText("text_secret_tool_text_2"));
    SetLabelText("Label_SecretMarkDesc", GetText("text_secrettool_desc_1"));

    // Needs the menu tabs built above, but not the town buttons built below, since the quest page
    // hides that row.
    set_selectedMenu(E_QUEST_MENU_QUEST);
    // Kept so that OnCloseUI can give the player's mode back.
    if (UserDataManager* user = UserDataManager::instance())
        m_ePreMaterialMode = static_cast<int>(user->GetMaterialValueMode());

    // During this lesson the board stops here without building its town buttons, so code that
    // reads m_lstTopButtons has to cope with an empty list.
    if (auto& lesson = TutorialHooks::Get().isTutorialOnProgressIndex; lesson && lesson(kTutorialBuildABuilding)) {
        SetActive("VideoPlayer", false);
        return;
    }
    m_lstTopButtons.clear();
    m_lstTopButtons.push_back(std::make_unique<UIQuestTab>(GetControl("Tab_01"), GetText("town_enter_0"), false));
    // Both seasons hold nine towns, so both show nine buttons: a player in a town past the
    // third of the second season finds a button of their own town.
    for (int n = 0; n < kTownButtons - 1; ++n) {
        // For n = 0 this is Tab_02 with town 1 in the first world and town 10 in the second; for n
        // = 8 it is Tab_10 with town 9 or 18.
        const int town = w == 1 ? n + 1 : n + 10;
        m_lstTopButtons.push_back(std::make_unique<UIQuestTab>(GetControl(engine::Format("Tab_{0:D2}", n + 2)),
                                                               YUUtils::GetText(engine::Format("town_enter_{0}", town)),
                                                               false));
    }
}

void UIQuest::Start() {
    UIBase::Start();
    _fadeIn = true;
}

void UIQuest::Update() {
    // The board fades in after its creation, a hundredth a frame.
    if (!_fadeIn) return;
    // The step is taken per call, not per second: from alpha 0 the fade needs about a hundred
    // frames, and a slower frame rate makes it longer. The flag drops at full alpha, after which
    // Update returns at once.
    if (auto* panel = GetNode()->GetComponent<engine::UIPanel>()) {
        float a = panel->Alpha();
        a = a < 1 ? std::min(1.0f, a + 0.01f) : a;
        panel->SetAlpha(a);
        if (a >= 1) _fadeIn = false;
    } else {
        _fadeIn = false;
    }
}

void UIQuest::UninitUI() {
    // A board taken away between a start press and its quest (a scene change) lets the status
    // bar take clicks again: no quest start comes to release it.
    if (_startPending && UIManager::Exists())
        if (UIBase* bar = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus")) bar->SetClickable(true);
    _startPending = false;
    // The wrappers let go of their nodes before the lists that own them are emptied.
    for (auto& tab : m_lstQuestTab) tab->UninitUI();
    for (auto& tab : m_lstTopButtons) tab->UninitUI();
    m_lstQuestTab.clear();
    m_lstTopButtons.clear();
    m_QuestList.Uninit();
    m_InvenList.Uninit();
    // The book and deco pages take entries off the new marks in UIQuestData while they draw, so
    // the board saves it as it goes away.
    UIQuestData::instance().Save();
    UIBase::UninitUI();
}

// ---- tabs ----------------------------------------------------------------------------------------

void UIQuest::set_selectedMenu(E_QUEST_MENU_TYPE value) {
    // Every tab is deselected first, so at most one is selected afterwards, whichever case runs.
    for (auto& tab : m_lstQuestTab) tab->set_isSelected(false);
    auto show = [](const engine::Ref<engine::Node>& node, bool on) {
        if (node) node->SetActive(on);
    };
    auto select = [this](size_t i) {
        if (i < m_lstQuestTab.size()) m_lstQuestTab[i]->set_isSelected(true);
    };
    // Outside world 1 there is no album tab, so a request for it opens the quest page instead of a
    // page with no tab lit.
    if (value == E_QUEST_MENU_ALBUM && CurrentWorld() != 1) value = E_QUEST_MENU_QUEST;
    switch (value) {
        case E_QUEST_MENU_ALBUM:
            // The menu is stored before the page is set up, here and in the cases below:
            // InitAlbum, InitInventory and InitSpecialDeco reach set_selectedTown through
            // InitialTown, and that picks the request to send by _selectedMenu. Stored later, the
            // request would be that of the page just left.
            _selectedMenu = value;
            select(3);
            show(anchorQuest, false), show(anchorInventory, false), show(anchorSpecial, false);
            show(anchorAlbum, true), show(anchorTopButtons, true);
            InitAlbum();
            break;
        case E_QUEST_MENU_SPECIAL:
            _selectedMenu = value;
            select(2);
            show(anchorQuest, false), show(anchorInventory, false), show(anchorSpecial, true);
            show(anchorAlbum, false), show(anchorTopButtons, true);
            InitSpecialDeco();
            break;
        case E_QUEST_MENU_SECRET_INVENTORY:
            _selectedMenu = value;
            select(1);
            show(anchorQuest, false), show(anchorInventory, true), show(anchorSpecial, false);
            show(anchorAlbum, false), show(anchorTopButtons, true);
            InitInventory();
            break;
        case E_QUEST_MENU_QUEST:
            _selectedMenu = value;
            select(0);
            show(anchorQuest, true), show(anchorInventory, false), show(anchorSpecial, false);
            show(anchorAlbum, false), show(anchorTopButtons, false);
            InitQuestTab();
            break;
        default: _selectedMenu = value; break;
    }
}

// ---- towns -------------------------------------------------------------------------------------------

void UIQuest::InitialTown() {
    // Picks the town a page opens on: the player's own if it lies in the world on show, else the
    // nearest end of that world. A player in town 12 looking at world 1 gets town 9; one in town 5
    // looking at world 2 gets town 10.
    const int w = CurrentWorld(), s = CurrentTown(), a = Extension::ToWorldType(s);
    int town = s;
    if (w < a)
        town = Extension::ToFriendsIndex(w, 9);
    else if (w > a)
        town = Extension::ToFriendsIndex(w, 1);
    // This also sends the page's request, so whatever the answer draws into must be set up before
    // InitialTown is called.
    set_selectedTown(town);
}

void UIQuest::SortTopButtons(bool withCharacterPage) {
    if (anchorTopButtons)
        anchorTopButtons->SetLocalPosition(withCharacterPage ? kTopButtonsWithCharacterPage : kTopButtonsTownsOnly);
    if (!m_lstTopButtons.empty()) m_lstTopButtons[0]->set_isActive(withCharacterPage);
    const int w = CurrentWorld(), s = CurrentTown(), open = NetworkControl::openTownType();
    // Button i stands for town i of the current world. Towns past the player's own are disabled
    // and towns past the last open one are locked, and the lock wins in the drawing. In world 1,
    // with the player in town 4 and towns open up to 6, buttons 1 to 4 can be pressed, 5 and 6 are
    // greyed and 7 to 9 are locked.
    for (size_t i = 1; i < m_lstTopButtons.size(); ++i) {
        int c = Extension::ToFriendsIndex(w, static_cast<int>(i));
        m_lstTopButtons[i]->set_isDisabled(s < c);
        m_lstTopButtons[i]->set_isLocked(open < c);
    }
}

void UIQuest::set_selectedTown(int town) {
    _selectedTown = town;
    engine::Log::Info("selectedTown : {}", town);
    // The town's number within its world is also its button's index: town 12 is the third of the
    // second world, so m_lstTopButtons[3], which is Tab_04, lights up.
    const int selected = Extension::ToTownType(town);
    for (size_t i = 0; i < m_lstTopButtons.size(); ++i)
        m_lstTopButtons[i]->set_isSelected(static_cast<int>(i) == selected);
    // Choosing a town asks for its page again even if it was already chosen; the reward popup uses
    // this path's deco request to redraw. The quest page depends on no town and asks for nothing.
    switch (_selectedMenu) {
        case E_QUEST_MENU_SECRET_INVENTORY: UpdateInventoryCurrentTown(town); break;
        case E_QUEST_MENU_SPECIAL: UpdateSpecialDecoCurrentTown(town); break;
        case E_QUEST_MENU_ALBUM: UpdateAlbumTown(town); break;
        default: break;
    }
}

// ---- clicks ----------------------------------------------------------------------------------------------

void UIQuest::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (!obj) return;
    // Sees every click first and returns quickly for names it does not know. The names it acts on
    // are not tested again below, so no click is handled twice.
    OnClickedSpecialDeco(obj);
    const std::string& name = obj->Name();
    if (name == "Tab_Quest") return set_selectedMenu(E_QUEST_MENU_QUEST);
    if (name == "Tab_Inventory") return set_selectedMenu(E_QUEST_MENU_SECRET_INVENTORY);
    if (name == "Tab_Special") return set_selectedMenu(E_QUEST_MENU_SPECIAL);
    if (name == "Tab_Album") return set_selectedMenu(E_QUEST_MENU_ALBUM);
    // Takes the two digits after the underscore: Tab_04 gives 4, thus town 3 of the current world.
    // Other six-letter names starting this way parse to 0 or fall outside the range and do
    // nothing.
    if (name.size() == 6 && name.starts_with("Tab_")) {
        int n = engine::ParseInt(name.substr(4)).value_or(0);
        if (n >= 1 && n <= kTownButtons) set_selectedTown(Extension::ToFriendsIndex(CurrentWorld(), n - 1));
        return;
    }
    if (name == "Button_StartQuest") return OnStartButton(slot);
    if (name == "Button_Advertisement") {
        // The slot is the row's index in the quest list; a row that is missing or of another type
        // is ignored.
        if (auto* row = dynamic_cast<QuestInfoList*>(m_QuestList.GetInfo(slot))) OnClickedAdvertisement(*row);
        return;
    }
    if (name == "Button_NextWorld") return OnNextWorld();
    // The cells of each book page carry the same names, so the tool is found through the id stored
    // on the cell, not through the number in its name.
    if (name.starts_with("SelectSecretButton (")) {
        if (auto tool = ToolOfCell(obj)) UpdateSecretTool(tool, obj);
        return;
    }
    if (name == "Button_ShowCartoon") return ShowCartoon();
    if (name == "Button_Close") return OnCloseUI();
}

void UIQuest::OnNextWorld() {
    const int target = CurrentWorld() == 1 ? 2 : 1;
    // A refused move ends here, before the player is asked to confirm it.
    if (!WorldSeasonControl::instance().CheckChangeWorld(target)) return;
    // The popup can still be open when the board is gone, so its action holds a reference and
    // tests it: the world changes either way, and closing is done just for a living board.
    engine::Ref<UIQuest> self(this);
    MessagePopupManager* popups = MessagePopupManager::instance();
    if (!popups) return;
    popups->PushMessage(
        GetText("TEXT_WORLD_MOVE_POP_" + std::to_string(target)),
        [self, target] {
            WorldSeasonControl::instance().ChangeWorld(target, "", false, {});
            if (UIManager* ui = UIManager::instance()) ui->UpdateMoveTownIcon(false);
            if (self) self->OnCloseUI();
        },
        [] {}, GetText("cm_bt_cancel"), GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
}

void UIQuest::OnBackButtonClicked() {
    // The back button obeys the same lock as the taps, so it cannot close the board while clicks
    // are switched off.
    if (GetClickable()) OnCloseUI();
}

void UIQuest::OnCloseUI() {
    UIBase::OnCloseUI();
    // Undoes any change of the mode made while the board was open, using the value InitUI kept.
    if (UserDataManager* user = UserDataManager::instance())
        user->SetMaterialValueMode(static_cast<E_MATERIAL_VALUE_MODE>(m_ePreMaterialMode));
}

MABREL_COMPONENT(UIQuest)
