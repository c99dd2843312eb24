#include "game/puzzle_scene/game_hud.h"

#include "game/core/tutorial_hooks.h"
#include "game/puzzle_scene/stage_item_hooks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/goals/goal_pickups.h"
#include "game/puzzle/goals/mission_item.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/game_bg_control.h"
#include "game/puzzle_scene/puzzle_content.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle_scene {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {
const Color kInk(0.17f, 0.13f, 0.25f, 1), kPink(0.76f, 0.23f, 0.48f, 1), kWhite(1, 1, 1, 1);
// A star still to earn: the star drawn in light grey, plain on the dark gauge beside a lit one.
const Color kStarOff(1, 1, 1, 0.9f);
constexpr float kBarWidth = 230, kInfoSize = 44;
// From the skill mark's centre to the skill balloon's: half the balloon and its tail, and the
// mark's own half.
constexpr float kSkillBalloonRise = 82;
// The left column's cards, top to bottom, by their centres.
constexpr float kTurnBoardY = 196, kGoalBoardY = 20, kScoreBoardY = -170;
constexpr float kScoreBoardHeight = 170;
constexpr const char* kPauseScreen = "ui_gamepause";
}  // namespace

engine::Node* GameHUD::Box(engine::Node* parent, const std::string& name, Vec2 at, Vec2 size, const std::string& sprite,
                           int depth) {
    engine::Node* n = parent->AddChild(name);
    n->SetLocalPosition(at);
    auto* s = n->AddComponent<engine::UISprite>();
    s->SetSpriteName(sprite);
    s->SetType(engine::UISpriteType::Sliced);
    s->SetSize(size);
    s->SetDepth(depth);
    return n;
}

engine::UILabel* GameHUD::Text(engine::Node* parent, const std::string& name, Vec2 at, int size, Color color,
                               int depth) {
    engine::Node* n = parent->AddChild(name);
    n->SetLocalPosition(at);
    auto* label = n->AddComponent<engine::UILabel>();
    label->SetOverflow(engine::TextOverflow::ResizeFreely);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetDepth(depth);
    return label;
}

