/*
 * Runs the town layout editor: a paged list of layouts, a paged tree of the shown town's objects,
 * and picking objects by tapping the town. Rows and buttons end in the editor's index-based
 * methods, which change the layout list in memory and redraw the rows; disk is touched when the
 * list is loaded or saved. `_curWorldIndex` ties the town on screen to one list entry, with -1 for
 * none, so SaveCurWorld has to run before that index changes or the entry misses the edits.
 * Confirmations and popups answer later, so their callbacks hold a serial or weak records instead
 * of positions. Log lines may arrive from other threads and are queued until Update takes them in.
 */
#include "game/tools/town/world_edit_control.h"

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/platform/input.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "game/tools/common/browser_window.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_scene.h"
#include "game/tools/town/world_hierarchy_list.h"
#include "game/tools/town/world_info_control.h"
#include "game/tools/town/world_popup_control.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_gizmo.h"
#include "game/world/world_object_control.h"
#include "game/world/world_object_data.h"

namespace fs = std::filesystem;

namespace tools::town {

namespace {

constexpr const char* kNothingToSave = "저장할 마을이 없습니다.";
constexpr const char* kSaved = "마을 리스트가 저장되었습니다.";
constexpr const char* kSaveFailed = "맵 리스트 저장이 실패하였습니다.";
// Starts in mid-sentence: SaveWorldDataList puts the position number of the failed town in front.
constexpr const char* kTownSaveFailed = "번 마을 저장이 실패하였습니다.";
constexpr const char* kAskDelete = "마을을 삭제 합니다.";
// AskMove puts the row's one-based number in front of this text and the next, so the row of index
// 2 asks about town 3.
constexpr const char* kAskUp = "마을을 위로 이동합니다.";
constexpr const char* kAskDown = "마을을 아래로 이동합니다.";
constexpr const char* kToolError = "오류가 발생 했습니다.\n재시작 또는 개발자를 찾아주세요.";
// Shown alone when such a layout is chosen, and below the file's name when a load finds one.
constexpr const char* kReadOnly = "읽을 수 없는 마을 파일입니다.\n그대로 보존됩니다.";

// Distance between neighbouring rows, in the local units of the table that holds them.
constexpr float kRowPitch = 43;
constexpr float kHierarchyPitch = 36;
constexpr float kTapSlop = 8;  // a press that moved further is a drag of the town, not a tap
// The guide hangs here under the world's anchor.
constexpr engine::Vec3 kGuidePosition{-139.9f, -16.5f, 0};

}  // namespace

// ---- rows -------------------------------------------------------------------------------------------

void WorldToolListItem::Describe(engine::Type<WorldToolListItem>& type) {
    // The registered names are strings of their own, apart from the members: renaming a member
    // leaves the name as it is, and changing a string changes what the component is bound by.
    type.Field("labelIndex", &WorldToolListItem::_labelIndex)
        .Field("labelName", &WorldToolListItem::_labelName)
        .Field("selectBG", &WorldToolListItem::_selectBG);
}

// Ties the row to a position in the whole list, not on the page. The label counts from one, so
// index 0 reads "1". A negative index marks an unused row and hides it; a later index of 0 or more
// brings it back.
void WorldToolListItem::set_index(int index) {
    _index = index;
    if (_labelIndex) _labelIndex->SetText(std::to_string(index + 1));
    GetNode()->SetActive(index >= 0);
}

void WorldToolListItem::SetWorldName(const std::string& name) {
    if (_labelName) _labelName->SetText(name);
}

void WorldToolListItem::SetSelected(bool selected) {
    if (_selectBG) _selectBG->SetActive(selected);
}

// Connects the row's buttons to its own handlers. Start calls this once for a row, because a
// second call would add the handlers again.
void WorldToolListItem::Wire(WorldEditControl* owner) {
    _owner = engine::Ref<WorldEditControl>(owner);
    // The callbacks hold this reference and test it, so a click that comes after the row is gone
    // does nothing.
    engine::Ref<WorldToolListItem> self(this);
    auto bind = [&](const char* name, void (WorldToolListItem::*action)()) {
        engine::Node* node = GetNode()->FindDeep(name);
        auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
        if (!button) return;
        button->onClick.Add(engine::Callback<>(this, [self, action] {
            // The index is read at the click, not at the binding: rows are reused from page to
            // page, and the button must act on the entry the row shows now.
            if (self && self->index() >= 0) (self.Get()->*action)();
        }));
    };
    bind("Button_Edit", &WorldToolListItem::OnEdit);
    bind("Button_Delete", &WorldToolListItem::OnDelete);
    bind("Button_Up", &WorldToolListItem::OnChangePositionUp);
    bind("Button_Down", &WorldToolListItem::OnChangePositionDown);
}

// The row changes nothing itself. It hands its current list index to the owner, as the three
// handlers below do, and does nothing once the owner is gone.
void WorldToolListItem::OnEdit() {
    engine::Log::Info("OnEdit");
    if (_owner) _owner->SelectWorld(_index);
}

void WorldToolListItem::OnDelete() {
    engine::Log::Info("OnDelete");
    if (_owner) _owner->DeleteWorld(_index);
}

void WorldToolListItem::OnChangePositionUp() {
    engine::Log::Info("OnChangePositionUp");
    if (_owner) _owner->AskMove(_index, true);
}

void WorldToolListItem::OnChangePositionDown() {
    engine::Log::Info("OnChangePositionDown");
    if (_owner) _owner->AskMove(_index, false);
}

void WorldToolListItem::OnSubmitMapFile() { engine::Log::Info("OnSubmitMapFile"); }

// ---- the editor -------------------------------------------------------------------------------------

void WorldEditControl::Describe(engine::Type<WorldEditControl>& type) {
    type.Field("rowTable", &WorldEditControl::rowTable)
        .Field("rowTemplate", &WorldEditControl::rowTemplate)
        .Field("totalLabel", &WorldEditControl::totalLabel)
        .Field("pageLabel", &WorldEditControl::pageLabel)
        .Field("worldInfo", &WorldEditControl::_worldInfo)
        .Method("OnLoadWorldListButtonClicked", &WorldEditControl::OnLoadWorldListButtonClicked)
        .Method("OnSaveWorldListButtonClicked", &WorldEditControl::OnSaveWorldListButtonClicked)
        .Method("OnNewWorldButtonClicked", &WorldEditControl::OnNewWorldButtonClicked)
        .Method("OnGotoEventTool", &WorldEditControl::OnGotoEventTool)
        .Method("AddMap", &WorldEditControl::AddMap)
        .Field("hierarchyTable", &WorldEditControl::hierarchyTable)
        .Field("hierarchyRowTemplate", &WorldEditControl::hierarchyRowTemplate)
        .Field("hierarchyPageLabel", &WorldEditControl::hierarchyPageLabel)
        .Method("OnPrevPage", &WorldEditControl::OnPrevPage)
        .Method("OnNextPage", &WorldEditControl::OnNextPage)
        .Method("OnToggleGizmoButtonClicked", &WorldEditControl::OnToggleGizmoButtonClicked)
        .Method("OnToggleGuideButtonClicked", &WorldEditControl::OnToggleGuideButtonClicked)
        .Method("OnCatalogueButtonClicked", &WorldEditControl::OnCatalogueButtonClicked)
        .Method("OnHierarchyPrevPage", &WorldEditControl::OnHierarchyPrevPage)
        .Method("OnHierarchyNextPage", &WorldEditControl::OnHierarchyNextPage);
}

// Makes the editor reachable and announces it as present, so code that asks for a town editor gets
// the right answer from here until OnDestroy.
void WorldEditControl::Awake() {
    s_instance = engine::Ref<WorldEditControl>(this);
    ToolPresence::Set(ToolEditor::Town, true);
    // Taking the full capacity at once spares the buffer from being moved again and again as it
    // grows to its limit.
    _stringBuilder.reserve(kLogCapacity);
    engine::Ref<WorldEditControl> self(this);
    // The sink only queues: the lines are taken in on the main thread, in Update.
    auto* editor = this;
    // The sink holds a plain pointer to the editor, so it must be removed before the editor goes,
    // which OnDestroy does. The text arrives as a view and is copied, as the line is read later.
    _logSink = engine::Log::AddSink([editor](engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(editor->_logMutex);
        editor->_pendingLog.emplace_back(level, std::string(text));
    });
}

void WorldEditControl::OnDestroy() {
    // The sink goes first, so that no further line is queued while the rest is taken down. A
    // negative id means no sink was added.
    if (_logSink >= 0) engine::Log::RemoveSink(_logSink);
    _logSink = -1;
    ToolPresence::Set(ToolEditor::Town, false);
    _rows.clear();
    _hierarchyRows.clear();
    _lstHierarchy.clear();
    // Cleared just when it still points here: another editor that has registered itself since
    // keeps its place.
    if (s_instance.Get() == this) s_instance.Reset();
}

// Builds the fixed sets of row copies once; paging later refills these same rows. A missing
// template or table leaves that list without rows, and the rest still works.
void WorldEditControl::Start() {
    if (rowTemplate && rowTable) {
        rowTemplate->SetActive(false);
        for (int i = 0; i < kRowsPerPage; ++i) {
            engine::Node* copy = engine::Instantiate(*rowTemplate, rowTable.Get());
            copy->SetName(fmt::format("WorldRow_{}", i));
            // Centres the rows on the table, the first on top. With five rows the heights would be
            // 86, 43, 0, -43 and -86.
            copy->SetLocalPosition(engine::Vec3(0, kRowPitch * ((kRowsPerPage - 1) * 0.5f - i), 0));
            auto* row = copy->GetComponent<WorldToolListItem>();
            if (!row) continue;
            row->Wire(this);
            // Hidden until RefreshRows gives it an entry.
            row->set_index(-1);
            _rows.emplace_back(row);
        }
    }
    engine::Ref<WorldEditControl> self(this);
    // The browser's delegates are set here, before AddMap can open it; its close delegate is what
    // gives the town its input back.
    _fileBrowser._openFileDelegate = [self](const std::string& path, int insertPos) {
        if (self) self->OnOpenFile(path, insertPos);
    };
    _fileBrowser._closeDelegate = [self] {
        if (self) self->OnFileBrowserClose();
    };
    if (hierarchyRowTemplate && hierarchyTable) {
        hierarchyRowTemplate->SetActive(false);
        for (int i = 0; i < kHierarchyRowsPerPage; ++i) {
            engine::Node* copy = engine::Instantiate(*hierarchyRowTemplate, hierarchyTable.Get());
            copy->SetName(fmt::format("HierarchyRow_{}", i));
            // The same centring with the smaller pitch: four rows would stand at 54, 18, -18 and
            // -54.
            copy->SetLocalPosition(engine::Vec3(0, kHierarchyPitch * ((kHierarchyRowsPerPage - 1) * 0.5f - i), 0));
            copy->SetActive(false);
            if (auto* row = copy->GetComponent<WorldHierarchyListItem>()) _hierarchyRows.emplace_back(row);
        }
    }
    // The icons are the town's pictures, by name; a later one of a name replaces an earlier.
    _lstTexture.clear();
    // Both containers hold pointers to the frames of the atlases, not copies, so the sheets have
    // to stay loaded while icons are looked up.
    _textures.clear();
    for (const auto& atlas : WorldAssets::Sheets())
        for (const auto& [name, frame] : atlas->Frames()) _lstTexture.push_back(&frame);
    for (const engine::AtlasFrame* frame : _lstTexture)
        if (frame) _textures[frame->name] = frame;
    // Tried here and again in Update, as the guide or the town's anchor may not exist yet.
    PlaceGuide();
    // With nothing loaded, these two calls hide the unused rows and write the page labels of the
    // empty lists.
    RefreshRows();
    FillHierarchyRows();
}

void WorldEditControl::Update() {
    DrainLog();
    PlaceGuide();
    UpdatePointer();
}

// Moves the guide from where it was built to under the town's anchor. Once it hangs there the
// parent test returns early, so the call in each frame costs little, and a new anchor is picked up
// by itself.
void WorldEditControl::PlaceGuide() {
    WorldGuideControl* guide = WorldGuideControl::instance();
    WorldControl* world = WorldControl::instance();
    engine::Node* anchor = world ? world->anchor() : nullptr;
    if (!guide || !anchor || guide->GetNode()->Parent() == anchor) return;
    engine::Node* node = guide->GetNode();
    node->SetParent(anchor, false);
    // The guide takes the anchor's layer, so that the cameras treat it like the town it frames.
    node->SetLayerRecursive(anchor->Layer());
    // Set after the change of parent, since the position and scale count relative to the new one.
    node->SetLocalPosition(kGuidePosition);
    node->SetLocalScale(1);
}

// Tells a tap on the town from a drag. The press is noted, and the pick is decided at the release.
void WorldEditControl::UpdatePointer() {
    const engine::Vec2 screen = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press on the editor's own panels, their backs included, is theirs; one on the town
        // (its objects take touches too) is a pick.
        _pressed = !IsOverToolPanels(GetNode()->Parent(), screen.x, screen.y);
        _pressAt = screen;
        return;
    }
    if (!_pressed || !engine::Input::GetMouseButtonUp(0)) return;
    _pressed = false;
    // From (100, 100) to (105, 105) is about 7.1 and still a tap; to (106, 106) is about 8.5 and a
    // drag.
    if (glm::length(screen - _pressAt) > kTapSlop) return;
    WorldPopupControl* popups = WorldPopupControl::instance();
    WorldControl* world = WorldControl::instance();
    // A pick needs a shown layout, and none is made while a popup or the file browser is open,
    // where the tap is meant for the window.
    if (!world || _curWorldIndex < 0 || (popups && popups->isPopupShown()) || _fileBrowser.WindowOpen) return;
    // In the frame of the area's anchor, where the records stand, as the town is drawn.
    engine::Node* area = world->areaAnchor();
    WQWorldDragPanel* panel = world->dragPanel();
    engine::Camera* camera = panel ? panel->camera() : engine::Camera::Main();
    if (!area || !camera) return;
    // Goes from screen to world through the town's camera, then into the area's own space, so
    // moving or zooming the view does not shift the pick.
    PickAt(engine::Vec3(area->WorldToLocal(camera->ScreenToWorld(screen)), 0));
}

