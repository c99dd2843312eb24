#pragma once
// The puzzle scene's head-up display, on the left of the board: the moves left, the goal
// counters with their block icons, the happiness score on a bar with the three star
// marks, the pause button (top right) and the praise words over the board for cascades.
//
// It reads the turn and board controllers each frame and draws with the gadget and block
// atlases in one panel, in the scene's design units. The pause button opens the pause
// screen "ui_gamepause" through the screen manager, with the rules of the board's
// buttons: only while the player may swap, never twice, never after the goal is met.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class UILabel;
class UISprite;
class SpriteRenderer;
class UIPanel;
}  // namespace engine

namespace game::puzzle {
class GameControl;
class GameUIControl;
}  // namespace game::puzzle

namespace game::puzzle_scene {

class GameHUD : public engine::Component {
public:
    static constexpr int kSortingOrder = 50;
    static constexpr float kWidth = 300;  // design pixels of the left column
    static constexpr float kPraiseSeconds = 1.0f;
    // The pause button's side and its gap to the view's right and top edges.
    static constexpr float kPauseSize = 76, kPauseRight = 18, kPauseTop = 14;
    // How far the left column and the item strip step down while the common status bar
    // stands over the stage (the result screens), so the bar's pills clear their tops.
    static constexpr float kStatusBarRoom = 22;
    // How far the move counter steps up while an event's ribbon hangs under it, so that the
    // ribbon has the room of its own height. The counter goes up rather than the cards below
    // going down: the happiness card's foot already meets the item hint's top on a wide
    // window, and the column has that room above it.
    static constexpr float kRibbonRoom = 22;
    // The ribbons that hang there, by a part of their names: the events' strips and the
    // winning streak's "Go for win" band.
    static constexpr std::string_view kRibbonsUnderMoves[] = {"IngameInfo", "SuccessVictoryBG"};
    // The stage line's height on the happiness card, from the card's middle.
    static constexpr float kStageLineY = -52;
    // Where the happiness card is hidden (the winning streak, its squad's panel in the card's
    // place), the stage line stands this far under the card's lower edge.
    static constexpr float kStageLineUnderCard = 8;
    static inline const char* const kPraise[] = {"praise_good", "praise_great", "praise_super", "praise_wonderful",
                                                 "praise_amazing"};

    void Awake() override;
    void Update() override;

    // Builds the counters of a stage (its goal and star levels).
    void Bind(puzzle::GameControl* control, puzzle::GameUIControl* board, int stageNo);
    // The level label: the board's level text ("3F" on a tower floor), else the number.
    void ShowLevel(int stageNo);
    // Ends what the last play left showing (its praise word) before a stage starts over.
    void ClearPlay();

    void OnPauseButtonClicked();
    // What the widgets show (tests, the playtest's tree).
    std::string MovesText() const;
    std::vector<std::string> GoalTexts() const;
    // The pause button's centre in world units.
    engine::Vec2 PauseButtonPosition() const;
    // The share of the view's width, from its left edge, that the left column and the item
    // strip beside it cover: a window laid over the stage keeps to the right of it.
    float LeftColumnShare() const;

    // ---- the bottom board (game_hud_bottom): template "UI_IngameBottom" ----------------------
    static constexpr const char* kBottomTemplate = "UI_IngameBottom";
    // The item buttons in order (hammer, colour stick, shuffle, claw), the cancel button and
    // the character panels, by node name; their centres in world units (the bot aims with them).
    static inline const char* const kItemButtons[] = {"Button_Hammer", "Button_ColorStick", "Button_Refresh",
                                                      "Button_Claw"};
    engine::Vec2 ButtonPosition(const std::string& name) const;
    bool bottomBoardBuilt() const { return _bottom != nullptr; }

private:
    void BuildBottomBoard();
    engine::Node* _missionInfo = nullptr;
    engine::Node* _remainTurnEff = nullptr;
    void UpdateRemainTurnEff();
    void UpdateBottomBoard();
    void LayoutBottomBoard(engine::Vec2 half);
    // A press on the bottom board's buttons; true when one took it.
    bool PressBottomBoard(engine::Vec2 world);
    void UpdateCurtain();
    void UpdateHudCurtain(float alpha, engine::Vec2 boardLow, engine::Vec2 boardHigh);
    // The HUD curtain's sorting order over the HUD's base: over the panels at rest (0, 1),
    // under the lifted ones (3 and more) and the happiness counter raised by two.
    static constexpr int kHudCurtainOrder = 2;
    engine::Node* Bottom(const std::string& path) const;

    engine::Node* Box(engine::Node* parent, const std::string& name, engine::Vec2 at, engine::Vec2 size,
                      const std::string& sprite, int depth);
    engine::UILabel* Text(engine::Node* parent, const std::string& name, engine::Vec2 at, int size, engine::Color color,
                          int depth);
    void Layout();
    // The room kept under the status bar this frame, eased towards what the bar would cover of
    // the column (kStatusBarRoom at the design's height, less on a taller view) or 0.
    float StatusBarRoom();
    // Whether an event's ribbon hangs under the move counter (its panel a child of "TurnBoard").
    bool RibbonUnderMoves() const;
    // The stage line on the happiness card, or under the card's place while the card is hidden.
    void LayoutStageLine();
    void ShowPraise();
    engine::Routine _praise(std::string frame);

    puzzle::GameControl* _control = nullptr;
    puzzle::GameUIControl* _board = nullptr;
    engine::Node* _left = nullptr;
    engine::Node* _pause = nullptr;
    engine::UILabel* _moves = nullptr;
    engine::UILabel* _score = nullptr;
    engine::UILabel* _stage = nullptr;
    engine::Node* _turnBoard = nullptr;
    engine::Node* _counter = nullptr;  // the happiness counter, drawn by the happiness control
    engine::Node* _goalRow = nullptr;  // the goal area: the goal objects stand under it
    engine::Node* _missionItemTemplate = nullptr;
    engine::SpriteRenderer* _praiseSprite = nullptr;
    engine::RoutineHandle _praiseRoutine;
    std::string _praiseShown;
    int _combosSeen = 0, _praiseStep = 0, _starsLit = 0, _pauseRequests = 0;
    bool _wasDown = false;
    float _statusRoom = 0;
    engine::Node* _bottom = nullptr;
    engine::Node* _rightBottom = nullptr;
    engine::Node* _anchorBalloon = nullptr;
    engine::Ref<engine::Node> _curtain;
    engine::Ref<engine::Node> _hudCurtain;
};

}  // namespace game::puzzle_scene
