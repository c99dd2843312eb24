/*
 * Ties the widgets of the stage settings panel to the live puzzle board, in both directions. Start
 * attaches a handler to the widgets it finds by node name, and each handler reads its widget and
 * writes the value to the board or its goal. SetMapInfo runs the other way when a stage is shown:
 * it resets the panel, then fills it from the board. Values the panel itself puts into inputs and
 * toggles are written silently, so showing a stage does not fire the edit handlers. The board
 * holds the settings, while the panel keeps little beyond the page, the map index and the
 * displayed totals.
 */
#include "game/tools/stage/stage_info_control.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/turn/game_control.h"
#include "game/tools/stage/map_tool_list_control.h"
#include "game/tools/stage/tile_selector.h"

using game::puzzle::GameControl;
using game::puzzle::GameUIControl;
using game::puzzle::MissionType;
using Json = nlohmann::ordered_json;

namespace tools::stage {

namespace {

// Accepts text only if all of it is one int: "12" gives 12 and "-3" gives -3, while "", "-",
// "12a", " 5" and a number too large for int give nullopt. Callers rely on that to tell a
// half-typed value from a real zero.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The settings that are one whole number each: the stage member the input is named by, how
// the board reads it and how it takes it (with its own limits).
struct SimpleSetting {
    // Serves two lookups: FindSetting compares it with the name a handler captured, and "Input_"
    // in front of it gives the node name of the input. A rename here therefore has to match the
    // node in the panel.
    const char* member;
    int (*get)(const GameUIControl&);
    // Some setters go through a board method, which may limit the value, and others assign the
    // field as typed. The TurnCount setter copies turnCount() back into turnInitCount after
    // setting it, so the initial count is the one the board took and the getter shows that same
    // number.
    void (*set)(GameUIControl&, int);
};
// clang-format off
constexpr SimpleSetting kSimpleSettings[] = {
    {"TurnCount", [](const GameUIControl& b) { return b.turnInitCount; },
                  [](GameUIControl& b, int v) { b.SetTurnCount(v); b.turnInitCount = b.turnCount(); }},
    {"MaxCategory", [](const GameUIControl& b) { return b.maxCategory(); },
                    [](GameUIControl& b, int v) { b.SetMaxCategory(v); }},
    {"StripeNSRatio", [](const GameUIControl& b) { return b.stripeNSRatio; },
                      [](GameUIControl& b, int v) { b.SetStripeNSRatio(v); }},
    {"StripeEWRatio", [](const GameUIControl& b) { return b.stripeEWRatio; },
                      [](GameUIControl& b, int v) { b.SetStripeEWRatio(v); }},
    {"RibbonRatio", [](const GameUIControl& b) { return b.ribbonRatio; },
                    [](GameUIControl& b, int v) { b.SetRibbonRatio(v); }},
    {"SpecialRatio", [](const GameUIControl& b) { return b.specialRatio; },
                     [](GameUIControl& b, int v) { b.SetSpecialRatio(v); }},
    {"FootBlockCount", [](const GameUIControl& b) { return b.footBlockCount; },
                       [](GameUIControl& b, int v) { b.footBlockCount = v; }},
    {"HasFootRatio", [](const GameUIControl& b) { return b.hasFootRatio; },
                     [](GameUIControl& b, int v) { b.hasFootRatio = v; }},
    {"BombBlockRatio", [](const GameUIControl& b) { return b.bombBlockRatio; },
                       [](GameUIControl& b, int v) { b.SetBombBlockRatio(v); }},
    {"BombBlockTimer", [](const GameUIControl& b) { return b.bombBlockTimer; },
                       [](GameUIControl& b, int v) { b.bombBlockTimer = v; }},
    {"FakeBlockRatio", [](const GameUIControl& b) { return b.fakeBlockRatio; },
                       [](GameUIControl& b, int v) { b.fakeBlockRatio = v; }},
    {"BubbleRatio", [](const GameUIControl& b) { return b.bubbleRatio; },
                    [](GameUIControl& b, int v) { b.bubbleRatio = v; }},
    {"StarBlockRatio", [](const GameUIControl& b) { return b.starBlockRatio; },
                       [](GameUIControl& b, int v) { b.starBlockRatio = v; }},
    {"MaxMoleCount", [](const GameUIControl& b) { return b.maxMoleCount(); },
                     [](GameUIControl& b, int v) { b.SetMaxMoleCount(v); }},
    {"MinMoleCount", [](const GameUIControl& b) { return b.minMoleCount(); },
                     [](GameUIControl& b, int v) { b.SetMinMoleCount(v); }},
    {"ShowMoleTurn", [](const GameUIControl& b) { return b.showMoleTurn(); },
                     [](GameUIControl& b, int v) { b._showMoleTurn = v; }},
    {"HideMoleTurn", [](const GameUIControl& b) { return b.hideMoleTurn(); },
                     [](GameUIControl& b, int v) { b._hideMoleTurn = v; }},
    {"MatchingCount", [](const GameUIControl& b) { return b.lotteryMatchingCount(); },
                      [](GameUIControl& b, int v) { b._lotteryMatchingCount = v; }},
    {"UnmatchingCount", [](const GameUIControl& b) { return b.lotteryUnmatchingCount(); },
                        [](GameUIControl& b, int v) { b._lotteryUnmatchingCount = v; }},
    {"FishCountPerFishHole", [](const GameUIControl& b) { return b.fishCount; },
                             [](GameUIControl& b, int v) { b.fishCount = v; }},
    {"FishMissMin", [](const GameUIControl& b) { return b.fishMissMin; },
                    [](GameUIControl& b, int v) { b.fishMissMin = v; }},
    {"FishMissMax", [](const GameUIControl& b) { return b.fishMissMax; },
                    [](GameUIControl& b, int v) { b.fishMissMax = v; }},
    {"DiceBlockCount", [](const GameUIControl& b) { return b.diceBlockCount; },
                       [](GameUIControl& b, int v) { b.diceBlockCount = v; }},
    {"DiceRatio", [](const GameUIControl& b) { return b.diceRatio; },
                  [](GameUIControl& b, int v) { b.diceRatio = v; }},
    {"DiceMin", [](const GameUIControl& b) { return b.diceMin; },
                [](GameUIControl& b, int v) { b.SetDiceMin(v); }},
    {"DiceMax", [](const GameUIControl& b) { return b.diceMax; },
                [](GameUIControl& b, int v) { b.SetDiceMax(v); }},
    {"RandomBoxBlockRatio", [](const GameUIControl& b) { return b.randomBoxBlockRatio; },
                            [](GameUIControl& b, int v) { b.randomBoxBlockRatio = v; }},
};
// clang-format on

const SimpleSetting* FindSetting(std::string_view member) {
    // The comparison is by text, because member is a string_view, so a name built at run time
    // matches too.
    for (const SimpleSetting& setting : kSimpleSettings)
        if (member == setting.member) return &setting;
    // An unknown name ends here, and SetSimple then changes nothing.
    return nullptr;
}

// Inputs whose board value the board may change write it back (the mole counts clamp).
bool WritesBack(std::string_view member) { return member == "MaxMoleCount" || member == "MinMoleCount"; }

// The rows the grade gives the detail inputs, in their order.
constexpr std::array<std::array<int, 11>, 5> kGradeRows = {{
    {15, 15, 20, 20, 15, 3, 3, 3, 3, 3, 0},
    {15, 15, 15, 15, 15, 5, 5, 5, 5, 5, 0},
    {12, 13, 15, 10, 15, 7, 7, 7, 7, 7, 0},
    {10, 10, 10, 10, 15, 9, 9, 9, 9, 9, 0},
    {7, 8, 10, 5, 15, 11, 11, 11, 11, 11, 0},
}};

// The code that walks the block groups tells them apart by comparing these pointers, not their
// text. It works because the loops iterate over these very constants; a literal spelled out in
// such a loop could have another address and be taken for the wrong group.
constexpr const char* kCreatorGroup = "CreatorGroup";
constexpr const char* kGiftBoxGroup = "GiftBoxGroup";
constexpr const char* kRandomBoxGroup = "RandomBoxGroup";

// The goal types the selector offers, in its order.
constexpr MissionType kMissionTypes[] = {
    MissionType::CollectBlock,     MissionType::Fishing,      MissionType::MakeSushi, MissionType::ConnectHeartSignal,
    MissionType::MakeWaffle,       MissionType::RemoveNumber, MissionType::FindFoot,  MissionType::MakePopcorn,
    MissionType::RemoveDice,       MissionType::FindFake,     MissionType::FindMole,  MissionType::MatchLottery,
    MissionType::RemoveColorStone,
};

// The goal inputs of the goal types that count something.
constexpr const char* kCollectInputs[7] = {"Input_Collect_Happiness", "Input_Collect_Pink",   "Input_Collect_Blue",
                                           "Input_Collect_Brown",     "Input_Collect_Yellow", "Input_Collect_White",
                                           "Input_Collect_Red"};
// Runs in step with kGoalInputTypes: the input at an index belongs to the goal type at the same
// index, so the three mole inputs at 3, 4 and 5 each meet a FindMole entry.
constexpr const char* kGoalInputs[] = {"Input_FakeCount",      "Input_PopcornCount", "Input_SushiCount",
                                       "Input_TobboMoleCount", "Input_OxaMoleCount", "Input_PelmyMoleCount"};
constexpr MissionType kGoalInputTypes[] = {MissionType::FindFake, MissionType::MakePopcorn, MissionType::MakeSushi,
                                           MissionType::FindMole, MissionType::FindMole,    MissionType::FindMole};
// Catches an input added without its type, or the reverse. It compares only the lengths, so a
// wrong order still compiles.
static_assert(std::size(kGoalInputTypes) == std::size(kGoalInputs));

// Pages run from 0 to 5, and each number names both a "Page_N" node and its "Button_Page_N" tab. A
// new page needs both nodes and a higher count here.
constexpr int kPageCount = 6;

// Prefers the mission control the board points to and falls back to the one inside the game
// control. The result is null when neither exists, so callers test it before use.
game::puzzle::MissionControl* Goal() {
    GameUIControl* board = GameUIControl::instance;
    if (board && board->_missionControl) return board->_missionControl;
    return GameControl::instance ? &GameControl::instance->missionControl : nullptr;
}

// Reads a missing input, an empty one and text that is no whole number all as 0. SetSimple does
// not use it, because there an empty input must leave the setting alone instead of zeroing it.
int NumberOf(const engine::UIInput* input) {
    if (!input) return 0;
    return WholeNumber(input->Value()).value_or(0);
}

}  // namespace

// The order is a contract with kGradeRows: key i takes column i of a grade's row, so both have
// eleven entries and must change together. The keys are also the node names under the random box
// group and the keys of the board's dicRandomBoxInfo.
const std::vector<std::string>& StageInfoControl::RandomBoxKeys() {
    static const std::vector<std::string> keys = {"StripeNS", "StripeEW", "Ribbon",  "Special", "Star", "Stone_1",
                                                  "Stone_2",  "Stone_3",  "Stone_4", "Stone_5", "Dust"};
    return keys;
}

// Grades count from 1, so grade 3 reads kGradeRows[2]: 12, 13, 15, 10, 15, five sevens and a 0.
// The columns of each row add up to 100. A grade outside 1 to 5 gives an empty vector, which the
// caller takes as "no preset".
std::vector<int> StageInfoControl::GradeRow(int grade) {
    if (grade < 1 || grade > 5) return {};
    const auto& row = kGradeRows[grade - 1];
    return {row.begin(), row.end()};
}

void StageInfoControl::Describe(engine::Type<StageInfoControl>& type) {
    type.Field("mapIndexLabel", &StageInfoControl::mapIndexLabel)
        .Field("reverseTurnLabel", &StageInfoControl::reverseTurnLabel)
        .Field("creatorNormalTotalLabel", &StageInfoControl::creatorNormalTotalLabel)
        .Field("creatorFeatureTotalLabel", &StageInfoControl::creatorFeatureTotalLabel)
        .Field("giftBoxTotalLabel", &StageInfoControl::giftBoxTotalLabel)
        .Field("randomBoxTotalLabel", &StageInfoControl::randomBoxTotalLabel)
        .Field("randomBoxFeatureTotalLabel", &StageInfoControl::randomBoxFeatureTotalLabel)
        .Field("randomBoxFixtureTotalLabel", &StageInfoControl::randomBoxFixtureTotalLabel)
        .Field("missionSelector", &StageInfoControl::missionSelector)
        .Field("missionContainer", &StageInfoControl::missionContainer)
        .Field("missionSetting", &StageInfoControl::missionSetting);
}

void StageInfoControl::Awake() { s_instance = engine::Ref<StageInfoControl>(this); }

void StageInfoControl::OnDestroy() {
    // Clears the shared reference only while it still points here, so that destroying an old panel
    // does not unregister a newer one that has already awoken.
    if (s_instance.Get() == this) s_instance.Reset();
}

void StageInfoControl::Start() {
    // The handlers go on before the panel is filled. That order is harmless because InitMapInfo
    // writes silently, so its zeros stay in the widgets and do not reach the board.
    BindWidgets();
    if (missionSelector) {
        std::vector<std::string> items;
        for (MissionType type : kMissionTypes) items.emplace_back(game::puzzle::Name(type));
        missionSelector->SetItems(std::move(items));
        // The chosen goal reads on the panel's light field.
        if (engine::UILabel* label = missionSelector->Label()) label->SetColor(engine::Color(0.17f, 0.13f, 0.25f, 1));
    }
    InitMapInfo();
    ShowPage(0);
}

// Searches the panel's tree on every call and keeps nothing, so a widget may be absent from the
// template. The result is null when either the node or its UIInput is missing.
engine::UIInput* StageInfoControl::Input(const std::string& name) const {
    engine::Node* node = GetNode()->FindDeep(name);
    return node ? node->GetComponent<engine::UIInput>() : nullptr;
}

// Walks group, then key, then key again, since a row and the input inside it share one name:
// "RandomBoxGroup", its "Dust" row, then the "Dust" input in that row. Starting at the group keeps
// a node of the same name elsewhere in the panel from being picked.
engine::UIInput* StageInfoControl::InputUnder(const char* group, const std::string& key) const {
    engine::Node* root = GetNode()->FindDeep(group);
    engine::Node* parent = root ? root->FindDeep(key) : nullptr;
    engine::Node* node = parent ? parent->FindDeep(key) : nullptr;
    return node ? node->GetComponent<engine::UIInput>() : nullptr;
}

// The search has to start at the group because "None", "Two" and "All" exist under both StarType
// and BombType.
engine::UIToggle* StageInfoControl::ToggleUnder(const char* group, const std::string& name) const {
    engine::Node* root = GetNode()->FindDeep(group);
    engine::Node* node = root ? root->FindDeep(name) : nullptr;
    return node ? node->GetComponent<engine::UIToggle>() : nullptr;
}

void StageInfoControl::SetInputText(engine::UIInput* input, const std::string& text) {
    // Never through the input's own handler: several of them write into the input that fired.
    if (input) input->SetValue(text, false);
}

// Attaches the handlers once; _bound turns a second call into a no-op, since adding them again
// would make each edit run twice. Widgets the panel lacks are skipped, so a reduced template still
// works with what it has.
void StageInfoControl::BindWidgets() {
    if (_bound) return;
    _bound = true;
    // The closures hold this reference and test it before each use, so a widget that fires after
    // the panel is gone does nothing.
    engine::Ref<StageInfoControl> self(this);
    for (const SimpleSetting& setting : kSimpleSettings) {
        if (engine::UIInput* input = Input(fmt::format("Input_{}", setting.member))) {
            // A copy owned by the closure, as the handler looks the setting up by name each time
            // it runs.
            const std::string member = setting.member;
            input->onChange.Add(engine::Callback<>(this, [self, member] {
                if (self) self->SetSimple(member);
            }));
        }
    }
    if (engine::UIInput* width = Input("Input_BoardWidth"))
        width->onChange.Add(engine::Callback<>(this, [self] {
            if (self) self->SetBoardWidth();
        }));
    if (engine::UIInput* grade = Input("Input_RandomBoxBlockGrade"))
        grade->onChange.Add(engine::Callback<>(this, [self] {
            if (self) self->SetRandomBoxBlockGrade();
        }));
    for (const char* name : {"LeftInsertButton", "LeftRemoveButton", "RightInsertButton", "RightRemoveButton"}) {
        engine::Node* node = GetNode()->FindDeep(name);
        auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
        if (!button) continue;
        const std::string buttonName = name;
        button->onClick.Add(engine::Callback<>(this, [self, buttonName] {
            if (self) self->OnClickWidthButton(buttonName);
        }));
    }
    for (int page = 0; page < kPageCount; ++page) {
        engine::Node* node = GetNode()->FindDeep(fmt::format("Button_Page_{}", page));
        auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
        if (button)
            button->onClick.Add(engine::Callback<>(this, [self, page] {
                if (self) self->ShowPage(page);
            }));
    }
    for (const char* group : {"StarType", "BombType"}) {
        // Here the group is a literal in the loop, so it is compared as text through string_view,
        // unlike the pointer comparison used for the block groups.
        const bool star = std::string_view(group) == "StarType";
        for (const char* name : {"None", "Two", "All"}) {
            engine::UIToggle* toggle = ToggleUnder(group, name);
            if (!toggle) continue;
            // The toggles of a group share one handler method, so each closure carries its own
            // toggle to say which one fired.
            engine::Ref<engine::UIToggle> ref(toggle);
            toggle->onChange.Add(engine::Callback<>(this, [self, ref, star] {
                if (!self || !ref) return;
                star ? self->OnChangeStarType(ref.Get()) : self->OnChangeBombType(ref.Get());
            }));
        }
    }
    if (engine::Node* node = GetNode()->FindDeep("Toggle_FishSkipWaiting"))
        if (auto* toggle = node->GetComponent<engine::UIToggle>())
            toggle->onChange.Add(engine::Callback<>(this, [self] {
                if (self) self->OnChangeFishSkipWait();
            }));
    // The block groups: each parent named by its key carries the toggle, its input the value.
    for (const char* group : {kCreatorGroup, kGiftBoxGroup}) {
        engine::Node* root = GetNode()->FindDeep(group);
        if (!root) continue;
        // A pointer comparison, valid because the loop above takes its groups from the constants
        // themselves.
        const bool creator = group == kCreatorGroup;
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            engine::Node* parent = root->Child(i);
            if (auto* toggle = parent->GetComponent<engine::UIToggle>()) {
                engine::Ref<engine::UIToggle> ref(toggle);
                toggle->onChange.Add(engine::Callback<>(this, [self, ref, creator] {
                    if (self && ref) self->SetGroupToggle(creator, ref.Get());
                }));
            }
            // The input sits below its parent under the parent's own name, and that name is also
            // the key in the board's dictionary. A child may have a toggle, an input, both or
            // neither, and each is bound on its own.
            engine::Node* inputNode = parent->FindDeep(parent->Name());
            if (auto* input = inputNode ? inputNode->GetComponent<engine::UIInput>() : nullptr) {
                engine::Ref<engine::UIInput> ref(input);
                input->onChange.Add(engine::Callback<>(this, [self, ref, creator] {
                    if (self && ref) self->SetGroupRatio(creator, ref.Get());
                }));
            }
        }
    }
    for (const std::string& key : RandomBoxKeys())
        if (engine::UIInput* input = InputUnder(kRandomBoxGroup, key)) {
            engine::Ref<engine::UIInput> ref(input);
            input->onChange.Add(engine::Callback<>(this, [self, ref] {
                if (self && ref) self->SetRandomBoxFeatureInfo(ref.Get());
            }));
        }
    if (missionSelector)
        missionSelector->onChange.Add(engine::Callback<>(this, [self] {
            if (self) self->OnSelectMissionType();
        }));
    // A goal toggle turned on chooses its type as the list does; turned off it changes nothing.
    for (engine::UIToggle* toggle : MissionToggles()) {
        engine::Ref<engine::UIToggle> ref(toggle);
        toggle->onChange.Add(engine::Callback<>(this, [self, ref] {
            if (!self || !ref || !ref->Value()) return;
            // The list is changed silently and the handler called directly afterwards, so one
            // click on a toggle runs the goal change once instead of a second time through the
            // list's own onChange.
            if (self->missionSelector) self->missionSelector->SetValue(ref->GetNode()->Name(), false);
            self->OnSelectMissionType();
        }));
    }
    // Each goal input belongs to the handler of its goal type.
    std::vector<std::pair<const char*, MissionType>> goalInputs;
    // The collect inputs share one owner because SetMissionCount rebuilds the whole goal from all
    // of them, whichever one was edited. The owner lets it ignore an input that belongs to a goal
    // the board does not have.
    for (const char* name : kCollectInputs) goalInputs.emplace_back(name, MissionType::CollectBlock);
    for (size_t i = 0; i < std::size(kGoalInputs); ++i) goalInputs.emplace_back(kGoalInputs[i], kGoalInputTypes[i]);
    for (const auto& [name, owner] : goalInputs)
        if (engine::UIInput* input = Input(name))
            input->onChange.Add(engine::Callback<>(this, [self, owner] {
                if (self) self->SetMissionCount(owner);
            }));
}