// Selects what lies under a point of the area's space. An empty spot clears the selection, one
// object is taken at once, and several open a popup to choose from.
void WorldEditControl::PickAt(engine::Vec3 localPosition) {
    WorldControl* world = WorldControl::instance();
    WorldObjectControl* town = world ? world->townControl() : nullptr;
    if (!town) return;
    WorldObjectInfoList hits;
    town->GetObjectInfoOnMouse(localPosition, hits);
    if (hits.empty()) {
        SelectObject(nullptr);
        return;
    }
    if (hits.size() == 1) {
        SelectObject(hits.front());
        return;
    }
    WorldPopupControl* popups = WorldPopupControl::instance();
    if (!popups) return;
    // The choice holds the records weakly: a layout shown meanwhile drops them.
    auto picks = std::make_shared<std::vector<std::weak_ptr<WorldObjectInfo>>>();
    engine::Ref<WorldEditControl> self(this);
    // The callback shares `picks` with this method, so the records added below are there when the
    // choice comes. Their order must stay that of `hits`, since the popup answers with an index.
    popups->OpenObjectsPopup(hits, [self, picks](int index) {
        if (!self || index < 0 || index >= static_cast<int>(picks->size())) return;
        if (auto record = (*picks)[index].lock()) self->SelectObject(record);
    });
    for (const auto& record : hits) picks->push_back(record);
}

