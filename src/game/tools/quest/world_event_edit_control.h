#pragma once
// The quest-event editor, on the root of the "ToolQuestEditor" template in the quest tool
// scene (the live town behind it): the quests of the current town a page of rows at a time
// (WorldEventListItem), the steps of the current quest (WorldEventActionListItem) and the
// buttons of the book's operations. The book (WorldEventBook) holds the data and the rules;
// this component shows them and asks through the tool scene's popups.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "game/tools/quest/world_event_book.h"

class QuestManager;

namespace engine {
class Node;
class UIInput;
class UILabel;
}  // namespace engine

namespace tools::quest {

class WorldEventEditControl;

// One quest of the current town: its header, edited in place.
class WorldEventListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldEventListItem>& type);

    int index() const { return _index; }
    void set_index(int index);
    bool pre_quest() const { return _pre_quest; }
    void set_pre_quest(bool flag);
    void SetInfo(const WorldQuestInfo& quest);
    void SetSelected(bool selected);
    void Wire(WorldEventEditControl* owner);

    void OnEdit();
    void OnDelete();
    void OnChangePositionUp();
    void OnChangePositionDown();
    void OnSubmitEventName();
    void OnSubmitBalloonID();
    void OnSubmitFriendID();
    void OnSubmitEpisode();
    void OnSubmitEpisodeOrder();
    void OnSubmitQuestOrder();
    void OnPreQuestButtonClicked();

    engine::Ref<engine::UILabel> _labelIndex;
    engine::Ref<engine::UIInput> _inputName, _inputBalloonID, _inputFriendID, _inputEpisode, _inputEpisodeOrder,
        _inputQuestOrder;
    engine::Ref<engine::Node> _selectBG, _goPreQuest;

private:
    engine::Ref<WorldEventEditControl> _owner;
    int _index = -1;
    bool _pre_quest = false;
};

// One step of the current quest: its number, its type and the inputs its type uses. Every
// value goes through the row's property of it, which writes the step (clamped as the step
// keeps it) and shows the result; a row without a step shows the defaults.
class WorldEventActionListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldEventActionListItem>& type);
    void OnDestroy() override;

    int index() const { return _index; }
    void set_index(int index);
    bool isSelected() const { return _isSelected; }
    void set_isSelected(bool selected);
    void SetInfo(int dataIndex, WorldSubQuestInfoPtr step);
    void UpdateEventInfo();
    // Finds the row's widgets by their names in the template and binds its handlers.
    void Wire(WorldEventEditControl* owner);
    const WorldSubQuestInfoPtr& eventInfo() const { return _eventInfo; }

    // ---- the step's values, as the row shows and edits them ---------------------------------
    E_SUBQUEST_TYPE actionType() const;
    void set_actionType(E_SUBQUEST_TYPE value);
    bool isWaiting() const;
    void set_isWaiting(bool value);
    E_UI_LAYER uiLayer() const;
    void set_uiLayer(E_UI_LAYER value);
    bool isWaitUI() const;
    void set_isWaitUI(bool value);
    bool isUIBGTrans() const;
    void set_isUIBGTrans(bool value);
    std::string uiPrefabName() const;
    void set_uiPrefabName(const std::string& value);
    E_FRIENDS_TOWN_TYPE townType() const;
    void set_townType(E_FRIENDS_TOWN_TYPE value);
    E_FRIENDS_INDEX friendType() const;
    void set_friendType(E_FRIENDS_INDEX value);
    int groupId() const;
    void set_groupId(int value);
    int buildId() const;
    void set_buildId(int value);
    std::string questId() const;
    void set_questId(const std::string& value);
    std::string talkId() const;
    void set_talkId(const std::string& value);
    std::string talkSlotId() const;
    void set_talkSlotId(const std::string& value);
    std::string talkPrefabName() const;
    void set_talkPrefabName(const std::string& value);
    bool skipTalkAnim() const;
    void set_skipTalkAnim(bool value);
    int xPos() const;
    void set_xPos(int value);
    int yPos() const;
    void set_yPos(int value);
    int depth() const;
    void set_depth(int value);
    float scale() const;
    void set_scale(float value);
    E_WORLDPLAYER_STATE state() const;
    void set_state(E_WORLDPLAYER_STATE value);
    E_WORLD_PLAYER_FLIP direction() const;
    void set_direction(E_WORLD_PLAYER_FLIP value);
    float duration() const;
    void set_duration(float value);

    // The groups a step type shows, by group name.
    static std::vector<std::string> GroupsOf(E_SUBQUEST_TYPE type);
    // The types the type menu offers, by their short names.
    static std::vector<std::string> TypeMenu();
    // Chooses a type: another type resets the step, then the values the type starts with
    // are set; the step's own type changes nothing.
    static void ChooseType(WorldSubQuestInfo& step, E_SUBQUEST_TYPE type);
    // The friend menu of a type (empty for types without a friend), by full names.
    static std::vector<std::string> FriendMenu(E_SUBQUEST_TYPE type);
    // The screen-name menu of a type.
    static std::vector<std::string> ScreenNameMenu(E_SUBQUEST_TYPE type);
    // The facing button: left and right swap, the current facing turns right.
    static E_WORLD_PLAYER_FLIP Turned(E_WORLD_PLAYER_FLIP flip);

    void OnSelected();

    engine::Ref<engine::UILabel> _labelIndex, _labelActionType;
    engine::Ref<engine::Node> _goSelected, _goWait;
    // Button labels and check marks.
    engine::Ref<engine::UILabel> _labelState, _labelDirection, _labelTownType, _labelFriendType, _labelTalkSlotId,
        _labelUILayer, _labelUIPrefabName, _labelTalkPrefabName;
    engine::Ref<engine::Node> _goSkipTalkAnimCheck, _goWaitUIOpen, _goUIBGTrans;
    engine::Ref<engine::UIInput> _inputTalkId, _inputGroupId, _inputBuildId, _inputQuestId, _inputPosX, _inputPosY,
        _inputDepth, _InputScale, _inputDuration;
    // The widget groups a type shows or hides.
    engine::Ref<engine::Node> _goPosition, _goDuration, _goState, _goScale, _goDepth, _goGroupId, _goBuildId,
        _goQuestId, _goTalkId, _goTalkSlotId, _goSkipTalk, _goFriendType, _goTownType, _goUIPopup, _goUILayer,
        _goUIPrefabName, _goTalkPrefabName;