void StageInfoControl::ShowPage(int page) {
    // Out-of-range pages are pulled to the nearest end: -1 shows page 0 and 9 shows page 5. The
    // loop below then switches on one page and its tab mark and switches off the rest, so it does
    // not matter which page was showing before.
    _page = std::clamp(page, 0, kPageCount - 1);
    for (int i = 0; i < kPageCount; ++i) {
        if (engine::Node* node = GetNode()->FindDeep(fmt::format("Page_{}", i))) node->SetActive(i == _page);
        if (engine::Node* tab = GetNode()->FindDeep(fmt::format("Button_Page_{}", i)))
            if (engine::Node* mark = tab->FindDeep("Sprite_Current")) mark->SetActive(i == _page);
    }
}

// ---- simple settings ------------------------------------------------------------------------

void StageInfoControl::SetSimple(const std::string& member) {
    // Everything is looked up at the time of the edit, so the value goes to whichever board is
    // current. A missing board, an unknown member or a missing input ends the call with nothing
    // changed.
    GameUIControl* board = GameUIControl::instance;
    const SimpleSetting* setting = FindSetting(member);
    engine::UIInput* input = Input("Input_" + member);
    if (!board || !setting || !input) return;
    auto value = WholeNumber(input->Value());
    if (!value) return;  // empty (or a lone minus sign): the setting stays
    setting->set(*board, *value);
    // Only the mole counts show at once what the board made of the value. Any other input keeps
    // the typed text, even where the board's setter limited it, until SetMapInfo reads the board
    // again.
    if (WritesBack(member)) SetInputText(input, std::to_string(setting->get(*board)));
}

