// Board construction and tear-down, reverse directions, outline and screen fit.
#include <fmt/format.h>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_root.h"
#include "engine/values/format.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_outline.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_rail.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle {

namespace {
// The anchor of a 9 x 11 board puts cell (0, 0) here.
constexpr float kAnchorX = -258, kAnchorY = -341;
constexpr int kDefaultWidth = 9, kDefaultHeight = 11;
// ChangeWidthOfBoard keeps the column count within these two, both ends included.
constexpr int kMinWidth = 3, kMaxWidth = 11;
}  // namespace

// Only takes and names the node. The caller still has to initialise the cell, give it its index
// and position, and enter it in _tiles.
BoardTile* GameUIControl::MakeCell(int x, int y) {
    engine::Node* n = BoardPool::Take("BoardTile", _anchor);
    if (!n) return nullptr;
    n->SetName(fmt::format("Tile[{}][{}]", x, y));
    return n->GetComponent<BoardTile>();
}

// Empties the lists and sets that gather cells and blocks during play. Initialize uses it for a
// fresh start and DeleteBoard to drop references to cells that no longer exist, so a new working
// collection of this kind belongs here too.
void GameUIControl::ResetWorkingSets() {
    _lstMove.clear();
    _lstBurstMaterial.clear();
    _lstRearrange.clear();
    _lstBreakable.clear();
    _lstWaffle.clear();
    _lstMatchedLottery.clear();
    _lstUnmatchedLottery.clear();
    _hashBlockJustMade.Clear();
    _hashBlockToBurstTwice.Clear();
    hashPinwheelCompleted.Clear();
    _hashJewelBoxCompleted.Clear();
    _hashTileToBurst.Clear();
    _hashAdjacentTileFeature.Clear();
    _hashEquipHeartTile.Clear();
    _hashIgnoreHeartTile.Clear();
    _hashAdjacentDust.Clear();
    _lstRemainPopBlocks.clear();
    comboBurstBoard = false;
    // Not named by the reset rules, but they would dangle after DeleteBoard.
    _hashBurst.Clear();
    _hashIgoreTileFeature.Clear();
    RemoveAllMove();
    _lstHint.clear();
}

// Builds the grid and puts the play state back to its defaults, which the stage data may then
// replace. CreateBoard overwrites the grid without taking old cells down, so a standing board has
// to go through DeleteBoard first.
void GameUIControl::Initialize() {
    CreateBoard();
    // These counters are static and shared by all blocks and gimmicks. Making new cells does not
    // reset them, so a stage stopped halfway would hand its counts on to the next.
    Block::burstCount = 0;
    Stone::burstCount = 0;
    FishingHole::fishingHoleAni = 0;
    GiftBox::effCount = 0;
    SetMaxCategory(7);
    SetTurnCount(50);
    _comboCount = 0;
    conLevel1 = 3, conLevel2 = 30, conLevel3 = 60;
    SetStripeNSRatio(0), SetStripeEWRatio(0), SetRibbonRatio(0), SetSpecialRatio(0);
    sunRatio = smallSunRatio = hiddenBlockRatio = footBlockCount = hasFootRatio = diceBlockCount = diceRatio = 0;
    SetDiceMin(6);
    SetDiceMax(6);
    randomBoxBlockRatio = 0;
    randomBoxBlockGrade = 1;
    SetBombBlockRatio(0);
    usedPlusMoveCount = 0;
    remainTurnCount = 0;
    bombBlockTimer = 10;
    RemoveAllEffects();
    // A routine stopped halfway does not reach its own decrement, so the count is set to zero
    // outright here instead of being trusted to balance.
    SetEffCount(0);
    SetBurstCount(0);
    twoTurnRoller = threeTurnRoller = _hasChainCreator = _cleanDust = false;
    SetMissionType(MissionType::CollectBlock);
    bombExplode = fishSkipWaiting = false;
    _bombType = BombType::None;
    starBlockRatio = 0;
    starType = StarType::None;
    fakeBlockRatio = bubbleRatio = 0;
    SetMaxMoleCount(0);
    SetMinMoleCount(0);
    _showMoleTurn = _hideMoleTurn = _curMoleTurn = 0;
    _lotteryMatchingCount = _lotteryUnmatchingCount = 0;
    fishCount = 1, fishMissMin = 1, fishMissMax = 1;
    SetHeartMissCount(0);
    _chainCreatorCheck.Clear();
    _coolerCountCheck.Clear();
    _paperCountCheck.Clear();
    _giftBoxCountCheck.Clear();
    _giftBoxCompleteCheck.Clear();
    _jewelBoxCheck.Clear();
    _lstRail.clear();
    _lstMole.clear();
    dicCreatorInfo.Clear();
    dicRandomBoxInfo.Clear();
    ResetWorkingSets();
    dicWormhole.Clear();
    waitJewelBoxCount = waitJewelBoxCompleteCount = 0;
    InitSoundFlag();
    InitArrayBreakBlockCount();
    if (_gameClearEff) _gameClearEff->GetNode()->SetActive(false);
    if (_gameFailEff) _gameFailEff->GetNode()->SetActive(false);
    if (_gameComboEff) _gameComboEff->GetNode()->SetActive(false);
    ResetHighlight();
    InitTopBoard();
    // A board already bound to its bottom board (a restart, the tower's next floor) lays it out
    // afresh here; the first one is laid out when the stage's HUD binds it.
    if (_itemButton[0]) InitBottomBoard();
    ResetAvailableItemArea();
    _selectItemType = StageGameItemSId::Unused;
    equipListsRead = false;
    miniSkillInUse = false;
    // Comes after the settings and the working sets have been reset, so the cells start from the
    // defaults above.
    InitBoard();
    UpdateButtonState(true);
}

