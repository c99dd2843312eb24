/*
 * Draws a five-by-five bingo board, lights the lines finished by the last cell played and pays
 * rewards by the number of lines. The server's answer is kept in `_res`, from which the cells, the
 * reward rows and the claim checks are read. SetInfo fills the screen at opening and again, in
 * place, when a claim's answer calls for the next board. The played cell travels in the static
 * Bingo::preStage, noted before the request, checked against the answer and cleared when the
 * screen is destroyed. Effects run as routines that hold the input until the line effect releases
 * it.
 */
#include "game/events/screens/ui_bingo_event.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/app/vx_common.h"
#include "game/app/vx_common_stages.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/events/screens/event_clips.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/vx_scroll_view.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UIBingoEvent::EnterRes;
using Bingo = EventStageState::Bingo;

constexpr const char* kScreen = "UIBingoEvent";
constexpr float kCellEffectDelay = 2.0f, kLineEffectDelay = 2.5f, kLineStep = 0.1f;
// The level-up bottles: the only characters whose picture keeps its own size.
constexpr int kFirstBottleSId = 91, kLastBottleSId = 94;

// The town reopens the board with the cell just played, on the board it belongs to.
bool ReopenBingo() {
    // The cell is noted before the request goes out, because SetInfo compares the fresh answer
    // with Bingo::preStage. Without user data the board still opens, just with no new cell noted.
    if (auto* user = UserDataManager::instance()) Bingo::NotePlayed(user->GetSelectStage());
    return UIBingoEvent::RequestEnter();
}

// The period counts down to its end date on the game clock, as every board event's does.
const bool registered = [] {
    RegisterSeriesScreen(kScreen, &UIBingoEvent::RequestEnter, "1.1.0_event_common_05", false);
    // The row is copied, given its period form and registered again under the same name. This has
    // to follow RegisterSeriesScreen, since the lookup is dereferenced at once.
    EventRow row = *FindEventRow(kScreen);
    row.periodForm = EventRow::PeriodForm::EndDate;
    RegisterFrameScreen(row);
    EventStateManager::RegisterReturn(Velmor::Enum::BINGO, {ReopenBingo, ""});
    return true;
}();

// Repeats the inclusive range of the two bottle constants as literals, so a change to that range
// has to be made in both places.
bool BigPortrait(int sid) { return sid >= 91 && sid <= 94; }

}  // namespace

void UIBingoBoardItem::Describe(engine::Type<UIBingoBoardItem>&) {}

void UIBingoEvent::Describe(engine::Type<UIBingoEvent>& type) { type.Base<EventScreen>(); }

const EventRow& UIBingoEvent::Row() const { return *FindEventRow(kScreen); }

// True says that the request was sent; the screen comes, if at all, with the answer. The lobby and
// the return from a stage both enter through here, so they fill the board alike.
bool UIBingoEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::BingoEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            auto* screen = row ? EventScreen::Create(*row, res.morethanstageno()) : nullptr;
            // `false` marks a first fill, in which SetInfo counts the finished lines. ResetBoard
            // passes true to skip that.
            if (auto* bingo = dynamic_cast<UIBingoEvent*>(screen)) bingo->SetInfo(res, false);
        }));
    return true;
}

// ---- rules ---------------------------------------------------------------------------------------

const std::array<UIBingoEvent::Line, UIBingoEvent::kLines>& UIBingoEvent::Lines() {
    // Built once, on first use. Cells are numbered from 1, row by row, and rows and columns
    // alternate through indices 0 to 9: r = 1 puts 6, 7, 8, 9, 10 into out[2] and 2, 7, 12, 17, 22
    // into out[3]. The two diagonals follow at 10 and 11, so kLines has to reach that far.
    static const std::array<Line, kLines> lines = [] {
        std::array<Line, kLines> out{};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                out[static_cast<size_t>(r * 2)][static_cast<size_t>(c)] = r * 5 + c + 1;      // row r
                out[static_cast<size_t>(r * 2 + 1)][static_cast<size_t>(c)] = c * 5 + r + 1;  // column r
            }
        out[10] = {1, 7, 13, 19, 25};
        out[11] = {5, 9, 13, 17, 21};
        return out;
    }();
    return lines;
}