// Pushes the turn count and the category count from their inputs to the board once more. It goes
// through SetSimple, so an empty input leaves the board's value as it was.
void StageInfoControl::SaveAllData() {
    SetSimple("TurnCount");
    SetSimple("MaxCategory");
}

void StageInfoControl::SetBoardWidth() {
    GameUIControl* board = GameUIControl::instance;
    GameControl* control = GameControl::instance;
    // A panel without this input yields an empty string here, which parses to no value and so ends
    // in the return below, just as an emptied input does.
    auto width = WholeNumber(Input("Input_BoardWidth") ? Input("Input_BoardWidth")->Value() : std::string());
    // A width the board cannot have is not taken (a typed "1" on the way to "11" among them).
    if (!board || !control || !width || *width == board->BOARD_WIDTH || *width < 3 || *width > 11) return;
    // The selection is dropped first, so that no cell picked at the old width stays selected
    // through the change. BOARD_WIDTH is then set before LoadStageData is called, so the load
    // already finds the new width. Typing the current width again returns earlier and does not
    // reload the board.
    if (TileSelector* selector = TileSelector::instance()) selector->DeselectAllTiles();
    board->BOARD_WIDTH = *width;
    control->LoadStageData(nullptr);
}

void StageInfoControl::OnClickWidthButton(const std::string& buttonName) {
    GameUIControl* board = GameUIControl::instance;
    if (!board) return;
    // Deselects before a column is added or removed, for the same reason as in SetBoardWidth. In
    // the calls below the first argument picks the left side and the second tells insert from
    // remove, so (false, true) inserts on the right.
    if (TileSelector* selector = TileSelector::instance()) selector->DeselectAllTiles();
    if (buttonName == "LeftInsertButton")
        board->ChangeWidthOfBoard(true, true);
    else if (buttonName == "LeftRemoveButton")
        board->ChangeWidthOfBoard(true, false);
    else if (buttonName == "RightInsertButton")
        board->ChangeWidthOfBoard(false, true);
    else if (buttonName == "RightRemoveButton")
        board->ChangeWidthOfBoard(false, false);
    board->UpdateBoundary();
    // Shows the width the board reports after the call, not one counted here, so the input stays
    // right even if the board did not change. The write is silent; a loud one would run
    // SetBoardWidth.
    SetInputText(Input("Input_BoardWidth"), std::to_string(board->BOARD_WIDTH));
}

