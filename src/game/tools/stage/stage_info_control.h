#pragma once
// The stage editor's settings panel, on the "StageInfo" node of the "ToolStageEditor"
// template. It shows the settings of the stage on the board and writes every edit straight
// into the board's settings or its goal; it keeps no stage of its own. The list control
// writes the board back into its list (SaveCurMap), and the board's SaveStageData turns
// these settings into the stage file's members.
//
// Its widgets are found by name: a whole-number input "Input_<member>" for each simple
// setting (the stage file's member name: "Input_TurnCount", "Input_BombBlockRatio"), the
// star and bomb toggles "None", "Two" and "All" under "StarType" and "BombType", the block
// groups "CreatorGroup", "GiftBoxGroup" and "RandomBoxGroup" whose inputs sit under a
// parent of their own name (a block key), and the goal selector, with the goal toggles under
// "MissionToggles" (one per goal type, named by it), and the goal settings under
// "missionContainer", one child per goal type, the chosen one shown in "missionSetting". The settings are shown a page
// at a time ("Page_<n>").

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {
class Node;
class UIInput;
class UILabel;
class UIToggle;
class UIPopupList;
}  // namespace engine

namespace game::puzzle {
class GameUIControl;
enum class MissionType : int32_t;
}  // namespace game::puzzle

namespace tools::stage {

class StageInfoControl : public engine::Component {
public:
    static void Describe(engine::Type<StageInfoControl>& type);
    static StageInfoControl* instance() { return s_instance.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Refreshes the whole panel from the board; `mapIndex` is the editor's selected position.
    void SetMapInfo(int mapIndex);
    // Resets every field to its default.
    void InitMapInfo();
    void InitMissionList();
    // The move and colour counts reach the board (run before the board is written back).
    void SaveAllData();

    // The four column buttons: "LeftInsertButton", "LeftRemoveButton", "RightInsertButton",
    // "RightRemoveButton".
    void OnClickWidthButton(const std::string& buttonName);
    void ShowPage(int page);
    int page() const { return _page; }

    // ---- handlers, also called by the tests -----------------------------------------------
    void SetSimple(const std::string& member);
    void SetBoardWidth();
    void OnChangeStarType(engine::UIToggle* toggle);
    void OnChangeBombType(engine::UIToggle* toggle);
    void OnChangeFishSkipWait();
    void SetBlockCreator(engine::UIToggle* toggle);
    void SetBlockCreatorRatio(engine::UIInput* input);
    void SetGiftBox(engine::UIToggle* toggle);
    void SetGiftBoxRatio(engine::UIInput* input);
    void SetRandomBoxFeatureInfo(engine::UIInput* input);
    void SetRandomBoxBlockGrade();
    void OnSelectMissionType();
    void OnChangeMissionType();
    // The handler of one goal type's inputs: it does nothing while the board has another goal.
    void SetMissionCount(game::puzzle::MissionType owner);

    // The group totals, as their labels show them.
    int creatorNormalRatioTotal() const { return _creatorNormalTotal; }
    int creatorFeatureRatioTotal() const { return _creatorFeatureTotal; }
    int giftBoxRatioTotal() const { return _giftBoxTotal; }
    int randomBoxRatioTotal() const { return _randomBoxTotal; }
    int randomBoxFeatureRatioTotal() const { return _randomBoxFeatureTotal; }
    int randomBoxStoneRatioTotal() const { return _randomBoxStoneTotal; }
    int randomBoxDustRatioTotal() const { return _randomBoxDustTotal; }

    // The eleven random-box detail inputs, in the order the grade rows fill them.
    static const std::vector<std::string>& RandomBoxKeys();
    // The detail ratios a grade (1..5) gives, in RandomBoxKeys order; empty for another grade.
    static std::vector<int> GradeRow(int grade);

    engine::Ref<engine::UILabel> mapIndexLabel, reverseTurnLabel;
    engine::Ref<engine::UILabel> creatorNormalTotalLabel, creatorFeatureTotalLabel, giftBoxTotalLabel;
    engine::Ref<engine::UILabel> randomBoxTotalLabel, randomBoxFeatureTotalLabel, randomBoxFixtureTotalLabel;
    engine::Ref<engine::UIPopupList> missionSelector;
    engine::Ref<engine::Node> missionContainer, missionSetting;

private:
    engine::UIInput* Input(const std::string& name) const;
    engine::UIInput* InputUnder(const char* group, const std::string& key) const;
    engine::UIToggle* ToggleUnder(const char* group, const std::string& name) const;
    void SetInputText(engine::UIInput* input, const std::string& text);
    void SetGroupRatio(bool creator, engine::UIInput* input);
    void SetGroupToggle(bool creator, engine::UIToggle* toggle);
    void UpdateTotalBlockCount();
    void UpdateTotalGiftBoxBlockCount();
    void UpdateRandomBoxTotalRatio();
    void SetTotal(int& total, engine::UILabel* label, const char* prefix, int value);
    void ShowMissionChild(const std::string& name);
    // The goal toggles (toggle group 1), named by the goal types.
    std::vector<engine::UIToggle*> MissionToggles() const;
    void FillMissionInputs();
    void BindWidgets();

    static inline engine::Ref<StageInfoControl> s_instance;
    int _creatorNormalTotal = 0, _creatorFeatureTotal = 0, _giftBoxTotal = 0;
    int _randomBoxTotal = 0, _randomBoxFeatureTotal = 0, _randomBoxStoneTotal = 0, _randomBoxDustTotal = 0;
    int _page = 0;
    int _mapIndex = -1;
    bool _bound = false;
};

}  // namespace tools::stage
