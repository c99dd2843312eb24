#pragma once
// The stage editor's hub, on the root of the "ToolStageEditor" template in the stage tool
// scene: the list of one stage kind (MapList) shown a page of rows at a time, the mode
// popup, the notice popup that doubles as a confirmation, the board of the selected stage
// and its settings, the save and the play test.
//
// A confirmation captures the identity of what it acts on and checks it again at OK: a list
// reloaded or changed meanwhile makes the OK do nothing. Every notice forgets the action of
// the one it replaces.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "game/tools/common/browser.h"
#include "game/tools/stage/map_list.h"

namespace engine {
class Node;
class UIInput;
class UILabel;
class UISprite;
}  // namespace engine

namespace game::puzzle {
class BoardTile;
class GameUIControl;
}  // namespace game::puzzle

namespace tools::stage {

class MapToolListControl;

// The editor's tips, from the scene: one key and its description each.
class MapToolTipData : public engine::Component {
public:
    static void Describe(engine::Type<MapToolTipData>& type);
    static MapToolTipData* instance() { return s_instance.Get(); }
    void Awake() override;
    void OnDestroy() override;

    struct ToolTip {
        std::string key, desc;
    };
    std::vector<ToolTip> lstTip() const;
    // Parallel lists, as the template sets them.
    std::vector<std::string> keys, descs;

private:
    static inline engine::Ref<MapToolTipData> s_instance;
};

// One visible row of the map list.
class MapToolListItem : public engine::Component {
public:
    static void Describe(engine::Type<MapToolListItem>& type);

    // The entry's position, shown as position + 1; -1 hides the row.
    int index() const { return _index; }
    void SetIndex(int index);
    void SetMissionType(const std::string& label);
    void SetMapName(const std::string& name);
    void SetSelected(bool selected);
    std::string TypedName() const;
    // The row's buttons report to the list control.
    void Wire(MapToolListControl* owner);

    engine::Ref<engine::UILabel> indexLabel, missionLabel;
    engine::Ref<engine::UIInput> nameInput;
    engine::Ref<engine::UISprite> selection;

private:
    int _index = -1;
};

class MapToolListControl : public engine::Component {
public:
    static void Describe(engine::Type<MapToolListControl>& type);
    static MapToolListControl* instance() { return s_instance.Get(); }

    static constexpr int kRowsPerPage = 10;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    MapList& list() { return _list; }
    int curMapIndex() const { return _curMapIndex; }
    MapMode mapMode() const { return _list.mode(); }
    bool IsPlaying() const;

    // ---- the list -------------------------------------------------------------------------
    void LoadMapList();
    // Writes the whole list; false when it could not be kept (the notice says why).
    bool SaveMapList(bool showNoti);
    void OnSaveMapListButtonClicked() { SaveMapList(true); }
    void SaveCurMap();
    void NewMap();
    void SelectMap(int index);
    void DeleteMap(int index);
    void ChangeMapListPosition(int curIndex, int changeIndex);
    void AskMove(int index, bool up);
    void AskRename(int index);
    void ChangeMapName(int index, const std::string& mapName);
    void SortMapName();
    void EditRow(int index);
    // Passes a cell to the cell inspector.
    void UpdateTileInfo(game::puzzle::BoardTile* tile);
    // Shows the board's goal in the selected row (the settings panel changed it).
    void UpdateListItemInfo();
    // Opens the file browser on the data folder; its Open imports the chosen file or folder
    // at the typed position, and its closing gives the editor its input back.
    void AddMap();
    void OnFileBrowserClose();
    Browser& fileBrowser() { return _fileBrowser; }
    // The editor's own input (the board's cell selection) while the browser is not open.
    void SetInputEnable(bool enable) { _inputEnabled = enable; }
    bool inputEnabled() const { return _inputEnabled; }
    // Imports a stage file or a folder of them at a position (-1: at the end).
    void OnOpenFile(const std::string& path, int insertPos);