void StageInfoControl::OnChangeStarType(engine::UIToggle* toggle) {
    GameUIControl* board = GameUIControl::instance;
    // Toggles report being turned off as well as on. Only the one that is on carries the choice,
    // so the off events are dropped here.
    if (!board || !toggle || !toggle->Value()) return;
    // The toggle's node name is the value itself, and a name that ParseBombType does not know
    // leaves the board's type alone.
    if (auto kind = game::puzzle::ParseBombType(toggle->GetNode()->Name())) board->starType = *kind;
}

void StageInfoControl::OnChangeBombType(engine::UIToggle* toggle) {
    GameUIControl* board = GameUIControl::instance;
    if (!board || !toggle || !toggle->Value()) return;
    if (auto kind = game::puzzle::ParseBombType(toggle->GetNode()->Name())) board->_bombType = *kind;
}

void StageInfoControl::OnChangeFishSkipWait() {
    GameUIControl* board = GameUIControl::instance;
    engine::Node* node = GetNode()->FindDeep("Toggle_FishSkipWaiting");
    auto* toggle = node ? node->GetComponent<engine::UIToggle>() : nullptr;
    // Unlike the star and bomb toggles this one is a plain switch, so both its on and its off
    // state are copied.
    if (board && toggle) board->fishSkipWaiting = toggle->Value();
}