// Makes a record the selected one, or clears the selection for null, and brings the info panel and
// the object list into line. The selection is held weakly and does not keep a record alive.
void WorldEditControl::SelectObject(const WorldObjectInfoPtr& record) {
    if (auto previous = _selected.lock(); previous && previous != record) previous->set_isSelected(false);
    _selected = record;
    if (record) {
        record->set_isSelected(true);
        // The groups that hold it unfold, so that its row is in the list.
        for (WorldObjectInfo* parent = record->parentInfo(); parent; parent = parent->parentInfo())
            parent->set_isPoped(true);
    }
    if (_worldInfo) _worldInfo->UpdateSelectedObject(record.get());
    // Comes after the unfolding above and before the search below, which needs the rebuilt list to
    // find the record's row.
    RefreshHierarchy();
    // The page that holds the selected row.
    for (int i = 0; record && i < static_cast<int>(_lstHierarchy.size()); ++i)
        if (_lstHierarchy[i] == record) _hierarchyPage = i / kHierarchyRowsPerPage;
    // RefreshHierarchy filled the rows with the old page, so they are filled again for the page
    // just found. With ten rows a page, record 25 is on page 2, counted from zero.
    FillHierarchyRows();
}

// Gives the icon of an object kind by way of its sprite name in the catalogue. Null means no
// catalogue, or no frame of that name in the loaded sheets.
const engine::AtlasFrame* WorldEditControl::GetIconTexture(int objectId) const {
    auto* catalogue = WorldObjectDataManager::instance();
    if (!catalogue) return nullptr;
    auto it = _textures.find(catalogue->GetSpriteName(objectId, 0));
    return it == _textures.end() ? nullptr : it->second;
}