void GameHUD::Awake() {
    auto* panel = node().AddComponent<engine::UIPanel>();
    panel->SetSortingOrder(kSortingOrder);

    // The left column: moves, goal, score.
    _left = node().AddChild("Left");
    engine::Node* turn = Box(_left, "TurnBoard", Vec2(0, kTurnBoardY), Vec2(kWidth, 150), "gadget_popup_card", 0);
    _turnBoard = turn;
    // The move panel has a panel of its own, so that the board can lift it over the curtain.
    turn->AddComponent<engine::UIPanel>()->SetSortingOrder(puzzle::GameUIControl::kHudSortingBase +
                                                           puzzle::GameUIControl::kRemainTurnRestOrder);
    Text(turn, "Label_TurnTitle", Vec2(0, 44), 24, kInk, 2)->SetText(YUUtils::GetText("text_ingame_hud_moves"));
    // The number's place: the board puts the number at its origin.
    engine::Node* number = turn->AddChild("Anchor_Turn");
    number->SetLocalPosition(Vec2(0, -14));
    // The leftover moves' effect behind the number while they turn into bonus bursts.
    _remainTurnEff = Box(number, "Anim_RemainTurnEff", Vec2(0, 0), Vec2(120, 120), "fx_ring", 1);
    _remainTurnEff->AddComponent<engine::ClipPlayer>();
    _remainTurnEff->SetActive(false);
    _moves = Text(number, "Label_Turn", Vec2(0, 0), 64, kPink, 2);
    _moves->SetEffect(engine::TextEffect::Outline);
    _moves->SetEffectColor(kWhite);
    // The move panel's clips ("FiveTurnRemain", "turn_count_ani") play on the number.
    _moves->node().AddComponent<engine::ClipPlayer>();

    engine::Node* goal = Box(_left, "GoalBoard", Vec2(0, kGoalBoardY), Vec2(kWidth, 180), "gadget_popup_card", 0);
    Text(goal, "Label_GoalTitle", Vec2(0, 62), 24, kInk, 2)->SetText(YUUtils::GetText("text_ingame_hud_goal"));
    // The goal's help button, top right of the goal card, for the goals that have guide pages.
    _missionInfo = Box(goal, "Button_MissionInfo", Vec2(kWidth * 0.5f - 34, 62), Vec2(kInfoSize, kInfoSize),
                       "gadget_button_blue_normal", 1);
    Text(_missionInfo, "Label", Vec2(0, 2), 26, kWhite, 2)->SetText("?");
    _missionInfo->SetActive(false);
    _goalRow = goal->AddChild("Goals");
    _goalRow->SetLocalPosition(Vec2(0, -4));
    // The counter template the goal copies for each of its counters.
    _missionItemTemplate = puzzle::MissionItem::BuildTemplate(goal);
    if (puzzle::GameControl::instance)
        puzzle::GameControl::instance->missionControl.SetGoalArea(_goalRow, _missionItemTemplate);

    // The happiness counter: the turn controller's happiness control draws into it.
    engine::Node* score = _left->AddChild("ScoreBoard");
    score->SetLocalPosition(Vec2(0, kScoreBoardY));
    score->AddComponent<engine::UIPanel>()->SetSortingOrder(kSortingOrder);
    _counter = score;
    // The pause and out-of-moves popups show their copy of the counter where this one stands.
    engine::Ref<engine::Node> scoreRef(score);
    UIHappinessBox::counterPosition = [scoreRef] { return scoreRef ? scoreRef->Position() : Vec3(-394, -170, 0); };
    Box(score, "Sprite_TopBG", Vec2(0, 0), Vec2(kWidth, kScoreBoardHeight), "gauge_ingame_starGauge_back", 0);
    Text(score, "Label_ScoreTitle", Vec2(0, 56), 24, kInk, 2)->SetText(YUUtils::GetText("text_ingame_hud_score"));
    engine::Node* labelPanel = score->AddChild("LabelPanel");
    labelPanel->AddComponent<engine::UIPanel>()->SetSortingOrder(kSortingOrder + 1);
    _score = Text(labelPanel, "Label_Happiness_Gauge", Vec2(0, 14), 40, kInk, 2);
    _score->SetText("0");
    score->AddChild("Sprite_CountBG")->SetLocalPosition(Vec2(0, 14));
    // The stage line, midway between the gauge and the card's frame: low, its letters (the
    // tower's "1F" most of all) would stand on the frame's inner band.
    _stage = Text(score, "Label_Stage", Vec2(0, kStageLineY), 22, kInk, 2);
    // The snack plate fills with the count; happiness pickups land on it.
    engine::Node* plate = score->AddChild("Sprite_Happiness");
    plate->SetLocalPosition(Vec2(-96, 16));
    auto* plateSprite = plate->AddComponent<engine::UISprite>();
    plateSprite->SetSize(Vec2(72, 72));
    plateSprite->SetDepth(3);
    plateSprite->SetEnabled(false);
    score->AddChild("Anchor_Happiness")->SetLocalPosition(Vec2(-96, 16));
    engine::Node* light = score->AddChild("LightEff");
    light->SetLocalPosition(Vec2(1.4f, 14));
    auto* lightSprite = light->AddComponent<engine::UISprite>();
    lightSprite->SetSpriteName("fx_sparkle");
    lightSprite->SetSize(Vec2(90, 90));
    lightSprite->SetDepth(4);
    light->SetActive(false);
    // The gauge bar; the three stars sit at its thresholds' fills, dim until reached.
    engine::Node* gauge = score->AddChild("Gauge");
    gauge->SetLocalPosition(Vec2(0, -22));
    Box(gauge, "Sprite_Back", Vec2(0, 0), Vec2(kBarWidth + 16, 30), "gadget_bar_back", 1);
    engine::Node* fillNode = Box(gauge, "Sprite_Progress", Vec2(0, 0), Vec2(kBarWidth, 22), "gadget_bar_fill_price", 2);
    auto* fill = fillNode->GetComponent<engine::UISprite>();
    fill->SetType(engine::UISpriteType::Filled);
    fill->SetFillDirection(engine::UIFillDirection::Horizontal);
    fill->SetFillAmount(0);
    engine::Node* stars = score->AddChild("Stars");
    stars->SetLocalPosition(Vec2(0, -22));
    for (int i = 0; i < 3; ++i) {
        const float at = puzzle::HappinessControl::kStarFill[i];
        const Vec2 pos(-kBarWidth * 0.5f + kBarWidth * at - (i == 2 ? 10 : 0), 0);
        engine::Node* off = gauge->AddChild(fmt::format("Star_{}_Off", i + 1));
        off->SetLocalPosition(pos);
        auto* dim = off->AddComponent<engine::UISprite>();
        dim->SetSpriteName("blk_yellow_normal");
        dim->SetSize(Vec2(34, 34));
        dim->SetDepth(3);
        dim->SetColor(kStarOff);
        dim->SetShader(engine::ShaderMode::Grey);
        engine::Node* star = stars->AddChild(fmt::format("Star_{}", i + 1));
        star->SetLocalPosition(pos);
        auto* lit = star->AddComponent<engine::UISprite>();
        lit->SetSpriteName("blk_yellow_normal");
        lit->SetSize(Vec2(34, 34));
        lit->SetDepth(4);
        star->SetActive(false);
        engine::Node* eff = stars->AddChild(fmt::format("Star_{}_Eff", i + 1));
        eff->SetLocalPosition(pos);
        auto* sparkle = eff->AddComponent<engine::UISprite>();
        sparkle->SetSpriteName("fx_sparkle");
        sparkle->SetSize(Vec2(64, 64));
        sparkle->SetDepth(5);
        eff->SetActive(false);
    }
    // The bonus show's firework, copied for each burst.
    engine::Node* firework = score->AddChild("FireWorkOrg");
    auto* fwSprite = firework->AddComponent<engine::SpriteRenderer>();
    fwSprite->SetSortingOrder(kSortingOrder + 5);
    fwSprite->SetPixelsPerUnit(1.2f);  // each copy takes its colour when it bursts
    firework->SetActive(false);

    // The pause button, top right.
    _pause = Box(&node(), "Button_Pause", Vec2(0, 0), Vec2(kPauseSize, kPauseSize), "gadget_button_plain_normal", 0);
    Text(_pause, "Label", Vec2(0, 2), 34, kInk, 1)->SetText("II");

    // Where the event panels and the skill balloon stand (placed by Layout).
    _rightBottom = node().AddChild("Anchor_RightBottom");
    _anchorBalloon = node().AddChild("Anchor_Balloon");

    // The praise words, over the board.
    engine::Node* praise = node().AddChild("Praise");
    _praiseSprite = praise->AddComponent<engine::SpriteRenderer>();
    _praiseSprite->SetSortingOrder(kSortingOrder + 1);
    _praiseSprite->SetEnabled(false);
}