// ---- block groups ---------------------------------------------------------------------------

void StageInfoControl::SetBlockCreator(engine::UIToggle* toggle) { SetGroupToggle(true, toggle); }
void StageInfoControl::SetBlockCreatorRatio(engine::UIInput* input) { SetGroupRatio(true, input); }
void StageInfoControl::SetGiftBox(engine::UIToggle* toggle) { SetGroupToggle(false, toggle); }
void StageInfoControl::SetGiftBoxRatio(engine::UIInput* input) { SetGroupRatio(false, input); }

// Serves both block groups: true works on the creator dictionary, false on the gift box one. A key
// being present in the dictionary is what the toggle shows, so turning it off removes the key and
// turning it on adds it with the number in its input.
void StageInfoControl::SetGroupToggle(bool creator, engine::UIToggle* toggle) {
    GameUIControl* board = GameUIControl::instance;
    if (!board || !toggle) return;
    auto& dic = creator ? board->dicCreatorInfo : board->dicGiftBoxInfo;
    const std::string& key = toggle->GetNode()->Name();
    if (toggle->Value()) {
        engine::Node* inputNode = toggle->GetNode()->FindDeep(key);
        auto* input = inputNode ? inputNode->GetComponent<engine::UIInput>() : nullptr;
        // A key that already has a value keeps it. With no entry and "30" in the input the key is
        // set to 30, and an input showing "0" stores the key with 0. An empty or missing input
        // adds nothing.
        if (!dic.Contains(key) && input && !input->Value().empty()) dic.Set(key, NumberOf(input));
    } else {
        dic.Remove(key);
    }
    creator ? UpdateTotalBlockCount() : UpdateTotalGiftBoxBlockCount();
}

// The counterpart of SetGroupToggle for typed numbers: the number decides whether the key exists,
// and the toggle follows. Typing "25" stores 25 and turns the toggle on; "0", a negative number or
// text that is no number removes the key and turns it off.
void StageInfoControl::SetGroupRatio(bool creator, engine::UIInput* input) {
    GameUIControl* board = GameUIControl::instance;
    engine::Node* parent = input ? input->GetNode()->Parent() : nullptr;
    if (!board || !parent) return;
    auto& dic = creator ? board->dicCreatorInfo : board->dicGiftBoxInfo;
    const std::string& key = parent->Name();
    if (input->Value().empty()) {
        // Clearing the input puts "0" into it. This runs inside that input's own onChange, so the
        // write has to be silent or the handler would enter itself again.
        SetInputText(input, "0");
        dic.Remove(key);
    } else if (const int value = NumberOf(input); value > 0) {
        dic.Set(key, value);
        if (auto* toggle = parent->GetComponent<engine::UIToggle>()) toggle->Set(true, false);
    } else {
        dic.Remove(key);
    }
    // Brings the toggle in line after any removal above. It is set silently, since its handler
    // would go on to edit the dictionary that was just settled here.
    if (!dic.Contains(key))
        if (auto* toggle = parent->GetComponent<engine::UIToggle>()) toggle->Set(false, false);
    creator ? UpdateTotalBlockCount() : UpdateTotalGiftBoxBlockCount();
}

// Keeps the number and its label together: 45 with the prefix "Total : " reads "Total : 45". The
// number is stored even when the template has no label for it.
void StageInfoControl::SetTotal(int& total, engine::UILabel* label, const char* prefix, int value) {
    total = value;
    if (label) label->SetText(fmt::format("{}{}", prefix, value));
}

void StageInfoControl::UpdateTotalBlockCount() {
    GameUIControl* board = GameUIControl::instance;
    if (!board) return;
    int normal = 0, feature = 0;
    // The total is split by what a key parses as, with the plain category tried first, so a key
    // that fits both counts as normal. A key that fits neither is in the dictionary but in neither
    // total.
    for (const auto& [key, value] : board->dicCreatorInfo) {
        if (game::puzzle::ParseCategory(key))
            normal += value;
        else if (game::puzzle::ParseFeatureCategory(key))
            feature += value;
    }
    SetTotal(_creatorNormalTotal, creatorNormalTotalLabel.Get(), "Total : ", normal);
    SetTotal(_creatorFeatureTotal, creatorFeatureTotalLabel.Get(), "Total : ", feature);
}

