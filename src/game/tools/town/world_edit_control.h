#pragma once
// The town layout editor, on the root of the "ToolTownEditor" template in the town tool
// scene: the list of layouts (WorldLayoutList) shown a page of rows at a time, the layout
// shown in the live town, the world information panel and the popups. It collects every log
// line while it lives, and an exception writes them to "Logs/error_<minute>.txt" and says so.
//
// Confirmations capture the identity of the entry they act on and check it at OK; edits in
// the town are written back into their entry before another is shown, moved or saved.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/tools/common/browser.h"
#include "game/tools/town/world_layout_list.h"
#include "game/world/world_object_info.h"

namespace engine {
struct AtlasFrame;
class Node;
class UIInput;
class UILabel;
}  // namespace engine

namespace tools::town {

class WorldEditControl;
class WorldHierarchyListItem;
class WorldInfoControl;

// One visible row of the layout list.
class WorldToolListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldToolListItem>& type);

    int index() const { return _index; }
    // Shows index + 1; -1 hides the row.
    void set_index(int index);
    void SetWorldName(const std::string& name);
    void SetSelected(bool selected);
    void Wire(WorldEditControl* owner);

    void OnEdit();
    void OnDelete();
    void OnChangePositionUp();
    void OnChangePositionDown();
    void OnSubmitMapFile();

    engine::Ref<engine::UILabel> _labelIndex, _labelName;
    engine::Ref<engine::Node> _selectBG;

private:
    engine::Ref<WorldEditControl> _owner;
    int _index = -1;
};

class WorldEditControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldEditControl>& type);
    static WorldEditControl* instance() { return s_instance.Get(); }

    static constexpr int kRowsPerPage = 10;
    static constexpr size_t kLogCapacity = 1 << 20;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    WorldLayoutList& list() { return _list; }
    int worldTotalCount() const { return _worldTotalCount; }
    int curWorldIndex() const { return _curWorldIndex; }

    void OnLoadWorldListButtonClicked() { LoadWorldDataList(); }
    void OnSaveWorldListButtonClicked() { SaveWorldDataList(true); }
    void OnNewWorldButtonClicked();
    void OnGotoEventTool() {}
    void AddMap();
    void LoadWorldDataList();
    void SaveWorldDataList(bool showNoti);
    void SaveCurWorld();
    void SelectWorld(int index);
    void DeleteWorld(int index);
    void AskMove(int index, bool up);
    void ChangeWorldListPosition(int curIndex, int changeIndex);
    void ChangeWorldName(int index, const std::string& worldName);
    void ChangeWorldName(const std::string& worldName) { ChangeWorldName(_curWorldIndex, worldName); }
    void SetInputEnable(bool enable);
    // The name and id of the layout the town shows; the id is stored with it at the next
    // write-back.
    std::string shownWorldName() const;
    int shownWorldId() const { return _shownId; }
    void SetShownWorldId(int id) { _shownId = id; }
    void OnOpenFile(const std::string& filePath, int insertPos);
    void ReadWorldFile(const std::string&, int) {}
    void OnFileBrowserClose();
    void OnPrevPage();
    void OnNextPage();

    // Collects a log line; an exception writes the error log and tells the user.
    void LogMessageReceived(const std::string& condition, const std::string& stackTrace, engine::LogLevel type);
    // An error of the tool: the collected log goes to the error log file, and a notice says so.
    void ReportToolError(const std::string& what);

    Browser& fileBrowser() { return _fileBrowser; }

    // ---- placed objects ----------------------------------------------------------------------------
    // The icon of a world object: its sprite among the tool's icons, or null.
    const engine::AtlasFrame* GetIconTexture(int objectId) const;
    // Fills the hierarchy list with `objects` in order (null or empty: an empty list).
    void UpdateHierarchylist(const WorldObjectInfoList* objects);
    // The run of the hierarchy list from `start` to `end`, both included; empty when end
    // comes first or either is not in the list.
    WorldObjectInfoList GetHierarchyWorldObjectInfo(const WorldObjectInfo* start, const WorldObjectInfo* end) const;
    WorldObjectInfoList GetSelectedHierarchyWorldObjectInfo() const { return {}; }
    const WorldObjectInfoList& hierarchy() const { return _lstHierarchy; }
    // The town layer's records, each group unfolded as far as it is popped.
    void RefreshHierarchy();
    // Selects a placed object (null: none): its outline turns blue, the information panel
    // and the hierarchy list show it.
    void SelectObject(const WorldObjectInfoPtr& record);
    WorldObjectInfo* selectedObject() const { return _selected.lock().get(); }
    // A tap on the town at the pointer: one object is selected, several are offered.
    void PickAt(engine::Vec3 localPosition);
    // The objects of the shown layout changed: the next write-back takes the town's own.
    void MarkObjectsEdited() { _objectsEdited = true; }
    void OnToggleGizmoButtonClicked();
    void OnToggleGuideButtonClicked();
    // The catalogue of the selected object's category (the area's without one); the chosen
    // object is placed in the middle of the view and selected.
    void OnCatalogueButtonClicked();
    void OnHierarchyPrevPage();
    void OnHierarchyNextPage();

    static constexpr int kHierarchyRowsPerPage = 4;

    engine::Ref<engine::Node> rowTable, rowTemplate;
    engine::Ref<engine::UILabel> totalLabel, pageLabel;
    engine::Ref<WorldInfoControl> _worldInfo;
    engine::Ref<engine::Node> hierarchyTable, hierarchyRowTemplate;
    engine::Ref<engine::UILabel> hierarchyPageLabel;

private:
    void ResetList();
    void CreateScrollList();
    void RefreshRows();
    void ShowWorld(int index);
    void Notice(const std::string& text);
    void AppendLog(const std::string& condition, const std::string& stackTrace);
    // Writes the collected lines to the minute's error log file.
    void WriteErrorLog();
    void DrainLog();
    void FillHierarchyRows();
    void PlaceGuide();
    void UpdatePointer();

    static inline engine::Ref<WorldEditControl> s_instance;
    WorldLayoutList _list;
    Browser _fileBrowser;
    std::vector<engine::Ref<WorldToolListItem>> _rows;
    int _worldTotalCount = 0;
    int _curWorldIndex = -1;
    int _shownId = 0;
    int _page = 0;
    WorldObjectInfoList _lstHierarchy;
    std::vector<engine::Ref<WorldHierarchyListItem>> _hierarchyRows;
    int _hierarchyPage = 0;
    std::weak_ptr<WorldObjectInfo> _selected;
    bool _objectsEdited = false;
    // The icons: every frame of the town's pictures, by name.
    std::vector<const engine::AtlasFrame*> _lstTexture;
    std::map<std::string, const engine::AtlasFrame*, std::less<>> _textures;
    bool _pressed = false;
    engine::Vec2 _pressAt{0};
    std::string _stringBuilder;
    int _logSink = -1;
    // Log lines may come from any thread; they wait here for the next frame.
    std::mutex _logMutex;
    std::vector<std::pair<engine::LogLevel, std::string>> _pendingLog;
};

}  // namespace tools::town