// Replaces the object list with a copy of the given one; null empties it. The argument must not be
// the editor's own list, which is cleared before the copy.
void WorldEditControl::UpdateHierarchylist(const WorldObjectInfoList* objects) {
    _lstHierarchy.clear();
    if (objects) _lstHierarchy = *objects;
    FillHierarchyRows();
}

// Asks the town afresh for its visible tree. With no current layout the list is emptied, even when
// a town is still there.
void WorldEditControl::RefreshHierarchy() {
    WorldControl* world = WorldControl::instance();
    WorldObjectControl* town = world && _curWorldIndex >= 0 ? world->townControl() : nullptr;
    std::optional<WorldObjectInfoList> rows = town ? town->GetHierarchyInfo() : std::nullopt;
    UpdateHierarchylist(rows ? &*rows : nullptr);
}

WorldObjectInfoList WorldEditControl::GetHierarchyWorldObjectInfo(const WorldObjectInfo* start,
                                                                  const WorldObjectInfo* end) const {
    // From start on, up to and with end; an end before start ends the walk with nothing, and
    // an end that is not in the list takes the run to the list's end.
    WorldObjectInfoList run;
    // The start is tested before the end, so a start equal to the end gives that one record. In A,
    // B, C, D, from B to D gives B, C, D, and from D to B gives nothing.
    bool inside = false;
    for (const auto& record : _lstHierarchy) {
        if (record.get() == start) inside = true;
        if (inside) run.push_back(record);
        if (record.get() == end) break;
    }
    return run;
}