// Returns the number of complete lines and appends to `newLines`, which may be null, those that
// pass through `playedCell`. With only the first row cleared and cell 3 played, it returns 1 and
// appends {1, 2, 3, 4, 5}. With playedCell 0 it still returns 1 but appends nothing, as no cell
// has that number.
int UIBingoEvent::CountLines(const std::array<bool, 25>& cleared, int playedCell, std::vector<Line>* newLines) {
    int count = 0;
    for (const Line& line : Lines()) {
        if (!std::ranges::all_of(line, [&](int cell) { return cleared[static_cast<size_t>(cell - 1)]; })) continue;
        ++count;
        // A line through the cell just cleared cannot have been complete before, which is what
        // makes it new.
        if (newLines && std::ranges::count(line, playedCell) > 0) newLines->push_back(line);
    }
    return count;
}

engine::Vec3 UIBingoEvent::CellPosition(int index) {
    // Integer rows and columns, fractional spacing.
    return engine::Vec3(static_cast<float>(index % 5) * 88.5f - 425.f, 125.5f - static_cast<float>(index / 5) * 89.f,
                        0);
}

// Turns the clear flags of the kept answer into the line count and the list of lines to light.
// Cells that the answer lacks stay uncleared, and entries beyond one board are ignored.
void UIBingoEvent::BingoLineCheck() {
    lstBingoLine.clear();
    std::array<bool, 25> cleared{};
    for (int i = 0; _res && i < std::min(_res->board_size(), Bingo::kCellsPerBoard); ++i)
        cleared[static_cast<size_t>(i)] = _res->board(i).clear();
    // The result is added to the counter, so the counter has to be zero when a board is first
    // counted. preStage decides which lines are new, and SetInfo has already dropped a stale value
    // by now.
    bingoLineCount += CountLines(cleared, Bingo::preStage, &lstBingoLine);
}

// Reads the kept answer, to which RequestBingoReward adds each claim, so it stays current without
// another enter request. It is false while no answer is kept.
bool UIBingoEvent::Rewarded(int seq) const { return _res && std::ranges::count(_res->rewardedseqs(), seq) > 0; }

// ---- the fill ------------------------------------------------------------------------------------

void UIBingoEvent::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("text_event_bingo_1"));
    SetLabelText("Label_Title_dropshadow", text("text_event_bingo_1"));
    SetLabelText("Label_Desc", text("text_event_bingo_2"));
    SetLabelText("Label_BingoReset", text("text_event_bingo_4"));
    SetLabelText("LabeL_Info", text("bingo_add_ballon"));
    SetLabelText("Label_Complete_Desc", text("text_bingo_fin"));
    objBingoOri = engine::Ref<engine::Node>(GetControl("BingoItemOri"));
    // The cell template itself is never shown; SetInfo activates the clones made from it.
    if (objBingoOri) objBingoOri->SetActive(false);
    objBingoBoard = engine::Ref<engine::Node>(GetControl("BingoBoard"));
    if (engine::Node* list = GetControl("ScrollView"))
        _scrollView = engine::Ref<VXUIScrollView>(list->GetComponent<VXUIScrollView>());
    EventClips::Bind(GetNode());
    CreateHost();
}

void UIBingoEvent::CreateHost() {
    // The host of the board in the costume of character item 3713; where the master holds no
    // such costume, the bear as the town draws him.
    auto* user = UserDataManager::instance();
    const int costumeId = ItemUtil::GetItemId(Velmor::Enum::CHARACTER_ITEM, kHostCharacterSId);
    CharacterRef costume = user ? user->GetTabelCostumeInfo(costumeId) : nullptr;
    const std::string rig = costume && !costume->spinePath.empty() ? costume->spinePath : std::string(kHostRig);
    auto* portrait = SetSpineCharacterRenderTexture(GetNode(), "CharacterRenderTexture", rig, kHostScale, true);
    engine::Node* player = portrait ? portrait->Player() : nullptr;
    // `&&` binds tighter than `?:`, so costume and player are both tested before the lookup. If
    // either is missing, the figure keeps the skin its rig came with.
    if (auto* character = costume && player ? player->GetComponentInChildren<WorldSpineCharacter>(true) : nullptr)
        character->SetCostumeSkin(costume->costumeID);
}