void GameHUD::ShowLevel(int stageNo) {
    if (!_stage) return;
    const puzzle::GameUIControl* board = _board;
    _stage->SetText(board && !board->levelText.empty() ? board->levelText : engine::Format("STAGE {0}", stageNo));
}

void GameHUD::Bind(puzzle::GameControl* control, puzzle::GameUIControl* board, int stageNo) {
    // A board bound before (a stage started over on it) laid its bottom board out again as it
    // was rebuilt: a second layout would read the stage's one-time pushes twice.
    const bool laidOut = board && _board == board && _bottom;
    _control = control;
    _board = board;
    _combosSeen = control ? control->comboShown : 0;
    if (control) control->happiness.Bind(_counter);
    _praiseStep = 0;
    if (control) control->missionControl.SetGoalArea(_goalRow, _missionItemTemplate);
    ShowLevel(stageNo);
    BuildBottomBoard();
    if (board) {
        // Trails of moves start at the move counter; the equipped friends' skills at the
        // background's friend anchor, where the friend shows (the character panel without a
        // background).
        engine::Node* panel = _bottom ? _bottom->Find("PuzzleCharacterPanel") : nullptr;
        engine::Node* friends = GameBGControl::instance ? GameBGControl::instance->anchorFriends() : nullptr;
        board->SetTrailSources(_left->Find("TurnBoard"), friends ? friends : panel, panel);
        board->SetHudAnchors(_rightBottom, _anchorBalloon);
        board->BindBottomBoard(_bottom, _pause);
        board->BindTopBoard(_left->Find("TurnBoard"), _moves, _stage);
        // Pickups fly to the goal's one counter, or to the goal area.
        puzzle::MissionItem* item = control ? control->missionControl.GetMissionItem() : nullptr;
        engine::Node* icon = item ? item->GetMissionIconTransform() : nullptr;
        board->SetMissionItem(icon ? icon : _goalRow);
        StageItemHooks::SyncEventFlags();
        StageItemHooks::SyncTowerMoves(board);
        board->InitPointBoards();
        if (!laidOut) board->InitBottomBoard();
    }
    // The board shows the goal's help button by the stage's goal.
    if (board) board->SetMissionInfoButton(_missionInfo);
    Update();
}