// ---- the top board --------------------------------------------------------------------------------

std::string GameUIControl::LevelText(int stageType, int n, int bingoSet, bool continuousClearBonus,
                                     const std::function<std::string(const std::string&)>& getText) {
    constexpr int kTower = 3, kEndContents = 4, kBingo = 9, kContinuousClear = 11, kSuccessVictory = 16;
    constexpr int kBingoTiles = 25, kBonusOffset = 4;
    // Without a text lookup the pattern is a bare {0}, so the result is just the number.
    auto text = [&](const char* key, int value) {
        const std::string format = getText ? getText(key) : std::string("{0}");
        return engine::Format(format, value);
    };
    if (stageType == kTower) return engine::Format("{0}F", n);
    if (stageType == kEndContents || stageType == kSuccessVictory)
        return getText ? getText("1.1.0_event_common_02") : std::string();
    // The number is counted within its set of 25. For n = 30 in set 2 it is 30 - 50 + 25 = 5.
    if (stageType == kBingo) return text("1.1.0_event_common_16", n - kBingoTiles * bingoSet + kBingoTiles);
    // The first four stages are taken off, so stage 7 reads as bonus stage 3. Without the bonus
    // the same type falls to the range test below.
    if (stageType == kContinuousClear && continuousClearBonus) return text("common_bonusstage_2", n - kBonusOffset);
    // Bingo and the continuous clear bonus also lie in this range, so their own tests have to
    // stand above it.
    if (stageType >= 6 && stageType <= 15) return text("1.1.0_event_common_16", n);
    // Space stages, the main stages and every type outside the event range: "STAGE {0}", as it
    // stands in every language.
    return engine::Format("STAGE {0}", n);
}

void GameUIControl::InitTopBoard() {
    if (engine::Node* effect = _remainTurnEff.Get()) effect->SetActive(false);
    engine::Node* moves = _remainTurn ? _remainTurn->GetNode() : nullptr;
    if (stageEditorList) {
        // The editor's list stands where the level label would: the moves go beside the board.
        if (moves) moves->SetLocalPosition(kRemainTurnEditorPlace);
    } else {
        // Kept in a member as well as on the label, because the label may not be bound yet;
        // BindTopBoard fills it in later.
        levelText = LevelText(stageType, selectedStage, bingoSetNumber, continuousClearBonus,
                              [](const std::string& key) { return YUUtils::GetText(key); });
        if (_playerLevel) _playerLevel->SetText(levelText);
        if (moves) moves->SetLocalPosition(kRemainTurnPlace);
        curPlayLevel = selectedStage;
    }
    remainTurnClip.clear();
    // Has to come before the point boards, which read the lottery flag set here.
    ReadLotteryStart();
    InitPointBoards();
}