void UIBingoEvent::OnDestroy() {
    // preStage is static and outlives the screen. Left set, it could replay the clear effect of an
    // old cell at the next opening.
    Bingo::preStage = 0;
    EventScreen::OnDestroy();
}

// Fills the board in an order that matters. The answer is kept first because BingoLineCheck and
// the reward rows read `_res`; then preStage is checked, then the lines are counted, as the count
// label and the rows depend on the total. With `reset` the counting is skipped, which leaves the
// zero count and the empty line list that ResetBoard has just set.
void UIBingoEvent::SetInfo(const EnterRes& res, bool reset) {
    _res = std::make_shared<EnterRes>(res);
    // Held to at least 1, so an unset number means the first board and the stage formula below
    // cannot go under the cell's own number.
    Bingo::bingoSetNum = std::max(1, res.boardsetno());
    const int pre = Bingo::preStage;
    // The played cell gets its effect only if it lies on this board and came back cleared: after a
    // lost stage 8, board(7).clear() is false and preStage drops to 0. The range tests stand first
    // so that board() is not called with an index outside the list.
    if (pre < 1 || pre > res.board_size() || !res.board(pre - 1).clear()) Bingo::preStage = 0;
    if (!reset) BingoLineCheck();

    VXCommon* common = VXCommon::Existing();
    const int cells = std::min(res.board_size(), Bingo::kCellsPerBoard);
    for (int i = 0; i < cells && objBingoOri && objBingoBoard; ++i) {
        // Cells are cloned only while the list is too short; a refill finds the earlier ones and
        // redraws them.
        if (static_cast<int>(lstObjBingo.size()) <= i) {
            engine::Node* made = engine::Instantiate(*objBingoOri, objBingoBoard.Get());
            made->SetName(engine::Format("BingoItem_{0}", i + 1));
            lstObjBingo.emplace_back(made);
        }
        engine::Node* cell = lstObjBingo[static_cast<size_t>(i)].Get();
        if (!cell) continue;
        cell->SetActive(true);
        cell->SetLocalScale(engine::Vec3(1));
        // The number bound here comes back as SlotNum in OnClicked and is used as the 1-based
        // cell.
        BindRowButton(cell->FindDeep("Button_Stage", true), i + 1);
        const auto& tile = res.board(i);
        // A refill starts from a plain cell: the line effect of an earlier board is gone.
        SetEnable(cell, "Bingo_Eff", false);
        SetLabelText(cell, "Label_StageNo", engine::Format("STAGE {0}", i + 1));
        std::string icon;
        if (common) {
            // A stage file that throws costs only this cell its icon; the rest of the board is
            // still filled.
            try {
                // Stage numbers run on from board to board: with 25 cells each, cell 3 of board 2
                // is 3 + (2 - 1) * 25 = 28. The stage has to be loaded before GetMissionData,
                // which takes no stage of its own.
                common->GetStageData(ZELT_StageType::BINGO_STAGE,
                                     i + 1 + (Bingo::bingoSetNum - 1) * Bingo::kCellsPerBoard);
                if (auto* mission = common->GetMissionData()) icon = mission->GetIcon(0);
            } catch (const std::exception& e) {
                engine::Log::Error("bingo stage {} has no readable file: {}", i + 1, e.what());
            }
        }
        if (!icon.empty()) SetSprite(cell, "Sprite_MissionIcon", icon);
        if (Bingo::preStage > 0 && Bingo::preStage == tile.stageno()) {
            // The cell just cleared shows as open until its effect.
            SetEnable(cell, "Button_Stage", true);
            SetEnable(cell, "Sprite_MissionClear", false);
            StartRoutine(ShowBingoStageClearEff(engine::Ref<engine::Node>(cell)));
        } else {
            SetEnable(cell, "Button_Stage", !tile.clear());
            SetEnable(cell, "Sprite_MissionClear", tile.clear());
        }
        cell->SetLocalPosition(CellPosition(i));
    }
    // Started once the cells exist, because it reaches them through lstObjBingo. It runs even when
    // no line is new, since it is the routine that gives the input back.
    StartRoutine(ShowBingoLineEff());

    StartPeriod(res.period());
    SetLabelText("Label_Complete_Count", engine::Format("{0}/{1}", bingoLineCount, kLines));
    if (engine::Node* complete = GetControl("Sprite_Complete_BG")) {
        SetReward(complete, res.lastreward(), "Texture_Char", "Sprite_Reward_Icon", "Label_Reward_Count", true, "x#0",
                  "FFFFFFFF");
        // Blanks the count that SetReward has just written, so it has to stay behind that call.
        if (BigPortrait(res.lastreward().itemsid())) SetLabelText(complete, "Label_Reward_Count", std::string());
    }

    VXUIScrollView* view = _scrollView.Get();
    if (!view) return;
    // A refill may find the list scrolled, so the clip offset goes back to zero before Init builds
    // the rows of the new answer.
    if (auto* panel = view->GetNode()->GetComponent<engine::UIPanel>()) panel->SetClipOffset(engine::Vec2(0, 0));
    view->RefreshTransform();
    view->Init(res.rewards_size(), [this](VXUIListItem* item, int index) { UpdateListItem(item, index); });
}

