/*
 * Runs the jewel box, which covers four cells: its own cell holds the JewelBox and the cells to
 * the west, south and south-west hold a SubJewelBox pointing at it. Hits reserve colours, and
 * Damage turns a reservation into one released jewel queued in `waitBurst`. The check registered
 * with the board then flies the queued jewels to random blocks, or to the goal when no block is
 * free. While they fly, input is off and the board's `waitJewelBoxCount` is raised. Once no jewel
 * remains, the box and its three partners are removed together. The cell and board methods that
 * the box needs are defined here too.
 */
#include "game/puzzle/gimmicks/tile_jewel_box.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/anim/ease.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {
// The square's centre from its north-east cell.
constexpr engine::Vec3 kSquareCentre{-33.5f, -33.5f, 0};
// Applied to the slot's sprite and not to the slot, so the burst anchor beside it keeps its offset
// unscaled.
constexpr float kJewelScale = 0.42f;
// The pulse grows to 1.2 times and shrinks back in 0.2 seconds each way, 0.4 seconds in total.
constexpr float kPulseScale = 1.2f, kPulseHalf = 0.2f;
// The flash of a released jewel over the box, near the middle of its square.
constexpr engine::Vec3 kCasePlace{-44, -28, -66};
constexpr const char* kCasePool = "JewelBoxCase";
constexpr const char* kCaseClip = "BurstJewelBoxCase";

// Lays the slots out in rows of three, 36 apart and centred on x = 0. Slot 4 is in column 4 % 3 =
// 1 of the second row, so it stands at (0, -18).
engine::Vec3 SlotPlace(int i) { return {-36.0f + 36.0f * (i % 3), i < 3 ? 14.0f : -18.0f, -1}; }

const bool kRegistered = [] {
    // The child names form the paths that the box searches later ("Picture/Case", "Picture/Slot0",
    // "AnchorEff"), so they must change together. All pictures hang under "Picture", which lets
    // the pulse scale case and jewels as one.
    BoardPool::Register("JewelBox", [](engine::Node& root) {
        engine::Node* picture = root.AddChild("Picture");
        picture->SetLocalPosition(kSquareCentre);
        AddGimmickSprite(*picture, "Case", engine::Vec3(0, 0, 0));
        for (int i = 0; i < JewelBox::kSlots; ++i) {
            engine::Node* slot = picture->AddChild(fmt::format("Slot{}", i));
            slot->SetLocalPosition(SlotPlace(i));
            AddGimmickSprite(*slot, "Sprite", engine::Vec3(0, 0, 0))->GetNode()->SetLocalScale(kJewelScale);
            slot->AddChild("AnchorEff")->SetLocalPosition(engine::Vec3(0, 8, 0));
        }
        root.AddComponent<JewelBox>();
    });
    // The partner cells get a component without a picture, because the box's own picture covers
    // the whole square.
    BoardPool::Register("SubJewelBox", [](engine::Node& root) { root.AddComponent<SubJewelBox>(); });
    // The case's flash, the jewel's burst and the removal: one sprite each, given back when done.
    BoardPool::Register(kCasePool, [](engine::Node& root) { AddGimmickSprite(root, "Sprite", {}); });
    BoardPool::Register("BurstJewelBox", [](engine::Node& root) { AddGimmickSprite(root, "Sprite", {}); });
    // The removal stands on the box's cell; its picture covers the whole square.
    BoardPool::Register("JewelBox_Remove", [](engine::Node& root) { AddGimmickSprite(root, "Sprite", kSquareCentre); });
    return true;
}();

// The fake-block picture of a colour, the jewel's look.
const char* FrameOf(Category c) {
    // Brown uses the picture named green. Random and any other category without a case of its own
    // get the rainbow picture.
    switch (c) {
        case Category::Pink: return "blk_pink_fake";
        case Category::Blue: return "blk_blue_fake";
        case Category::Brown: return "blk_green_fake";
        case Category::Yellow: return "blk_yellow_fake";
        case Category::White: return "blk_white_fake";
        case Category::Red: return "blk_red_fake";
        default: return "blk_rainbow_fake";
    }
}