Vec2 GameHUD::PauseButtonPosition() const {
    if (!_pause) return Vec2(0, 0);
    const Vec3 p = _pause->Position();
    return Vec2(p.x, p.y);
}

float GameHUD::StatusBarRoom() {
    UIManager* ui = UIManager::instance();
    engine::Node* bar = ui ? ui->GetUIObject(E_UI_LAYER_COMMON, "UI_MainStatus") : nullptr;
    // The column stands at fixed heights from the view's centre: at the design's height the bar
    // reaches kStatusBarRoom into its top, and a taller view (4:3) has that much more room over
    // it, so the column steps down only by what the bar would still cover.
    PuzzleScene* scene = PuzzleScene::instance;
    const float extra = scene ? scene->HalfView().y - PuzzleScene::kDesignHalfHeight : 0;
    const float covered = std::clamp(kStatusBarRoom - extra, 0.0f, kStatusBarRoom);
    const float target = bar && bar->ActiveInHierarchy() ? covered : 0;
    constexpr float kEaseRate = 12;  // per second: the step is all but done in a quarter second
    const float t = std::min(1.0f, engine::Time::UnscaledDelta() * kEaseRate);
    _statusRoom += (target - _statusRoom) * t;
    if (std::abs(target - _statusRoom) < 0.05f) _statusRoom = target;
    return _statusRoom;
}

bool GameHUD::RibbonUnderMoves() const {
    if (!_turnBoard) return false;
    for (const auto& child : _turnBoard->Children()) {
        if (!child->ActiveSelf()) continue;
        for (std::string_view ribbon : kRibbonsUnderMoves)
            if (child->Name().find(ribbon) != std::string::npos) return true;
    }
    return false;
}

void GameHUD::Layout() {
    PuzzleScene* scene = PuzzleScene::instance;
    const Vec2 half = scene ? scene->HalfView() : Vec2(568, 320);
    _left->SetLocalPosition(Vec2(-half.x + kWidth * 0.5f + 24, -StatusBarRoom()));
    const float ribbon = RibbonUnderMoves() ? kRibbonRoom : 0;
    if (_turnBoard) _turnBoard->SetLocalPosition(Vec2(0, kTurnBoardY + ribbon));
    _pause->SetLocalPosition(Vec2(half.x - kPauseSize * 0.5f - kPauseRight, half.y - kPauseSize * 0.5f - kPauseTop));
    if (_praiseSprite) _praiseSprite->node().SetLocalPosition(Vec3(PuzzleScene::kBoardCentre.x, 40, -50));
    _rightBottom->SetLocalPosition(Vec2(half.x, -half.y));
    LayoutBottomBoard(half);
    LayoutStageLine();
    // The squad's skill balloon stands over the question mark that opens it, its tail on the
    // mark, beside the skill slots it speaks of; over the board's top without the mark.
    if (engine::Node* info = Bottom("PuzzleCharacterPanel/SkillInfoButton"))
        _anchorBalloon->SetLocalPosition(node().WorldToLocal(Vec2(info->Position())) + Vec2(0, kSkillBalloonRise));
    else
        _anchorBalloon->SetLocalPosition(Vec2(PuzzleScene::kBoardCentre.x, half.y - 110));
}