// Shows the current page of the object list in the fixed rows and hides the rows past its end.
void WorldEditControl::FillHierarchyRows() {
    const int count = static_cast<int>(_lstHierarchy.size());
    // Rounds up, with at least one page so that the clamp below has a valid range: 45 records at
    // 20 a page make 3 pages, and 0 records make 1.
    const int pages = std::max(1, (count + kHierarchyRowsPerPage - 1) / kHierarchyRowsPerPage);
    _hierarchyPage = std::clamp(_hierarchyPage, 0, pages - 1);
    for (int i = 0; i < static_cast<int>(_hierarchyRows.size()); ++i) {
        WorldHierarchyListItem* row = _hierarchyRows[i].Get();
        if (!row) continue;
        const int index = _hierarchyPage * kHierarchyRowsPerPage + i;
        row->GetNode()->SetActive(index < count);
        if (index >= count) continue;
        row->set_index(index);
        const WorldObjectInfoPtr& record = _lstHierarchy[index];
        row->SetInfo(GetIconTexture(record->objectId()), record);
    }
    if (hierarchyPageLabel)
        hierarchyPageLabel->SetText(count == 0 ? std::string("0 / 0")
                                               : fmt::format("{} / {}", _hierarchyPage + 1, pages));
}

void WorldEditControl::OnHierarchyPrevPage() {
    if (_hierarchyPage > 0) --_hierarchyPage;
    FillHierarchyRows();
}

void WorldEditControl::OnHierarchyNextPage() {
    // May step past the end, as FillHierarchyRows brings the page back to the last one.
    ++_hierarchyPage;
    FillHierarchyRows();
}

void WorldEditControl::OnToggleGizmoButtonClicked() {
    WorldControl* world = WorldControl::instance();
    WorldObjectControl* town = world ? world->townControl() : nullptr;
    if (town) town->set_isGizmoShown(!town->isGizmoShown());
}

void WorldEditControl::OnToggleGuideButtonClicked() {
    if (WorldGuideControl* guide = WorldGuideControl::instance()) guide->ToggleGuide();
}

// Opens the catalogue on the selected object's category, or on "AREA" without one, and adds the
// chosen object to the shown town.
void WorldEditControl::OnCatalogueButtonClicked() {
    WorldPopupControl* popups = WorldPopupControl::instance();
    if (!popups || _curWorldIndex < 0) return;
    const WorldObjectInfo* selected = selectedObject();
    const std::string category = selected && !selected->category().empty() ? selected->category() : "AREA";
    // The serial names the layout itself: a position may belong to another layout by the time the
    // choice is made.
    const int serial = _list.entries()[_curWorldIndex].serial;
    engine::Ref<WorldEditControl> self(this);
    popups->OpenWorldObjectPopup(category, [self, serial](int objectId) {
        // Only into the layout the catalogue was opened over.
        if (!self || self->_curWorldIndex < 0 || self->_list.Find(serial) != self->_curWorldIndex) return;
        WorldControl* world = WorldControl::instance();
        WorldObjectControl* town = world ? world->townControl() : nullptr;
        WQWorldDragPanel* panel = world ? world->dragPanel() : nullptr;
        if (!town) return;
        // The view's position is that of the town behind it, so the spot in the middle has the
        // opposite sign: a panel at (-200, 50) puts the object at (200, -50). Without a panel it
        // goes to the origin.
        const engine::Vec3 middle = panel ? -panel->GetPosition() : engine::Vec3(0);
        WorldObjectInfo* added = town->Add(engine::Vec3(middle.x, middle.y, 0), objectId);
        if (!added) return;
        added->set_isObjectShown(true);
        // SaveCurWorld takes objects from the town just when they are marked as edited; without
        // the mark the added one would not reach the entry.
        self->MarkObjectsEdited();
        self->SelectObject(added->shared_from_this());
    });
}

// Takes the queued lines out under the lock and handles them after it is released. Handling may
// log again, and the sink needs the same lock; such a line waits for the next Update.
void WorldEditControl::DrainLog() {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    {
        std::lock_guard lock(_logMutex);
        lines.swap(_pendingLog);
    }
    for (auto& [level, text] : lines) LogMessageReceived(text, std::string(), level);
}

void WorldEditControl::LogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                          engine::LogLevel type) {
    AppendLog(condition, stackTrace);
    // Lines of other levels are just collected. An exception writes the whole buffer to a file and
    // tells the user.
    if (type != engine::LogLevel::Exception) return;
    WriteErrorLog();
    Notice(kToolError);
}