// The upper end is left out, so the 7 assumed without a board gives 1 to 6. Raising a small count
// to 2 keeps the range from being empty; colour 1 is then the one result.
Category RandomJewelColour() {
    const int top = GameUIControl::instance ? GameUIControl::instance->maxCategory() : 7;
    return static_cast<Category>(engine::Random::Range(1, std::max(top, 2)));
}

// A short flash of `frame` at a place, given back after `seconds` by the board.
// A pooled flash plays its clip from the start and goes back to the pool once it has
// stopped (`seconds` without the clip).
engine::Routine Flash(std::string name, std::string frame, engine::Node* parent, engine::Vec3 at, float seconds,
                      std::string clip) {
    // Name, frame and clip are taken by value because the routine outlives the call that started
    // it and needs its own copies after the wait. Without a parent or a pooled node it ends at
    // once.
    engine::Node* obj = parent ? BoardPool::Take(name, parent) : nullptr;
    if (!obj) co_return;
    // The node can be destroyed during the wait, for instance with its parent. The reference tells
    // that afterwards, where the plain pointer could not.
    engine::Ref<engine::Node> ref(obj);
    obj->SetLocalPosition(at);
    obj->SetLocalScale(1.0f);
    ShowGimmickFrame(GimmickSprite(*obj, "Sprite"), frame);
    const float length = PlayGimmickClip(obj, clip);
    // The clip's own length wins; `seconds` counts just when no length is reported.
    co_await engine::Seconds(length > 0 ? length : seconds);
    if (ref) {
        // The clip may have scaled the node, so it goes back to the pool at its normal size.
        ref->SetLocalScale(1.0f);
        BoardPool::Give(name, ref.Get());
    }
}
}  // namespace

// ---- JewelBoxJewel -------------------------------------------------------------------------------

const char* JewelBoxJewel::LoopOf(Category c) {
    switch (c) {
        case Category::Pink: return "block_fake_pelmy_loop";
        case Category::Blue: return "block_fake_oxa_loop";
        case Category::Brown: return "block_fake_gimble_loop";
        case Category::Yellow: return "block_fake_zorri_loop";
        case Category::White: return "block_fake_gorp_loop";
        case Category::Red: return "block_fake_quib_loop";
        default: return "block_fake_random";
    }
}

// Random is resolved to a real colour here. InitJewel writes `_category` directly instead, so a
// Random jewel there stays Random and keeps the rainbow look. A released jewel takes the new
// colour without being shown again.
void JewelBoxJewel::SetCategory(Category c) {
    _category = c == Category::Random ? RandomJewelColour() : c;
    if (!_isClear) Show();
}

// Hiding the sprite does not end its loop, so the animator is stopped as well. Clearing the flag
// brings the jewel back through Show, which restarts the loop.
void JewelBoxJewel::SetClear(bool clear) {
    _isClear = clear;
    if (!clear) {
        Show();
        return;
    }
    HideGimmickSprite(_jewel);
    if (auto* animator = _jewel ? _jewel->node().GetComponent<engine::SpriteAnimator>() : nullptr) animator->Stop();
}

void JewelBoxJewel::Show() {
    ShowGimmickFrame(_jewel, FrameOf(_category));
    if (!_jewel) return;
    engine::Node& picture = _jewel->node();
    auto* animator = picture.GetComponent<engine::SpriteAnimator>();
    // The template has no animator on the jewel's sprite, so the first showing adds it and later
    // ones reuse it.
    if (!animator) animator = picture.AddComponent<engine::SpriteAnimator>();
    animator->Play(LoopOf(_category));
}

// ---- JewelBox ----------------------------------------------------------------------------------

void JewelBox::Register(bool on) {
    // Adds or removes the box's check in the board's list. The callback is built anew each time,
    // so removal relies on two callbacks with the same object and method comparing equal. Without
    // a board nothing happens.
    auto* board = GameUIControl::instance;
    if (!board) return;
    const engine::Callback<> check(this, &JewelBox::CheckJewelBoxBurstWaiting);
    if (on)
        board->AddJewelBoxCheckAction(check);
    else
        board->DelJewelBoxCheckAction(check);
}