namespace {

constexpr int kNormalStageType = 1, kStarStageType = 2, kSuccessVictoryStageType = 16;

// Makes a point board once under the move counter and finds its label; null without a template.
engine::Node* PointBoard(engine::Ref<engine::Node>& board, engine::Ref<engine::UILabel>& label, engine::Node* turnBoard,
                         const char* path, const char* labelName) {
    // An existing board is returned as it is, so laying out the stage again does not stack a
    // second one under the counter. When the named label is not found the board is still made, and
    // ShowPointBoard shows it without text.
    if (!board && turnBoard && ItemHooks::Get().instantiate) {
        engine::Node* made = ItemHooks::Get().instantiate(path, turnBoard);
        if (!made) return nullptr;
        made->SetLocalPosition(engine::Vec3(0, -84, -1));
        made->SetLocalScale(1.0f);
        board = engine::Ref<engine::Node>(made);
        engine::Node* found = made->FindDeep(labelName);
        label = engine::Ref<engine::UILabel>(found ? found->GetComponent<engine::UILabel>() : nullptr);
    }
    return board.Get();
}

void ShowPointBoard(engine::Ref<engine::Node>& board, engine::Ref<engine::UILabel>& label, const std::string& text) {
    if (!board) return;
    board->SetActive(true);
    if (label) label->SetText(text);
}

void HidePointBoard(engine::Ref<engine::Node>& board) {
    if (board) board->SetActive(false);
}

}  // namespace

void GameUIControl::ReadLotteryStart() {
    // Lowered before the type test, so a flag from an earlier stage does not carry over to a stage
    // type without the lottery.
    PuzzleHooks::newYearLotteryOpen = false;
    // This return comes before the cache is touched, so on other stage types the push stays there
    // for a later stage that can use it.
    if (stageType != kNormalStageType && stageType != kStarStageType) return;
    // The new-year lottery's start point, taken from the cached push once per stage (the push is dropped).
    if (auto push = PushCache::Get<Velmor::Event::NewYearLotteryEvent_StartPush>()) {
        PushCache::Remove<Velmor::Event::NewYearLotteryEvent_StartPush>();
        PuzzleHooks::newYearLotteryOpen = true;
        PuzzleHooks::newYearLotteryRewardPoint = push->point();
    }
}

void GameUIControl::InitPointBoards() {
    engine::Node* turnBoard = remainTurn();
    if (PuzzleHooks::stageClearPointOpen) {
        PointBoard(_goFriendPointBG, _FriendPointCount, turnBoard, "Assets/AssetBundles/Game_BG/FriendPointBG.prefab",
                   "PointText");
        ShowPointBoard(_goFriendPointBG, _FriendPointCount, fmt::format("+{}", PuzzleHooks::stageClearRewardPoint));
    } else {
        HidePointBoard(_goFriendPointBG);
    }
    // These boards are all placed at the same point under the move counter, so this one is not
    // made while a friend-point board exists.
    if (!_goFriendPointBG && stageType == kSuccessVictoryStageType) {
        PointBoard(_goSuccessVictoryBG, _SuccessVictoryCount, turnBoard,
                   "Assets/AssetBundles/Game_BG/SuccessVictoryBG.prefab", "SuccessVictoryText");
        const std::string form = YUUtils::GetText("text_straight_challenge_desc_15");
        // The text counts the stage being played: after three victories in a row it says 4.
        ShowPointBoard(_goSuccessVictoryBG, _SuccessVictoryCount,
                       engine::Format(form, PuzzleHooks::successiveVictories + 1));
    } else {
        HidePointBoard(_goSuccessVictoryBG);
    }
    // The lottery's flag was read with the stage's top board; laying the boards out again keeps it.
    if (PuzzleHooks::newYearLotteryOpen) {
        PointBoard(_goNewYearLotteryBG, _NewYearLotteryCount, turnBoard,
                   "Assets/AssetBundles/Game_BG/NewYearLotteryPointBG.prefab", "PointText");
        ShowPointBoard(_goNewYearLotteryBG, _NewYearLotteryCount,
                       fmt::format("+{}", PuzzleHooks::newYearLotteryRewardPoint));
    } else {
        HidePointBoard(_goNewYearLotteryBG);
    }
}

// Lets go of the references only; the nodes themselves are not destroyed here. The methods that
// use them test for empty references, so they go on working without a top board.
void GameUIControl::DestroyTopBoard() {
    _objMissionInfoButton.Reset();
    _remainTurnPanel.Reset();
    _remainTurnBG.Reset();
    _remainTurn.Reset();
    _animRemainTurn.Reset();
}