void WorldEditControl::AppendLog(const std::string& condition, const std::string& stackTrace) {
    // The buffer keeps the latest megabyte of lines: each message, its trace and an empty line.
    const size_t add = condition.size() + stackTrace.size() + 3;
    // Drops as much from the front as the new text needs. At 10 characters below the limit, an
    // addition of 25 removes the oldest 15, which may cut a line in two.
    if (_stringBuilder.size() + add > kLogCapacity)
        _stringBuilder.erase(0, std::min(_stringBuilder.size(), _stringBuilder.size() + add - kLogCapacity));
    _stringBuilder += condition;
    _stringBuilder += '\n';
    _stringBuilder += stackTrace;
    _stringBuilder += "\n\n";
}

void WorldEditControl::WriteErrorLog() {
    const std::string stamp = ToolPaths::LocalStamp();
    // Uses characters 2 to 7 and 8 to 11 of the stamp, which must have at least 8 or substr
    // throws. Errors that agree in those characters share a file name, and the later one writes
    // the buffer with the earlier lines still in it, up to the limit.
    const fs::path file =
        ToolPaths::Under("Logs") / ("error_" + stamp.substr(2, 6) + "_" + stamp.substr(8, 4) + ".txt");
    std::string error;
    // A failing write must not log through the sink again as an exception.
    if (!ToolPaths::WriteAtomically(file, _stringBuilder, &error)) _stringBuilder += "error log: " + error + "\n";
}

void WorldEditControl::ReportToolError(const std::string& what) {
    // The error joins the collected lines once, as any logged line does, before they are written.
    AppendLog(what, std::string());
    WriteErrorLog();
    Notice(kToolError);
}

// Without a popup control the text is dropped, so callers need not test for one.
void WorldEditControl::Notice(const std::string& text) {
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->ShowNoticePopup(text);
}

// Empties the list in memory and leaves no town current. It does not take the shown town into its
// entry first.
void WorldEditControl::ResetList() {
    _worldTotalCount = 0;
    _curWorldIndex = -1;
    _list.Clear();
    _page = 0;
    RefreshRows();
}

void WorldEditControl::CreateScrollList() {
    engine::Log::Info("CreateScrollList Count : {}", _list.count());
    RefreshRows();
}

void WorldEditControl::LoadWorldDataList() {
    ResetList();
    const auto result = _list.Load();
    // The total comes from the index, not from the entries read. It stays 0 without an index,
    // which OnNewWorldButtonClicked takes as a sign to start from an empty list.
    if (result.indexFound) _worldTotalCount = result.indexCount;
    CreateScrollList();
    // One notice at most, naming the first file concerned. Missing files come first, because they
    // keep the list from being saved.
    if (!result.missing.empty())
        Notice(fmt::format("{} 파일이 없습니다.\n이 목록은 저장할 수 없습니다.", result.missing.front()));
    else if (!result.unreadable.empty())
        Notice(fmt::format("{}\n{}", result.unreadable.front(), kReadOnly));
}

// Takes the shown town into its list entry, in memory. Does nothing without a current entry or for
// a read-only one, so callers may use it freely before they change the index.
void WorldEditControl::SaveCurWorld() {
    if (_curWorldIndex < 0 || _curWorldIndex >= _list.count()) return;
    WorldLayout& entry = _list.entries()[_curWorldIndex];
    if (entry.readOnly()) return;
    WorldControl* world = WorldControl::instance();
    if (!world) return;
    WorldJson live = world->GetWorld();
    live["ID"] = _shownId;
    // A layout with no data yet, such as a new one, has nothing to preserve and takes the town's
    // whole state.
    if (!entry.data.GetData()) {
        entry.data.SetData(&live);
        return;
    }
    // The editor changes a layout's id and size only; its objects are kept as they were read,
    // not as the town's layers rebuilt them (sorted, rounded, and without what a layer skips).
    WorldJson data = *entry.data.GetData();
    data["ID"] = _shownId;
    // Objects edited here (a depth, an object added) come from the town's layers, in their form.
    if (_objectsEdited)
        for (const char* section : {"AreaInfo", "SkyInfo", "CommonInfo"})
            if (live.contains(section)) data[section] = live[section];
    // Compared as whole numbers: a town 1280.4 wide counts as unchanged against 1280, and the
    // width that was read stays.
    if (static_cast<int>(world->worldWidth()) != entry.data.worldWidth()) data["Width"] = live["Width"];
    if (static_cast<int>(world->worldHeight()) != entry.data.worldHeight()) data["Height"] = live["Height"];
    entry.data.SetData(&data);
}