// SetRemain has to come before this: `_remain` decides how many Random jewels are laid in, so 4
// gives four, and a negative number gives none. Their real colours come later, from SetRandomJewel
// or AddJewel.
void JewelBox::Initialize() {
    _isFrozen = false;
    Register(true);
    _tileType = TileType::Breakable;
    _flyType = "JewelBox";
    _lstReserved.clear();
    _lstCategory.assign(std::max(_remain, 0), Category::Random);
    waitBurst.clear();
    ShowGimmickFrame(GimmickSprite(node(), "Picture/Case"), "block_jewelbox");
    InitJewel();
}

void JewelBox::OnDestroy() {
    // Done first so that the board does not call a box that is gone.
    Register(false);
    _tile = nullptr;
    _lstJewels.clear();
    _lstCategory.clear();
    _lstReserved.clear();
    waitBurst.clear();
}

// Rebuilds the jewels from `_lstCategory`, filling the slots in order and switching the unused
// ones off. Each jewel starts unreleased, so a call after some were released brings them back, and
// `_remain` is counted afresh.
void JewelBox::InitJewel() {
    _lstJewels.clear();
    if (_lstGo.empty())
        for (int i = 0; i < kSlots; ++i)
            if (engine::Node* slot = node().Find(fmt::format("Picture/Slot{}", i))) _lstGo.push_back(slot);
    for (int i = 0; i < static_cast<int>(_lstGo.size()); ++i) {
        engine::Node* slot = _lstGo[static_cast<size_t>(i)];
        const bool used = i < static_cast<int>(_lstCategory.size());
        slot->SetActive(used);
        if (!used) continue;
        JewelBoxJewel jewel;
        jewel._goJewel = slot;
        jewel._jewel = GimmickSprite(*slot, "Sprite");
        jewel._goEff = slot->Find("AnchorEff");
        jewel._category = _lstCategory[i];
        // Shows the jewel, so sprite and colour must be set before it.
        jewel.SetClear(false);
        _lstJewels.push_back(jewel);
    }
    // Jewels past the slots are dropped with them.
    _remain = static_cast<int>(_lstJewels.size());
}

// Writes the drawn colours into the list itself, so that later rebuilds and GetJewel give the same
// ones. Colours already chosen are kept.
void JewelBox::SetRandomJewel() {
    for (Category& c : _lstCategory)
        if (c == Category::Random) c = RandomJewelColour();
    InitJewel();
}

// Damage tests just whether something is reserved and then empties the list. Three colours
// reserved before one Damage therefore release a single jewel.
void JewelBox::AddReserveCategory(const std::vector<Category>& categories) {
    _lstReserved.insert(_lstReserved.end(), categories.begin(), categories.end());
}

// Reserves the colours of all jewels still in the box, from the last slot to the first. With Pink,
// Blue and a released Red it adds Blue, then Pink.
void JewelBox::AddReserveLastCategory() {
    for (auto it = _lstJewels.rbegin(); it != _lstJewels.rend(); ++it)
        if (!it->_isClear) _lstReserved.push_back(it->_category);
}

bool JewelBox::isClear() const {
    // all_of is true for an empty list, so without this test a box that holds no jewels would
    // count as cleared.
    if (_lstJewels.empty()) return false;
    return std::all_of(_lstJewels.begin(), _lstJewels.end(), [](const JewelBoxJewel& j) { return j._isClear; });
}