private:
    void FindWidgets();
    // Every group hidden, then those of the step's type (of a row without a step: position,
    // scale and duration) shown side by side.
    void ShowGroups();
    void Bind(const char* button, void (WorldEventActionListItem::*action)());
    // `keepsTyped`: the field shows what was typed after the submit, not the clamped value.
    void BindInput(engine::UIInput* input, void (WorldEventActionListItem::*action)(const std::string&),
                   bool keepsTyped = false);
    void OpenMenu(std::vector<std::string> entries, std::function<void(WorldSubQuestInfo&, const std::string&)> pick);
    void OnTypeButton();
    void OnFriendButton();
    void OnTownButton();
    void OnStateButton();
    void OnDirectionButton();
    void OnTalkSlotButton();
    void OnTalkTemplateButton();
    void OnScreenNameButton();
    void OnLayerButton();
    void OnWaitButton();
    void OnWaitUIButton();
    void OnUIBGTransButton();
    void OnSkipTalkButton();
    void OnSubmitPosX(const std::string& text);
    void OnSubmitPosY(const std::string& text);
    void OnSubmitDepth(const std::string& text);
    void OnSubmitScale(const std::string& text);
    void OnSubmitDuration(const std::string& text);
    void OnSubmitGroupId(const std::string& text);
    void OnSubmitBuildId(const std::string& text);
    void OnSubmitQuestId(const std::string& text);
    void OnSubmitTalkId(const std::string& text);

    engine::Ref<WorldEventEditControl> _owner;
    WorldSubQuestInfoPtr _eventInfo;
    int _index = -1;
    bool _isSelected = false;
};

class WorldEventEditControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldEventEditControl>& type);
    static WorldEventEditControl* instance() { return s_instance.Get(); }

    static constexpr int kQuestRows = 10;
    static constexpr int kStepRows = 10;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    WorldEventBook& book() { return _book; }
    // The quest runner made beside the editor when it is created.
    QuestManager* questManager() const { return _questManager.Get(); }

    void OnLoadEventListButtonClicked() { _book.LoadEventDataList(); }
    void OnSaveEventListButtonClicked() { _book.SaveEventDataList(true); }
    void OnNewEventButtonClicked();
    void OnInsertEventButtonClicked();
    void OnSubmitTown();
    void OnAddAction() { _book.Add(); }
    void OnInsertAction() { _book.Insert(); }
    void OnRemoveAction() { _book.Remove(); }
    void OnMoveUpAction() { _book.MoveUp(); }
    void OnMoveDownAction() { _book.MoveDown(); }
    void Copy() { _book.Copy(); }
    void Paste() { _book.Paste(); }
    void OnPlayEvent() { _book.OnPlayEvent(); }
    void OnButtonUpdateTownHidden();
    void OnButtonMove();
    void CheckMoveTime() { _book.CheckMoveTime(); }
    void SetAllMoveTimeDefault() { _book.SetAllMoveTimeDefault(); }
    void OnSelectAction(int index);
    void SelectEvent(int index);
    // Stores a town point (town units) into the one selected step: a camera takes the view
    // position instead. A tap on the town, off the editor's panels, gives the point under it.
    void SetPositionOnMouse(engine::Vec3 position);
    void OnQuestPrevPage();
    void OnQuestNextPage();
    void OnStepPrevPage();
    void OnStepNextPage();

    // Refreshes every row from the book.
    void UpdateSubQuestList();
    // The step list back at its start: the first page.
    void InitSubScrollPos();
    void InitTownHidden();
    void UpdateCurTownHidden();
    void ShowSeasonTown();

    engine::Ref<engine::Node> questRows, questRowTemplate, stepRows, stepRowTemplate;
    engine::Ref<engine::UIInput> _inputTown, _inputMoveX, _inputMoveY;
    engine::Ref<engine::UILabel> _labelPosition, questPageLabel, stepPageLabel;

private:
    // The town point the view centres on and the zoom, as the position label shows them.
    bool ViewPosition(engine::Vec2* position, float* scale) const;
    void UpdatePointer();

    static inline engine::Ref<WorldEventEditControl> s_instance;
    WorldEventBook _book;
    engine::Ref<QuestManager> _questManager;
    std::vector<engine::Ref<WorldEventListItem>> _questRows;
    std::vector<engine::Ref<WorldEventActionListItem>> _stepRows;
    int _questPage = 0, _stepPage = 0;
    bool _setCurTownHidden = false;
    int _shownTown = -1;
    int _townWrites = -1;  // the book's town writes the input shows
    bool _pressed = false;
    engine::Vec2 _pressAt{0};
};

}  // namespace tools::quest
