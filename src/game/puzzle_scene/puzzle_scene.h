#pragma once
// The puzzle scene "VXGame": the board camera, the stage background, the board controller
// and turn controller, the head-up display and the pointer, for one stage at a time.
//
// Entry contract (what the shell sets before it moves to "VXGame"):
//   - the stage number: `UserDataManager::SetSelectStage` (or `PuzzleScene::stageOverride`
//     for tests and tools, which wins when above 0);
//   - the start reply in `StageSession::Data()` (`GameDataManager::ApplyStart`): the play id
//     `StageUniqueID`, the moves (`moveCount`, 0 keeps the stage file's), the star levels
//     (`m_lstStarLv`, none or three) and `OvertakenUserKey`;
//   - the mode in `StageSession::selectMode` (normal stages today);
//   - the content bundles loaded (the stage file "mapfile_normal_<n>.txt", the board art
//     and the sounds are read through ResourceManager).
// Leaving: the stage-end requests run through the turn controller, whose answers this scene
// hands to the result screens ("UI_ResultClear", "UI_ResultFail") and, when the moves run
// out, to the continue offer ("UI_PopupMovesAdd"); those screens lead on (next stage, retry,
// home). A stage that shows no screen, or whose file cannot be read, returns to the town.
//
// Units: the scene's world is the 1136 x 640 design in pixels (one unit a pixel at the
// design size), centred on the camera; the board is scaled to fit the right-hand part,
// the head-up display stands on the left.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/core/stage_type.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {
class GameControl;
class GameUIControl;
}  // namespace game::puzzle

namespace game::puzzle_scene {

class GameBGControl;
class GameHUD;
class GameUICamera;
struct FriendsPlace;

// Fills the turn controller's stage-end hooks with the result screens and the common root's
// locks; `onResult` hears whether each result screen opened (stage_end_screens).
void WireStageEndScreens(puzzle::GameControl& control, std::function<void(bool shown)> onResult);

class PuzzleScene : public engine::Component {
public:
    static inline PuzzleScene* instance = nullptr;
    // Makes "VXGame" build this scene (done once at load; again wherever a stand-in took the name).
    static void Register();
    // A stage number that wins over the player's selected stage (tests, tools).
    static inline int stageOverride = 0;
    // Seconds between the end of a stage that shows no result screen and the way back to the town.
    static constexpr float kLeaveDelay = 3.0f;
    // The dark curtain over the board under a result screen.
    static constexpr float kCurtainAlpha = 0.7f;
    // Where the board goes on the design screen: centre and the largest size it may take.
    static inline const engine::Vec2 kBoardCentre{170, -8}, kBoardArea{760, 600};
    // The view the scene is designed for, in half extents.
    static constexpr float kDesignHalfWidth = 568, kDesignHalfHeight = 320;
    static constexpr float kMaxBoardScale = 1.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The stage object of a stage file ({"Stage": {...}}), or none when it is missing or
    // unreadable.
    // The "Stage" object of a stage of the mode; none when it cannot be read.
    static std::optional<nlohmann::ordered_json> ReadStageFile(int stageNo,
                                                               ZELT_StageType mode = ZELT_StageType::NORMAL_STAGE);
    // Loads and starts a stage; false (and nothing started) when its file is bad.
    bool StartStage(int stageNo);
    // A retry or the next stage from a screen over this board: the stage starts over on the
    // standing scene as a fresh one would start it (board, goals, score, items, characters,
    // lessons, music), with no scene load. False when this board cannot take it (it is on its
    // way home, or the stage is of another kind, whose background and panels are built for
    // their own kind): the caller then moves to a new scene.
    bool RestartStage(int stageNo);
    // The key of the message shown when the chosen stage cannot be played.
    static constexpr const char* kStageUnavailableText = "text_error_stage_load";
    int stageNo() const { return _stageNo; }

    puzzle::GameControl* control() const { return _control; }
    puzzle::GameUIControl* board() const { return _board; }
    GameHUD* hud() const { return _hud; }
    engine::Camera* camera() const { return _camera; }
    // The board anchor's units to screen pixels (the playtest and the bot aim with it).
    engine::Vec2 BoardToScreen(engine::Vec2 board) const;
    // Half the visible design area in world units (it grows past 568 x 320 with the window).
    engine::Vec2 HalfView() const;
    // Whether the pointer stands on a screen's widget over the stage (a shop, a message, the
    // status bar): such a press is that screen's, and neither the board nor its buttons take
    // it. A running lesson leads the presses itself and is left alone.
    bool PointerOnScreens() const;
    // Where an activated skill's friend stands (world units): in the margin right of the board,
    // made smaller when the margin is narrow, else above the board; none when neither has room.
    std::optional<FriendsPlace> FriendsSpot() const;

    // The background of a stage: meadow, dusk, snow and beach in turn, five stages each.
    static std::string BackgroundOf(int stageNo);

private:
    // Hands the stage end to the result screens and the continue offer (with a screen manager).
    // The tower's floor change: the slide, the floor files, the play's counts.
    void WireNextFloor();
    void WireScreens();
    // The stage end's hooks: its result screens and the common root's locks (stage_end_screens).
    void WireStageEnd();
    void ShareScreens();
    void FitCamera();
    void FitBoard();
    // The playing area's centre and its frame's corners in the board anchor's units, once the
    // board is fitted.
    std::optional<engine::Vec2> _boardMid;
    engine::Vec2 _boardLow, _boardHigh;
    engine::Routine Leave();
    void ShowStageUnavailable();

    engine::Camera* _camera = nullptr;
    GameUICamera* _cameraScaler = nullptr;
    engine::SpriteRenderer* _background = nullptr;
    GameBGControl* _bgControl = nullptr;
    puzzle::GameControl* _control = nullptr;
    puzzle::GameUIControl* _board = nullptr;
    GameHUD* _hud = nullptr;
    int _stageNo = 0;
    bool _leaving = false;
    bool _resultShown = false;
    // Cameras of the screens above the board, limited to their own tree while it lives, with
    // the tree they drew before.
    struct SharedCamera {
        engine::Ref<engine::Camera> camera;
        engine::Ref<engine::Node> subtree;
    };
    std::vector<SharedCamera> _overlayCameras;
};

}  // namespace game::puzzle_scene