// Releases at most one jewel, the last one still in the box, and returns true just when it did.
// The jewel does not fly yet: its place and colour wait in `waitBurst` for the board's check. The
// reservation is used up on each way out, so one hit cannot release a second jewel at the next
// call.
bool JewelBox::Damage() {
    if (isClear()) {
        _lstReserved.clear();
        return false;
    }
    auto it = std::find_if(_lstJewels.rbegin(), _lstJewels.rend(), [](const JewelBoxJewel& j) { return !j._isClear; });
    // A box without jewels has nothing to release (and is not clear either).
    if (it == _lstJewels.rend()) {
        _lstReserved.clear();
        return false;
    }
    if (_lstReserved.empty()) return false;
    JewelBoxJewel& jewel = *it;
    // The place is stored now, as the flight starts later and should begin where the jewel was. A
    // slot without an anchor uses the box's own place.
    waitBurst.push_back({jewel._goEff ? jewel._goEff->Position() : node().Position(), jewel._category});
    Sound::Play("sfx_mission_24_1");
    if (CanHostRoutines()) StartRoutine(_pulse());
    ShowCaseFlash();
    jewel.SetClear(true);
    // Keeps `_remain` equal to the number of unreleased jewels; _flyJewels removes the box when it
    // reaches 0.
    --_remain;
    _lstReserved.clear();
    return true;
}

// The case's flash on the box's cell, from its first frame; the board gives it back to the
// pool once its clip has stopped.
void JewelBox::ShowCaseFlash() {
    GameUIControl* board = GameUIControl::instance;
    // The flash runs as a routine of the board, so it still finishes and returns to the pool if
    // the box leaves meanwhile.
    if (!_tile || !board || !board->CanHostRoutines()) return;
    engine::Node* obj = BoardPool::Take(kCasePool, _tile->GetNode());
    if (!obj) return;
    obj->SetLocalPosition(kCasePlace);
    obj->SetLocalScale(1.0f);
    ShowGimmickFrame(GimmickSprite(*obj, "Sprite"), "block_jewelbox_case");
    PlayGimmickClip(obj, kCaseClip);
    board->StartRoutine(board->AniAutoDisble(
        kCaseClip, engine::Ref<engine::ClipPlayer>(obj->GetComponent<engine::ClipPlayer>()), kCasePool));
}

engine::Routine JewelBox::_pulse() {
    engine::Node* picture = node().Find("Picture");
    if (!picture) co_return;
    // Up to the peak and back down, each half easing out.
    for (float t = 0; t < 2 * kPulseHalf; t += engine::Time::Delta()) {
        const bool up = t < kPulseHalf;
        // Both halves feed 0 to 1 into the easing, and the second subtracts the result from 1. At
        // 0.1 seconds the input is 0.5, eased to about 0.71, a scale of 1.14; at 0.3 seconds the
        // input is again 0.5, but the scale is 1.06.
        const float eased = engine::Evaluate(engine::Ease::OutSine, up ? t / kPulseHalf : t / kPulseHalf - 1);
        picture->SetLocalScale(1 + (kPulseScale - 1) * (up ? eased : 1 - eased));
        co_await engine::NextFrame();
    }
    // The last frame seldom lands exactly on the end, so the resting size is set outright.
    picture->SetLocalScale(1.0f);
}

// Adds one colour behind the others and rebuilds. A colour past the last slot stays in the list
// but gets no jewel.
void JewelBox::AddJewel(Category category) {
    _lstCategory.push_back(category);
    InitJewel();
}

// Replaces the whole list with names separated by semicolons, such as "Pink;Blue;Red". Names that
// do not parse or are not valid categories are skipped, so the box may end up with fewer jewels
// than names.
void JewelBox::AddJewel(const std::string& strCategory) {
    _lstCategory.clear();
    std::istringstream in(strCategory);
    for (std::string name; std::getline(in, name, ';');)
        if (auto c = ParseCategory(name); c && IsValidCategory(*c)) _lstCategory.push_back(*c);
    InitJewel();
}

// Writes the list in the form that the text version of AddJewel reads. Releasing a jewel does not
// touch the list, so released colours are included.
std::string JewelBox::GetJewel() const {
    std::string out;
    for (Category c : _lstCategory) out += (out.empty() ? "" : ";") + std::string(Name(c));
    return out;
}

// Starts over with `nCount` Random jewels. InitJewel sets `_remain` again at the end, so a count
// above the number of slots comes down to that number.
void JewelBox::ResetJewelCount(int nCount) {
    _remain = nCount;
    _lstCategory.assign(std::max(nCount, 0), Category::Random);
    InitJewel();
}

