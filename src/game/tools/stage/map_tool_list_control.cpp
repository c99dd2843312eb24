/*
 * Drives the stage editor's list window: it shows a MapList in pages of rows, puts the selected
 * stage on the game board, and runs play tests on it. The board is the working copy of the stage
 * at _curMapIndex; SaveCurMap carries it back into the list, so it has to run before the selection
 * changes or entries move. Questions go through one notice popup whose action runs on OK, and
 * since the list may have changed by then, the row actions find their entry again by id. Saving,
 * switching modes and testing all build on these two rules.
 */
#include "game/tools/stage/map_tool_list_control.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/app/vx_common.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/tools/common/browser_window.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_scene.h"
#include "game/tools/stage/map_archive.h"
#include "game/tools/stage/stage_info_control.h"
#include "game/tools/stage/tile_selector.h"

using Json = nlohmann::ordered_json;
using game::puzzle::GameControl;
using game::puzzle::GameUIControl;

namespace tools::stage {

namespace {

// The notices of the editor, as its users know them.
constexpr const char* kNothingToSave = "저장할 맵 리스트가 없습니다.";
constexpr const char* kSaved = "맵 리스트가 저장되었습니다.";
constexpr const char* kSaveFailed = "맵 리스트 저장이 실패하였습니다.";
// Put straight behind a number, without a space, as are the move and rename questions below.
constexpr const char* kMapSaveFailed = "번맵 저장이 실패하였습니다.";
constexpr const char* kAskDelete = "맵을 삭제 합니다.";
constexpr const char* kAskUp = "맵을 위로 이동합니다.";
constexpr const char* kAskDown = "맵을 아래로 이동합니다.";
constexpr const char* kAskRename = "맵 위치를 변경합니다.";
constexpr const char* kPlaying = "현재 플레이 중입니다.\n정지 후 수정하세요.";
constexpr const char* kNotSupported = "지원하지 않는 맵입니다.";
constexpr const char* kCheckMission = "미션 카운트를 확인해주세요.";
// Relative to the tool root. It lies in the data folder, so the backup made at each mode switch
// copies it along.
constexpr const char* kPlayRecords = "VXMapData/playrecords.csv";
constexpr const char* kAskZip = "맵 리스트를 압축하시겠습니까?";
constexpr const char* kZipped = "압축을 성공하였습니다.";
constexpr const char* kZipFailed = "압축을 실패하였습니다.";
constexpr const char* kAskUnZip = "맵 리스트 압축을 푸시겠습니까?";
constexpr const char* kUnZipped = "압축 해제를 성공하였습니다.";
constexpr const char* kUnZipFailed = "압축 해제를 실패하였습니다.";

// The text of an entry popup's label while no request is shown. ShowEditPopup and ShowEditPopupA
// compare with it to tell a first request from one that joins, so closing a popup has to put it
// back.
constexpr const char* kMessage = "Message";

// The first `count` characters of a UTF-8 text (its code points, not its bytes).
std::string FirstCharacters(const std::string& text, int count) {
    size_t at = 0;
    // Each round takes one lead byte and then the continuation bytes (10xxxxxx) behind it. A
    // Hangul syllable has 3 bytes, so a count of 2 on Hangul text cuts after byte 6 and not inside
    // a character. A shorter text comes back whole.
    for (int n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

// Null when the root, the named node or its input component is missing, so callers need one test
// only.
engine::UIInput* InputIn(engine::Node* root, const char* name) {
    engine::Node* node = root ? root->FindDeep(name) : nullptr;
    return node ? node->GetComponent<engine::UIInput>() : nullptr;
}

// Pairs a stage's "MissionType" text with the label its row shows.
struct MissionRow {
    const char* name;
    const char* label;
};
// A mission that is not listed here gets an empty label, and EditRow refuses a row with an empty
// label. A new mission type therefore needs its line here before its stages can be opened from the
// list.
constexpr MissionRow kMissionLabels[] = {
    {"Fishing", "낚시하기"},       {"MakeSushi", "스시만들기"},  {"ConnectHeartSignal", "하트시그널"},
    {"MakeWaffle", "와플굽기"},    {"RemoveNumber", "숫자미션"}, {"FindFoot", "Gorp발찾기"},
    {"MakePopcorn", "팝콘만들기"}, {"RemoveDice", "주사위"},     {"RemoveColorStone", "컬러돌제거"},
    {"CollectBlock", "블럭수집"},  {"FindFake", "가짜찾기"},     {"FindMole", "두더지"},
    {"MatchLottery", "복권긁기"},
};

// Rows of the map list, top to bottom, this far apart.
constexpr float kRowPitch = 43;

// Where the board stands in the editor, between the list and the settings, in board units in
// the window's first shape (the cell selection's area places it in any other).
constexpr float kBoardCentreX = 86, kBoardCentreY = 30;
// Side of the square the board is shrunk to fit, before the area's own scale. FitBoard reckons 67
// units per cell: 9 columns are 603 wide and are scaled by 430 / 603, about 0.71.
constexpr float kBoardArea = 430;

}  // namespace

// ---- rows -------------------------------------------------------------------------------------------

void MapToolListItem::Describe(engine::Type<MapToolListItem>& type) {
    type.Field("indexLabel", &MapToolListItem::indexLabel)
        .Field("missionLabel", &MapToolListItem::missionLabel)
        .Field("nameInput", &MapToolListItem::nameInput)
        .Field("selection", &MapToolListItem::selection);
}

// -1 stands for an unused row: it hides the node, and the button handlers of Wire ignore a row
// with a negative index.
void MapToolListItem::SetIndex(int index) {
    _index = index;
    if (indexLabel) indexLabel->SetText(std::to_string(index + 1));
    GetNode()->SetActive(index >= 0);
}

void MapToolListItem::SetMissionType(const std::string& label) {
    if (missionLabel) missionLabel->SetText(label);
}

void MapToolListItem::SetMapName(const std::string& name) {
    if (nameInput) nameInput->SetValue(name, false);
}

void MapToolListItem::SetSelected(bool selected) {
    if (selection) selection->GetNode()->SetActive(selected);
}

// What stands in the field now, which can differ from the entry's name until a rename is
// confirmed.
std::string MapToolListItem::TypedName() const { return nameInput ? nameInput->Value() : std::string(); }

// Connects the row's buttons once, when Start creates it. The handlers ask for the index at the
// time of the click, so the same row serves whichever entry the current page gives it.
void MapToolListItem::Wire(MapToolListControl* owner) {
    engine::Ref<MapToolListControl> control(owner);
    engine::Ref<MapToolListItem> self(this);
    auto bind = [&](const char* name, std::function<void(MapToolListControl&, int)> action) {
        engine::Node* node = GetNode()->FindDeep(name);
        auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
        // A template without one of the buttons is accepted; that action is then not offered.
        if (!button) return;
        // Control and row are both tested at the click, as either may be gone while the callback
        // is still held.
        button->onClick.Add(engine::Callback<>(this, [control, self, action] {
            if (control && self && self->index() >= 0) action(*control, self->index());
        }));
    };
    bind("Button_Edit", [](MapToolListControl& c, int i) { c.EditRow(i); });
    bind("Button_Delete", [](MapToolListControl& c, int i) { c.DeleteMap(i); });
    bind("Button_Up", [](MapToolListControl& c, int i) { c.AskMove(i, true); });
    bind("Button_Down", [](MapToolListControl& c, int i) { c.AskMove(i, false); });
    bind("Button_Rename", [](MapToolListControl& c, int i) { c.AskRename(i); });
}

// ---- the control ------------------------------------------------------------------------------------

void MapToolListControl::Describe(engine::Type<MapToolListControl>& type) {
    type.Field("totalLabel", &MapToolListControl::totalLabel)
        .Field("modeLabel", &MapToolListControl::modeLabel)
        .Field("pageLabel", &MapToolListControl::pageLabel)
        .Field("noticeLabel", &MapToolListControl::noticeLabel)
        .Field("rowTable", &MapToolListControl::rowTable)
        .Field("rowTemplate", &MapToolListControl::rowTemplate)
        .Field("noticePopup", &MapToolListControl::noticePopup)
        .Field("modePopup", &MapToolListControl::modePopup)
        .Field("stageInfo", &MapToolListControl::stageInfo)
        .Field("editPopup", &MapToolListControl::editPopup)
        .Field("editPopupA", &MapToolListControl::editPopupA)
        .Field("editLabel", &MapToolListControl::editLabel)
        .Field("editLabelA", &MapToolListControl::editLabelA)
        .Field("tipList", &MapToolListControl::tipList)
        .Method("OnEditOKClicked", &MapToolListControl::OnEditOKClicked)
        .Method("OnEditCloseClicked", &MapToolListControl::OnEditCloseClicked)
        .Method("OnEditOKClickedA", &MapToolListControl::OnEditOKClickedA)
        .Method("OnEditCloseClickedA", &MapToolListControl::OnEditCloseClickedA)
        .Method("ShowTip", &MapToolListControl::ShowTip)
        .Method("ShowMapList", &MapToolListControl::ShowMapList)
        .Method("AddMap", &MapToolListControl::AddMap)
        .Method("OnFileBrowserClose", &MapToolListControl::OnFileBrowserClose)
        .Method("OnSaveMapListButtonClicked", &MapToolListControl::OnSaveMapListButtonClicked)
        .Method("NewMap", &MapToolListControl::NewMap)
        .Method("SortMapName", &MapToolListControl::SortMapName)
        .Method("ShowMapModePopup", &MapToolListControl::ShowMapModePopup)
        .Method("OnMapModeCloseClicked", &MapToolListControl::OnMapModeCloseClicked)
        .Method("OnNotiOKClicked", &MapToolListControl::OnNotiOKClicked)
        .Method("OnNotiCloseClicked", &MapToolListControl::OnNotiCloseClicked)
        .Method("OnPrevPage", &MapToolListControl::OnPrevPage)
        .Method("OnNextPage", &MapToolListControl::OnNextPage)
        .Method("PlayMap", &MapToolListControl::PlayMap)
        .Method("ZipListButtonClicked", &MapToolListControl::ZipListButtonClicked)
        .Method("UnZipListButtonClicked", &MapToolListControl::UnZipListButtonClicked)
        .Method("StopPlayMap", &MapToolListControl::StopPlayMap)
        .Method("OnNormalModeClicked", &MapToolListControl::OnNormalModeClicked)
        .Method("OnEndContentsEventModeClicked", &MapToolListControl::OnEndContentsEventModeClicked)
        .Method("OnKobTowerEventModeClicked", &MapToolListControl::OnKobTowerEventModeClicked)
        .Method("OnTilviEventModeClicked", &MapToolListControl::OnTilviEventModeClicked)
        .Method("OnCartoonEventModeClicked", &MapToolListControl::OnCartoonEventModeClicked)
        .Method("OnConceptEventModeClicked", &MapToolListControl::OnConceptEventModeClicked)
        .Method("OnBingoEventModeClicked", &MapToolListControl::OnBingoEventModeClicked)
        .Method("OnDessertEventModeClicked", &MapToolListControl::OnDessertEventModeClicked)
        .Method("OnStageContinuousClearEventModeClicked", &MapToolListControl::OnStageContinuousClearEventModeClicked)
        .Method("OnFindSecretToolEventModeClicked", &MapToolListControl::OnFindSecretToolEventModeClicked)
        .Method("OnMarchingEventModeClicked", &MapToolListControl::OnMarchingEventModeClicked)
        .Method("OnBirthdayEventModeClicked", &MapToolListControl::OnBirthdayEventModeClicked)
        .Method("OnRoomDecoModeClicked", &MapToolListControl::OnRoomDecoModeClicked)
        .Method("OnVictoriesModeClicked", &MapToolListControl::OnVictoriesModeClicked);
}

void MapToolListControl::Awake() {
    s_instance = engine::Ref<MapToolListControl>(this);
    ToolPresence::Set(ToolEditor::Stage, true);
}

// Takes back what Start hung on objects that outlive this control: the record writer and the
// next-floor hooks.
void MapToolListControl::OnDestroy() {
    ToolPresence::Set(ToolEditor::Stage, false);
    if (GameControl* control = GameControl::instance) control->screens.WritePlayRecordCSV = nullptr;
    GameUIControl::nextFloorHooks = {};
    // Only the control that is registered clears the entry; another one that has taken its place
    // since keeps it.
    if (s_instance.Get() == this) s_instance.Reset();
}

void MapToolListControl::Start() {
    if (rowTemplate && rowTable) {
        // The template is switched off and only its copies are used. Each copy starts at index -1,
        // hidden, until RefreshRows gives it an entry.
        rowTemplate->SetActive(false);
        for (int i = 0; i < kRowsPerPage; ++i) {
            engine::Node* copy = engine::Instantiate(*rowTemplate, rowTable.Get());
            copy->SetName(fmt::format("MapRow_{}", i));
            // Spreads the rows evenly around the table's origin, the first on top: five rows would
            // stand at 86, 43, 0, -43 and -86.
            copy->SetLocalPosition(engine::Vec3(0, kRowPitch * ((kRowsPerPage - 1) * 0.5f - i), 0));
            auto* row = copy->GetComponent<MapToolListItem>();
            if (!row) continue;
            row->Wire(this);
            row->SetIndex(-1);
            _rows.emplace_back(row);
        }
    }
    HideNoticePopup();
    HideMapModePopup();
    engine::Ref<MapToolListControl> self(this);
    // The browser calls back later, so the delegates hold a Ref and test it instead of using the
    // bare pointer.
    _fileBrowser._openFileDelegate = [self](const std::string& path, int insertPos) {
        if (self) self->OnOpenFile(path, insertPos);
    };
    _fileBrowser._closeDelegate = [self] {
        if (self) self->OnFileBrowserClose();
    };
    // Both labels start on the placeholder, otherwise the first request would be taken for one
    // joining the template's own text.
    if (editLabel) editLabel->SetText(kMessage);
    if (editLabelA) editLabelA->SetText(kMessage);
    if (editPopup) editPopup->SetActive(false);
    if (editPopupA) editPopupA->SetActive(false);
    if (tipList) tipList->SetActive(false);
    if (engine::Node* stop = GetNode()->FindDeep("Button_Stop")) stop->SetActive(false);
    if (GameControl* control = GameControl::instance) {
        control->stageEditorPresent = true;
        // Input to the board is off while a stage is edited; PlayMap turns it on and ShowStage off
        // again.
        control->InputEnabled = false;
        control->screens.WritePlayRecordCSV = [self](bool isClear) {
            if (self) self->WritePlayRecordCSV(isClear);
        };
        // The end of a stage only drops the flag. The buttons and the board stay as they are until
        // StopPlayMap brings the stored stage back.
        control->onStageEnd = [self](game::puzzle::StageResult) {
            if (self) self->_playing = false;
        };
    }
    if (GameUIControl* board = GameUIControl::instance) board->stageEditorList = true;
    WireNextFloor();
    // The mode is Normal until one is chosen; no list is read before that.
    if (modeLabel) modeLabel->SetText(FilesOf(MapMode::Normal).name);
    if (VXCommon* common = VXCommon::Existing()) common->setSelectMode(ZELT_StageType::NORMAL_STAGE);
    RefreshTotal();
    ShowPage(0);
}

// A tower floor cleared in a play test goes on to the next floor as the game's run does: the
// floor after the one on test, read from the game's own tower stages (not the list, whose
// edits are still being tried), and the editor follows it.
void MapToolListControl::WireNextFloor() {
    engine::Ref<MapToolListControl> self(this);
    auto& hooks = GameUIControl::nextFloorHooks;
    hooks = {};
    hooks.editorMapIndex = [self] { return self ? self->_curMapIndex : -1; };
    hooks.towerStageData = [self](int floor) -> const GameUIControl::Json* {
        if (!self) return nullptr;
        // The hook hands out a pointer, so the parsed stage has to live in a member. The pointer
        // holds until the next floor is read, and a floor that cannot be read gives null.
        self->_nextFloor = game::puzzle_scene::PuzzleScene::ReadStageFile(floor, ZELT_StageType::KOBTOWER_STAGE);
        return self->_nextFloor ? &*self->_nextFloor : nullptr;
    };
    hooks.selectStage = [self](int floor) {
        if (!self) return;
        // Floors count from 1 and positions from 0: floor 8 selects index 7.
        self->_curMapIndex = floor - 1;
        if (StageInfoControl* info = StageInfoControl::instance()) info->SetMapInfo(self->_curMapIndex);
    };
}

void MapToolListControl::Update() {
    // A window given another shape places the board anew.
    if (const engine::Vec2 window = engine::Renderer::ScreenSize(); window != _fittedWindow) {
        // Remembered first, so the following frames with the same window skip the fit.
        _fittedWindow = window;
        FitBoard();
    }
    // The moves left, while a play test runs.
    if (!stageInfo) return;
    engine::Node* node = stageInfo->FindDeep("Label_Moves");
    auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
    GameUIControl* board = GameUIControl::instance;
    if (!label) return;
    // Outside a test the label holds a single space in place of a count.
    const std::string text = _playing && board ? fmt::format("Moves : {}", board->turnCount()) : std::string(" ");
    // Update runs each frame; the label is only touched when its text changes.
    if (label->Text() != text) label->SetText(text);
}

// Either sign is enough: _playing covers a test started here, the game control a game that runs
// without the flag, for instance after the stage's end has dropped it.
bool MapToolListControl::IsPlaying() const {
    GameControl* control = GameControl::instance;
    return _playing || (control && control->IsPlaying());
}

// ---- notice -----------------------------------------------------------------------------------------

void MapToolListControl::ShowNoticePopup(const std::string& message) {
    // A plain notice never inherits the action of the confirmation it replaces.
    _notiAction = nullptr;
    // Kept for SetMode, which shows the message of a failed save a second time as its question.
    _noticeText = message;
    if (noticeLabel) noticeLabel->SetText(message);
    if (noticePopup) {
        noticePopup->SetLocalPosition(engine::Vec3(-539, 23, 0));
        noticePopup->SetActive(true);
    }
}

void MapToolListControl::AskNoticePopup(const std::string& message, std::function<void()> onOK) {
    // Has to come before the action is stored, because ShowNoticePopup clears _notiAction.
    ShowNoticePopup(message);
    _notiAction = std::move(onOK);
}

void MapToolListControl::HideNoticePopup() {
    if (noticePopup) noticePopup->SetActive(false);
}

void MapToolListControl::OnNotiOKClicked() {
    // The order matters because the action may open a notice itself, as the archive actions do
    // with their result. Hiding the popup or clearing _notiAction after the call would take that
    // new notice or its action away.
    HideNoticePopup();
    auto action = std::move(_notiAction);
    _notiAction = nullptr;
    if (action) action();
}

void MapToolListControl::OnNotiCloseClicked() {
    // Closing is the answer no: the action is dropped without being run.
    _notiAction = nullptr;
    HideNoticePopup();
}

// ---- value entry ------------------------------------------------------------------------------------

bool MapToolListControl::isEditPopupShown() const { return editPopup && editPopup->ActiveInHierarchy(); }
bool MapToolListControl::isEditPopupShownA() const { return editPopupA && editPopupA->ActiveInHierarchy(); }

void MapToolListControl::ShowEditPopup(const std::string& message, const std::string& prevValue,
                                       EditAction editAction) {
    if (!editPopup || !editLabel) return;
    editPopup->SetLocalPosition(engine::Vec3(685, 23, 0));
    editPopup->SetActive(true);
    const std::string shown = editLabel->Text();
    // The first request sets the label and the old value. Those that join while it is open add
    // only their action, and their `prevValue` is not shown.
    if (shown.empty() || shown == kMessage) {
        editLabel->SetText(message);
        if (auto* input = InputIn(editPopup.Get(), "Input_Value")) input->SetValue(prevValue, false);
    } else {
        // Another request joins the shown one only when it asks for the same kind of value.
        const std::string head = FirstCharacters(message, 4);
        // Compares the first 4 characters only. "Count of A" and "Count of B" share "Coun", so the
        // second joins and the label shrinks to "Coun", which a third such request still matches.
        // A request with another beginning returns here, and its action is not queued.
        if (shown.rfind(head, 0) != 0) return;
        editLabel->SetText(head);
    }
    // One confirmation hands the same typed value to all queued actions, so several requests can
    // be edited in one go.
    if (editAction) _editAction.push_back(std::move(editAction));
}

void MapToolListControl::HideEditPopup() {
    if (editPopup) editPopup->SetActive(false);
}

void MapToolListControl::OnEditOKClicked() {
    HideEditPopup();
    auto* input = InputIn(editPopup.Get(), "Input_Value");
    const std::string value = input ? input->Value() : std::string();
    // The queue is emptied before the actions run, so an action that touches _editAction does not
    // disturb the loop. Each request is answered once.
    auto actions = std::move(_editAction);
    _editAction.clear();
    for (auto& action : actions) action(value);
    if (editLabel) editLabel->SetText(kMessage);
}

void MapToolListControl::OnEditCloseClicked() {
    if (editLabel) editLabel->SetText(kMessage);
    // Cancelling drops the requests that joined as well, not only the first.
    _editAction.clear();
    HideEditPopup();
}

// The form with four fields, with its own queue and label. Requests join by the same rule of the
// first 4 characters as in ShowEditPopup.
void MapToolListControl::ShowEditPopupA(const std::string& message, const std::string& prevValueA,
                                        const std::string& prevValueB, const std::string& prevValueC,
                                        const std::string& prevValueD, EditAction editAction) {
    if (!editPopupA || !editLabelA) return;
    editPopupA->SetLocalPosition(engine::Vec3(685, 23, 0));
    editPopupA->SetActive(true);
    const std::string shown = editLabelA->Text();
    if (shown.empty() || shown == kMessage) {
        editLabelA->SetText(message);
        const std::string values[4] = {prevValueA, prevValueB, prevValueC, prevValueD};
        const char* names[4] = {"Input_A", "Input_B", "Input_C", "Input_D"};
        for (int i = 0; i < 4; ++i)
            if (auto* input = InputIn(editPopupA.Get(), names[i])) input->SetValue(values[i], false);
        if (auto* first = InputIn(editPopupA.Get(), "Input_A")) first->SetSelected(true);
    } else {
        const std::string head = FirstCharacters(message, 4);
        if (shown.rfind(head, 0) != 0) return;
        editLabelA->SetText(head);
    }
    if (editAction) _editActionA.push_back(std::move(editAction));
}

void MapToolListControl::OnEditOKClickedA() {
    // The four values go to the actions as one text joined by ';'. Empty fields are left out
    // without a mark: A = 3 and C = 5 give "3;5", and four empty fields give an empty text.
    std::string joined;
    for (const char* name : {"Input_A", "Input_B", "Input_C", "Input_D"}) {
        auto* input = InputIn(editPopupA.Get(), name);
        if (!input) continue;
        input->Submit();
        if (input->Value().empty()) continue;
        joined += (joined.empty() ? "" : ";") + input->Value();
    }
    if (editPopupA) editPopupA->SetActive(false);
    // Taken out before the calls for the same reason as in OnEditOKClicked.
    auto actions = std::move(_editActionA);
    _editActionA.clear();
    for (auto& action : actions) action(joined);
    if (editLabelA) editLabelA->SetText(kMessage);
}

void MapToolListControl::OnEditCloseClickedA() {
    if (editLabelA) editLabelA->SetText(kMessage);
    _editActionA.clear();
    if (editPopupA) editPopupA->SetActive(false);
}

// ---- tips -------------------------------------------------------------------------------------------

void MapToolTipData::Describe(engine::Type<MapToolTipData>& type) {
    type.Field("keys", &MapToolTipData::keys).Field("descs", &MapToolTipData::descs);
}

void MapToolTipData::Awake() { s_instance = engine::Ref<MapToolTipData>(this); }

void MapToolTipData::OnDestroy() {
    keys.clear();
    descs.clear();
    if (s_instance.Get() == this) s_instance.Reset();
}

std::vector<MapToolTipData::ToolTip> MapToolTipData::lstTip() const {
    std::vector<ToolTip> tips;
    // The keys decide the number of tips. A key without a description gets an empty one, and
    // descriptions past the last key are ignored: 3 keys and 2 descriptions make 3 tips.
    for (size_t i = 0; i < keys.size(); ++i) tips.push_back({keys[i], i < descs.size() ? descs[i] : std::string()});
    return tips;
}

void MapToolListControl::ShowTip() {
    if (!tipList) return;
    // The tips and the rows exclude each other; ShowMapList switches back.
    if (rowTable) rowTable->SetActive(false);
    tipList->SetActive(true);
    const std::vector<MapToolTipData::ToolTip> tips =
        MapToolTipData::instance() ? MapToolTipData::instance()->lstTip() : std::vector<MapToolTipData::ToolTip>{};
    // Fills the rows the scene provides and creates none, so tips beyond the child count are not
    // shown and spare children are hidden.
    for (size_t i = 0; i < tipList->ChildCount(); ++i) {
        engine::Node* row = tipList->Child(i);
        const bool shown = i < tips.size();
        row->SetActive(shown);
        if (!shown) continue;
        if (engine::Node* key = row->FindDeep("Label_Key"))
            if (auto* label = key->GetComponent<engine::UILabel>()) label->SetText("키 : " + tips[i].key);
        if (engine::Node* desc = row->FindDeep("Label_Desc"))
            if (auto* label = desc->GetComponent<engine::UILabel>()) label->SetText(tips[i].desc);
    }
}

void MapToolListControl::ShowMapList() {
    if (tipList) tipList->SetActive(false);
    if (rowTable) rowTable->SetActive(true);
}

// ---- modes ------------------------------------------------------------------------------------------

void MapToolListControl::ShowMapModePopup() {
    if (modePopup) {
        modePopup->SetLocalPosition(engine::Vec3(-539, 23, 0));
        modePopup->SetActive(true);
    }
}

void MapToolListControl::HideMapModePopup() {
    if (modePopup) modePopup->SetActive(false);
}

void MapToolListControl::SetMode(MapMode mode) {
    HideMapModePopup();
    // During a test the board holds a game in progress, and a switch would replace the list it was
    // started from.
    if (IsPlaying()) {
        ShowNoticePopup(kPlaying);
        return;
    }
    // The old mode's list is kept first, without a notice. When it cannot be kept, the failure
    // shows and doubles as the question: OK leaves the list unsaved for the new mode, Close
    // stays with it.
    if (_list.size() > 0 && !SaveMapList(false)) {
        engine::Ref<MapToolListControl> self(this);
        // The question may be answered later, so the action acts only if this mode is still loaded
        // and no test has begun.
        const MapMode from = _list.mode();
        AskNoticePopup(_noticeText, [self, from, mode] {
            if (self && self->_list.mode() == from && !self->IsPlaying()) self->SwitchMode(mode);
        });
        return;
    }
    SwitchMode(mode);
}

// Replaces the list without asking or saving: Load clears the entries first. SetMode has to settle
// what becomes of the old list before it calls this.
void MapToolListControl::SwitchMode(MapMode mode) {
    if (modeLabel) modeLabel->SetText(FilesOf(mode).name);
    if (VXCommon* common = VXCommon::Existing()) common->setSelectMode(FilesOf(mode).stageType);
    if (GameUIControl* board = GameUIControl::instance) board->stageType = static_cast<int>(FilesOf(mode).stageType);
    _list.Load(mode);
    LoadMapList();
}

// ---- the list ---------------------------------------------------------------------------------------

void MapToolListControl::LoadMapList() {
    // The board still shows a stage of the previous list. Without this reset the next SaveCurMap
    // would store it in whichever new entry has the same position.
    _curMapIndex = -1;
    std::string error;
    // Backup also returns false when there is nothing to copy, and then the error is empty and
    // nothing is logged. It runs before the freshly read list can be edited, so the copy shows the
    // files as they were found.
    if (!MapList::Backup(&error) && !error.empty()) engine::Log::Error("backup: {}", error);
    RefreshTotal();
    ShowPage(0);
    // Only the first problem is shown. While any is noted, MapList::Save refuses and names that
    // same file.
    if (!_list.loadProblems().empty()) {
        const auto& problem = _list.loadProblems().front();
        ShowNoticePopup(fmt::format("{} {}", problem.file, problem.message));
    }
}

void MapToolListControl::RefreshTotal() {
    if (totalLabel) totalLabel->SetText(fmt::format("Total Map Count : {}", _list.totalCount()));
}

void MapToolListControl::ShowPage(int page) {
    // Rounds up, with at least one page for an empty list: at 10 rows a page, 21 entries give (21
    // + 9) / 10 = 3 pages. The clamp makes it harmless to pass a page before the first or past the
    // last, as the page buttons and a shrunken list do.
    const int pages = std::max(1, (_list.size() + kRowsPerPage - 1) / kRowsPerPage);
    _page = std::clamp(page, 0, pages - 1);
    if (pageLabel) pageLabel->SetText(fmt::format("{} / {}", _page + 1, pages));
    RefreshRows();
}

void MapToolListControl::OnPrevPage() { ShowPage(_page - 1); }
void MapToolListControl::OnNextPage() { ShowPage(_page + 1); }

void MapToolListControl::RefreshRows() {
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        MapToolListItem* row = _rows[i].Get();
        if (!row) continue;
        // The third row (i = 2) of the second page would be entry 12 at 10 rows a page. Rows past
        // the end of the list are hidden.
        const int index = _page * kRowsPerPage + i;
        if (index >= _list.size()) {
            row->SetIndex(-1);
            continue;
        }
        const GameStageData& entry = _list.entries()[index];
        row->SetIndex(index);
        row->SetMissionType(MissionLabel(entry.stageData ? &*entry.stageData : nullptr));
        row->SetMapName(entry.mapName);
        row->SetSelected(index == _curMapIndex);
    }
}

// Empty for a missing stage, a "MissionType" that is absent or not a string, and a mission not in
// the table.
std::string MapToolListControl::MissionLabel(const Json* stage) {
    if (!stage) return {};
    auto it = stage->find("MissionType");
    if (it == stage->end() || !it->is_string()) return {};
    const std::string name = it->get<std::string>();
    for (const MissionRow& row : kMissionLabels)
        if (name == row.name) return row.label;
    return {};
}

void MapToolListControl::ReadSettings() {
    // Told even when _curMapIndex is -1; the size label below is read from the board and does not
    // depend on the selection.
    if (StageInfoControl* info = StageInfoControl::instance()) info->SetMapInfo(_curMapIndex);
    GameUIControl* board = GameUIControl::instance;
    if (!board || !stageInfo) return;
    if (engine::Node* n = stageInfo->FindDeep("Label_Board"))
        if (auto* label = n->GetComponent<engine::UILabel>()) {
            const auto [columns, rows] = PlayedSize(*board);
            label->SetText(fmt::format("{} x {}", columns, rows));
        }
}

std::pair<int, int> MapToolListControl::PlayedSize(const GameUIControl& board) {
    // The board as it is drawn and played: the grid also holds the entrance row over the top,
    // where new blocks wait, and the holes a stage leaves, none of which the player sees.
    int left = board.BOARD_WIDTH, right = -1, bottom = board.BOARD_HEIGHT, top = -1;
    // Takes the box around the tiles that count. The limits start crossed over, so the first such
    // tile sets all four. In a grid of 9 by 10 with the entrance on top and only columns 1 to 7 in
    // use, the result is 7 by 9.
    for (int x = 0; x < board.BOARD_WIDTH; ++x)
        for (int y = 0; y < board.BOARD_HEIGHT; ++y) {
            const game::puzzle::BoardTile* tile = board.GetBoardTile(x, y);
            if (!tile || tile->IsNotExist() || tile->state() == game::puzzle::TileState::Enterance) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    // No tile counted: `right` still has its starting value, and the difference would be
    // meaningless.
    if (right < 0) return {0, 0};
    return {right - left + 1, top - bottom + 1};
}

void MapToolListControl::UpdateTileInfo(game::puzzle::BoardTile* tile) {
    if (TileStateInfo* info = TileStateInfo::instance()) info->UpdateTileInfo(tile);
}

void MapToolListControl::UpdateListItemInfo() {
    GameUIControl* board = GameUIControl::instance;
    // The selected stage may be on another page, which makes the slot negative or too large, and
    // then no row is touched.
    const int slot = _curMapIndex - _page * kRowsPerPage;
    if (!board || slot < 0 || slot >= static_cast<int>(_rows.size()) || !_rows[slot]) return;
    // Wrapped in a small stage object so that MissionLabel can look it up. Only the row changes;
    // the entry gets the mission with the next SaveCurMap.
    const Json goal = {{"MissionType", game::puzzle::Name(board->missionType())}};
    _rows[slot]->SetMissionType(MissionLabel(&goal));
}

// Carries the board back into the selected entry. The index has to belong to the stage on the
// board at this moment, so callers run this first and change _curMapIndex or the order afterwards.
void MapToolListControl::SaveCurMap() {
    GameControl* control = GameControl::instance;
    GameUIControl* board = GameUIControl::instance;
    if (!control || !board) return;
    // The settings panel's move and colour counts reach the board first.
    if (StageInfoControl* info = StageInfoControl::instance()) info->SaveAllData();
    // Tested after the panel has handed over its values: without a selection these still reach the
    // board, but no entry changes.
    if (_curMapIndex < 0 || _curMapIndex >= _list.size()) return;
    Json stage = control->SaveStageData();
    // A stage the board did not change keeps the very text it was read from.
    if (_shownNormal && *_shownNormal == stage) return;
    // SetStage compares with the entry once more and clears its sourceText only when the stage
    // differs.
    _list.SetStage(_curMapIndex, std::move(stage));
}

// Returns whether the list may be left behind. An empty list counts as kept, since there is
// nothing to lose. `showNoti` silences only the notices for success and for an empty list;
// failures are shown in either case, and SetMode builds its question on that.
bool MapToolListControl::SaveMapList(bool showNoti) {
    if (_list.size() == 0) {
        if (showNoti) ShowNoticePopup(kNothingToSave);
        return true;
    }
    // During a test the board holds played blocks, which must not replace the stored stage. The
    // entries are saved as they stood when the test began.
    if (!IsPlaying()) SaveCurMap();
    MapList::SaveReport report = _list.Save();
    RefreshTotal();
    // From the particular to the general: a load problem, then a stage file that could not be
    // written, and last any other failure, such as the count file or a summary.
    if (!report.refused.empty()) {
        ShowNoticePopup(fmt::format("{}\n{}", kSaveFailed, report.refused));
        return false;
    }
    if (!report.failedFiles.empty()) {
        ShowNoticePopup(fmt::format("{}{}", report.failedFiles.front(), kMapSaveFailed));
        return false;
    }
    if (!report.saved) {
        ShowNoticePopup(kSaveFailed);
        return false;
    }
    if (showNoti) ShowNoticePopup(kSaved);
    return true;
}

// Puts the stored stage on the board without changing the selection or the list. SelectMap calls
// it for a new stage, and StopPlayMap to replace what a test left behind.
void MapToolListControl::ShowStage(int index) {
    // Highlighters never stay on cells the board is about to take back.
    if (TileSelector* selector = TileSelector::instance()) selector->DeselectAllTiles();
    GameControl* control = GameControl::instance;
    if (!control || index < 0 || index >= _list.size()) return;
    const GameStageData& entry = _list.entries()[index];
    // A stage whose JSON has an unexpected shape can throw while it loads. It ends as a notice
    // with the file's name, and the editor stays usable.
    try {
        // A tower test that reached the next floor leaves carried moves behind: the stored
        // stage's own count is what the editor shows.
        control->serverTurnCount = 0;
        if (GameUIControl* board = GameUIControl::instance) board->selectedStage = 1;
        control->StopGame();
        // The stage as stored: its random blocks stay random until a play test arranges it.
        control->LoadStageData(entry.stageData ? &*entry.stageData : nullptr);
        control->InputEnabled = false;
    } catch (const std::exception& e) {
        _shownNormal.reset();
        engine::Log::Error("stage editor: stage {} does not load: {}", index + 1, e.what());
        ShowNoticePopup(fmt::format("{}: {}", MapList::StageFileName(_list.mode(), index + 1), e.what()));
        FitBoard();
        ReadSettings();
        return;
    }
    // Both read the board's size, so they can only follow the load.
    FitBoard();
    ReadSettings();
    // What the panel filled in while showing (a grade's ratios) is no edit of the user's: a
    // stage saved without one keeps its file's own text.
    _shownNormal = control->SaveStageData();
}

void MapToolListControl::FitBoard() {
    GameUIControl* board = GameUIControl::instance;
    // Without the board or its anchor there is nothing to measure from, and the position stays as
    // it is.
    if (!board || !board->anchor()) return;
    engine::Node* root = &board->node();
    // The board stands in the cell selection's area, as the window shows it: the interface is
    // fitted to the window's shape and the board's own camera is not, so the area is taken
    // through both cameras.
    engine::Vec2 centre(kBoardCentreX, kBoardCentreY);
    float areaScale = 1;
    TileSelector* selector = TileSelector::instance();
    GameControl* control = GameControl::instance;
    engine::UIWidget* area = selector ? selector->detectingArea.Get() : nullptr;
    engine::Camera* ui = area ? engine::Camera::ForNode(*area->GetNode()) : nullptr;
    engine::Camera* view = control ? control->viewCamera() : nullptr;
    // Both cameras are needed to carry the area over, and its width is a divisor below. If one is
    // missing, the fixed centre and a scale of 1 remain.
    if (ui && view && area->Size().x > 0) {
        const auto corners = area->WorldCorners();
        const engine::Vec2 a = view->ScreenToWorld(ui->WorldToScreen(corners[0]));
        const engine::Vec2 b = view->ScreenToWorld(ui->WorldToScreen(corners[2]));
        // The two corners lie opposite each other, so half their sum is the middle of the area.
        centre = (a + b) * 0.5f;
        // How much larger the area appears in the board's world than its own size says: 400 wide
        // and covering 480 world units gives 1.2.
        areaScale = std::abs(b.x - a.x) / area->Size().x;
    }
    // 67 units per cell. An empty board counts as one cell, so that the divisions below stay
    // defined.
    const float width = 67.0f * std::max(board->BOARD_WIDTH, 1), height = 67.0f * std::max(board->BOARD_HEIGHT, 1);
    // The tighter side decides, and 1 is the upper limit before the area's scale: 5 by 5 cells are
    // 335 wide, 430 / 335 is above 1, and the board keeps its size.
    const float s = std::min({kBoardArea / width, kBoardArea / height, 1.0f}) * areaScale;
    root->SetLocalScale(engine::Vec3(s, s, 1));
    // Moved to the origin before measuring. Otherwise `middle` would contain the offset of the
    // previous fit, and the board would land in another place each time.
    root->SetLocalPosition(engine::Vec3(0, 0, 0));
    // The middle between the first and the last cell, hence count - 1: for 9 columns 67 * 8 / 2 =
    // 268, the place of the fifth. It is measured after scaling, so it includes the new scale.
    const engine::Vec2 middle = board->anchor()->LocalToWorld(
        engine::Vec2(67.0f * (board->BOARD_WIDTH - 1) * 0.5f, 67.0f * (board->BOARD_HEIGHT - 1) * 0.5f));
    root->SetLocalPosition(engine::Vec3(centre.x - middle.x, centre.y - middle.y, 0));
}

void MapToolListControl::SelectMap(int index) {
    if (IsPlaying()) {
        ShowNoticePopup(kPlaying);
        return;
    }
    if (TileSelector* selector = TileSelector::instance()) selector->DeselectAllTiles();
    if (index >= _list.size() || index < 0) return;
    // The board's edits of the stage shown so far are kept before another is shown.
    SaveCurMap();
    // Set between the two calls on purpose: SaveCurMap still needs the old index, and ReadSettings
    // inside ShowStage already needs the new one.
    _curMapIndex = index;
    ShowStage(index);
    RefreshRows();
}

void MapToolListControl::EditRow(int index) {
    if (index < 0 || index >= _list.size()) return;
    // The row's own label decides: the selected row shows the goal chosen on the board
    // before it reaches the entry.
    const GameStageData& entry = _list.entries()[index];
    std::string label = MissionLabel(entry.stageData ? &*entry.stageData : nullptr);
    // The row may lie on another page, and then the label derived from the entry stands.
    const int slot = index - _page * kRowsPerPage;
    if (slot >= 0 && slot < static_cast<int>(_rows.size()) && _rows[slot] && _rows[slot]->missionLabel)
        label = _rows[slot]->missionLabel->Text();
    // An empty label means a mission missing from kMissionLabels, or no stage at all.
    if (label.empty()) {
        ShowNoticePopup(kNotSupported);
        return;
    }
    SelectMap(index);
}

void MapToolListControl::NewMap() {
    if (IsPlaying()) {
        ShowNoticePopup(kPlaying);
        return;
    }
    SaveCurMap();
    // Appended without a stage. It gets one below, once the board has loaded its state for "no
    // stage".
    _list.Append(std::nullopt);
    _curMapIndex = _list.size() - 1;
    if (GameControl* control = GameControl::instance) {
        control->serverTurnCount = 0;
        if (TileSelector* selector = TileSelector::instance()) selector->DeselectAllTiles();
        control->StopGame();
        control->LoadStageData(nullptr);
    }
    FitBoard();
    ReadSettings();
    if (GameControl* control = GameControl::instance) {
        _shownNormal = control->SaveStageData();
        // The board's starting state becomes the entry's stage, and the same value is kept in
        // _shownNormal. If nothing is edited, the next SaveCurMap finds the two equal and leaves
        // the entry alone.
        _list.SetStage(_curMapIndex, *_shownNormal);
    }
    RefreshTotal();
    // Turns to the page of the new last entry: at 10 rows a page, index 20 is on page 2, counted
    // from 0.
    ShowPage(_curMapIndex / kRowsPerPage);
}

void MapToolListControl::DeleteMap(int index) {
    if (index < 0 || index >= _list.size()) return;
    // The question is answered later, when the position may belong to another entry; the id still
    // finds this one or none.
    const uint64_t id = _list.entries()[index].id;
    const MapMode mode = _list.mode();
    engine::Ref<MapToolListControl> self(this);
    AskNoticePopup(kAskDelete, [self, id, mode] {
        // The entry that was asked about, in the list that was shown.
        if (!self || self->_list.mode() != mode || self->_list.IndexOf(id) < 0) return;
        self->_list.Remove(id);
        // The entries behind the removed one have moved up, so the old index could name another
        // stage, and SaveCurMap would write the board into it.
        self->_curMapIndex = -1;
        self->RefreshTotal();
        // ShowPage clamps the number, which covers the case that the last page has just lost its
        // only row.
        self->ShowPage(self->_page);
    });
}

void MapToolListControl::ChangeMapListPosition(int curIndex, int changeIndex) {
    // This also catches "down" on the last row, which AskMove passes on unchecked.
    if (changeIndex < 0 || changeIndex >= _list.size()) return;
    // Saved while the index still fits the board, then deselected: after the swap _curMapIndex
    // would point at the other stage.
    SaveCurMap();
    _curMapIndex = -1;
    _list.Swap(curIndex, changeIndex);
    RefreshRows();
}

void MapToolListControl::AskMove(int index, bool up) {
    if (index < 0 || index >= _list.size()) return;
    const uint64_t id = _list.entries()[index].id;
    engine::Ref<MapToolListControl> self(this);
    AskNoticePopup(fmt::format("{}{}", index + 1, up ? kAskUp : kAskDown), [self, id, up] {
        if (!self) return;
        // Looked up at the moment of the answer, so the move starts from where the entry stands
        // then.
        const int at = self->_list.IndexOf(id);
        if (at < 0) return;
        if (up && at > 0) self->ChangeMapListPosition(at, at - 1);
        if (!up) self->ChangeMapListPosition(at, at + 1);
    });
}

void MapToolListControl::AskRename(int index) {
    if (index < 0 || index >= _list.size()) return;
    const uint64_t id = _list.entries()[index].id;
    std::string typed;
    const int slot = index - _page * kRowsPerPage;
    // Read when the question is asked. By the time it is answered the row may show another entry,
    // or its field may have been refilled.
    if (slot >= 0 && slot < static_cast<int>(_rows.size()) && _rows[slot]) typed = _rows[slot]->TypedName();
    engine::Ref<MapToolListControl> self(this);
    AskNoticePopup(fmt::format("{}{}", index + 1, kAskRename), [self, id, typed] {
        if (!self) return;
        const int at = self->_list.IndexOf(id);
        if (at >= 0) self->ChangeMapName(at, typed);
    });
}

void MapToolListControl::ChangeMapName(int index, const std::string& mapName) {
    if (index < 0 || index >= _list.size() || _list.entries()[index].mapName == mapName) return;
    // Before the rename, because a numeric name may move entries and the board's index would no
    // longer match.
    SaveCurMap();
    const int at = _list.Rename(index, mapName);
    if (at != index) {
        // The moved stage is selected and shown; the list stays on the page it was on.
        _curMapIndex = -1;
        // With the selection just cleared, the SaveCurMap inside SelectMap has no entry to write
        // to. The old index would have put the board's stage into whichever entry stands there
        // after the move.
        SelectMap(at);
        return;
    }
    RefreshRows();
}

void MapToolListControl::SortMapName() {
    // Only names change and no entry moves, so the selection stays valid and the board need not be
    // saved first.
    _list.SortNames();
    RefreshRows();
}

void MapToolListControl::AddMap() {
    std::error_code ec;
    std::filesystem::create_directories(ToolPaths::Under(kDataFolder), ec);
    // Input stays off while the browser is open. OnFileBrowserClose turns it on again, or the
    // branch below when the browser does not open.
    SetInputEnable(false);
    if (!_fileBrowser.OpenFile(ToolPaths::Under(kDataFolder).string())) {
        SetInputEnable(true);
        return;
    }
    if (engine::Node* node = GetNode()->FindDeep("Browser"))
        if (auto* window = node->GetComponent<BrowserWindow>()) window->Show(&_fileBrowser);
}

void MapToolListControl::OnFileBrowserClose() { SetInputEnable(true); }

void MapToolListControl::OnOpenFile(const std::string& path, int insertPos) {
    std::error_code ec;
    std::string error;
    // The selection follows its entry: the board's stage goes back to the one it came from.
    const uint64_t selected = _curMapIndex >= 0 && _curMapIndex < _list.size() ? _list.entries()[_curMapIndex].id : 0;
    if (std::filesystem::is_directory(path, ec)) {
        // A folder import that stops halfway keeps the stages added so far; the reason goes to the
        // log, and the list is redrawn either way.
        _list.ImportFolder(path, insertPos, &error);
    } else if (std::filesystem::is_regular_file(path, ec)) {
        _list.ImportFile(path, insertPos, &error);
    } else {
        SetInputEnable(true);
        engine::Log::Error("{} does not exist!!", path);
        return;
    }
    if (!error.empty()) engine::Log::Error("{}", error);
    // Stages inserted in front shift the selected one: at position 4, with two imported at 2 and
    // 3, it is found again at 6.
    if (selected) _curMapIndex = _list.IndexOf(selected);
    RefreshTotal();
    ShowPage(_page);
}

// ---- archives ---------------------------------------------------------------------------------------

void MapToolListControl::ZipListButtonClicked() {
    engine::Ref<MapToolListControl> self(this);
    AskNoticePopup(kAskZip, [self] {
        if (!self) return;
        // Packs the files on disk, not the list in memory, so edits not yet saved are missing from
        // the archives.
        ArchiveResult result = MapArchive::ZipList();
        if (!result.ok) engine::Log::Error("archive: {}", result.error);
        // Can open a new notice from inside the OK action because OnNotiOKClicked has already
        // hidden and cleared the old one.
        self->ShowNoticePopup(result.ok ? kZipped : kZipFailed);
    });
}

void MapToolListControl::UnZipListButtonClicked() {
    engine::Ref<MapToolListControl> self(this);
    AskNoticePopup(kAskUnZip, [self] {
        if (!self) return;
        // An archive that does not open is a failure the user is told of, not only the log.
        ArchiveResult result = MapArchive::UnZipList();
        if (!result.ok) engine::Log::Error("archive: {}", result.error);
        self->ShowNoticePopup(result.ok ? kUnZipped : kUnZipFailed);
    });
}

// ---- play test --------------------------------------------------------------------------------------

void MapToolListControl::PlayMap() {
    GameControl* control = GameControl::instance;
    if (!control || _curMapIndex < 0 || _curMapIndex >= _list.size() || IsPlaying()) return;
    // A goal the board cannot meet refuses the test before anything reaches the entry: the
    // board stays as it is, to be mended.
    if (!control->missionControl.CheckMissionData()) {
        ShowNoticePopup(kCheckMission);
        return;
    }
    if (TileSelector* selector = TileSelector::instance()) selector->DeselectAllTiles();
    // The test loads the entry, not the board, so the latest edits have to be stored first. It
    // also has to happen before ArrangeBlock, which settles the random blocks that the stored
    // stage keeps random.
    SaveCurMap();
    if (StageInfoControl* info = StageInfoControl::instance()) info->SetMapInfo(_curMapIndex);
    engine::Log::Info("curMapIndex = {}", _curMapIndex);
    const GameStageData& entry = _list.entries()[_curMapIndex];
    try {
        control->serverTurnCount = 0;
        control->StopGame();
        control->LoadStageData(entry.stageData ? &*entry.stageData : nullptr);
        control->ArrangeBlock();
        control->ReadyForGame();
        control->InputEnabled = true;
        // Set last: if a step above throws, the flag is still false and the editor does not take
        // the failed start for a running test.
        _playing = true;
    } catch (const std::exception& e) {
        engine::Log::Error("stage editor: play test of stage {}: {}", _curMapIndex + 1, e.what());
        control->StopGame();
    }
    FitBoard();
    // Stop and Play change places even after a failed start, and StopPlayMap then brings the
    // stored stage back. Button_MapList goes by _playing instead.
    if (engine::Node* stop = GetNode()->FindDeep("Button_Stop")) stop->SetActive(true);
    if (engine::Node* play = GetNode()->FindDeep("Button_Play")) play->SetActive(false);
    // The map list stays where it is while the test runs (another list is refused by SetMode).
    if (engine::Node* maps = GetNode()->FindDeep("Button_MapList")) maps->SetActive(!_playing);
}

void MapToolListControl::StopPlayMap() {
    GameUIControl* board = GameUIControl::instance;
    // The effect list forgets effects that have died, so a lost one cannot hold the stop off.
    if (board && (GameUIControl::burstCount() > 0 || GameUIControl::effCount() > 0 || board->hasEffect())) {
        engine::Log::Info("stage editor: stop waits for the bursts and effects to end");
        return;
    }
    _playing = false;
    if (GameControl* control = GameControl::instance) control->StopGame();
    if (engine::Node* stop = GetNode()->FindDeep("Button_Stop")) stop->SetActive(false);
    if (engine::Node* play = GetNode()->FindDeep("Button_Play")) play->SetActive(true);
    if (engine::Node* maps = GetNode()->FindDeep("Button_MapList")) maps->SetActive(true);
    // Loads the entry again, so nothing played in the test reaches the list. After a tower test
    // went on to further floors, this is the stage of the last one selected.
    ShowStage(_curMapIndex);
}

// Appends one row to the record file by reading its rows, adding the new one and writing the whole
// file again. Each way out after the board check ends the test by clearing _playing.
void MapToolListControl::WritePlayRecordCSV(bool isClear) {
    GameControl* control = GameControl::instance;
    GameUIControl* board = GameUIControl::instance;
    if (!control || !board) return;
    std::vector<std::string> rows;
    const auto records = ToolPaths::Under(kPlayRecords);
    auto text = ToolPaths::ReadText(records);
    // A file that is there but cannot be read keeps its records: this play records nothing.
    if (!text && ToolPaths::Exists(records)) {
        engine::Log::Error("{} cannot be read: the play record is not written", kPlayRecords);
        _playing = false;
        return;
    }
    if (text) {
        size_t at = 0;
        // Splits at line ends and stops at the first empty row, which is the blank line the writer
        // puts last. "H\nR\n\n" gives the rows H and R, so the blank line does not pile up with
        // each record.
        while (at < text->size()) {
            size_t end = text->find('\n', at);
            std::string row = text->substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (row.empty()) break;
            rows.push_back(row);
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }
    // Only a new file starts with the header: the rows of one that is there are kept as read,
    // even when its first row is empty.
    if (!text)
        rows.push_back(
            "MapIndex,Type,Time,Cleared,Used,Remain,Pink,Blue,Brown,Yellow,White,Red,Total A,Total B,History");
    const auto& counts = GameUIControl::_arrBreakBlockCount;
    // The first six columns. Remain is the starting count less the moves used: 20 and 14 give 6.
    std::string record =
        fmt::format("{},{},{},{},{},{}", _curMapIndex + 1, game::puzzle::Name(control->missionControl.type()),
                    ToolPaths::PlayRecordStamp(engine::Time::WallMillisUtc()), isClear ? "True" : "False",
                    board->turnUsedCount(), board->turnInitCount - board->turnUsedCount());
    // Categories 1 to 6 fill the header's six colour columns in order. Index 0 is no colour and
    // goes under "Total B" below.
    for (int category = 1; category <= 6; ++category) record += fmt::format(",{}", counts[category]);
    record += fmt::format(",{},{}", board->lastBrokenCount, counts[0]);
    // One cell per value, beginning at "History", so a row can have more cells than the header.
    for (const std::string& value : board->_lstBrokenMaterial) record += "," + value;
    rows.push_back(record);
    std::string all;
    for (const std::string& row : rows) all += row + "\n";
    // The closing blank line at which the next reading stops.
    all += "\n";
    std::string error;
    // The old file is replaced as a whole, so a failed write is logged and the earlier records are
    // not left half written.
    if (!ToolPaths::WriteAtomically(records, all, &error)) engine::Log::Error("{}", error);
    _playing = false;
}

MABREL_COMPONENT(MapToolTipData)
MABREL_COMPONENT(MapToolListItem)
MABREL_COMPONENT(MapToolListControl)

}  // namespace tools::stage