// Called by the scroll view for a row it wants drawn. `index` counts from 0 and the number of
// lines from 1, so the first row stands for one line.
void UIBingoEvent::UpdateListItem(VXUIListItem* item, int index) {
    if (!item || !_res || index < 0 || index >= _res->rewards_size()) return;
    UpdateRewardList(item->GetNode(), _res->rewards(index), index + 1);
}

// `n` is the number of lines this row asks for, while `info.seq()` is the number its claim is sent
// under. The item may have shown another reward before, so parts are switched off as well as on.
void UIBingoEvent::UpdateRewardList(engine::Node* item, const Velmor::Struct::RewardSeq& info, int n) {
    BindRowButton(item->FindDeep("Button_Reward", true), info.seq());
    SetLabelText(item, "Label_RewardDesc", YUUtils::GetTextFormat("text_event_bingo_5", n));
    const auto& reward = info.reward();
    const std::string sprite = ItemUtil::GetSpriteName(&reward);
    const bool deco = reward.itemtype() == Velmor::Enum::HEART_TREE_DECO_ITEM;
    const bool character = reward.itemtype() == Velmor::Enum::CHARACTER_ITEM;
    SetEnable(item, "Texture_Char", deco || character);
    SetEnable(item, "Sprite_RewardIcon", !deco && !character);
    SetEnable(item, "Label_RewardCount", !deco && !character);
    // The pictures fill the row's slot.
    if (deco) {
        SetUITexture(item, "Texture_Char", "Assets/AssetBundles/BonusDeco_Thumbnail/" + sprite, false);
    } else if (character) {
        const bool bottle = reward.itemsid() >= kFirstBottleSId && reward.itemsid() <= kLastBottleSId;
        // A bottle the bundles hold no picture of shows its icon and its count.
        if (!SetCostumePicture(item, "Texture_Char", "Sprite_RewardIcon", sprite, bottle)) {
            // The count was hidden above for every character reward, so this fallback has to show
            // it again before writing it.
            SetEnable(item, "Label_RewardCount", true);
            SetLabelText(item, "Label_RewardCount", engine::Format("x{0}", reward.itemqty()));
        }
    } else {
        SetSprite(item, "Sprite_RewardIcon", sprite);
        SetLabelText(item, "Label_RewardCount", engine::Format("x{0}", reward.itemqty()));
    }
    auto alpha = [&](const char* name, float a) {
        if (engine::Node* node = YUUtils::FindGameObject(item, name))
            if (auto* widget = node->GetComponent<engine::UIWidget>()) widget->SetAlpha(a);
    };
    // The order of the tests gives three states. With four lines made, row 5 is dim, while rows 1
    // to 4 are received if their seq is listed and claimable if not. A dim row keeps its button,
    // so that a tap reaches the message in RequestBingoReward.
    if (bingoLineCount < n) {
        SetEnable(item, "Button_Reward", true);
        SetEnable(item, "Sprite_Received", false);
        SetSprite(item, "Button_Sprite_Reward", "btn_dim_small");
        SetLabelTint(item, "Label_RewardCount", GetColorFromString("acacac"));
        alpha("Sprite_RewardIcon", 0.5f);
        alpha("Texture_Char", 0.5f);
    } else if (Rewarded(info.seq())) {
        SetEnable(item, "Button_Reward", false);
        SetEnable(item, "Sprite_Received", true);
        // A received row reads as its reward did, in full: a recycled row may have been a
        // dim one just before.
        SetLabelTint(item, "Label_RewardCount", GetColorFromString("a0471d"));
        alpha("Sprite_RewardIcon", 1);
        alpha("Texture_Char", 1);
    } else {
        SetEnable(item, "Button_Reward", true);
        SetEnable(item, "Sprite_Received", false);
        SetSprite(item, "Button_Sprite_Reward", "btn_yellow_small");
        SetLabelTint(item, "Label_RewardCount", GetColorFromString("a0471d"));
        alpha("Sprite_RewardIcon", 1);
        alpha("Texture_Char", 1);
    }
}