// Any of the three may be null. The current count and level text are written at once, so it does
// not matter whether the stage was set up before the labels were bound or after.
void GameUIControl::BindTopBoard(engine::Node* remainTurnPanel, engine::UILabel* remainTurn,
                                 engine::UILabel* playerLevel) {
    _remainTurnPanel = engine::Ref<engine::Node>(remainTurnPanel);
    _remainTurn = engine::Ref<engine::UILabel>(remainTurn);
    _animRemainTurn =
        engine::Ref<engine::ClipPlayer>(remainTurn ? remainTurn->node().GetComponent<engine::ClipPlayer>() : nullptr);
    _playerLevel = engine::Ref<engine::UILabel>(playerLevel);
    ShowRemainTurn();
    if (_playerLevel && !levelText.empty()) _playerLevel->SetText(levelText);
}

void GameUIControl::ShowRemainTurn() {
    if (!_remainTurn) return;
    // With 12 moves and a plus text of +5 the label reads 12 +5; with an empty plus text it reads
    // 12, without a trailing space.
    _remainTurn->SetText(plusMoveText.empty() ? engine::Format("{0}", _turnCount)
                                              : engine::Format("{0} {1}", _turnCount, plusMoveText));
}

void GameUIControl::SetPlusMoveText(std::string text) {
    plusMoveText = std::move(text);
    ShowRemainTurn();
}

void GameUIControl::PlayRemainTurnClip(const char* clip) {
    // The name and the play count are recorded even when there is no animation to play, so a board
    // without a HUD still shows what was asked for.
    remainTurnClip = clip;
    ++remainTurnClipPlays;
    if (engine::ClipPlayer* anim = _animRemainTurn.Get()) {
        // Stopped first so that a clip asked for again while it is running starts from the
        // beginning.
        anim->Stop();
        anim->Play(clip);
    }
}

void GameUIControl::AnimRemainFiveTurn() {
    PlayRemainTurnClip(kFiveTurnRemainClip);
    Sound::Play("sfx_play_04");
}

void GameUIControl::ShowTurnCountAni() { PlayRemainTurnClip(kTurnCountClip); }

void GameUIControl::CreateBoard() {
    // Undoes the screen fit that UpdateBoundary puts on the parent, so the cells are made at full
    // scale.
    if (_anchor->Parent()) _anchor->Parent()->SetLocalScale(engine::Vec3(1, 1, 1));
    // Columns come first: a cell is found at _tiles[x][y], and each column holds BOARD_HEIGHT
    // entries.
    _tiles.assign(BOARD_WIDTH, std::vector<TileRef>(BOARD_HEIGHT));
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = MakeCell(x, y);
            _tiles[x][y] = TileRef(cell);
            cell->Initialize();
            // The index goes in before SetPosition, which takes no arguments and has to work from
            // what the cell already knows.
            cell->SetIndex(x, y);
            cell->SetPosition();
        }
}

void GameUIControl::InitAnchorPosition() {
    // The anchor moves by half a cell for each column that differs from the default. A board 7
    // wide has two fewer, so cell (0, 0) starts one whole cell further right and the columns stay
    // centred.
    const float x = (kDefaultWidth - BOARD_WIDTH) * kCellSize * 0.5f + kAnchorX;
    const float y = kAnchorY - (kDefaultHeight - BOARD_HEIGHT) * kCellSize * 0.5f;
    _anchor->SetLocalPosition(engine::Vec3(x, y, 0));
}

// Resets the cells in place. The nodes and the grid stay as they are, and entries without a cell
// are skipped.
void GameUIControl::InitBoard() {
    InitAnchorPosition();
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y)) {
                t->Initialize();
                t->InitTileState();
            }
}

void GameUIControl::DeleteBoard() {
    // Each cell first gives its block and its gimmicks back to the pool: once its tree is being
    // destroyed, nothing under it can go back any more.
    std::vector<engine::Node*> nodes;
    // All cells are emptied before the first node is destroyed, so a cell that looks at its
    // neighbours while it clears still finds them alive.
    for (auto& column : _tiles)
        for (auto& t : column)
            if (t) {
                t->RemoveAll();
                nodes.push_back(t->GetNode());
            }
    for (auto* n : nodes) engine::DestroyImmediate(n);
    _tiles.clear();
    // The working sets may still point at the cells just destroyed, so they are emptied before
    // anything can read them.
    ResetWorkingSets();
}