// Empties the box but leaves it on the board. `_remain` becomes 0, isClear stays false and Damage
// has nothing to release.
void JewelBox::RemoveAllJewel() {
    _lstCategory.clear();
    InitJewel();
}

// Called through the board's check list. A box with nothing queued starts no routine and so holds
// nothing up.
void JewelBox::CheckJewelBoxBurstWaiting() {
    if (waitBurst.empty() || !CanHostRoutines()) return;
    StartRoutine(_flyJewels());
}

// Sends off all queued jewels and waits until each has reported back. With three jewels and two
// fitting blocks, the first two lock those blocks, and the third finds none and goes to the goal.
engine::Routine JewelBox::_flyJewels() {
    auto* board = GameUIControl::instance;
    if (!board) co_return;
    ++board->waitJewelBoxCount;
    if (GameControl::instance) GameControl::instance->InputEnabled = false;
    // Works on a copy, so the number of landings to wait for stays fixed while the flights run.
    const std::vector<JewelBoxBurstInfo> flying = waitBurst;
    // Must be reset before the first flight starts, because the flights count themselves in here.
    nCompleteBurstCount = 0;
    float delay = 0;
    for (const JewelBoxBurstInfo& jewel : flying) {
        BoardTile* target = board->GetRandomJewelBoxTile();
        if (target) {
            // Locked at once, so that the next jewel picks another block.
            target->SetLocked(true);
            StartRoutine(ShowBurstJewelBox(engine::Ref<BoardTile>(target), jewel.vecPos, jewel.cat, 0));
        } else {
            // The delay grows just for jewels without a target, so they leave one after another,
            // the first of them at once.
            StartRoutine(ShowBurstJewelBox({}, jewel.vecPos, jewel.cat, delay));
            delay += kNoTargetStagger;
        }
    }
    while (nCompleteBurstCount < static_cast<int>(flying.size())) co_await engine::NextFrame();
    if (GameControl::instance) GameControl::instance->InputEnabled = true;
    --board->waitJewelBoxCount;
    waitBurst.clear();
    if (_remain == 0) {
        // Tells the board that a box has been emptied; CheckJewelBoxCompleted reads this count.
        ++board->waitJewelBoxCompleteCount;
        // The box leaves its cells last of all: this routine ends with it.
        if (_tile && _tile->featureControl()) _tile->featureControl()->RemoveJewelBoxAllLevel();
    }
}

// The jewel bursts out of its slot and the board's trail carries it to the target block,
// which becomes a fake block; with no target it flies to the goal counter and counts there
// for FindFake. The burst is the box's own; the trail is the board's and outlives the box.
engine::Routine JewelBox::ShowBurstJewelBox(engine::Ref<BoardTile> target, engine::Vec3 position, Category category,
                                            float delay) {
    auto* board = GameUIControl::instance;
    if (delay > 0) co_await engine::Seconds(delay);
    if (board) {
        // Paired with RemoveEffect below, so the board lists the box as a running effect for as
        // long as burst and trail last.
        board->AddEffect(this);
        engine::Node* burst = _tile ? BoardPool::Take("BurstJewelBox", _tile->GetNode()) : nullptr;
        engine::Ref<engine::Node> ref(burst);
        engine::Vec3 from = position;
        if (burst) {
            burst->SetPosition(position);
            const engine::Vec3 local = burst->LocalPosition();
            // Setting the jewel's place also sets the depth, so the depth is put back to -66 under
            // the cell while x and y stay. The trail then starts from the corrected place.
            burst->SetLocalPosition(engine::Vec3(local.x, local.y, -66));
            burst->SetLocalScale(1.0f);
            ShowGimmickFrame(GimmickSprite(*burst, "Sprite"), FrameOf(category));
            PlayGimmickClip(burst, "BurstJewelBox");
            from = burst->Position();
        }
        if (target) target->SetLocked(true);
        // The trail starts together with the burst. The burst's node is given back as soon as its
        // clip ends, and the trail is awaited after that.
        engine::RoutineHandle trail = board->StartRoutine(board->ShowJewelBoxEff(from, target, category));
        while (ref && GimmickClipPlaying(ref.Get())) co_await engine::NextFrame();
        if (ref) BoardPool::Give("BurstJewelBox", ref.Get());
        co_await trail;
        board->RemoveEffect(this);
    }
    co_await engine::NextFrame();
    // Reached with or without a board, burst or target. If a path skipped it, _flyJewels would
    // wait forever with input switched off.
    ++nCompleteBurstCount;
}