// ---- the effects ---------------------------------------------------------------------------------

engine::Routine UIBingoEvent::ShowBingoStageClearEff(engine::Ref<engine::Node> cell) {
    HoldInput(InputLock::Normal);
    co_await engine::Seconds(kCellEffectDelay);
    // The cell may have been destroyed during the wait; its Ref then tests false and the routine
    // ends before touching it.
    if (!cell) co_return;
    SetEnable(cell.Get(), "Button_Stage", false);
    engine::Node* mark = SetEnable(cell.Get(), "Sprite_MissionClear", true);
    if (mark) PlayAnimation(mark, "UIBingoEventClearEff");
    Sound::Play("sfx_016");
    // The cell's effect leaves the input to the line effect, which gives it back.
}

// Lights all new lines together, cell by cell: pass k takes the k-th cell of each line, so the
// second row runs 6, 7, 8, 9, 10 at steps of 0.1 seconds. Both effects start in the same fill, and
// 2.5 seconds against 2.0 lets the played cell turn to cleared before its line lights up.
engine::Routine UIBingoEvent::ShowBingoLineEff() {
    HoldInput(InputLock::Normal);
    if (lstBingoLine.empty()) {
        ReleaseInput(InputLock::Normal);
        co_return;
    }
    co_await engine::Seconds(kLineEffectDelay);
    Sound::Play("sfx_event_bingo");
    for (size_t k = 0; k < 5; ++k) {
        for (const Line& line : lstBingoLine) {
            const int index = line[k] - 1;
            // The line table names the cells of a full board; an answer with fewer has made fewer
            // nodes, and those indices are passed over.
            if (index < 0 || index >= static_cast<int>(lstObjBingo.size())) continue;
            engine::Node* cell = lstObjBingo[static_cast<size_t>(index)].Get();
            engine::Node* eff = cell ? SetEnable(cell, "Bingo_Eff", true) : nullptr;
            auto* clips = eff ? eff->GetComponent<engine::ClipPlayer>() : nullptr;
            // The centre cell lies on up to four lines: a playing effect is not started again.
            if (clips && !clips->IsPlaying("UIBingoEventLineEff")) clips->Play("UIBingoEventLineEff");
        }
        co_await engine::Seconds(kLineStep);
    }
    ReleaseInput(InputLock::Normal);
}

// ---- clicks --------------------------------------------------------------------------------------

void UIBingoEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // A click the frame has handled goes no further, so the names below are compared only for this
    // screen's own buttons.
    if (HandleFrameClick(obj)) return;
    // SlotNum means what BindRowButton was given: a cell number for Button_Stage, a reward's seq
    // for Button_Reward.
    const std::string& name = obj->Name();
    if (name == "Button_Close")
        OnCloseUI();
    else if (name == "Button_Stage")
        RequestGameStartPopup(SlotNum);
    else if (name == "Button_Reward")
        RequestBingoReward(SlotNum);
}