void StageInfoControl::UpdateTotalGiftBoxBlockCount() {
    GameUIControl* board = GameUIControl::instance;
    if (!board) return;
    int total = 0;
    for (const auto& [key, value] : board->dicGiftBoxInfo) total += value;
    SetTotal(_giftBoxTotal, giftBoxTotalLabel.Get(), "Total : ", total);
}

// ---- random box -----------------------------------------------------------------------------

void StageInfoControl::SetRandomBoxFeatureInfo(engine::UIInput* input) {
    GameUIControl* board = GameUIControl::instance;
    engine::Node* parent = input ? input->GetNode()->Parent() : nullptr;
    if (!board || !parent) return;
    if (input->Value().empty()) SetInputText(input, "0");
    // A zero is stored here, not removed as in the block groups. An empty dictionary means "no
    // detail ratios yet" to SetMapInfo and SetRandomBoxBlockGrade, which then fill in the grade's
    // row, so keeping the zeros protects ratios that were set to 0 by hand.
    board->dicRandomBoxInfo.Set(parent->Name(), NumberOf(input));
    UpdateRandomBoxTotalRatio();
}

void StageInfoControl::UpdateRandomBoxTotalRatio() {
    GameUIControl* board = GameUIControl::instance;
    if (!board) return;
    // Keys are sorted by the text they contain, and the first match wins. "Star" matches none of
    // the groups, so it counts only in the overall total. With the row of grade 1 the total is
    // 100: 70 for the features, 15 for the five stones, 0 for the dust and 15 for "Star".
    int total = 0, stone = 0, dust = 0, feature = 0;
    for (const auto& [key, value] : board->dicRandomBoxInfo) {
        if (key.find("Stone") != std::string::npos)
            stone += value;
        else if (key.find("Dust") != std::string::npos)
            dust += value;
        else if (key.find("Stripe") != std::string::npos || key.find("Ribbon") != std::string::npos ||
                 key.find("Special") != std::string::npos)
            feature += value;
        total += value;
    }
    // Stones and dust are kept apart in the fields, although the label below shows them as one
    // sum.
    _randomBoxStoneTotal = stone;
    _randomBoxDustTotal = dust;
    SetTotal(_randomBoxTotal, randomBoxTotalLabel.Get(), "Total : ", total);
    SetTotal(_randomBoxFeatureTotal, randomBoxFeatureTotalLabel.Get(), "Featue Total : ", feature);
    if (randomBoxFixtureTotalLabel)
        randomBoxFixtureTotalLabel->SetText(fmt::format("Fixture Total : {}", stone + dust));
}

// Takes the typed grade and, where a preset exists for it, replaces all the detail ratios on both
// the panel and the board. SetMapInfo also calls it for a stage without ratios, so showing such a
// stage writes the preset into the board.
void StageInfoControl::SetRandomBoxBlockGrade() {
    GameUIControl* board = GameUIControl::instance;
    engine::UIInput* input = Input("Input_RandomBoxBlockGrade");
    if (!board || !input) return;
    auto grade = WholeNumber(input->Value());
    if (!grade) return;
    const int before = board->randomBoxBlockGrade;
    board->randomBoxBlockGrade = *grade;
    // The same grade again does nothing while ratios exist, so ratios tuned by hand are not
    // overwritten. With an empty dictionary it goes on even for an unchanged grade, which is the
    // case SetMapInfo depends on.
    if (*grade == before && !board->dicRandomBoxInfo.Empty()) return;
    const std::vector<int> row = GradeRow(*grade);
    // A grade without a preset, such as 7, has already been stored on the board by now; only the
    // ratios stay as they were.
    if (row.empty()) return;
    const auto& keys = RandomBoxKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        // Written silently and stored directly on the next line. Going through the handler would
        // recompute the totals once for each key instead of once after the loop.
        SetInputText(InputUnder(kRandomBoxGroup, keys[i]), std::to_string(row[i]));
        board->dicRandomBoxInfo.Set(keys[i], row[i]);
    }
    UpdateRandomBoxTotalRatio();
}

// ---- goal -----------------------------------------------------------------------------------

void StageInfoControl::ShowMissionChild(const std::string& name) {
    if (!missionContainer || !missionSetting) return;
    // The shown child goes back into the container; the chosen one moves into the holder.
    while (missionSetting->ChildCount() > 0) {
        // Index 0 is taken each time because moving a child out shrinks the holder; counting
        // upward would skip children.
        engine::Node* shown = missionSetting->Child(0);
        shown->SetParent(missionContainer.Get(), false);
        shown->SetLocalPosition(engine::Vec3(0, 0, 0));
        shown->SetActive(false);
    }
    // Looked up only after the holder has been emptied: if the chosen child was the one showing,
    // it has to be back in the container to be found. A name with no child leaves the holder
    // empty.
    if (engine::Node* chosen = missionContainer->Find(name)) {
        chosen->SetParent(missionSetting.Get(), false);
        chosen->SetLocalPosition(engine::Vec3(0, 0, 0));
        chosen->SetActive(true);
    }
}

// The goal toggles are the direct children of "MissionToggles", and their node names are the goal
// type names. A panel without that node gives an empty list, and the callers then go by the
// selector alone.
std::vector<engine::UIToggle*> StageInfoControl::MissionToggles() const {
    std::vector<engine::UIToggle*> toggles;
    engine::Node* root = GetNode()->FindDeep("MissionToggles");
    for (size_t i = 0; root && i < root->ChildCount(); ++i)
        if (auto* toggle = root->Child(i)->GetComponent<engine::UIToggle>()) toggles.push_back(toggle);
    return toggles;
}