void GameHUD::LayoutStageLine() {
    if (!_stage || !_counter) return;
    // The winning streak hides the happiness card, its squad's panel standing in its place: the
    // stage line ("CHALLENGE") leaves the card for the column and stands under the card's place.
    const bool cardHidden = !_counter->ActiveSelf();
    engine::Node* home = cardHidden ? _left : _counter;
    if (_stage->node().Parent() != home) _stage->node().SetParent(home, false);
    if (!cardHidden) {
        _stage->node().SetLocalPosition(Vec2(0, kStageLineY));
        _stage->SetEffect(engine::TextEffect::None);
        return;
    }
    // Out on the scene's background the line takes the move number's white rim to read.
    const float half = _stage->PrintedSize().y * 0.5f;
    _stage->node().SetLocalPosition(Vec2(0, kScoreBoardY - kScoreBoardHeight * 0.5f - kStageLineUnderCard - half));
    _stage->SetEffect(engine::TextEffect::Outline);
    _stage->SetEffectColor(kWhite);
}

std::string GameHUD::MovesText() const { return _moves ? _moves->Text() : std::string(); }
// The board plays its leftover-moves loop ("move1" to "move3") on the effect itself.
void GameHUD::UpdateRemainTurnEff() {
    if (_remainTurnEff && !_board->_remainTurnEff) _board->_remainTurnEff = engine::Ref<engine::Node>(_remainTurnEff);
}

std::vector<std::string> GameHUD::GoalTexts() const {
    std::vector<std::string> texts;
    if (_control)
        if (puzzle::Mission* m = _control->missionControl.mission())
            for (const auto& item : m->missionItems())
                if (item) texts.push_back(item->CountText());
    return texts;
}

void GameHUD::Update() {
    Layout();
    if (!_control || !_board) return;
    UpdateRemainTurnEff();
    UpdateBottomBoard();
    UpdateCurtain();
    _starsLit = _control->happiness.litStars();

    // A new turn starts the praise words over; every combo of a cascade says the next one.
    if (_control->IsWaitingSwap()) _praiseStep = 0;
    if (_control->comboShown != _combosSeen) {
        _combosSeen = _control->comboShown;
        // The board's own combo banner speaks for the combo when the scene has one.
        if (!_board || !_board->_gameComboEff) ShowPraise();
    }

    // The pause screen holds the board still while it is open.
    UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr;
    const bool paused = ui && ui->GetUIBase(E_UI_LAYER_MAIN, kPauseScreen);
    if (_pauseRequests > 0) _control->InputEnabled = !paused;

    // The pause button takes the press on its face. The open pause screen covers the board's
    // buttons: a press meant for it picks no item under it (the item's curtain would then rise
    // over the paused board and hold it for good).
    // Nor does a press on a screen over them (the item shop opened by an empty item's button).
    const bool down = engine::Input::GetMouseButtonDown(0);
    if (down && !_wasDown && !paused && PuzzleScene::instance && PuzzleScene::instance->camera() &&
        !PuzzleScene::instance->PointerOnScreens()) {
        const Vec2 world = PuzzleScene::instance->camera()->ScreenToWorld(engine::Input::MousePosition());
        const Vec2 d = world - PauseButtonPosition();
        const Vec3 info = _missionInfo ? _missionInfo->Position() : Vec3(0);
        if (PressBottomBoard(world)) {
        } else if (_missionInfo && _missionInfo->ActiveInHierarchy() &&
                   std::abs(world.x - info.x) <= kInfoSize * 0.5f && std::abs(world.y - info.y) <= kInfoSize * 0.5f) {
            _board->OnMissionInfoButtonClicked();
        } else if (_pause->ActiveSelf() && std::abs(d.x) <= kPauseSize * 0.5f && std::abs(d.y) <= kPauseSize * 0.5f) {
            OnPauseButtonClicked();
        }
    }
    _wasDown = down;
}