// Adds or removes one column at the left or right edge. The cells that stay keep their contents;
// only their name, index, position and place in the grid change.
void GameUIControl::ChangeWidthOfBoard(bool isLeft, bool doInsert) {
    const int width = BOARD_WIDTH + (doInsert ? 1 : -1);
    // At a limit nothing is rebuilt. Inserting at width 11 asks for 12, which is clamped back to
    // 11, and the grid keeps its size.
    if (width < kMinWidth || width > kMaxWidth) {
        BOARD_WIDTH = std::clamp(width, kMinWidth, kMaxWidth);
        return;
    }
    BOARD_WIDTH = width;
    InitAnchorPosition();
    // The old grid is moved aside whole, because the new one has the same indices with other cells
    // in them and the copying would otherwise overwrite cells not yet placed.
    auto old = std::move(_tiles);
    _tiles.assign(BOARD_WIDTH, std::vector<TileRef>(BOARD_HEIGHT));
    auto place = [&](BoardTile* t, int x, int y) {
        t->GetNode()->SetName(fmt::format("Tile[{}][{}]", x, y));
        t->SetIndex(x, y);
        t->SetPosition();
        _tiles[x][y] = TileRef(t);
    };
    if (doInsert) {
        const int fresh = isLeft ? 0 : BOARD_WIDTH - 1;
        for (int x = 0; x < BOARD_WIDTH; ++x)
            for (int y = 0; y < BOARD_HEIGHT; ++y) {
                if (x == fresh) {
                    BoardTile* t = MakeCell(x, y);
                    t->Initialize();
                    place(t, x, y);
                    t->InitTileState();
                } else {
                    // A column inserted at the left pushes the others one to the right, so new
                    // column 1 takes old column 0. Inserted at the right, each keeps its number.
                    place(old[isLeft ? x - 1 : x][y].Get(), x, y);
                }
            }
    } else {
        for (int x = 0; x < BOARD_WIDTH; ++x)
            for (int y = 0; y < BOARD_HEIGHT; ++y) {
                // Removing at the left makes old column 1 the new column 0. At the right the
                // numbers stay and the last old column is never asked for.
                auto& from = old[isLeft ? x + 1 : x][y];
                place(from.Get(), x, y);
                // Emptied once the cell has moved, so the loop below finds only the cells of the
                // removed column and does not destroy one that is still in use.
                from.Reset();
            }
        // The removed column gives its blocks and gimmicks back first, as DeleteBoard does.
        for (auto& column : old)
            for (auto& t : column)
                if (t) {
                    t->RemoveAll();
                    engine::DestroyImmediate(t->GetNode());
                }
    }
}

void GameUIControl::SetClipInfo() {
    for (auto& column : _tiles)
        for (auto& t : column)
            if (t) t->SetClipInfo();
}

void GameUIControl::UpdateReverseDirection() {
    // The clearing needs a pass of its own. Done in the same pass as the setting, it would wipe a
    // direction that an earlier cell had just given to a later one.
    for (auto& column : _tiles)
        for (auto& t : column)
            if (t) t->SetReverseDirection(VXDirection::None);
    for (auto& column : _tiles)
        for (auto& t : column) {
            if (!t) continue;
            // A cell that moves south gives its southern neighbour North as the way back. A cell
            // that leads to itself is left out, and where two cells lead to the same one, the
            // later in the scan wins.
            if (BoardTile* next = t->GetBoardTile(t->moveDirection()); next && next != t.Get())
                next->SetReverseDirection(Reverse(t->moveDirection()));
        }
}

int GameUIControl::GetMinVersion() const {
    // An empty board needs version 0; otherwise the most demanding cell decides.
    int v = 0;
    for (auto& column : _tiles)
        for (auto& t : column)
            if (t) v = std::max(v, t->GetMinVersion());
    return v;
}

// Routines are stopped by the name they were started under, so these strings must match the
// StartRoutine calls letter for letter, odd spellings included.
void GameUIControl::StopCoroutine() {
    for (const char* name : {"_burstRibbonCombiBlocks", "_burstSpecialBlocks", "_burstAllBlocks", "_checkRemainAction",
                             "_burstBonusBlocks", "_burstPopBlocks", "_showPopcorTimeEff", "_showBlinkBlockEff",
                             "_showBlinkPopBlockEff", "_checkTurnEndAction"})
        StopRoutine(std::string(name));
}

