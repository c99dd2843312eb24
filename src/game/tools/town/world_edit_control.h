#pragma once
// The town layout editor, on the root of the "ToolTownEditor" template in the town tool
// scene: the list of layouts (WorldLayoutList) shown a page of rows at a time, the layout
// shown in the live town, the world information panel and the popups. It collects every log
// line while it lives, and an exception writes them to "Logs/error_<minute>.txt" and says so.
//
// Confirmations capture the identity of the entry they act on and check it at OK; edits in
// the town are written back into their entry before another is shown, moved or saved.

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/tools/common/browser.h"
#include "game/tools/town/world_layout_list.h"

namespace engine {
class Node;
class UIInput;
class UILabel;
}  // namespace engine

namespace tools::town {

class WorldEditControl;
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
    const std::string& collectedLog() const { return _stringBuilder; }

    Browser& fileBrowser() { return _fileBrowser; }

    engine::Ref<engine::Node> rowTable, rowTemplate;
    engine::Ref<engine::UILabel> totalLabel, pageLabel;
    engine::Ref<WorldInfoControl> _worldInfo;

private:
    void ResetList();
    void CreateScrollList();
    void RefreshRows();
    void ShowWorld(int index);
    void Notice(const std::string& text);
    void DrainLog();

    static inline engine::Ref<WorldEditControl> s_instance;
    WorldLayoutList _list;
    Browser _fileBrowser;
    std::vector<engine::Ref<WorldToolListItem>> _rows;
    int _worldTotalCount = 0;
    int _curWorldIndex = -1;
    int _shownId = 0;
    int _page = 0;
    std::string _stringBuilder;
    int _logSink = -1;
    // Log lines may come from any thread; they wait here for the next frame.
    std::mutex _logMutex;
    std::vector<std::pair<engine::LogLevel, std::string>> _pendingLog;
};

}  // namespace tools::town