// Brings everything that shows the goal into line with the selector, then hands over to
// OnChangeMissionType for the board. A click in the list, a goal toggle and SetMapInfo all come
// through here.
void StageInfoControl::OnSelectMissionType() {
    if (!missionSelector) return;
    const std::string& chosen = missionSelector->Value();
    if (engine::UILabel* label = missionSelector->Label()) label->SetText(chosen);
    ShowMissionChild(chosen);
    // Must happen before OnChangeMissionType, which believes a lit toggle over the list; a toggle
    // still on from the previous goal would win there. A choice without a toggle of its own turns
    // them all off, and the list's value counts.
    for (engine::UIToggle* toggle : MissionToggles()) toggle->Set(toggle->GetNode()->Name() == chosen, false);
    // The holder and the selector's parent lay out again around what they now hold.
    for (engine::Node* holder : {missionSetting.Get(), missionSelector->GetNode()->Parent()})
        if (auto* layout = holder ? holder->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();
    OnChangeMissionType();
}

void StageInfoControl::OnChangeMissionType() {
    GameUIControl* board = GameUIControl::instance;
    if (!board || !missionSelector) return;
    // The goal is the toggle that is on; a panel without the toggles goes by the list.
    std::string chosen = missionSelector->Value();
    for (engine::UIToggle* toggle : MissionToggles())
        if (toggle->Value()) chosen = toggle->GetNode()->Name();
    auto type = game::puzzle::ParseMissionType(chosen);
    // An unknown name is logged and leaves the goal inputs, the board's type and the editor's row
    // as they were.
    if (!type) {
        engine::Log::Error("stage editor: \"{}\" is no goal type", chosen);
        return;
    }
    // Zeroes the goal inputs even when the type stays the same. Whoever selects a goal in order to
    // show existing data therefore has to fill the inputs afterwards, as SetMapInfo does.
    InitMissionList();
    board->SetMissionType(*type);
    if (*type != MissionType::Fishing) board->fishSkipWaiting = false;
    // Comes after SetMissionType, as the row shows the goal the board has at that moment.
    if (MapToolListControl* list = MapToolListControl::instance()) list->UpdateListItemInfo();
}

// Resets only what is displayed. The writes are silent, so SetMissionCount does not run and the
// goal's data is not replaced by zeros.
void StageInfoControl::InitMissionList() {
    for (const char* name : kCollectInputs) SetInputText(Input(name), "0");
    for (const char* name : kGoalInputs) SetInputText(Input(name), "0");
    if (reverseTurnLabel) reverseTurnLabel->SetText("0");
}

void StageInfoControl::SetMissionCount(MissionType owner) {
    GameUIControl* board = GameUIControl::instance;
    game::puzzle::MissionControl* goal = Goal();
    // An input reports here with the goal type it belongs to, and an edit for any other type than
    // the board's is ignored. Otherwise a popcorn count, say, could rebuild the data of a sushi
    // goal.
    if (!board || !goal || board->missionType() != owner) return;
    // The list is built from scratch out of all inputs of the goal, not patched, so one edited
    // count is sent together with its neighbours.
    Json list = Json::array();
    switch (board->missionType()) {
        case MissionType::CollectBlock:
            // The loop number is both the category's value and the index of its input, so
            // kCollectInputs has to follow the order of the enum. Zero counts are left out: 20 in
            // the input at index 1 and 0 elsewhere gives a single entry, with the name of category
            // 1 and a count of 20.
            for (int category = 0; category < 7; ++category)
                if (const int count = NumberOf(Input(kCollectInputs[category])); count > 0)
                    list.push_back({{"Category", game::puzzle::Name(static_cast<game::puzzle::Category>(category))},
                                    {"Count", count}});
            break;
        case MissionType::FindFake: list.push_back({{"Count", NumberOf(Input("Input_FakeCount"))}}); break;
        case MissionType::MakePopcorn: list.push_back({{"Count", NumberOf(Input("Input_PopcornCount"))}}); break;
        case MissionType::MakeSushi: list.push_back({{"Count", NumberOf(Input("Input_SushiCount"))}}); break;
        case MissionType::FindMole:
            // The three mole counts go into one entry and keep their zeros, unlike the collect
            // goal, which makes an entry for each category.
            list.push_back({{"TobboCount", NumberOf(Input("Input_TobboMoleCount"))},
                            {"OxaCount", NumberOf(Input("Input_OxaMoleCount"))},
                            {"PelmyCount", NumberOf(Input("Input_PelmyMoleCount"))}});
            break;
        default: return;
    }
    // Only the collect goal can arrive here with an empty list, when none of its inputs is above
    // 0. The goal then keeps the data it had.
    if (list.empty()) return;
    goal->SetMissionData(Json{{"MissionList", list}});
}

// The reverse of SetMissionCount: spreads the goal's data over the inputs. It writes only the
// members it finds and trusts InitMissionList to have zeroed the others beforehand.
void StageInfoControl::FillMissionInputs() {
    GameUIControl* board = GameUIControl::instance;
    game::puzzle::MissionControl* goal = Goal();
    if (!board || !goal) return;
    const Json data = goal->GetMissionData();
    // The data is const, and reading a missing member of const JSON with [] is not allowed, so
    // each access is preceded by a contains check. Data of another shape leaves the inputs as they
    // are.
    if (!data.is_object() || !data.contains("MissionList") || !data["MissionList"].is_array()) return;
    auto text = [](const Json& value) {
        return value.is_number() ? std::to_string(value.get<int>())
                                 : (value.is_string() ? value.get<std::string>() : std::string("0"));
    };
    for (const Json& entry : data["MissionList"]) {
        if (!entry.is_object()) continue;
        // Skips a member the entry does not have, so two fills of the same input can be chained
        // and the later one wins where it applies.
        auto fill = [&](const char* input, const char* member) {
            if (entry.contains(member)) SetInputText(Input(input), text(entry[member]));
        };
        switch (board->missionType()) {
            case MissionType::MakeSushi:
                // Takes "SushiCount" where the entry has it and otherwise "Count", the name
                // SetMissionCount writes.
                entry.contains("SushiCount") ? fill("Input_SushiCount", "SushiCount")
                                             : fill("Input_SushiCount", "Count");
                break;
            case MissionType::MakePopcorn: fill("Input_PopcornCount", "Count"); break;
            // This input is the one of the simple setting DiceBlockCount, so for a dice goal the
            // goal's count replaces the number SetMapInfo took from the board. Only the text
            // changes; the board's field does not.
            case MissionType::RemoveDice: fill("Input_DiceBlockCount", "Count"); break;
            case MissionType::FindFake: fill("Input_FakeCount", "Count"); break;
            case MissionType::CollectBlock:
                // The range check protects the index into the seven collect inputs. An entry whose
                // category is missing, unknown or beyond them is passed over.
                if (entry.contains("Category") && entry["Category"].is_string())
                    if (auto category = game::puzzle::ParseCategory(entry["Category"].get<std::string>());
                        category && static_cast<int>(*category) >= 0 && static_cast<int>(*category) < 7)
                        fill(kCollectInputs[static_cast<int>(*category)], "Count");
                break;
            case MissionType::FindMole:
                // An entry with a plain "Count" shows it as the Tobbo count. When "TobboCount" is
                // present as well, the next line overwrites it.
                fill("Input_TobboMoleCount", "Count");
                fill("Input_TobboMoleCount", "TobboCount");
                fill("Input_OxaMoleCount", "OxaCount");
                fill("Input_PelmyMoleCount", "PelmyCount");
                break;
            default: break;
        }
    }
}

// ---- showing a stage ------------------------------------------------------------------------

void StageInfoControl::InitMapInfo() {
    // Puts neutral values into the widgets without touching the board: mostly zeros, but 9 for the
    // board width and 1 for the random box grade. Without a board this is what the panel keeps
    // showing.
    if (mapIndexLabel) mapIndexLabel->SetText("0");
    SetInputText(Input("Input_TurnCount"), "0");
    SetInputText(Input("Input_MaxCategory"), "0");
    SetInputText(Input("Input_BoardWidth"), "9");
    for (engine::UILabel* label : {creatorNormalTotalLabel.Get(), creatorFeatureTotalLabel.Get(),
                                   giftBoxTotalLabel.Get(), randomBoxTotalLabel.Get()})
        if (label) label->SetText("Total : 0");
    if (randomBoxFeatureTotalLabel) randomBoxFeatureTotalLabel->SetText("Featue Total : 0");
    if (randomBoxFixtureTotalLabel) randomBoxFixtureTotalLabel->SetText("Fixture Total : 0");
    for (const char* member : {"StripeNSRatio", "StripeEWRatio", "RibbonRatio", "SpecialRatio", "FootBlockCount",
                               "HasFootRatio", "RandomBoxBlockRatio"})
        SetInputText(Input(fmt::format("Input_{}", member)), "0");
    SetInputText(Input("Input_RandomBoxBlockGrade"), "1");
    for (const char* group : {kCreatorGroup, kGiftBoxGroup})
        if (engine::Node* root = GetNode()->FindDeep(group))
            for (size_t i = 0; i < root->ChildCount(); ++i) {
                engine::Node* parent = root->Child(i);
                if (engine::Node* node = parent->FindDeep(parent->Name()))
                    if (auto* input = node->GetComponent<engine::UIInput>()) SetInputText(input, "0");
            }
    InitMissionList();
}

void StageInfoControl::SetMapInfo(int mapIndex) {
    _mapIndex = mapIndex;
    // Runs before the board is checked, so that selecting a stage with no board present clears the
    // values of the previous one.
    InitMapInfo();
    GameUIControl* board = GameUIControl::instance;
    if (!board) return;
    // The index counts from 0 and the label from 1, as the rows of the map list do: index 4 reads
    // "Map Index : 5".
    if (mapIndexLabel) mapIndexLabel->SetText(fmt::format("Map Index : {}", mapIndex + 1));
    for (const SimpleSetting& setting : kSimpleSettings)
        SetInputText(Input(fmt::format("Input_{}", setting.member)), std::to_string(setting.get(*board)));
    SetInputText(Input("Input_BoardWidth"), std::to_string(board->BOARD_WIDTH));
    // Has to come before the detail ratios below, because SetRandomBoxBlockGrade reads the grade
    // from this input and not from the board. With the reset value still in it, a stage without
    // ratios would get the row of grade 1.
    SetInputText(Input("Input_RandomBoxBlockGrade"), std::to_string(board->randomBoxBlockGrade));
    for (const char* name : {"None", "Two", "All"}) {
        if (engine::UIToggle* toggle = ToggleUnder("StarType", name))
            toggle->Set(game::puzzle::Name(board->starType) == name, false);
        if (engine::UIToggle* toggle = ToggleUnder("BombType", name))
            toggle->Set(game::puzzle::Name(board->bombType()) == name, false);
    }
    if (engine::Node* node = GetNode()->FindDeep("Toggle_FishSkipWaiting"))
        if (auto* toggle = node->GetComponent<engine::UIToggle>()) toggle->Set(board->fishSkipWaiting, false);
    // The creator and gift-box groups show the board's keys; their totals wait for an edit.
    for (const char* group : {kCreatorGroup, kGiftBoxGroup}) {
        engine::Node* root = GetNode()->FindDeep(group);
        if (!root) continue;
        const auto& dic = group == kCreatorGroup ? board->dicCreatorInfo : board->dicGiftBoxInfo;
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            engine::Node* parent = root->Child(i);
            // A null pointer means the board has no such key, which shows as "0" with the toggle
            // off. A key stored with the value 0 also shows "0", but with its toggle on.
            const int* value = dic.Find(parent->Name());
            engine::Node* node = parent->FindDeep(parent->Name());
            if (auto* input = node ? node->GetComponent<engine::UIInput>() : nullptr)
                SetInputText(input, value ? std::to_string(*value) : std::string("0"));
            if (auto* toggle = parent->GetComponent<engine::UIToggle>()) toggle->Set(value != nullptr, false);
        }
    }
    // A stage without detail ratios takes its grade's row.
    if (board->dicRandomBoxInfo.Empty()) {
        // The input now holds the board's own grade, so the grade does not change; the call gets
        // past its early return only because the dictionary is empty.
        SetRandomBoxBlockGrade();
    } else {
        for (const std::string& key : RandomBoxKeys())
            if (const int* value = board->dicRandomBoxInfo.Find(key))
                SetInputText(InputUnder(kRandomBoxGroup, key), std::to_string(*value));
    }
    UpdateRandomBoxTotalRatio();
    if (missionSelector) {
        // Set silently because OnSelectMissionType is called by hand just below; a loud write
        // would run it twice.
        missionSelector->SetValue(std::string(game::puzzle::Name(board->missionType())), false);
        // Chosen as by hand: the type is unchanged, so the goal keeps its data, and the
        // editor's row names the stage's goal.
        OnSelectMissionType();
    }
    // Must stay last: choosing the goal above zeroes the goal inputs through InitMissionList, so
    // counts filled in earlier would be lost.
    FillMissionInputs();
}

MABREL_COMPONENT(StageInfoControl)

}  // namespace tools::stage