// The board runs the flash on the cell's anchor, because RemoveJewelBoxAllLevel takes the box away
// right after this call.
void JewelBox::ShowRemoveJewelBox() {
    if (_tile && CanHostRoutines())
        if (auto* board = GameUIControl::instance)
            board->StartRoutine(Flash("JewelBox_Remove", "block_jewelbox_remove", _tile->anchor(), {0, 0, -51}, 0.4f,
                                      "remove_jewelbox"));
}

// ---- SubJewelBox -------------------------------------------------------------------------------------

void SubJewelBox::Initialize() {
    _isFrozen = false;
    _tileType = TileType::Breakable;
    _flyType = "SubJewelBox";
}

// ---- the cell's jewel-box operations ------------------------------------------------------------------

namespace {
// Returns the cell to the west for 0, to the south for 1 and to the south-west, reached through
// the south cell, for 2. A neighbour lookup that answers with the starting cell itself counts as
// no neighbour, so a partner is a different cell or null.
BoardTile* Partner(BoardTile* t, int i) {
    if (!t) return nullptr;
    BoardTile* w = t->GetBoardTile(VXDirection::West);
    BoardTile* s = t->GetBoardTile(VXDirection::South);
    BoardTile* sw = s && s != t ? s->GetBoardTile(VXDirection::West) : nullptr;
    BoardTile* out = i == 0 ? w : i == 1 ? s : (s == t ? nullptr : sw);
    return out == t || (i == 2 && out == s) ? nullptr : out;
}
}  // namespace

// Index -1 stands for the cell itself. All four cells must exist and be in the Normal state, so
// the box is not placed partly off the board.
bool BoardTileFeatureControl::CanJewelBoxEquip() const {
    for (int i = -1; i < 3; ++i) {
        BoardTile* c = i < 0 ? tile() : Partner(tile(), i);
        if (!c || c->state() != TileState::Normal) return false;
    }
    return true;
}

// All four cells are checked before anything changes, so a refusal leaves the blocks in place.
// Then this cell's block gives way to the box, and each partner gets a SubJewelBox that points
// back to it.
JewelBox* BoardTileFeatureControl::EquipJewelBox(int nCount) {
    if (!CanJewelBoxEquip()) return nullptr;
    tile()->RemoveBlock();
    engine::Node* obj = BoardPool::Take("JewelBox", anchor());
    JewelBox* box = obj ? obj->GetComponent<JewelBox>() : nullptr;
    if (!box) {
        BoardPool::Give("JewelBox", obj);
        return nullptr;
    }
    obj->SetLocalPosition(engine::Vec3(0, 0, 0));
    // Before Initialize, which reads the count to lay in the jewels.
    box->SetRemain(nCount);
    box->Initialize();
    box->SetTile(tile());
    obj->SetActive(true);
    AddChild("JewelBox", obj);
    for (int i = 0; i < 3; ++i)
        if (BoardTile* p = Partner(tile(), i); p && p->featureControl()) p->featureControl()->EquipSubJewelBox(box);
    return box;
}

// Each partner cell clears its own block here. A cell that is not normal is refused and keeps its
// block.
SubJewelBox* BoardTileFeatureControl::EquipSubJewelBox(JewelBox* jewelBox) {
    if (!IsNormal()) return nullptr;
    tile()->RemoveBlock();
    engine::Node* obj = BoardPool::Take("SubJewelBox", anchor());
    SubJewelBox* sub = obj ? obj->GetComponent<SubJewelBox>() : nullptr;
    if (!sub) {
        BoardPool::Give("SubJewelBox", obj);
        return nullptr;
    }
    obj->SetLocalPosition(engine::Vec3(0, 0, -11));
    sub->Initialize();
    sub->SetJewelBox(jewelBox);
    obj->SetActive(true);
    AddChild("SubJewelBox", obj);
    return sub;
}

