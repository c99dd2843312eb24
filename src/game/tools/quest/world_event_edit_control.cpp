/*
 * Draws the quest-event editor's two paged lists and turns clicks, typed values and taps on the
 * town into edits. WorldEventEditControl holds the book and a fixed set of row widgets cloned in
 * Start, and its refresh, UpdateSubQuestList, fills those rows from the book for the pages shown.
 * Quest rows work by list index and hand their edits to the book through the owner, while step
 * rows hold the step they show and write into it directly. The book calls back through functions
 * set in Awake, so they are in place before Start has it initialise its list. Rows are reused from
 * page to page, so each handler reads the index or step its row has at the moment it runs.
 */
#include "game/tools/quest/world_event_edit_control.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension.h"
#include "game/quest/quest_manager.h"
#include "game/tools/common/tool_scene.h"
#include "game/tools/town/world_popup_control.h"
#include "game/ui/ui_dialog.h"
#include "game/world/world_control.h"
#include "game/world/world_data.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_object_control.h"
#include "game/world/world_player.h"

using tools::town::WorldPopupControl;

namespace tools::quest {

namespace {

// Distance between neighbouring rows of the quest list and of the step list; Start spreads the
// rows around the middle of their table with it.
constexpr float kQuestPitch = 44, kStepPitch = 46;

// A typed number, the whole text; none for anything else, which leaves the step unchanged.
std::optional<float> Number(const std::string& text) {
    // from_chars stops at the first character it can't use, so the end pointer is compared with
    // the end of the text: "1.5" is taken, while "1.5x" stops early and gives none. Leading spaces
    // and a leading plus are refused too.
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The same rule for integers. "12" gives 12, "1.5" stops at the point and gives none, and a number
// too large for an int is reported as an error and gives none instead of wrapping round.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

const engine::Color kValidText(0.17f, 0.13f, 0.25f, 1), kInvalidText(0.85f, 0.1f, 0.1f, 1);

// Prints the fewest digits that read back as the same float, so a scale of 1.3f shows as "1.3" and
// not as the longer decimal the float really holds.
std::string Shortest(float value) { return fmt::format("{}", value); }

// The part of a name after its last "_" ("E_UI_LAYER_POPUP" is "POPUP").
std::string AfterLast(std::string_view name, std::string_view mark) {
    // A mark that doesn't occur leaves the whole name. The mark may be longer than one character:
    // "E_WORLDPLAYER_STATE_IDLE_1" cut at "STATE_" is "IDLE_1", where cutting at "_" would leave
    // only "1".
    auto at = name.rfind(mark);
    return std::string(at == std::string_view::npos ? name : name.substr(at + mark.size()));
}

// Drops a fixed-length enum prefix: "E_SUBQUEST_TYPE_" and "E_FRIENDS_INDEX_" are 16 characters,
// "E_FRIENDS_TOWN_TYPE_" is 20. A name no longer than the prefix gives an empty string; without
// the size test substr would throw on a shorter one.
std::string Cut(std::string_view name, size_t characters) {
    return std::string(name.size() > characters ? name.substr(characters) : std::string_view());
}

// Gives null when no node of that name is found. The callers test the result, so a row template
// without a certain button still works and merely leaves that action unbound.
engine::UIButton* ButtonAt(engine::Node* root, const char* name) {
    engine::Node* node = root->FindDeep(name);
    return node ? node->GetComponent<engine::UIButton>() : nullptr;
}

// The screen layers by number, as the layer button names them.
constexpr const char* kLayers[] = {"NONE", "MAIN", "COMMON", "QUEST", "POPUP"};
// Put before the short names for the layer menu and again when the chosen entry is matched, so
// both sides must use this same constant.
constexpr const char* kLayerPrefix = "E_UI_LAYER_";
// The position in kLayers is the enum's value, so 4 reads "POPUP". A value outside the table is
// shown as its number, so a step with an unusual layer can still be displayed.
std::string StepLayerName(E_UI_LAYER layer) {
    const int i = static_cast<int>(layer);
    return i >= 0 && i < static_cast<int>(std::size(kLayers)) ? kLayers[i] : std::to_string(i);
}

// The step row's groups stand in one line from here, this far apart.
constexpr float kGroupsLeft = -150, kGroupGap = 6;

// Used only to colour the input. If the master table can't be had, the answer is false, so ids
// then show as unknown although nothing is wrong with the step itself.
bool IsKnownBuild(int id) {
    auto* master = SQLiteDataManager::instance().GetMasterData<WorldtowndataMaster>();
    return master && master->GetTableData(id) != nullptr;
}

// The text counterpart of IsKnownBuild, with the same answer of false when there is no table to
// look in.
bool IsKnownText(const std::string& key) {
    auto* master = SQLiteDataManager::instance().GetMasterData<TextdataMaster>();
    return master && master->GetTableData(std::string_view(key)) != nullptr;
}

}  // namespace

// ---- quest rows ---------------------------------------------------------------------------------------

void WorldEventListItem::Describe(engine::Type<WorldEventListItem>& type) {
    // The quoted names are strings of their own: renaming a C++ member does not change them, and a
    // changed string has to be changed wherever that name is used.
    type.Field("labelIndex", &WorldEventListItem::_labelIndex)
        .Field("inputName", &WorldEventListItem::_inputName)
        .Field("inputBalloonID", &WorldEventListItem::_inputBalloonID)
        .Field("inputFriendID", &WorldEventListItem::_inputFriendID)
        .Field("inputEpisode", &WorldEventListItem::_inputEpisode)
        .Field("inputEpisodeOrder", &WorldEventListItem::_inputEpisodeOrder)
        .Field("inputQuestOrder", &WorldEventListItem::_inputQuestOrder)
        .Field("selectBG", &WorldEventListItem::_selectBG)
        .Field("goPreQuest", &WorldEventListItem::_goPreQuest);
}

// The index is the quest's place in the town's whole list, not the row's place on the page. People
// see it counted from 1, so index 0 reads "1". A negative index hides the row, and the handlers
// bound in Wire then do nothing.
void WorldEventListItem::set_index(int index) {
    _index = index;
    if (_labelIndex) _labelIndex->SetText(std::to_string(index + 1));
    GetNode()->SetActive(index >= 0);
}

// The balloon input belongs to pre-quests only: it is hidden for other quests and its text goes to
// "0". Just the field's text changes here; the quest's stored balloon id is not touched by this
// method.
void WorldEventListItem::set_pre_quest(bool flag) {
    _pre_quest = flag;
    if (_goPreQuest) _goPreQuest->SetActive(flag);
    if (_inputBalloonID) {
        if (!flag) _inputBalloonID->SetValue("0", false);
        _inputBalloonID->GetNode()->SetActive(flag);
    }
}

// Fills the widgets from the quest and stores nothing in it. The quest is not kept, so the row
// must be filled again after the list changes.
void WorldEventListItem::SetInfo(const WorldQuestInfo& quest) {
    if (_inputName) _inputName->SetValue(quest.keyName(), false);
    if (_inputFriendID) _inputFriendID->SetValue(std::to_string(quest.townId()), false);
    if (_inputEpisode) _inputEpisode->SetValue(std::to_string(quest.episode()), false);
    if (_inputEpisodeOrder) _inputEpisodeOrder->SetValue(std::to_string(quest.episode_order()), false);
    if (_inputQuestOrder) _inputQuestOrder->SetValue(std::to_string(quest.quest_order()), false);
    if (_inputBalloonID) _inputBalloonID->SetValue(std::to_string(quest.balloonId()), false);
    // Comes after the balloon input is filled, because for a quest that is no pre-quest it
    // replaces that text with "0". Called earlier, its "0" would be overwritten by the stored id.
    set_pre_quest(quest.pre_quest());
}

void WorldEventListItem::SetSelected(bool selected) {
    if (_selectBG) _selectBG->SetActive(selected);
}

// Called once for each row when Start builds it. The handlers read the row's index when they fire
// and not when they are bound, so one binding serves whichever quest the page puts into the row.
void WorldEventListItem::Wire(WorldEventEditControl* owner) {
    _owner = engine::Ref<WorldEventEditControl>(owner);
    engine::Ref<WorldEventListItem> self(this);
    auto bind = [&](const char* name, void (WorldEventListItem::*action)()) {
        if (auto* button = ButtonAt(GetNode(), name))
            button->onClick.Add(engine::Callback<>(this, [self, action] {
                // The reference is tested first because the row may be gone by the time the
                // callback runs; the index test keeps a row without a quest from passing -1 to the
                // book.
                if (self && self->index() >= 0) (self.Get()->*action)();
            }));
    };
    bind("Button_Edit", &WorldEventListItem::OnEdit);
    bind("Button_Delete", &WorldEventListItem::OnDelete);
    bind("Button_Up", &WorldEventListItem::OnChangePositionUp);
    bind("Button_Down", &WorldEventListItem::OnChangePositionDown);
    bind("Button_PreQuest", &WorldEventListItem::OnPreQuestButtonClicked);
    // The counterpart of bind for inputs. It accepts a null input, so a template without one of
    // the fields only loses that edit.
    auto submit = [&](engine::UIInput* input, void (WorldEventListItem::*action)()) {
        if (input)
            input->onSubmit.Add(engine::Callback<>(this, [self, action] {
                if (self && self->index() >= 0) (self.Get()->*action)();
            }));
    };
    submit(_inputName.Get(), &WorldEventListItem::OnSubmitEventName);
    submit(_inputBalloonID.Get(), &WorldEventListItem::OnSubmitBalloonID);
    submit(_inputFriendID.Get(), &WorldEventListItem::OnSubmitFriendID);
    submit(_inputEpisode.Get(), &WorldEventListItem::OnSubmitEpisode);
    submit(_inputEpisodeOrder.Get(), &WorldEventListItem::OnSubmitEpisodeOrder);
    submit(_inputQuestOrder.Get(), &WorldEventListItem::OnSubmitQuestOrder);
}

// Goes through the editor's SelectEvent, which hands the index to the book; the row's own
// highlight is set by the next refresh.
void WorldEventListItem::OnEdit() {
    engine::Log::Info("OnEdit");
    if (_owner) _owner->SelectEvent(_index);
}

void WorldEventListItem::OnDelete() {
    engine::Log::Info("OnDelete");
    if (_owner) _owner->book().DeleteEvent(_index);
}

// Up and down differ only in the flag. The row doesn't move itself: the list order lives in the
// book, and the rows are refilled from it afterwards.
void WorldEventListItem::OnChangePositionUp() {
    if (_owner) _owner->book().AskMoveEvent(_index, true);
}

void WorldEventListItem::OnChangePositionDown() {
    if (_owner) _owner->book().AskMoveEvent(_index, false);
}

void WorldEventListItem::OnSubmitEventName() {
    if (_owner && _inputName) _owner->book().SetEventName(_index, _inputName->Value());
}

namespace {
// Turns the field's text into a number, passes it to the setter and writes the setter's answer
// back. The field therefore ends with the number the book returned, which need not be the one
// typed. A missing input means no call at all.
void Resubmit(engine::UIInput* input, const std::function<int(int)>& set) {
    if (!input) return;
    input->SetValue(std::to_string(set(Extension::ToInt(input->Value()))), false);
}
}  // namespace

// The lambda captures by reference, which holds because Resubmit calls it before returning and
// does not store it. The owner is tested before, since the lambda uses it without a test of its
// own. The four handlers below work the same way.
void WorldEventListItem::OnSubmitBalloonID() {
    if (!_owner) return;
    Resubmit(_inputBalloonID.Get(), [&](int v) { return _owner->book().SetEventBalloonID(_index, v); });
}

void WorldEventListItem::OnSubmitFriendID() {
    if (!_owner) return;
    Resubmit(_inputFriendID.Get(), [&](int v) { return _owner->book().SetQuestFriendID(_index, v); });
}

void WorldEventListItem::OnSubmitEpisode() {
    if (!_owner) return;
    Resubmit(_inputEpisode.Get(), [&](int v) { return _owner->book().SetQuestEpisode(_index, v); });
}

void WorldEventListItem::OnSubmitEpisodeOrder() {
    if (!_owner) return;
    Resubmit(_inputEpisodeOrder.Get(), [&](int v) { return _owner->book().SetQuestEpisodeOrder(_index, v); });
}

void WorldEventListItem::OnSubmitQuestOrder() {
    if (!_owner) return;
    Resubmit(_inputQuestOrder.Get(), [&](int v) { return _owner->book().SetQuestQuestOrder(_index, v); });
}

// Asks the book for the opposite of the state shown and displays whatever the book answers, so the
// mark follows the book's decision and not the click.
void WorldEventListItem::OnPreQuestButtonClicked() {
    if (_owner) set_pre_quest(_owner->book().SetQuestPreQuest(_index, !_pre_quest));
}

// ---- step rows ----------------------------------------------------------------------------------------

void WorldEventActionListItem::Describe(engine::Type<WorldEventActionListItem>& type) {
    // Only these four widgets are registered by name here. The remaining labels, inputs and groups
    // of a step row are found by node name in FindWidgets, which Wire runs.
    type.Field("labelIndex", &WorldEventActionListItem::_labelIndex)
        .Field("labelActionType", &WorldEventActionListItem::_labelActionType)
        .Field("goSelected", &WorldEventActionListItem::_goSelected)
        .Field("goWait", &WorldEventActionListItem::_goWait);
}

// Lets go of the widget references and of the row's hold on its step. A new widget member has to
// be added to the list of its kind below to be released with the others.
void WorldEventActionListItem::OnDestroy() {
    for (auto* label :
         {&_labelIndex, &_labelActionType, &_labelState, &_labelDirection, &_labelTownType, &_labelFriendType,
          &_labelTalkSlotId, &_labelUILayer, &_labelUIPrefabName, &_labelTalkPrefabName})
        label->Reset();
    for (auto* input : {&_inputTalkId, &_inputGroupId, &_inputBuildId, &_inputQuestId, &_inputPosX, &_inputPosY,
                        &_inputDepth, &_InputScale, &_inputDuration})
        input->Reset();
    for (auto* node : {&_goSelected,     &_goWait,          &_goSkipTalkAnimCheck, &_goWaitUIOpen,
                       &_goUIBGTrans,    &_goPosition,      &_goDuration,          &_goState,
                       &_goScale,        &_goDepth,         &_goGroupId,           &_goBuildId,
                       &_goQuestId,      &_goTalkId,        &_goTalkSlotId,        &_goSkipTalk,
                       &_goFriendType,   &_goTownType,      &_goUIPopup,           &_goUILayer,
                       &_goUIPrefabName, &_goTalkPrefabName})
        node->Reset();
    _eventInfo.reset();
}

// Decides which input groups a step type shows, and the order of the names is their order from
// left to right. Each name must match an entry of the table in ShowGroups, since a name without a
// match is passed over silently.
std::vector<std::string> WorldEventActionListItem::GroupsOf(E_SUBQUEST_TYPE type) {
    switch (type) {
        case E_SUBQUEST_TYPE_WAIT_TIME:
        case E_SUBQUEST_TYPE_FADEIN:
        case E_SUBQUEST_TYPE_FADEOUT: return {"Group_Duration"};
        case E_SUBQUEST_TYPE_OBJECT_FOCUS:
        case E_SUBQUEST_TYPE_POSITION_FOCUS: return {"Group_BuildId", "Group_Scale", "Group_Duration"};
        case E_SUBQUEST_TYPE_OPEN_UI: return {"Group_ScreenName", "Group_UIPopup", "Group_UILayer"};
        case E_SUBQUEST_TYPE_CLOSE_UI: return {"Group_ScreenName", "Group_UILayer"};
        case E_SUBQUEST_TYPE_WAIT_QUEST_COMPLETE: return {"Group_QuestId"};
        case E_SUBQUEST_TYPE_CAMERA: return {"Group_Position", "Group_Scale", "Group_Duration"};
        case E_SUBQUEST_TYPE_QUEST_SUMMON: return {"Group_FriendType", "Group_Position", "Group_Depth"};
        case E_SUBQUEST_TYPE_QUEST_EXIT:
        case E_SUBQUEST_TYPE_BRIDGE:
        case E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER: return {"Group_FriendType"};
        case E_SUBQUEST_TYPE_QUEST_MOVE: return {"Group_FriendType", "Group_Position", "Group_Depth", "Group_Duration"};
        case E_SUBQUEST_TYPE_BUILD:
        case E_SUBQUEST_TYPE_DESTROY: return {"Group_BuildId"};
        case E_SUBQUEST_TYPE_QUEST_ACTION: return {"Group_FriendType", "Group_State", "Group_Depth", "Group_Duration"};
        case E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER: return {"Group_TalkSlotId", "Group_TalkTemplate"};
        case E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER: return {"Group_TalkSlotId"};
        case E_SUBQUEST_TYPE_DIALOG_SHOW: return {"Group_TalkSlotId", "Group_TalkId", "Group_SkipTalk"};
        case E_SUBQUEST_TYPE_OPEN_TOWN: return {"Group_TownType"};
        case E_SUBQUEST_TYPE_BALLOON_SHOW:
            return {"Group_TalkId", "Group_FriendType", "Group_Duration", "Group_SkipTalk"};
        // Types without values to edit, such as input enable and input disable, end here: their
        // row shows no groups.
        default: return {};
    }
}

// The types a user can choose, in menu order, with the enum prefix cut off. This is a subset: a
// step of another type, such as OPEN_UI, is still shown with its groups, but that type can't be
// picked here. OnTypeButton puts the same prefix back before it parses the choice.
std::vector<std::string> WorldEventActionListItem::TypeMenu() {
    static const E_SUBQUEST_TYPE kMenu[] = {
        E_SUBQUEST_TYPE_WAIT_TIME,         E_SUBQUEST_TYPE_CAMERA,         E_SUBQUEST_TYPE_QUEST_SUMMON,
        E_SUBQUEST_TYPE_QUEST_EXIT,        E_SUBQUEST_TYPE_QUEST_MOVE,     E_SUBQUEST_TYPE_BUILD,
        E_SUBQUEST_TYPE_DESTROY,           E_SUBQUEST_TYPE_QUEST_ACTION,   E_SUBQUEST_TYPE_FADEIN,
        E_SUBQUEST_TYPE_FADEOUT,           E_SUBQUEST_TYPE_POSITION_FOCUS, E_SUBQUEST_TYPE_OPEN_TOWN,
        E_SUBQUEST_TYPE_BALLOON_SHOW,      E_SUBQUEST_TYPE_INPUT_ENABLE,   E_SUBQUEST_TYPE_INPUT_DISABLE,
        E_SUBQUEST_TYPE_REMOVE_MAIN_QUEST, E_SUBQUEST_TYPE_BRIDGE,         E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER,
    };
    std::vector<std::string> names;
    for (E_SUBQUEST_TYPE type : kMenu) names.push_back(Cut(engine::EnumName(type), 16));
    return names;
}

// Choosing the type the step already has returns at once, so the step's values survive it. Only a
// real change goes on to the reset and the new type's defaults.
void WorldEventActionListItem::ChooseType(WorldSubQuestInfo& step, E_SUBQUEST_TYPE type) {
    if (step.subQuestType() == type) return;
    // Another type starts from a fresh step (facing, town, group and the screen wait stay).
    step.Init();
    // The type and the defaults below are set after Init, since a reset coming later would undo
    // them.
    step.set_subQuestType(type);
    switch (type) {
        // Only the values that differ from a fresh step are set here. A camera step, for example,
        // starts at scale 1.3, while a fade-in changes only its duration, to 1; types not named
        // keep what Init gave them.
        case E_SUBQUEST_TYPE_CAMERA:
        case E_SUBQUEST_TYPE_POSITION_FOCUS: step.set_scale(1.3f); break;
        case E_SUBQUEST_TYPE_QUEST_ACTION:
            step.set_depth(200);
            step.set_duration(2);
            break;
        case E_SUBQUEST_TYPE_FADEIN: step.set_duration(1); break;
        case E_SUBQUEST_TYPE_FADEOUT:
        case E_SUBQUEST_TYPE_BALLOON_SHOW: step.set_duration(2); break;
        // A bridge starts without a friend, which is also the extra first entry FriendMenu offers
        // for it.
        case E_SUBQUEST_TYPE_BRIDGE: step.set_friendType(E_FRIENDS_INDEX_NONE); break;
        default: break;
    }
}

// Works as in the quest rows: index 0 reads "1" and a negative index hides the row. The index
// counts through all steps of the quest, across pages.
void WorldEventActionListItem::set_index(int index) {
    _index = index;
    if (_labelIndex) _labelIndex->SetText(std::to_string(index + 1));
    GetNode()->SetActive(index >= 0);
}

void WorldEventActionListItem::set_isSelected(bool selected) {
    _isSelected = selected;
    if (_goSelected) _goSelected->SetActive(selected);
}

// The row keeps hold of the step itself and not a copy, so its inputs edit the quest's step
// directly. An index of -1 with a null step empties the row and hides it.
void WorldEventActionListItem::SetInfo(int dataIndex, WorldSubQuestInfoPtr step) {
    set_index(dataIndex);
    _eventInfo = std::move(step);
    UpdateEventInfo();
}

// Looks the widgets up by node name. A name that isn't found leaves an empty reference, which the
// setters and BindInput test, so a reduced template still works. It has to run before the inputs
// are bound, because BindInput is handed the references filled here.
void WorldEventActionListItem::FindWidgets() {
    engine::Node* root = GetNode();
    auto node = [root](const char* name) { return engine::Ref<engine::Node>(root->FindDeep(name)); };
    auto input = [root](const char* name) {
        engine::Node* n = root->FindDeep(name);
        return engine::Ref<engine::UIInput>(n ? n->GetComponent<engine::UIInput>() : nullptr);
    };
    // A button's word is its own "Label" child, beside any mark it carries.
    auto label = [root](const char* button) {
        engine::Node* b = root->FindDeep(button);
        engine::Node* n = b ? b->Find("Label") : nullptr;
        return engine::Ref<engine::UILabel>(n ? n->GetComponent<engine::UILabel>() : nullptr);
    };
    _labelState = label("Button_State");
    _labelDirection = label("Button_Direction");
    _labelTownType = label("Button_Town");
    _labelFriendType = label("Button_Friend");
    _labelTalkSlotId = label("Button_TalkSlot");
    _labelUILayer = label("Button_Layer");
    _labelUIPrefabName = label("Button_ScreenName");
    _labelTalkPrefabName = label("Button_TalkTemplate");
    _goSkipTalkAnimCheck = node("Mark_SkipTalk");
    _goWaitUIOpen = node("Mark_WaitUI");
    _goUIBGTrans = node("Mark_UIBGTrans");
    _inputTalkId = input("Input_TalkId");
    _inputGroupId = input("Input_GroupId");
    _inputBuildId = input("Input_BuildId");
    _inputQuestId = input("Input_QuestId");
    _inputPosX = input("Input_PosX");
    _inputPosY = input("Input_PosY");
    _inputDepth = input("Input_Depth");
    _InputScale = input("Input_Scale");
    _inputDuration = input("Input_Duration");
    _goPosition = node("Group_Position");
    _goDuration = node("Group_Duration");
    _goState = node("Group_State");
    _goScale = node("Group_Scale");
    _goDepth = node("Group_Depth");
    _goGroupId = node("Group_GroupId");
    _goBuildId = node("Group_BuildId");
    _goQuestId = node("Group_QuestId");
    _goTalkId = node("Group_TalkId");
    _goTalkSlotId = node("Group_TalkSlotId");
    _goSkipTalk = node("Group_SkipTalk");
    _goFriendType = node("Group_FriendType");
    _goTownType = node("Group_TownType");
    _goUIPopup = node("Group_UIPopup");
    _goUILayer = node("Group_UILayer");
    _goUIPrefabName = node("Group_ScreenName");
    _goTalkPrefabName = node("Group_TalkTemplate");
}

// Shows the groups of the step's type side by side, and needs the references from FindWidgets. For
// a camera step they are 124, 70 and 70 wide with gaps of 6 from -150 on, so their middles stand
// at -88, 15 and 91.
void WorldEventActionListItem::ShowGroups() {
    struct Group {
        const char* name;
        engine::Ref<engine::Node>* node;
        float width;  // on the row's line
    };
    // Ties each group name to its node and to the width it takes up. The widths are used for the
    // layout only and do not resize the node, so a group made wider in the template needs its
    // number changed here as well.
    const Group groups[] = {
        {"Group_Position", &_goPosition, 124},
        {"Group_Duration", &_goDuration, 70},
        {"Group_State", &_goState, 190},
        {"Group_Scale", &_goScale, 70},
        {"Group_Depth", &_goDepth, 70},
        {"Group_GroupId", &_goGroupId, 70},
        {"Group_BuildId", &_goBuildId, 86},
        {"Group_QuestId", &_goQuestId, 100},
        {"Group_TalkId", &_goTalkId, 170},
        {"Group_TalkSlotId", &_goTalkSlotId, 60},
        {"Group_SkipTalk", &_goSkipTalk, 80},
        {"Group_FriendType", &_goFriendType, 70},
        {"Group_TownType", &_goTownType, 110},
        {"Group_UIPopup", &_goUIPopup, 130},
        {"Group_UILayer", &_goUILayer, 80},
        {"Group_ScreenName", &_goUIPrefabName, 130},
        {"Group_TalkTemplate", &_goTalkPrefabName, 150},
    };
    // Every group is hidden first, because a row is reused: without this, the groups of the step
    // shown before would stay visible beside the new ones.
    for (const Group& group : groups)
        if (*group.node) (*group.node)->SetActive(false);
    const std::vector<std::string> shown =
        _eventInfo ? GroupsOf(_eventInfo->subQuestType())
                   : std::vector<std::string>{"Group_Position", "Group_Scale", "Group_Duration"};
    // The row is one line: the shown groups stand side by side, in the order the type names them.
    float x = kGroupsLeft;
    // Follows the order of the names from GroupsOf and not the order of the table, which serves
    // only for the lookup.
    for (const std::string& name : shown) {
        auto group = std::find_if(std::begin(groups), std::end(groups), [&](const Group& g) { return name == g.name; });
        // A group without a node is skipped before x moves on, so it leaves no gap in the line.
        if (group == std::end(groups) || !*group->node) continue;
        engine::Node* node = group->node->Get();
        node->SetActive(true);
        // A group is placed by its middle, hence half its width is added to the left edge; x
        // itself stays the left edge of the next group.
        node->SetLocalPosition(engine::Vec3(x + group->width * 0.5f, 0, 0));
        x += group->width + kGroupGap;
    }
}

namespace {
// This helper and the three below accept an empty reference and then do nothing, so the property
// setters need no tests for missing widgets.
void SetText(const engine::Ref<engine::UILabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}
void SetValue(const engine::Ref<engine::UIInput>& input, const std::string& text) {
    if (input) input->SetValue(text, false);
}
// Changes only the colour of the text. The value stays in the step whether it is known or not.
void Tint(const engine::Ref<engine::UIInput>& input, bool valid) {
    if (input && input->Label()) input->Label()->SetColor(valid ? kValidText : kInvalidText);
}
void Show(const engine::Ref<engine::Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

// Runs each value through getter and setter, so the labels and inputs show what the step gives
// back after storing. This means that drawing a row may change the step. Without a step only the
// groups are reset, and the texts stay as they were.
void WorldEventActionListItem::UpdateEventInfo() {
    if (!_eventInfo) return ShowGroups();
    // Each value is written back through its property: what lies outside its range is
    // clamped as soon as a row shows the step.
    set_actionType(actionType());
    // Writes the number label again and shows or hides the row by its current index.
    set_index(_index);
    set_groupId(groupId());
    set_buildId(buildId());
    set_questId(questId());
    set_talkId(talkId());
    set_xPos(xPos());
    set_yPos(yPos());
    set_depth(depth());
    set_scale(scale());
    set_duration(duration());
    set_state(state());
    set_direction(direction());
    set_talkSlotId(talkSlotId());
    set_talkPrefabName(talkPrefabName());
    set_skipTalkAnim(skipTalkAnim());
    set_uiPrefabName(uiPrefabName());
    set_townType(townType());
    set_friendType(friendType());
    set_uiLayer(uiLayer());
    set_isWaitUI(isWaitUI());
    set_isUIBGTrans(isUIBGTrans());
    set_isWaiting(isWaiting());
    ShowGroups();
}

// ---- properties ---------------------------------------------------------------------------------------

E_SUBQUEST_TYPE WorldEventActionListItem::actionType() const {
    // Without a step the row reads as a camera step, which agrees with the three groups ShowGroups
    // then falls back to. The other getters likewise return fixed defaults instead of touching a
    // null step.
    return _eventInfo ? _eventInfo->subQuestType() : E_SUBQUEST_TYPE_CAMERA;
}
// Like the setters below, it stores the value and then shows what the getter returns, not the
// argument. It changes the type alone and keeps the step's other values; a user's choice goes
// through ChooseType, which resets them.
void WorldEventActionListItem::set_actionType(E_SUBQUEST_TYPE value) {
    if (_eventInfo) _eventInfo->set_subQuestType(value);
    if (_labelActionType) {
        // The longest type names shrink onto the button's one line rather than break in two.
        _labelActionType->SetMaxLineCount(1);
        _labelActionType->SetText(Cut(engine::EnumName(actionType()), 16));
    }
    // The groups depend on the type, so they are laid out again with every change of it.
    ShowGroups();
}

bool WorldEventActionListItem::isWaiting() const { return _eventInfo && _eventInfo->isWaiting(); }
// The mark shows the flag as read back. On a type that always waits, switching it off therefore
// leaves the mark on.
void WorldEventActionListItem::set_isWaiting(bool value) {
    if (_eventInfo) {
        _eventInfo->set_isWaiting(value);
        _eventInfo->isWaiting();  // a type that always waits keeps its flag set
    }
    Show(_goWait, isWaiting());
}

E_UI_LAYER WorldEventActionListItem::uiLayer() const { return _eventInfo ? _eventInfo->uiLayer() : E_UI_LAYER_POPUP; }
void WorldEventActionListItem::set_uiLayer(E_UI_LAYER value) {
    if (_eventInfo) _eventInfo->set_uiLayer(value);
    SetText(_labelUILayer, StepLayerName(uiLayer()));
}

bool WorldEventActionListItem::isWaitUI() const { return _eventInfo && _eventInfo->waitUI(); }
// Sets the step's flag for waiting on the screen, which is separate from isWaiting and has its own
// mark.
void WorldEventActionListItem::set_isWaitUI(bool value) {
    if (_eventInfo) _eventInfo->set_waitUI(value);
    Show(_goWaitUIOpen, isWaitUI());
}

bool WorldEventActionListItem::isUIBGTrans() const { return _eventInfo && _eventInfo->isUIBGTrans(); }
void WorldEventActionListItem::set_isUIBGTrans(bool value) {
    if (_eventInfo) _eventInfo->set_isUIBGTrans(value);
    Show(_goUIBGTrans, isUIBGTrans());
}

std::string WorldEventActionListItem::uiPrefabName() const {
    return _eventInfo ? _eventInfo->prefabName() : std::string();
}
// An empty name shows the word "Screen" on the button, so that there is still something to read;
// the step itself keeps the empty name.
void WorldEventActionListItem::set_uiPrefabName(const std::string& value) {
    if (_eventInfo) _eventInfo->set_prefabName(value);
    SetText(_labelUIPrefabName, uiPrefabName().empty() ? std::string("Screen") : uiPrefabName());
}

E_FRIENDS_TOWN_TYPE WorldEventActionListItem::townType() const {
    return _eventInfo ? _eventInfo->townType() : E_FRIENDS_TOWN_TYPE_NONE;
}
// Without a step the button shows a plain word and nothing is stored. Otherwise the 20-character
// prefix is cut from the enum name.
void WorldEventActionListItem::set_townType(E_FRIENDS_TOWN_TYPE value) {
    if (!_eventInfo) return SetText(_labelTownType, "Town");
    _eventInfo->set_townType(value);
    SetText(_labelTownType, Cut(engine::EnumName(townType()), 20));
}

E_FRIENDS_INDEX WorldEventActionListItem::friendType() const {
    return _eventInfo ? _eventInfo->friendType() : E_FRIENDS_INDEX_1;
}
void WorldEventActionListItem::set_friendType(E_FRIENDS_INDEX value) {
    if (!_eventInfo) return SetText(_labelFriendType, "Friend");
    _eventInfo->set_friendType(value);
    SetText(_labelFriendType, Cut(engine::EnumName(friendType()), 16));
}

// Empty inputs show their placeholders ("GroupID", "BuildID", "QuestID", "TalkID").
int WorldEventActionListItem::groupId() const { return _eventInfo ? _eventInfo->groupId() : 0; }
// 0 counts as no group and leaves the input empty. Any other number is shown, including a negative
// one if the step holds it, unlike the build id below.
void WorldEventActionListItem::set_groupId(int value) {
    if (_eventInfo) _eventInfo->set_groupId(value);
    SetValue(_inputGroupId, groupId() == 0 ? std::string() : std::to_string(groupId()));
}

int WorldEventActionListItem::buildId() const { return _eventInfo ? _eventInfo->buildId() : 0; }
// Anything below 1 counts as no building: the input is empty and keeps the normal colour. From 1
// on, the id is looked up and turns red when the table doesn't have it.
void WorldEventActionListItem::set_buildId(int value) {
    if (_eventInfo) _eventInfo->set_buildId(value);
    SetValue(_inputBuildId, buildId() < 1 ? std::string() : std::to_string(buildId()));
    // Ids that name nothing are kept, and only shown in red.
    Tint(_inputBuildId, buildId() < 1 || IsKnownBuild(buildId()));
}

std::string WorldEventActionListItem::questId() const { return _eventInfo ? _eventInfo->questId() : std::string(); }
void WorldEventActionListItem::set_questId(const std::string& value) {
    if (_eventInfo) _eventInfo->set_questId(value);
    SetValue(_inputQuestId, questId());
}

std::string WorldEventActionListItem::talkId() const { return _eventInfo ? _eventInfo->talkId() : std::string(); }
// An empty id is not looked up and is not marked. The lookup and its log line run at every refresh
// of the row, not just when an id is submitted, because UpdateEventInfo passes through here.
void WorldEventActionListItem::set_talkId(const std::string& value) {
    if (_eventInfo) _eventInfo->set_talkId(value);
    SetValue(_inputTalkId, talkId());
    bool known = true;
    if (!talkId().empty()) {
        known = IsKnownText(talkId());
        engine::Log::Info("IsValid : {}", known ? "True" : "False");
    }
    Tint(_inputTalkId, known);
}

std::string WorldEventActionListItem::talkSlotId() const {
    return _eventInfo ? _eventInfo->talkSlotId() : std::string();
}
// As with the screen name, the caption appears only on the button when the id is empty and is
// never stored in the step.
void WorldEventActionListItem::set_talkSlotId(const std::string& value) {
    if (_eventInfo) _eventInfo->set_talkSlotId(value);
    SetText(_labelTalkSlotId, talkSlotId().empty() ? std::string("TalkSlotId") : talkSlotId());
}

std::string WorldEventActionListItem::talkPrefabName() const {
    return _eventInfo ? _eventInfo->talkPrefabName() : std::string();
}
void WorldEventActionListItem::set_talkPrefabName(const std::string& value) {
    if (_eventInfo) _eventInfo->set_talkPrefabName(value);
    SetText(_labelTalkPrefabName, talkPrefabName().empty() ? std::string("TalkTemplate") : talkPrefabName());
}

bool WorldEventActionListItem::skipTalkAnim() const { return _eventInfo && _eventInfo->skipTalkAnim(); }
void WorldEventActionListItem::set_skipTalkAnim(bool value) {
    if (_eventInfo) _eventInfo->set_skipTalkAnim(value);
    Show(_goSkipTalkAnimCheck, skipTalkAnim());
}

int WorldEventActionListItem::xPos() const { return _eventInfo ? _eventInfo->xPos() : 0; }
void WorldEventActionListItem::set_xPos(int value) {
    if (_eventInfo) _eventInfo->set_xPos(value);
    SetValue(_inputPosX, std::to_string(xPos()));
}

int WorldEventActionListItem::yPos() const { return _eventInfo ? _eventInfo->yPos() : 0; }
void WorldEventActionListItem::set_yPos(int value) {
    if (_eventInfo) _eventInfo->set_yPos(value);
    SetValue(_inputPosY, std::to_string(yPos()));
}

int WorldEventActionListItem::depth() const { return _eventInfo ? _eventInfo->depth() : 0; }
// The input is given the number read back from the step, so a value the step clamps shows clamped.
// When it was typed, BindInput then puts the typed text back until the next refresh.
void WorldEventActionListItem::set_depth(int value) {
    if (_eventInfo) _eventInfo->set_depth(value);
    SetValue(_inputDepth, std::to_string(depth()));
}

float WorldEventActionListItem::scale() const { return _eventInfo ? _eventInfo->scale() : 1.0f; }
void WorldEventActionListItem::set_scale(float value) {
    if (_eventInfo) _eventInfo->set_scale(value);
    SetValue(_InputScale, Shortest(scale()));
}

E_WORLDPLAYER_STATE WorldEventActionListItem::state() const {
    return _eventInfo ? _eventInfo->state() : E_WORLDPLAYER_STATE_IDLE_1;
}
// Cut at "STATE_" and not at the last "_", because state names can end in a number that would
// otherwise be all that is left.
void WorldEventActionListItem::set_state(E_WORLDPLAYER_STATE value) {
    if (_eventInfo) _eventInfo->set_state(value);
    SetText(_labelState, AfterLast(engine::EnumName(state()), "STATE_"));
}

E_WORLD_PLAYER_FLIP WorldEventActionListItem::direction() const {
    return _eventInfo ? _eventInfo->flip() : E_WORLD_PLAYER_FLIP_CURRENT;
}
// The direction names are told apart by their last word, so E_WORLD_PLAYER_FLIP_RIGHT reads
// "RIGHT".
void WorldEventActionListItem::set_direction(E_WORLD_PLAYER_FLIP value) {
    if (_eventInfo) _eventInfo->set_flip(value);
    SetText(_labelDirection, AfterLast(engine::EnumName(direction()), "_"));
}

float WorldEventActionListItem::duration() const { return _eventInfo ? _eventInfo->duration() : 1.0f; }
void WorldEventActionListItem::set_duration(float value) {
    if (_eventInfo) _eventInfo->set_duration(value);
    SetValue(_inputDuration, Shortest(duration()));
}

// ---- handlers -----------------------------------------------------------------------------------------

void WorldEventActionListItem::Bind(const char* name, void (WorldEventActionListItem::*action)()) {
    engine::Ref<WorldEventActionListItem> self(this);
    if (auto* button = ButtonAt(GetNode(), name))
        button->onClick.Add(engine::Callback<>(this, [self, action] {
            // A button handler runs only while the row holds a step. Handlers such as
            // OnFriendButton rely on this and use _eventInfo without a test, so one called by
            // another route would need its own.
            if (self && self->_eventInfo) (self.Get()->*action)();
        }));
}

void WorldEventActionListItem::BindInput(engine::UIInput* input,
                                         void (WorldEventActionListItem::*action)(const std::string&),
                                         bool keepsTyped) {
    // A field missing from the template is simply not bound.
    if (!input) return;
    engine::Ref<WorldEventActionListItem> self(this);
    engine::Ref<engine::UIInput> field(input);
    // The captured field is a reference tested when the callback runs, since the input may be gone
    // by then even if the row is not.
    input->onSubmit.Add(engine::Callback<>(this, [self, field, action, keepsTyped] {
        if (self && field && self->_eventInfo) {
            // The text is copied before the action runs, because the property setter writes the
            // same input. Without the copy there would be nothing to put back when keepsTyped is
            // set.
            const std::string typed = field->Value();
            (self.Get()->*action)(typed);
            // A clamped value shows at the next refresh; the field keeps what was typed.
            if (keepsTyped && field) field->SetValue(typed, false);
        }
    }));
}

// FindWidgets comes first because the BindInput calls below take the references it fills. The
// owner is needed for selection and for the refresh after a menu choice.
void WorldEventActionListItem::Wire(WorldEventEditControl* owner) {
    _owner = engine::Ref<WorldEventEditControl>(owner);
    FindWidgets();
    Bind("Button_Select", &WorldEventActionListItem::OnSelected);
    Bind("Button_Type", &WorldEventActionListItem::OnTypeButton);
    Bind("Button_Friend", &WorldEventActionListItem::OnFriendButton);
    Bind("Button_Town", &WorldEventActionListItem::OnTownButton);
    Bind("Button_State", &WorldEventActionListItem::OnStateButton);
    Bind("Button_Direction", &WorldEventActionListItem::OnDirectionButton);
    Bind("Button_TalkSlot", &WorldEventActionListItem::OnTalkSlotButton);
    Bind("Button_TalkTemplate", &WorldEventActionListItem::OnTalkTemplateButton);
    Bind("Button_ScreenName", &WorldEventActionListItem::OnScreenNameButton);
    Bind("Button_Layer", &WorldEventActionListItem::OnLayerButton);
    Bind("Button_Wait", &WorldEventActionListItem::OnWaitButton);
    Bind("Button_WaitUI", &WorldEventActionListItem::OnWaitUIButton);
    Bind("Button_UIBGTrans", &WorldEventActionListItem::OnUIBGTransButton);
    Bind("Button_SkipTalk", &WorldEventActionListItem::OnSkipTalkButton);
    BindInput(_inputPosX.Get(), &WorldEventActionListItem::OnSubmitPosX);
    BindInput(_inputPosY.Get(), &WorldEventActionListItem::OnSubmitPosY);
    // Depth, scale and duration keep the typed text, so a number changed by clamping is not
    // replaced under the user's hands; the remaining inputs show the step's value at once.
    BindInput(_inputDepth.Get(), &WorldEventActionListItem::OnSubmitDepth, true);
    BindInput(_InputScale.Get(), &WorldEventActionListItem::OnSubmitScale, true);
    BindInput(_inputDuration.Get(), &WorldEventActionListItem::OnSubmitDuration, true);
    BindInput(_inputGroupId.Get(), &WorldEventActionListItem::OnSubmitGroupId);
    BindInput(_inputBuildId.Get(), &WorldEventActionListItem::OnSubmitBuildId);
    BindInput(_inputQuestId.Get(), &WorldEventActionListItem::OnSubmitQuestId);
    BindInput(_inputTalkId.Get(), &WorldEventActionListItem::OnSubmitTalkId);
}

// Passes only the index. The editor reads the modifier keys and the book decides which steps end
// up selected.
void WorldEventActionListItem::OnSelected() {
    if (_owner) _owner->OnSelectAction(_index);
}

void WorldEventActionListItem::OpenMenu(std::vector<std::string> entries,
                                        std::function<void(WorldSubQuestInfo&, const std::string&)> pick) {
    // Without a popup control there is no way to choose, so the step stays as it is.
    WorldPopupControl* popups = WorldPopupControl::instance();
    if (!popups) return;
    // The step itself is held: a row refilled meanwhile does not redirect the choice.
    WorldSubQuestInfoPtr step = _eventInfo;
    // The owner is held apart from the step: if the editor is gone when a choice arrives, the step
    // still takes the value and only the refresh is left out.
    engine::Ref<WorldEventEditControl> owner = _owner;
    popups->OpenEventTextPopup(entries, [step, owner, pick](const std::string& text) {
        // The choice is stored before the refresh, since the refresh fills the rows from the
        // steps. It redraws every row, so the new value appears wherever the step is now shown.
        pick(*step, text);
        if (owner) owner->UpdateSubQuestList();
    });
}

void WorldEventActionListItem::OnTypeButton() {
    engine::Log::Info("OnTypeButton");
    // The menu shows names without their prefix, so "CAMERA" is parsed as
    // "E_SUBQUEST_TYPE_CAMERA". Text that names no type leaves the step alone.
    OpenMenu(TypeMenu(), [](WorldSubQuestInfo& step, const std::string& text) {
        if (auto type = engine::EnumNames<E_SUBQUEST_TYPE>::Parse("E_SUBQUEST_TYPE_" + text)) ChooseType(step, *type);
    });
}

// Offers the friends a step type can use. Exit and bridge get the NONE entry first and then fall
// through to friends 1 to 5, six entries in all; the other types named get the five, and the rest
// get an empty list.
std::vector<std::string> WorldEventActionListItem::FriendMenu(E_SUBQUEST_TYPE type) {
    std::vector<std::string> entries;
    switch (type) {
        case E_SUBQUEST_TYPE_QUEST_EXIT:
        case E_SUBQUEST_TYPE_BRIDGE: entries.push_back(engine::EnumName(E_FRIENDS_INDEX_NONE)); [[fallthrough]];
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
        case E_SUBQUEST_TYPE_QUEST_MOVE:
        case E_SUBQUEST_TYPE_QUEST_ACTION:
        case E_SUBQUEST_TYPE_BALLOON_SHOW:
        case E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER:
            for (int i = 1; i <= 5; ++i) entries.push_back(engine::EnumName(static_cast<E_FRIENDS_INDEX>(i)));
            break;
        default: break;
    }
    return entries;
}

// The prefab name holds different things by type: a screen for the two UI types, one of eight
// characters for the four quest types. Any other type gets an empty list.
std::vector<std::string> WorldEventActionListItem::ScreenNameMenu(E_SUBQUEST_TYPE type) {
    switch (type) {
        case E_SUBQUEST_TYPE_OPEN_UI:
        case E_SUBQUEST_TYPE_CLOSE_UI: return {"UI_GemStore"};
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
        case E_SUBQUEST_TYPE_QUEST_EXIT:
        case E_SUBQUEST_TYPE_QUEST_MOVE:
        case E_SUBQUEST_TYPE_QUEST_ACTION: {
            std::vector<std::string> entries;
            for (int i = 1; i <= 8; ++i) entries.push_back(fmt::format("Normal_Character{}", i));
            return entries;
        }
        default: return {};
    }
}

// Whatever is not RIGHT turns to RIGHT, CURRENT included. Clicks starting from CURRENT therefore
// give RIGHT, LEFT, RIGHT, and the button never leads back to CURRENT.
E_WORLD_PLAYER_FLIP WorldEventActionListItem::Turned(E_WORLD_PLAYER_FLIP flip) {
    return flip == E_WORLD_PLAYER_FLIP_RIGHT ? E_WORLD_PLAYER_FLIP_LEFT : E_WORLD_PLAYER_FLIP_RIGHT;
}

void WorldEventActionListItem::OnFriendButton() {
    engine::Log::Info("OnFriendButton");
    // The entries are full enum names, so the chosen text can be parsed as it stands, without
    // adding a prefix as the type menu must.
    OpenMenu(FriendMenu(_eventInfo->subQuestType()), [](WorldSubQuestInfo& step, const std::string& text) {
        if (auto v = engine::EnumNames<E_FRIENDS_INDEX>::Parse(text)) step.set_friendType(*v);
    });
}

void WorldEventActionListItem::OnTownButton() {
    engine::Log::Info("OnTownButton");
    std::vector<std::string> entries;
    // Only a step that opens a town has towns to choose from, the values 0 to 18. For other types
    // the list handed to the menu stays empty.
    if (_eventInfo->subQuestType() == E_SUBQUEST_TYPE_OPEN_TOWN)
        for (int i = 0; i <= 18; ++i) entries.push_back(engine::EnumName(static_cast<E_FRIENDS_TOWN_TYPE>(i)));
    OpenMenu(entries, [](WorldSubQuestInfo& step, const std::string& text) {
        if (auto v = engine::EnumNames<E_FRIENDS_TOWN_TYPE>::Parse(text)) step.set_townType(*v);
    });
}

void WorldEventActionListItem::OnStateButton() {
    engine::Log::Info("OnStateButton");
    std::vector<std::string> entries;
    // Covers the state values 0 to 25. A state added to the enum beyond 25 shows in the menu only
    // when this bound is raised.
    for (int i = 0; i <= 25; ++i) entries.push_back(engine::EnumName(static_cast<E_WORLDPLAYER_STATE>(i)));
    OpenMenu(entries, [](WorldSubQuestInfo& step, const std::string& text) {
        if (auto v = engine::EnumNames<E_WORLDPLAYER_STATE>::Parse(text)) step.set_state(*v);
    });
}

void WorldEventActionListItem::OnDirectionButton() {
    engine::Log::Info("OnDirectionButton");
    // Changes the step without a menu. The setter also updates the label, so no refresh of the
    // list is needed; the four on-off buttons further down work the same way.
    set_direction(Turned(direction()));
}

void WorldEventActionListItem::OnTalkSlotButton() {
    engine::Log::Info("OnTalkSlotButton");
    std::vector<std::string> entries;
    // Slot ids are kept as text, so the entry "1" to "10" is stored just as it is shown.
    for (int i = 1; i <= 10; ++i) entries.push_back(std::to_string(i));
    OpenMenu(entries, [](WorldSubQuestInfo& step, const std::string& text) { step.set_talkSlotId(text); });
}

void WorldEventActionListItem::OnTalkTemplateButton() {
    engine::Log::Info("OnTalkTemplateButton");
    // The speakers the dialog can draw.
    OpenMenu(UIDialog::TalkTemplates(),
             [](WorldSubQuestInfo& step, const std::string& text) { step.set_talkPrefabName(text); });
}

void WorldEventActionListItem::OnScreenNameButton() {
    engine::Log::Info("OnScreenNameButton");
    OpenMenu(ScreenNameMenu(_eventInfo->subQuestType()),
             [](WorldSubQuestInfo& step, const std::string& text) { step.set_prefabName(text); });
}

void WorldEventActionListItem::OnLayerButton() {
    engine::Log::Info("OnLayerButton");
    std::vector<std::string> entries;
    for (const char* layer : kLayers) entries.push_back(std::string(kLayerPrefix) + layer);
    OpenMenu(entries, [](WorldSubQuestInfo& step, const std::string& text) {
        // The position in kLayers is cast to the enum, so the order of that table must follow the
        // values of E_UI_LAYER. Text that matches no layer changes nothing.
        for (int i = 0; i < static_cast<int>(std::size(kLayers)); ++i)
            if (text == std::string(kLayerPrefix) + kLayers[i]) step.set_uiLayer(static_cast<E_UI_LAYER>(i));
    });
}

void WorldEventActionListItem::OnWaitButton() {
    engine::Log::Info("OnWaitButton");
    // Asks for the opposite of the current flag; for a type that always waits the setter reads the
    // flag back as set, so the click has no visible effect.
    set_isWaiting(!isWaiting());
}

void WorldEventActionListItem::OnWaitUIButton() {
    engine::Log::Info("OnWaitUIButton");
    set_isWaitUI(!isWaitUI());
}

void WorldEventActionListItem::OnUIBGTransButton() {
    engine::Log::Info("OnUIBGTransButton");
    set_isUIBGTrans(!isUIBGTrans());
}

void WorldEventActionListItem::OnSkipTalkButton() {
    engine::Log::Info("OnSkipTalkButton");
    set_skipTalkAnim(!skipTalkAnim());
}

// A number input stores only a number; other text leaves the step as it was and the field
// shows the step's value again. Each handler logs its name first, as the buttons do.
void WorldEventActionListItem::OnSubmitPosX(const std::string& t) {
    engine::Log::Info("OnSubmitPosX");
    // Text that is no whole number falls back to the current position, and the setter still runs.
    // That call is what replaces the bad text in the field with the step's value.
    set_xPos(WholeNumber(t).value_or(xPos()));
}
void WorldEventActionListItem::OnSubmitPosY(const std::string& t) {
    engine::Log::Info("OnSubmitPosY");
    set_yPos(WholeNumber(t).value_or(yPos()));
}
void WorldEventActionListItem::OnSubmitDepth(const std::string& t) {
    engine::Log::Info("OnSubmitDepth");
    // Bad text calls no setter here. As this field keeps what was typed, the text stays visible
    // until the next refresh shows the step's value; scale and duration behave alike.
    if (auto v = WholeNumber(t)) set_depth(*v);
}
void WorldEventActionListItem::OnSubmitScale(const std::string& t) {
    engine::Log::Info("OnSubmitScale");
    if (auto v = Number(t)) set_scale(*v);
}
void WorldEventActionListItem::OnSubmitDuration(const std::string& t) {
    engine::Log::Info("OnSubmitDuration");
    if (auto v = Number(t)) set_duration(*v);
}
// The group id alone takes any text: what is not a number stores 0.
void WorldEventActionListItem::OnSubmitGroupId(const std::string& t) {
    engine::Log::Info("OnSubmitGroupId");
    // For example "abc" stores 0, and the setter then empties the input because 0 is shown as no
    // group.
    set_groupId(WholeNumber(t).value_or(0));
}
void WorldEventActionListItem::OnSubmitBuildId(const std::string& t) {
    engine::Log::Info("OnSubmitBuildId");
    // Unlike the group id, bad text keeps the old building. A number that names no building is
    // stored all the same and appears in red.
    set_buildId(WholeNumber(t).value_or(buildId()));
}
void WorldEventActionListItem::OnSubmitQuestId(const std::string& t) {
    engine::Log::Info("OnSubmitQuestId");
    // Taken as typed, with no check that such a quest exists.
    set_questId(t);
}
void WorldEventActionListItem::OnSubmitTalkId(const std::string& t) {
    engine::Log::Info("OnSubmitTalkId");
    set_talkId(t);
}

// ---- the editor ---------------------------------------------------------------------------------------

void WorldEventEditControl::Describe(engine::Type<WorldEventEditControl>& type) {
    // Fields and methods are registered under strings, which a rename in C++ does not follow.
    type.Field("questRows", &WorldEventEditControl::questRows)
        .Field("questRowTemplate", &WorldEventEditControl::questRowTemplate)
        .Field("stepRows", &WorldEventEditControl::stepRows)
        .Field("stepRowTemplate", &WorldEventEditControl::stepRowTemplate)
        .Field("inputTown", &WorldEventEditControl::_inputTown)
        .Field("inputMoveX", &WorldEventEditControl::_inputMoveX)
        .Field("inputMoveY", &WorldEventEditControl::_inputMoveY)
        .Field("labelPosition", &WorldEventEditControl::_labelPosition)
        .Field("questPageLabel", &WorldEventEditControl::questPageLabel)
        .Field("stepPageLabel", &WorldEventEditControl::stepPageLabel)
        .Method("OnLoadEventListButtonClicked", &WorldEventEditControl::OnLoadEventListButtonClicked)
        .Method("OnSaveEventListButtonClicked", &WorldEventEditControl::OnSaveEventListButtonClicked)
        .Method("OnNewEventButtonClicked", &WorldEventEditControl::OnNewEventButtonClicked)
        .Method("OnInsertEventButtonClicked", &WorldEventEditControl::OnInsertEventButtonClicked)
        .Method("OnSubmitTown", &WorldEventEditControl::OnSubmitTown)
        .Method("OnAddAction", &WorldEventEditControl::OnAddAction)
        .Method("OnInsertAction", &WorldEventEditControl::OnInsertAction)
        .Method("OnRemoveAction", &WorldEventEditControl::OnRemoveAction)
        .Method("OnMoveUpAction", &WorldEventEditControl::OnMoveUpAction)
        .Method("OnMoveDownAction", &WorldEventEditControl::OnMoveDownAction)
        .Method("Copy", &WorldEventEditControl::Copy)
        .Method("Paste", &WorldEventEditControl::Paste)
        .Method("OnPlayEvent", &WorldEventEditControl::OnPlayEvent)
        .Method("OnButtonUpdateTownHidden", &WorldEventEditControl::OnButtonUpdateTownHidden)
        .Method("OnButtonMove", &WorldEventEditControl::OnButtonMove)
        .Method("CheckMoveTime", &WorldEventEditControl::CheckMoveTime)
        .Method("SetAllMoveTimeDefault", &WorldEventEditControl::SetAllMoveTimeDefault)
        .Method("OnQuestPrevPage", &WorldEventEditControl::OnQuestPrevPage)
        .Method("OnQuestNextPage", &WorldEventEditControl::OnQuestNextPage)
        .Method("OnStepPrevPage", &WorldEventEditControl::OnStepPrevPage)
        .Method("OnStepNextPage", &WorldEventEditControl::OnStepNextPage);
}

// Sets up what must exist before Start: the shared instance, the quest runner and the book's
// callbacks. Each callback holds a tested reference to the editor, so a late call after its end
// does nothing.
void WorldEventEditControl::Awake() {
    s_instance = engine::Ref<WorldEventEditControl>(this);
    ToolPresence::Set(ToolEditor::Quest, true);
    // A quest runner of its own beside the editor, under the editor's parent.
    engine::Node* holder = nullptr;
    // An editor without a parent gets the runner as a root of its scene instead; with neither,
    // there is no runner.
    if (engine::Node* parent = GetNode()->Parent())
        holder = parent->AddChild("QuestManager");
    else if (engine::Scene* scene = GetNode()->GetScene())
        holder = scene->CreateRoot("QuestManager");
    if (holder) _questManager = engine::Ref<QuestManager>(holder->AddComponent<QuestManager>());
    engine::Ref<WorldEventEditControl> self(this);
    _book.SetNotice([self](const std::string& text, std::function<void()> onOK) {
        WorldPopupControl* popups = WorldPopupControl::instance();
        // With no popup control the notice is dropped together with its action, so nothing that
        // needs a confirmation happens.
        if (!popups) return;
        // The action dies with the editor: a notice left open then does nothing on OK.
        popups->ShowNoticePopup(text, onOK ? std::function<void()>([self, onOK] {
                                    if (self) onOK();
                                })
                                           : std::function<void()>());
    });
    _book.onChanged = [self] {
        if (self) self->UpdateSubQuestList();
    };
    _book.onStepsReset = [self] {
        if (self) self->InitSubScrollPos();
    };
    // Only sets both pages back to the first; drawing is left to the change callback.
    _book.onListReset = [self] {
        if (!self) return;
        self->_questPage = 0;
        self->_stepPage = 0;
    };
}

// Undoes Awake. The book's callbacks are cleared before the rows are dropped, so the book can't
// start a refresh of an editor that is being taken down.
void WorldEventEditControl::OnDestroy() {
    ToolPresence::Set(ToolEditor::Quest, false);
    _book.onChanged = nullptr;
    _book.onStepsReset = nullptr;
    _book.onListReset = nullptr;
    _book.SetNotice(nullptr);
    _questRows.clear();
    _stepRows.clear();
    // Clears the shared instance only if it is still this editor, since another one may have taken
    // its place in Awake.
    if (s_instance.Get() == this) s_instance.Reset();
}

// Clones both row sets from their templates and then has the book initialise its list. The number
// of rows is fixed from here on; longer lists are reached by turning pages.
void WorldEventEditControl::Start() {
    auto build = [&](engine::Node* table, engine::Node* proto, int count, float pitch, auto wire, auto& out) {
        if (!table || !proto) return;
        // The template is only a pattern and stays hidden; the lists show its copies.
        proto->SetActive(false);
        for (int i = 0; i < count; ++i) {
            engine::Node* copy = engine::Instantiate(*proto, table);
            copy->SetName(fmt::format("{}_{}", proto->Name(), i));
            // Centres the column on the table with row 0 on top. Three rows at a pitch of 44 would
            // stand at 44, 0 and -44.
            copy->SetLocalPosition(engine::Vec3(0, pitch * ((count - 1) * 0.5f - i), 0));
            wire(copy, out);
        }
    };
    build(
        questRows.Get(), questRowTemplate.Get(), kQuestRows, kQuestPitch,
        [this](engine::Node* copy, auto& out) {
            if (auto* row = copy->GetComponent<WorldEventListItem>()) {
                row->Wire(this);
                // A new row starts without a quest and hidden, until a refresh gives it one.
                row->set_index(-1);
                out.emplace_back(row);
            }
        },
        _questRows);
    build(
        stepRows.Get(), stepRowTemplate.Get(), kStepRows, kStepPitch,
        [this](engine::Node* copy, auto& out) {
            if (auto* row = copy->GetComponent<WorldEventActionListItem>()) {
                row->Wire(this);
                row->set_index(-1);
                out.emplace_back(row);
            }
        },
        _stepRows);
    if (_inputTown) {
        engine::Ref<WorldEventEditControl> self(this);
        _inputTown->onSubmit.Add(engine::Callback<>(this, [self] {
            if (self) self->OnSubmitTown();
        }));
    }
    // Comes after the rows are built, so that a refresh raised by the book finds rows to fill.
    _book.InitEventlist();
    ShowSeasonTown();
}

// The background is optional: without a world, a layout loader or the layout itself, the method
// returns and the editor still works.
void WorldEventEditControl::ShowSeasonTown() {
    // The first season's town stands behind the editor, for the preview and the positions.
    WorldControl* world = WorldControl::instance();
    if (!world || !WorldControlHooks::loadLayout) return;
    auto text = WorldControlHooks::loadLayout(1);
    if (!text) return;
    // Reading the layout can throw on bad content. It is caught and logged here, so that a broken
    // layout doesn't stop the editor from starting.
    try {
        const WorldData layout = WorldData::FromFile(*text);
        world->SetWorld(&layout, engine::Vec2(engine::UIRoot::kDesignWidth, engine::UIRoot::kDesignHeight), false);
    } catch (const std::exception& e) {
        engine::Log::Error("the town behind the quest editor: {}", e.what());
    }
}

// Works out which point of the town is in view. The panel moves against the view and is scaled, so
// a panel at (-300, 120) with scale 1.5 means the view is at (200, -80). A scale of 0 counts as 1,
// which avoids dividing by zero. On false the outputs are left unset, so callers give them values
// beforehand.
bool WorldEventEditControl::ViewPosition(engine::Vec2* position, float* scale) const {
    WorldControl* world = WorldControl::instance();
    WQWorldDragPanel* panel = world ? world->dragPanel() : nullptr;
    if (!panel) return false;
    *scale = panel->worldScale() == 0 ? 1.0f : panel->worldScale();
    const engine::Vec3 p = panel->GetNode()->Position();
    *position = engine::Vec2(-p.x / *scale, -p.y / *scale);
    return true;
}

void WorldEventEditControl::Update() {
    // Runs before the early return below, so taps on the town still work when there is no position
    // label or no view.
    UpdatePointer();
    engine::Vec2 view;
    float scale = 1;
    if (!_labelPosition || !ViewPosition(&view, &scale)) return;
    _labelPosition->SetText(
        fmt::format("POS : {} X {}, SCALE : {}", static_cast<int>(view.x), static_cast<int>(view.y), Shortest(scale)));
}

// Hands the book both the tapped point and the view position and leaves it to choose by step type.
// The casts cut towards zero, so 12.9 becomes 12 and -12.9 becomes -12.
void WorldEventEditControl::SetPositionOnMouse(engine::Vec3 position) {
    engine::Vec2 view(0);
    float scale = 1;
    const bool hasView = ViewPosition(&view, &scale);
    const WorldQuestInfo* quest = _book.questInfo();
    const auto& selected = _book.lstSelectedSubQuestIndex();
    // A camera step takes the view position: without a view it keeps its own.
    if (!hasView && quest && selected.size() == 1 && selected.front() < quest->Length() &&
        quest->GetSubQuest()[selected.front()]->subQuestType() == E_SUBQUEST_TYPE_CAMERA)
        return;
    _book.SetPositionOnMouse(static_cast<int>(position.x), static_cast<int>(position.y), static_cast<int>(view.x),
                             static_cast<int>(view.y));
}

// Tells a tap on the town from a drag. A tap must begin on the town, end on the town and move no
// more than the slop between the two.
void WorldEventEditControl::UpdatePointer() {
    constexpr float kTapSlop = 8;  // a press that moved further is a drag of the town, not a tap
    const engine::Vec2 screen = engine::Input::MousePosition();
    WorldPopupControl* popups = WorldPopupControl::instance();
    // A press or release on the editor's own panels and popups is theirs; one on the town is a
    // point of it.
    auto onTown = [&] {
        return !IsOverToolPanels(GetNode()->Parent(), screen.x, screen.y) && !(popups && popups->isPopupShown());
    };
    if (engine::Input::GetMouseButtonDown(0)) {
        // Remembers where the press began, so that one started on a panel and let go over the town
        // is not taken for a tap.
        _pressed = onTown();
        _pressAt = screen;
        return;
    }
    if (!_pressed || !engine::Input::GetMouseButtonUp(0)) return;
    // Cleared before the tests below, so a release ends the press even when it turns out not to be
    // a tap.
    _pressed = false;
    // The distance is measured straight across: a release 5 right and 5 up is about 7.1 away and
    // counts as a tap, while 6 and 6 is about 8.5 and counts as a drag.
    if (glm::length(screen - _pressAt) > kTapSlop || !onTown()) return;
    WorldControl* world = WorldControl::instance();
    if (!world) return;
    // In the frame the quest characters stand in: a summon at (x, y) stands on this point.
    WorldPlayerControl* players = world->playerControl();
    // Without a player control the town's area anchor serves as the frame, and without a drag
    // panel the main camera is used. The screen point goes to world space first and then into the
    // frame, so both must be present.
    engine::Node* frame = players ? players->GetNode() : world->areaAnchor();
    WQWorldDragPanel* panel = world->dragPanel();
    engine::Camera* camera = panel ? panel->camera() : engine::Camera::Main();
    if (!frame || !camera) return;
    SetPositionOnMouse(engine::Vec3(frame->WorldToLocal(camera->ScreenToWorld(screen)), 0));
}

void WorldEventEditControl::OnNewEventButtonClicked() { _book.OnNewEventButtonClicked(); }

void WorldEventEditControl::OnInsertEventButtonClicked() { _book.OnInsertEventButtonClicked(); }

void WorldEventEditControl::SelectEvent(int index) { _book.SelectEvent(index); }

// Used when the steps of another quest are shown: the page number of the old quest has no meaning
// for them. The refresh follows at once.
void WorldEventEditControl::InitSubScrollPos() {
    _stepPage = 0;
    UpdateSubQuestList();
}

void WorldEventEditControl::OnSubmitTown() {
    if (!_inputTown) return;
    _book.OnSubmitTown(_inputTown->Value());
    _questPage = 0;
}

void WorldEventEditControl::OnSelectAction(int index) {
    // Control wins when both are held.
    using M = WorldEventBook::Modifier;
    const M modifier = engine::Input::GetKey(engine::Key::Control) ? M::Control
                       : engine::Input::GetKey(engine::Key::Shift) ? M::Shift
                                                                   : M::None;
    _book.OnSelectAction(index, modifier);
}

// A missing input counts as a move of 0 in that direction, so the other one still works.
void WorldEventEditControl::OnButtonMove() {
    _book.OnButtonMove(_inputMoveX ? Extension::ToInt(_inputMoveX->Value()) : 0,
                       _inputMoveY ? Extension::ToInt(_inputMoveY->Value()) : 0);
}

// Switches the building preview off by passing no map. The flag is cleared first and regardless of
// whether a world exists, so later refreshes stop renewing the preview.
void WorldEventEditControl::InitTownHidden() {
    _setCurTownHidden = false;
    if (WorldControl* world = WorldControl::instance())
        if (WorldObjectControl* town = world->townControl()) town->UpdateTownHidden(nullptr);
}

// Switches the preview on, or renews it while it is on. The flag is set even when the current town
// has no list, although no map is then sent.
void WorldEventEditControl::UpdateCurTownHidden() {
    _setCurTownHidden = true;
    if (!_book.TownList(_book.curTownIndex())) return;
    const std::map<int, bool> hidden = _book.TownHiddenMap();
    // The map is a local, so the pointer passed here is good only until this method returns.
    if (WorldControl* world = WorldControl::instance())
        if (WorldObjectControl* town = world->townControl()) town->UpdateTownHidden(&hidden);
}

void WorldEventEditControl::OnButtonUpdateTownHidden() {
    engine::Log::Info("OnButtonUpdateTownHidden curTownIndex : {}", _book.curTownIndex());
    // The flag alone decides, so the button turns the preview on and off by turns.
    if (_setCurTownHidden)
        InitTownHidden();
    else
        UpdateCurTownHidden();
}

void WorldEventEditControl::OnQuestPrevPage() {
    if (_questPage > 0) --_questPage;
    UpdateSubQuestList();
}

void WorldEventEditControl::OnQuestNextPage() {
    // Moves on only if a quest lies beyond this page. With 8 rows a page and 16 quests, the second
    // page is the last: (1 + 1) * 8 is not below 16.
    if ((_questPage + 1) * kQuestRows < static_cast<int>(_book.CurTownQuests().size())) ++_questPage;
    UpdateSubQuestList();
}

void WorldEventEditControl::OnStepPrevPage() {
    if (_stepPage > 0) --_stepPage;
    UpdateSubQuestList();
}

void WorldEventEditControl::OnStepNextPage() {
    // With no current quest there are 0 steps, and the page can't move on.
    const int steps = _book.questInfo() ? _book.questInfo()->Length() : 0;
    if ((_stepPage + 1) * kStepRows < steps) ++_stepPage;
    UpdateSubQuestList();
}

// The one place that fills the rows. It reads everything anew from the book, so it can be called
// after any change, and it corrects page numbers that no longer fit.
void WorldEventEditControl::UpdateSubQuestList() {
    // A town set by the editor (start, load) is written into the input; one typed there keeps
    // the text as typed.
    if (_inputTown && _townWrites != _book.townWrites() && !_inputTown->IsSelected()) {
        _inputTown->SetValue(std::to_string(_book.curTownIndex()), false);
        _townWrites = _book.townWrites();
    }
    // A page number belongs to the town it was reached in, so another town starts at its first
    // page.
    if (_shownTown != _book.curTownIndex()) {
        _shownTown = _book.curTownIndex();
        _questPage = 0;
    }
    const auto& quests = _book.CurTownQuests();
    // Rounds up to whole pages: with 8 rows a page, 17 quests make (17 + 7) / 8 = 3. An empty list
    // still counts as one page, so the label reads "1 / 1" and the clamp below has a valid range.
    const int questPages = std::max(1, (static_cast<int>(quests.size()) + kQuestRows - 1) / kQuestRows);
    // After a deletion the current page may no longer exist; this brings it back to the last one
    // that does.
    _questPage = std::clamp(_questPage, 0, questPages - 1);
    for (int i = 0; i < static_cast<int>(_questRows.size()); ++i) {
        WorldEventListItem* row = _questRows[i].Get();
        if (!row) continue;
        const int index = _questPage * kQuestRows + i;
        if (index >= static_cast<int>(quests.size())) {
            // Rows past the end of the list are hidden but kept for the next page that needs them.
            row->set_index(-1);
            continue;
        }
        row->set_index(index);
        row->SetInfo(*quests[index]);
        row->SetSelected(index == _book.curQuestIndex());
    }
    if (questPageLabel) questPageLabel->SetText(fmt::format("{} / {}", _questPage + 1, questPages));

    const WorldQuestInfo* quest = _book.questInfo();
    const int steps = quest ? quest->Length() : 0;
    const int stepPages = std::max(1, (steps + kStepRows - 1) / kStepRows);
    _stepPage = std::clamp(_stepPage, 0, stepPages - 1);
    const auto& selected = _book.lstSelectedSubQuestIndex();
    for (int i = 0; i < static_cast<int>(_stepRows.size()); ++i) {
        WorldEventActionListItem* row = _stepRows[i].Get();
        if (!row) continue;
        const int index = _stepPage * kStepRows + i;
        if (index >= steps) {
            // Passing null also makes the row let go of the step it showed, so its handlers can no
            // longer edit a step that has left the page.
            row->SetInfo(-1, nullptr);
            continue;
        }
        // The steps come from the working copy, so what the row clamps or a user types lands there
        // and not in the stored quest.
        row->SetInfo(index, quest->GetSubQuest()[index]);
        // Must be set for every filled row, since the mark from the step shown before would
        // otherwise remain.
        row->set_isSelected(std::find(selected.begin(), selected.end(), index) != selected.end());
    }
    if (stepPageLabel) stepPageLabel->SetText(fmt::format("{} / {}", _stepPage + 1, stepPages));
    // While the preview is on, it follows the current quest at each refresh. When no quest is
    // current it is switched off, and it stays off until the button is pressed again.
    if (_setCurTownHidden) {
        if (_book.curQuestIndex() < 0)
            InitTownHidden();
        else
            UpdateCurTownHidden();
    }
}

MABREL_COMPONENT(WorldEventListItem)
MABREL_COMPONENT(WorldEventActionListItem)
MABREL_COMPONENT(WorldEventEditControl)

}  // namespace tools::quest