void GameHUD::OnPauseButtonClicked() {
    if (!_control) return;
    // Only between moves when the board's buttons are usable, once, never over the start or
    // clear screens and never after the goal is met.
    if (!_board || !_board->IsAvailableClickButton()) return;
    engine::Log::Info("CurState = {} effCount = {} burstCount = {}", puzzle::Name(_control->CurrentState()),
                      puzzle::GameUIControl::effCount(), puzzle::GameUIControl::burstCount());
    // Nor during a lesson: its dialog covers the pause screen's buttons, and the paused board
    // cannot take the move the lesson waits for (a return from the background would strand it).
    if (const auto& lesson = TutorialHooks::Get().isTutorialOnProgress; lesson && lesson()) return;
    if (!_control->IsWaitingSwap() || !_control->InputEnabled) return;
    if (_control->missionControl.IsMissionClear() || _control->result != puzzle::StageResult::Playing) return;
    UIManager* ui = UIManager::instance();
    if (!ui || ui->GetUIBase(E_UI_LAYER_MAIN, kPauseScreen) || ui->GetUIBase(E_UI_LAYER_POPUP, "ui_gamestart") ||
        ui->GetUIBase(E_UI_LAYER_MAIN, "UI_ResultClear") || ui->GetUIBase(E_UI_LAYER_MAIN, "UI_ResultClear_EventStage"))
        return;
    if (!_pause || !_pause->ActiveSelf() || !_board->itemButtons.pauseEnabled) return;
    ++_pauseRequests;
    Sound::Play("sfx_003-01");
    UIManager::SetInputEnable(false);
    if (!ui->CreateUINow(E_UI_LAYER_MAIN, kPauseScreen, E_UI_CREATE_MODE_ADDITIVE)) {
        // No pause screen in this build: the board goes on.
        engine::Log::Warning("VXGame: no pause screen");
        UIManager::SetInputEnable(true);
    }
}

void GameHUD::ClearPlay() {
    if (_praiseRoutine) StopRoutine(_praiseRoutine);
    _praiseRoutine = {};
    if (_praiseSprite) _praiseSprite->SetEnabled(false);
    _praiseShown.clear();
    _praiseStep = 0;
}

void GameHUD::ShowPraise() {
    const std::string frame = kPraise[std::min(_praiseStep, 4)];
    ++_praiseStep;
    if (_praiseRoutine) StopRoutine(_praiseRoutine);
    if (CanHostRoutines()) _praiseRoutine = StartRoutine(_praise(frame));
}

// The word pops up, holds, then rises and fades.
engine::Routine GameHUD::_praise(std::string frame) {
    _praiseShown = frame;
    if (!_praiseSprite || !puzzle::ShowBoardFrame(*_praiseSprite, frame)) co_return;
    _praiseSprite->SetEnabled(true);
    engine::Node& n = _praiseSprite->node();
    for (float t = 0; t < kPraiseSeconds; t += engine::Time::Delta()) {
        const float k = t / kPraiseSeconds;
        const float pop =
            k < 0.15f ? 0.6f + 0.6f * (k / 0.15f) : (k < 0.25f ? 1.2f - 0.2f * ((k - 0.15f) / 0.1f) : 1.0f);
        const float fade = k < 0.7f ? 1.0f : 1.0f - (k - 0.7f) / 0.3f;
        n.SetLocalScale(Vec3(pop, pop, 1));
        n.SetLocalPosition(Vec3(PuzzleScene::kBoardCentre.x, 40 + (k > 0.7f ? (k - 0.7f) * 120 : 0), -50));
        _praiseSprite->SetTint(Color(0.5f, 0.5f, 0.5f, fade));
        co_await engine::NextFrame();
    }
    _praiseSprite->SetEnabled(false);
}

}  // namespace game::puzzle_scene