// Writes the list to disk, the shown town's edits included. The flag silences the notices for an
// empty list and for success; failures are shown either way.
void WorldEditControl::SaveWorldDataList(bool showNoti) {
    if (_list.count() == 0) {
        if (showNoti) Notice(kNothingToSave);
        return;
    }
    // Must come before the save, which writes the entries and knows nothing of the town on screen.
    SaveCurWorld();
    const auto result = _list.Save();
    for (int position : result.failedPositions) Notice(fmt::format("{}{}", position, kTownSaveFailed));
    if (!result.saved) {
        engine::Log::Error("{}", result.error);
        // With files missing, the list's own error says more than the general text.
        Notice(_list.missing().empty() ? std::string(kSaveFailed) : result.error);
        return;
    }
    if (showNoti) Notice(kSaved);
}

// Makes an entry the current one and puts it on screen. The caller saves the former town first, as
// the index, the id and the edit mark are overwritten here.
void WorldEditControl::ShowWorld(int index) {
    if (index < 0 || index >= _list.count()) return;
    _curWorldIndex = index;
    const WorldLayout& entry = _list.entries()[index];
    // The shown id is kept beside the entry and goes into it with SaveCurWorld.
    _shownId = entry.data.worldId();
    _objectsEdited = false;
    _selected.reset();
    _hierarchyPage = 0;
    if (WorldControl* world = WorldControl::instance()) {
        world->SetWorld(&entry.data, engine::Vec2(engine::UIRoot::kDesignWidth, engine::UIRoot::kDesignHeight), false);
        world->Resize();
        // The view opens on the middle of the layout, where the first towns stand.
        if (WQWorldDragPanel* panel = world->dragPanel()) {
            panel->SetPositionAndScale(engine::Vec3(0, 0, 0), WorldControl::DEFAULT_TOWN_SCALE);
            panel->UpdatePosition();
        }
    }
    // After the town is set and resized, so that the panel is refreshed with the new layout in
    // place.
    if (_worldInfo) {
        _worldInfo->UpdateWorldInfo();
        _worldInfo->UpdateSizeInfo();
        _worldInfo->UpdateSelectedObject(nullptr);
    }
    RefreshRows();
    RefreshHierarchy();
}

// Adds a layout at the list's end and shows it. A total of 0 first clears the list, which also
// leaves no town to save.
void WorldEditControl::OnNewWorldButtonClicked() {
    if (_worldTotalCount == 0) ResetList();
    if (_curWorldIndex != -1) SaveCurWorld();
    // The name is the count before the addition: the fourth layout is called "3".
    const int index = _list.Add(std::to_string(_list.count()));
    // Turns to the new row's page before the rows are drawn: with ten rows a page, index 12 is on
    // page 1, counted from zero.
    _page = index / kRowsPerPage;
    ShowWorld(index);
    _worldTotalCount += 1;
    RefreshRows();
}

// The shown town is saved before the index is tested, so its edits are kept even when the choice
// is refused and it stays on screen.
void WorldEditControl::SelectWorld(int index) {
    engine::Log::Info("SelectWorld");
    if (_curWorldIndex != -1) SaveCurWorld();
    if (index < 0 || index >= _list.count()) return;
    if (_list.entries()[index].readOnly()) {
        Notice(kReadOnly);
        return;
    }
    ShowWorld(index);
}

// Asks first and removes in the callback, where the layout is found again by its serial.
void WorldEditControl::DeleteWorld(int index) {
    WorldPopupControl* popups = WorldPopupControl::instance();
    if (!popups || index < 0 || index >= _list.count()) return;
    const int serial = _list.entries()[index].serial;
    engine::Ref<WorldEditControl> self(this);
    popups->ShowNoticePopup(kAskDelete, [self, serial] {
        if (!self) return;
        const int at = self->_list.Find(serial);
        if (at < 0) return;  // reloaded or removed meanwhile
        // Saved while the positions still hold. Removing entry 2 moves entry 3 to its place, so
        // the current index is given up afterwards.
        if (self->_curWorldIndex != -1) self->SaveCurWorld();
        self->_list.Remove(at);
        self->_curWorldIndex = -1;
        self->_worldTotalCount -= 1;
        self->RefreshRows();
    });
}

void WorldEditControl::AskMove(int index, bool up) {
    WorldPopupControl* popups = WorldPopupControl::instance();
    if (!popups || index < 0 || index >= _list.count()) return;
    const int serial = _list.entries()[index].serial;
    engine::Ref<WorldEditControl> self(this);
    popups->ShowNoticePopup(fmt::format("{}{}", index + 1, up ? kAskUp : kAskDown), [self, serial, up] {
        if (!self) return;
        const int at = self->_list.Find(serial);
        // A move up from the top ends here. A move down from the bottom is refused by
        // ChangeWorldListPosition: in a list of five, 4 would go to 5, which is out of range.
        if (at < 0 || (up && at == 0)) return;
        self->ChangeWorldListPosition(at, up ? at - 1 : at + 1);
    });
}