void GameUIControl::StopGame() {
    StopCoroutine();
    // The banner's own routine hides it at its end, but that routine has just been stopped, so it
    // has to be hidden here.
    if (PopcornTimeEff* popcorn = _popcornTimeEff.Get()) popcorn->HidePopcornTimeEff();
    // A play stopped in the middle (the editor's stop, a restart) may leave more running than
    // a stage's end does: a shuffle would end on the next stage's board with its signal, the
    // bonus's move loop would never see its moves run out, the camera would stay shaken and
    // the no-move banner would stay up.
    for (const char* name : {"_playMoveCountEfF", "_shakeCamera", "_blockShuffling"}) StopRoutine(std::string(name));
    if (engine::Node* banner = _canNotMove.Get()) banner->SetActive(false);
}

void GameUIControl::HighlightRemainTurn(bool isHighlighten) {
    remainTurnHighlighted = isHighlighten;
    // The panel and its background get the same order, raised while the remaining moves are being
    // paid out and back at rest afterwards.
    const int order = kHudSortingBase + (isHighlighten ? kRemainTurnRaisedOrder : kRemainTurnRestOrder);
    for (engine::Node* n : {_remainTurnPanel.Get(), _remainTurnBG.Get()})
        if (auto* panel = n ? n->GetComponent<engine::UIPanel>() : nullptr) panel->SetSortingOrder(order);
}

void GameUIControl::ShowComboEff() {
    GameComboEffect* combo = _gameComboEff.Get();
    if (!combo) return;
    // The node is switched off by Initialize, so it has to be active again before the effect is
    // started.
    combo->GetNode()->SetActive(true);
    combo->ShowComboEff(GameComboEffect::ComboType::RANDOM);
}

bool GameUIControl::IsComboEffPlaying() const { return _gameComboEff && _gameComboEff->IsPlaying(); }

void GameUIControl::UpdateBoundary(BoardTile* tile, bool updateAdjacentTiles) {
    if (!tile) return;
    // A missing neighbour counts as outside the area, so a cell at the edge of the grid gets its
    // outline in the same way as one beside a hole.
    const auto inArea = [](const BoardTile* t) { return t && t->state() == TileState::Normal; };
    if (BoardTileOutLine* outline = tile->outline()) {
        BoardTile* n = tile->GetBoardTile(VXDirection::North);
        BoardTile* s = tile->GetBoardTile(VXDirection::South);
        outline->SetInfo(inArea(tile), inArea(n), inArea(s), inArea(tile->GetBoardTile(VXDirection::West)),
                         inArea(tile->GetBoardTile(VXDirection::East)), n && inArea(n->GetBoardTile(VXDirection::West)),
                         n && inArea(n->GetBoardTile(VXDirection::East)),
                         s && inArea(s->GetBoardTile(VXDirection::West)),
                         s && inArea(s->GetBoardTile(VXDirection::East)));
    }
    // The neighbours are refreshed even when this cell has no outline of its own, because their
    // outlines depend on its state.
    if (!updateAdjacentTiles) return;
    // The neighbours are called with false, which ends the recursion after one step; with true it
    // would run back and forth across the board.
    for (VXDirection d : {VXDirection::North, VXDirection::South, VXDirection::East, VXDirection::West})
        UpdateBoundary(tile->GetBoardTile(d), false);
    // The diagonals through the north and south cells: north-east, south-east, north-west, south-west.
    for (VXDirection side : {VXDirection::East, VXDirection::West})
        for (VXDirection through : {VXDirection::North, VXDirection::South})
            if (BoardTile* t = tile->GetBoardTile(through)) UpdateBoundary(t->GetBoardTile(side), false);
}

// Refreshes the outlines of the whole board and then fits it to the screen. Each cell is visited
// anyway, so none needs to update its neighbours.
void GameUIControl::UpdateBoundary() {
    for (auto& column : _tiles)
        for (auto& t : column) UpdateBoundary(t.Get(), false);
    float y = engine::UIRoot::SafeArea().y;
    // The extra 60 is added only when there is an inset at all, so a screen without one keeps a
    // scale of exactly 1.
    if (y > 0) y += 60;
    // With an inset of 40, y becomes 100 and the scale (603 - 50) / 603, about 0.92. It goes on
    // the anchor's parent, so the positions of the cells stay unchanged.
    const float s = (603 - 0.5f * y) / 603;
    if (_anchor->Parent()) _anchor->Parent()->SetLocalScale(engine::Vec3(s, s, 1));
}

}  // namespace game::puzzle