void UIBingoEvent::RequestGameStartPopup(int cell) {
    // Cells count from 1 on the board shown, so 0 and anything past the last cell are dropped.
    if (cell < 1 || cell > Bingo::kCellsPerBoard) return;
    RequestSeriesReady(cell, std::nullopt);
}

// Claims the reward `seq`. With three lines made, seq 4 brings the message and sends nothing, and
// a reward already listed as taken ends silently. Otherwise the lock is held from the sending
// until the answer or the end without one.
void UIBingoEvent::RequestBingoReward(int seq) {
    if (bingoLineCount < seq)
        return MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_bingo_7"));
    if (Rewarded(seq)) return;
    using RewardRes = ev::BingoEvent_RewardRes;
    ev::BingoEvent_RewardReq req;
    req.set_seq(seq);
    engine::Ref<UIBingoEvent> self(this);
    Lock();
    Velmor::NetworkManager::Instance().Request<RewardRes>(
        req,
        Velmor::Response<RewardRes>::Dispatch(this,
                                              [self, seq](const RewardRes& res) {
                                                  self->Unlock();
                                                  // The claim is also written into the kept answer,
                                                  // from which the scroll view draws its rows; without
                                                  // that, a row scrolled away and back would look
                                                  // claimable again. The test keeps a seq from being
                                                  // listed twice.
                                                  if (self->_res && !self->Rewarded(seq))
                                                      self->_res->add_rewardedseqs(seq);
                                                  // Changes the row in place if the view has an item
                                                  // for it. `seq - 1` takes the seq as the row's place
                                                  // in the list, counted from 1.
                                                  if (VXUIScrollView* view = self->_scrollView.Get())
                                                      if (VXUIListItem* item = view->GetItem(seq - 1)) {
                                                          SetEnable(item->GetNode(), "Button_Reward", false);
                                                          SetEnable(item->GetNode(), "Sprite_Received", true);
                                                      }
                                                  // The copy outlives this callback: ShowReward gets a
                                                  // pointer into it, and the action reads reset() from
                                                  // it later. The action also tests `self`, as the
                                                  // screen may be gone by then.
                                                  auto kept = std::make_shared<RewardRes>(res);
                                                  self->ShowReward(&kept->reward(), [self, kept] {
                                                      if (self && kept->reset()) self->ResetBoard();
                                                  });
                                              }),
        UnlockOnUnanswered());
}

// The next board: the server has moved on; the player reads the message, then the board is
// filled again in place, without effects.
void UIBingoEvent::ResetBoard() {
    engine::Ref<UIBingoEvent> self(this);
    Lock();
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::BingoEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(this,
                                        [self](const Res& res) {
                                            self->Unlock();
                                            // Copied because the action of the message box runs
                                            // after this callback has ended, when `res` can no
                                            // longer be used.
                                            auto next = std::make_shared<Res>(res);
                                            MessagePopupManager::instance()->MessageBox(
                                                YUUtils::GetText("text_event_bingo_6"), UIAction([self, next] {
                                                    if (!self) return;
                                                    // The old board's lines, played cell and count are
                                                    // cleared before SetInfo, which does not recount on
                                                    // a reset. Anything left over would light lines or
                                                    // open rewards on the new board.
                                                    self->lstBingoLine.clear();
                                                    Bingo::preStage = 0;
                                                    self->bingoLineCount = 0;
                                                    // The old reward rows go before SetInfo builds new
                                                    // ones through Init; the board's cells stay and are
                                                    // reused.
                                                    if (VXUIScrollView* view = self->_scrollView.Get())
                                                        view->RemoveAll();
                                                    self->SetInfo(*next, true);
                                                }));
                                        }),
        UnlockOnUnanswered());
}

MABREL_COMPONENT(UIBingoBoardItem)
MABREL_COMPONENT(UIBingoEvent)