    // ---- modes ----------------------------------------------------------------------------
    void SetMode(MapMode mode);
    void ShowMapModePopup();
    void HideMapModePopup();
    void OnMapModeCloseClicked() { HideMapModePopup(); }
    void OnNormalModeClicked() { SetMode(MapMode::Normal); }
    void OnEndContentsEventModeClicked() { SetMode(MapMode::EndContentsEvent); }
    void OnKobTowerEventModeClicked() { SetMode(MapMode::KobTower); }
    void OnTilviEventModeClicked() { SetMode(MapMode::TilviEvent); }
    void OnCartoonEventModeClicked() { SetMode(MapMode::Cartoon); }
    void OnConceptEventModeClicked() { SetMode(MapMode::Concept); }
    void OnBingoEventModeClicked() { SetMode(MapMode::Bingo); }
    void OnDessertEventModeClicked() { SetMode(MapMode::Dessert); }
    void OnStageContinuousClearEventModeClicked() { SetMode(MapMode::ContinuousClear); }
    void OnFindSecretToolEventModeClicked() { SetMode(MapMode::SecretTool); }
    void OnMarchingEventModeClicked() { SetMode(MapMode::Marching); }
    void OnBirthdayEventModeClicked() { SetMode(MapMode::Birthday); }
    void OnRoomDecoModeClicked() { SetMode(MapMode::RoomDeco); }
    void OnVictoriesModeClicked() { SetMode(MapMode::Victories); }

    // ---- pages ----------------------------------------------------------------------------
    void OnPrevPage();
    void OnNextPage();
    void ShowPage(int page);

    // ---- notice ---------------------------------------------------------------------------
    // A plain notice: forgets any pending action.
    void ShowNoticePopup(const std::string& message);
    // A confirmation: OK runs `onOK` once.
    void AskNoticePopup(const std::string& message, std::function<void()> onOK);
    void HideNoticePopup();
    void OnNotiOKClicked();
    void OnNotiCloseClicked();
    const std::string& noticeText() const { return _noticeText; }

    // ---- value entry for the cell-editing tools ---------------------------------------------
    // One value: a fresh request shows `message` and `prevValue`; while a request shows,
    // another is taken only when its message starts as the shown one does (its first four
    // characters), and every accepted action receives the one value entered at OK.
    using EditAction = std::function<void(const std::string&)>;
    void ShowEditPopup(const std::string& message, const std::string& prevValue, EditAction editAction);
    void HideEditPopup();
    void OnEditOKClicked();
    void OnEditCloseClicked();
    bool isEditPopupShown() const;
    // Four values, joined at OK by ";" (empty ones left out).
    void ShowEditPopupA(const std::string& message, const std::string& prevValueA, const std::string& prevValueB,
                        const std::string& prevValueC, const std::string& prevValueD, EditAction editAction);
    void OnEditOKClickedA();
    void OnEditCloseClickedA();
    bool isEditPopupShownA() const;

    // ---- tips -----------------------------------------------------------------------------
    // The tip list in place of the map list, and back.
    void ShowTip();
    void ShowMapList();

    // ---- archives -------------------------------------------------------------------------
    void ZipListButtonClicked();
    void UnZipListButtonClicked();

    // ---- play test ------------------------------------------------------------------------
    void PlayMap();
    void StopPlayMap();
    void WritePlayRecordCSV(bool isClear);

    // The row label of a stage's goal ("블럭수집"); empty for none or an unknown one.
    static std::string MissionLabel(const nlohmann::ordered_json* stage);
    // The columns and rows the board draws and plays (the settings panel's "9 x 9"): the span of
    // its cells in play, without the entrance row over the top and the stage's holes.
    static std::pair<int, int> PlayedSize(const game::puzzle::GameUIControl& board);

    engine::Ref<engine::UILabel> totalLabel, modeLabel, pageLabel, noticeLabel;
    engine::Ref<engine::Node> rowTable, rowTemplate, noticePopup, modePopup, stageInfo;
    engine::Ref<engine::Node> editPopup, editPopupA, tipList;
    engine::Ref<engine::UILabel> editLabel, editLabelA;

private:
    void SwitchMode(MapMode mode);
    void WireNextFloor();
    void RefreshRows();
    void RefreshTotal();
    void ShowStage(int index);
    void ReadSettings();
    void FitBoard();

    static inline engine::Ref<MapToolListControl> s_instance;
    MapList _list;
    int _curMapIndex = -1;
    int _page = 0;
    std::vector<engine::Ref<MapToolListItem>> _rows;
    // The board's own form of the stage it was last given, to tell an edit from none.
    std::optional<nlohmann::ordered_json> _shownNormal;
    // The game's own stage of the tower floor a play test went on to.
    std::optional<nlohmann::ordered_json> _nextFloor;
    std::function<void()> _notiAction;
    std::vector<EditAction> _editAction, _editActionA;
    std::string _noticeText;
    bool _playing = false;
    Browser _fileBrowser;
    bool _inputEnabled = true;
    engine::Vec2 _fittedWindow{0, 0};  // the window the board was last placed for
};

}  // namespace tools::stage