// Deals the box one hit instead of removing it: at most one jewel is released, and just when a
// colour is reserved. RemoveJewelBoxAllLevel is what takes the box off the cells.
void BoardTileFeatureControl::RemoveJewelBox() {
    if (JewelBox* box = GetTileFeature<JewelBox>("JewelBox")) box->Damage();
}

void BoardTileFeatureControl::RemoveSubJewelBox() {
    if (SubJewelBox* sub = GetTileFeature<SubJewelBox>("SubJewelBox")) sub->Damage();
}

void BoardTileFeatureControl::BurstJewelBox() {
    Sound::Play("sfx_gimmick_01", true);
    // Uses the chain's burst, which is registered with the simple tile gimmicks.
    PlayEffect("Chain_Burst", {0, 0, -50});
}

void BoardTileFeatureControl::RemoveJewelBoxAllLevel() {
    // Written at error level so that every emptied box stands out in the log.
    engine::Log::Error("******************** RemoveJewelBoxAllLevel");
    JewelBox* box = GetTileFeature<JewelBox>("JewelBox");
    if (!box) return;
    // Must precede RemoveChild, since the flash needs the box's cell.
    box->ShowRemoveJewelBox();
    // The box's turn-end check leaves the board with it.
    if (auto* board = GameUIControl::instance)
        board->_jewelBoxCheck.Remove(engine::Callback<>(box, &JewelBox::CheckJewelBoxBurstWaiting));
    // The box pointer is not used after this line; the partner cells are found again from this
    // cell's neighbours.
    RemoveChild("JewelBox", true);
    for (int i = 0; i < 3; ++i)
        if (BoardTile* p = Partner(tile(), i); p && p->featureControl())
            p->featureControl()->RemoveSubJewelBoxAllLevel();
}

void BoardTileFeatureControl::RemoveSubJewelBoxAllLevel() {
    // Cuts the link first, so that the SubJewelBox does not keep pointing at a box that has left.
    if (SubJewelBox* sub = GetTileFeature<SubJewelBox>("SubJewelBox")) sub->SetJewelBox(nullptr);
    RemoveChild("SubJewelBox", true);
}

// ---- the board's jewel target ------------------------------------------------------------------------

namespace {
// A cell a released jewel may land on: free, a visible coloured plain block, outside a prison.
bool IsJewelTarget(BoardTile* t) {
    // A null cell and a cell without a block both end up as a null `b`, so one test covers them.
    // The lock test is what keeps two jewels of one flight off the same block.
    const Block* b = t ? t->block() : nullptr;
    if (!b || t->isLocked() || b->IsBlockHidden() || t->IsPrison()) return false;
    if (b->feature() != FeatureCategory::None || b->category() == Category::Happiness) return false;
    return IsValidCategory(b->category());
}
}  // namespace

// Collects all fitting cells first and then draws one, which gives each the same chance. Null
// means that no block fits, and the jewel goes to the goal instead.
BoardTile* GameUIControl::GetRandomJewelBoxTile() const {
    std::vector<BoardTile*> cells;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); IsJewelTarget(t)) cells.push_back(t);
    if (cells.empty()) return nullptr;
    return cells[engine::Random::Range(0, static_cast<int>(cells.size()))];
}

// Answers whether a released jewel would find a block now, by the same test as the draw above. It
// stops at the first hit and does not look at the boxes themselves.
bool GameUIControl::CanDamageJewelBox() const {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (IsJewelTarget(GetBoardTile(x, y))) return true;
    return false;
}

// Just reads the count that _flyJewels raises for an emptied box, so it keeps answering true until
// the count is lowered elsewhere.
bool GameUIControl::CheckJewelBoxCompleted() const {
    if (waitJewelBoxCompleteCount < 1) return false;
    engine::Log::Info("CheckJewelBoxCompleted true");
    return true;
}

MABREL_COMPONENT(JewelBox)
MABREL_COMPONENT(SubJewelBox)

}  // namespace game::puzzle