// Swaps two entries and leaves no town current, since the shown one may have changed its position.
// Bad positions return before anything is saved or lost.
void WorldEditControl::ChangeWorldListPosition(int curIndex, int changeIndex) {
    engine::Log::Info("curIndex = {} changeIndex = {}", curIndex, changeIndex);
    if (curIndex < 0 || changeIndex < 0 || curIndex >= _list.count() || changeIndex >= _list.count()) return;
    // What the town shows goes into its entry before it stops belonging to one.
    SaveCurWorld();
    _curWorldIndex = -1;
    _list.Swap(curIndex, changeIndex);
    RefreshRows();
}

void WorldEditControl::ChangeWorldName(int index, const std::string& worldName) {
    if (index < 0 || index >= _list.count()) return;
    WorldLayout& entry = _list.entries()[index];
    // A read-only entry keeps its name, and an unchanged name causes no redraw.
    if (entry.readOnly() || entry.data.worldName() == worldName) return;
    entry.data.set_worldName(worldName);
    RefreshRows();
    if (index == _curWorldIndex && _worldInfo) _worldInfo->UpdateWorldInfo();
}

std::string WorldEditControl::shownWorldName() const {
    if (_curWorldIndex < 0 || _curWorldIndex >= _list.count()) return std::string();
    return _list.entries()[_curWorldIndex].data.worldName();
}

void WorldEditControl::SetInputEnable(bool enable) {
    if (WorldControl* world = WorldControl::instance()) world->set_isInputEnabled(enable);
}

// Opens the file browser on the layout folder, created if need be. The town's input is off
// meanwhile, and comes back here if the browser does not open, or later through its delegates.
void WorldEditControl::AddMap() {
    std::error_code ec;
    fs::create_directories(ToolPaths::Under(WorldLayoutList::kFolder), ec);
    SetInputEnable(false);
    if (!_fileBrowser.OpenFile(ToolPaths::Under(WorldLayoutList::kFolder).string())) {
        SetInputEnable(true);
        return;
    }
    if (engine::Node* node = GetNode()->FindDeep("Browser")) {
        if (auto* window = node->GetComponent<BrowserWindow>()) window->Show(&_fileBrowser);
    }
}

void WorldEditControl::OnOpenFile(const std::string& filePath, int insertPos) {
    (void)insertPos;  // the town editor imports nothing
    std::error_code ec;
    // The error code takes the place of exceptions: a folder that cannot be read ends the loop
    // quietly. A folder has its text files logged, and an existing file needs nothing done.
    if (fs::is_directory(filePath, ec)) {
        for (fs::directory_iterator it(filePath, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".txt") engine::Log::Info("{}", it->path().filename().string());
    } else if (!fs::exists(filePath, ec)) {
        SetInputEnable(true);
        engine::Log::Error("{} does not exist!!", filePath);
    }
}

void WorldEditControl::OnFileBrowserClose() { SetInputEnable(true); }

void WorldEditControl::OnPrevPage() {
    if (_page > 0) --_page;
    RefreshRows();
}

void WorldEditControl::OnNextPage() {
    // Steps on just when a next page has entries: with 20 entries at ten a page, page 1 is the
    // last, as 2 * 10 is not below 20.
    if ((_page + 1) * kRowsPerPage < _list.count()) ++_page;
    RefreshRows();
}

// Redraws the layout rows, the total and the page label from the list; methods that change the
// list or the current index end up here.
void WorldEditControl::RefreshRows() {
    const int pages = std::max(1, (_list.count() + kRowsPerPage - 1) / kRowsPerPage);
    // After a removal the page may lie past the end, so it is brought back to the last one. An
    // empty list still has one page and reads "1 / 1".
    _page = std::clamp(_page, 0, pages - 1);
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        WorldToolListItem* row = _rows[i].Get();
        if (!row) continue;
        const int index = _page * kRowsPerPage + i;
        if (index >= _list.count()) {
            row->set_index(-1);
            continue;
        }
        row->set_index(index);
        row->SetWorldName(_list.entries()[index].data.worldName());
        row->SetSelected(index == _curWorldIndex);
    }
    if (totalLabel) totalLabel->SetText(fmt::format("Total Town Count : {}", _list.count()));
    if (pageLabel) pageLabel->SetText(fmt::format("{} / {}", _page + 1, pages));
}

MABREL_COMPONENT(WorldToolListItem)
MABREL_COMPONENT(WorldEditControl)

}  // namespace tools::town
