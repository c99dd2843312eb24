/*
 * Runs two obstacles that count down as blocks of their colour are reported: the gift box and the
 * paper. Both add callbacks to GameUIControl in Initialize and take them off in Remove. A gift box
 * that reaches zero waits for a separate completion notice, plays its opening and fills up again,
 * while a paper sheds a layer as soon as its last count is used and goes on with a newly drawn
 * colour. The setters also update the digits and pictures, so the fields should be changed through
 * them.
 */
#include "game/puzzle/gimmicks/tile_gift_box.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
const bool kRegistered = [] {
    BoardPool::Register("GiftBox", &GiftBox::Build);
    BoardPool::Register("Paper", &Paper::Build);
    // The tear's picture is set by colour when it is played (BurstPaper).
    GimmickEffect::Register("Paper_Burst", "fx_paper_tear_gray", 0.5f);
    return true;
}();

// The count sits low on the box and on the paper, the colour icon above it.
constexpr engine::Vec3 kIconPlace{0, -10, -0.2f};
constexpr engine::Vec3 kCountPlace{20, -22, -0.4f};
// How long the open light shows when its clip is not loaded (tests).
constexpr float kOpenEffSeconds = 0.6f;

// The end of the colour range, itself not a colour: ResetGiftBox tries values from 0 to one below
// it. The fallback of 7 matches the rows in PaperSprite.
int MaxCategory() { return GameUIControl::instance ? GameUIControl::instance->maxCategory() : 7; }

// Picture names do not always follow the category names: Happiness shows brown art and Brown shows
// green. A category with no icon gives null, which SetCategory takes as "keep the present
// picture".
const char* GiftIcon(Category c) {
    switch (c) {
        case Category::Happiness: return "icon_gift_block_brown";
        case Category::Pink: return "icon_gift_block_pink";
        case Category::Blue: return "icon_gift_block_blue";
        case Category::Brown: return "icon_gift_block_green";
        case Category::Yellow: return "icon_gift_block_yellow";
        case Category::White: return "icon_gift_block_white";
        case Category::Red: return "icon_gift_block_red";
        case Category::Random: return "icon_gift_block_random";
        default: return nullptr;
    }
}

// The paper's pictures by colour: one layer left, more than one.
struct PaperSprites {
    const char* single;
    const char* layered;
};
// Rows are picked by the category's numeric value, so their order must follow the enum. Random has
// its own gray pair, and any other value gives null.
const PaperSprites* PaperSprite(Category c) {
    static constexpr PaperSprites kSprites[] = {
        {"block_paper_brown", "block_paper_double_brown"},   {"block_paper_pink", "block_paper_double_pink"},
        {"block_paper_blue", "block_paper_double_blue"},     {"block_paper_green", "block_paper_double_green"},
        {"block_paper_yellow", "block_paper_double_yellow"}, {"block_paper_white", "block_paper_double_white"},
        {"block_paper_red", "block_paper_double_red"},
    };
    static constexpr PaperSprites kRandom{"block_paper_gray", "block_paper_double_gray"};
    const int i = static_cast<int>(c);
    if (i >= 0 && i < 7) return &kSprites[i];
    return c == Category::Random ? &kRandom : nullptr;
}
}  // namespace

// ---- gift box ----------------------------------------------------------------------------------------

void GiftBox::Build(engine::Node& root) {
    engine::Node* box = root.AddChild("Box");
    AddGimmickSprite(*box, "Sprite", engine::Vec3(0, 0, 0));
    AddGimmickSprite(*box, "Icon", kIconPlace);
    engine::Node* count = box->AddChild("Count");
    count->SetLocalPosition(kCountPlace);
    GimmickDigits::Build(*count);
    // Hung from the root and not from "Box", so scaling or turning the box leaves the light alone.
    engine::Node* open = root.AddChild("OpenEff");
    open->SetLocalPosition(engine::Vec3(0, 0, -1));
    AddGimmickSprite(*open, "Sprite", engine::Vec3(0, 0, 0));
    open->SetActive(false);
    root.AddComponent<GiftBox>();
}

void GiftBox::Awake() {
    _box = node().Find("Box");
    _openEff = node().Find("OpenEff");
    _icon = GimmickSprite(node(), "Box/Icon");
    if (engine::Node* count = node().Find("Box/Count")) _label = count->GetComponent<GimmickDigits>();
    ShowGimmickFrame(GimmickSprite(node(), "Box/Sprite"), "block_giftbox");
}

// Negative counts become 0, the value that lets the completion check open the box.
void GiftBox::SetRemainBlock(int v) {
    _remainBlock = std::max(v, 0);
    if (_label) _label->SetNumber(_remainBlock);
}

// These are defaults: five Pink blocks. SetInitBlock and SetInitCategory set the current values
// along with the starting ones, so the box can count at once.
void GiftBox::Initialize() {
    _tileType = TileType::UnBreakable;
    SetInitBlock(5);
    _flyType = "GiftBox";
    SetInitCategory(Category::Pink);
    if (auto* board = GameUIControl::instance) {
        engine::Callback<Category> count(this, &GiftBox::UpdateGiftBoxCountCheck);
        engine::Callback<> complete(this, &GiftBox::UpdateGiftBoxCompleteCheck);
        board->AddGiftBoxCountCheckAction(count);
        board->AddGiftBoxCompleteCheckAction(complete);
    }
}

void GiftBox::Remove() {
    if (auto* board = GameUIControl::instance) {
        // Removal builds a fresh callback, so it has to name the same object and method as the one
        // added in Initialize.
        board->DelGiftBoxCountCheckAction(engine::Callback<Category>(this, &GiftBox::UpdateGiftBoxCountCheck));
        board->DelGiftBoxCompleteCheckAction(engine::Callback<>(this, &GiftBox::UpdateGiftBoxCompleteCheck));
    }
    TileFeature::Remove();
}

// Clearing the handles matters as much as stopping the routines: a stale _opening would refuse
// every later opening, and a stale _bounce every later bounce.
void GiftBox::OnDisable() {
    if (_opening) StopRoutine(_opening);
    if (_bounce) StopRoutine(_bounce);
    _opening = {};
    _bounce = {};
}

// The starting colour is kept apart from the current one, so that ResetGiftBox can go back to it
// or, for Random, knows to draw again.
void GiftBox::SetInitCategory(Category c) {
    _initCategory = c;
    SetCategory(c);
}
void GiftBox::SetCategory(Category c) {
    _category = c;
    if (const char* icon = GiftIcon(c)) {
        _sprite = icon;
        ShowGimmickFrame(_icon, _sprite);
    }
}
void GiftBox::SetInitBlock(int v) {
    _initBlock = std::max(v, 0);
    SetRemainBlock(_initBlock);
}

// A box at 0 ignores further blocks until it is refilled, so extra ones are not carried over.
// Several notices in a row each lower the count, but while a bounce is running they start no
// second bounce or sound.
void GiftBox::UpdateGiftBoxCountCheck(Category giftBoxCategory) {
    if (giftBoxCategory != _category || _remainBlock < 1) return;
    SetRemainBlock(_remainBlock - 1);
    if (!_bounce) PlayBounce();
}

void GiftBox::PlayBounce() {
    Sound::Play("sfx_block_25");
    if (CanHostRoutines()) _bounce = StartRoutine(_bounceRoutine());
}

engine::Routine GiftBox::_bounceRoutine() {
    co_await engine::Seconds(PlayGimmickClip(GetNode(), "GiftBox_Bounce"));
    _bounce = {};
}

// Raised only when an opening really starts: a box still opening from an earlier turn
// would otherwise hold every later turn's end for the full wait.
void GiftBox::UpdateGiftBoxCompleteCheck() {
    if (_remainBlock != 0 || _opening) return;
    // Raised before PlayComplete, because without routines the callback runs inside that call and
    // lowers it again straight away.
    ++effCount;
    PlayComplete([this] {
        effCount = std::max(effCount - 1, 0);
        ResetGiftBox();
    });
}

void GiftBox::ResetGiftBox() {
    // The opening clip plays on the tile, so the box's scale and place are put back before it is
    // used again. Its rotation is reset in _completeRoutine.
    if (_box) {
        _box->SetLocalScale(1.0f);
        _box->SetLocalPosition(engine::Vec3(0, 0, 0));
    }
    if (_initCategory == Category::Random) {
        // Picks the k-th colour, skipping the present one. With five colours and colour 2 showing,
        // k = 2 passes 0 and 1 and stops at 3; k = 4 finds no fifth candidate and keeps the last,
        // 4. If the present category is still Random nothing is skipped, and k is the colour
        // itself. With no other colour to pick, the present one stays.
        const int k = engine::Random::Range(0, MaxCategory());
        Category chosen = _category;
        int seen = 0;
        for (int c = 0; c < MaxCategory(); ++c) {
            if (static_cast<Category>(c) == _category) continue;
            chosen = static_cast<Category>(c);
            if (seen++ == k) break;
        }
        SetCategory(chosen);
    } else {
        SetCategory(_initCategory);
    }
    SetRemainBlock(_initBlock);
}

// A call during an opening drops `action` without running it, which is why
// UpdateGiftBoxCompleteCheck tests _opening before it raises effCount.
void GiftBox::PlayComplete(std::function<void()> action) {
    if (_opening) return;
    if (!CanHostRoutines()) {
        if (action) action();
        return;
    }
    _opening = StartRoutine(_completeRoutine(std::move(action)));
}

// The bounce plays on the same node, so the loop lets it finish before the opening clip replaces
// it.
engine::Routine GiftBox::_completeRoutine(std::function<void()> action) {
    while (GimmickClipPlaying(GetNode())) co_await engine::NextFrame();
    float length = PlayGimmickClip(GetNode(), "GiftBox_Complete");
    if (length <= 0) length = kCompleteSeconds;
    if (_openEff) {
        _openEff->SetActive(true);
        ShowGimmickFrame(GimmickSprite(*_openEff, "Sprite"), "fx_giftbox_open");
        // The light has its own routine, so its length neither delays nor shortens the box's
        // opening.
        StartRoutine(_openEffRoutine(PlayGimmickClip(_openEff, "GiftBox_Open")));
    }
    Sound::Play("sfx_gimmick_14-01", true);
    // The wait is split to start the board's effect halfway: with a 2 s clip it comes after 1 s,
    // and `action` after 2 s and one more frame.
    co_await engine::Seconds(length / 2);
    if (auto* board = GameUIControl::instance) board->ShowGiftBoxEff(_tile);
    co_await engine::Seconds(length / 2);
    co_await engine::NextFrame();
    // Cleared before `action` runs, so that the callback finds the box free to open again.
    _opening = {};
    if (_box) _box->SetLocalRotation(0);
    if (action) action();
}

engine::Routine GiftBox::_openEffRoutine(float seconds) {
    co_await engine::Seconds(seconds > 0 ? seconds : kOpenEffSeconds);
    if (_openEff) _openEff->SetActive(false);
}

// ---- paper ------------------------------------------------------------------------------------------

void Paper::Build(engine::Node& root) {
    AddGimmickSprite(root, "Sprite", engine::Vec3(0, 0, 0));
    AddGimmickSprite(root, "Icon", engine::Vec3(0, 0, -0.2f));
    engine::Node* count = root.AddChild("Count");
    count->SetLocalPosition(kCountPlace);
    GimmickDigits::Build(*count);
    root.AddComponent<Paper>();
}

void Paper::Awake() {
    _picture = GimmickSprite(node(), "Sprite");
    _icon = GimmickSprite(node(), "Icon");
    if (engine::Node* count = node().Find("Count")) _text = count->GetComponent<GimmickDigits>();
}

void Paper::SetRemainBlock(int v) {
    _remainBlock = std::max(v, 0);
    if (_text) _text->SetNumber(_remainBlock);
}

// The layer count is set before the category, because SetInitCategory draws the picture from both.
// The paper starts as the gray double sheet and gets a real colour when ResetPaper draws one.
void Paper::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "Paper";
    _initDurability = _remainDurability = 2;
    SetInitBlock(5);
    SetInitCategory(Category::Random);
    if (auto* board = GameUIControl::instance) {
        engine::Callback<Category> count(this, &Paper::UpdatePaperCountCheck);
        board->AddPaperCountCheckAction(count);
    }
}

void Paper::Remove() {
    if (auto* board = GameUIControl::instance)
        board->DelPaperCountCheckAction(engine::Callback<Category>(this, &Paper::UpdatePaperCountCheck));
    TileFeature::Remove();
}

void Paper::SetInitCategory(Category c) {
    _initCategory = c;
    SetCategory(c);
}
void Paper::SetCategory(Category c) {
    _category = c;
    UpdateSprite();
}
void Paper::SetInitBlock(int v) {
    _initBlock = std::max(v, 0);
    SetRemainBlock(_initBlock);
}
void Paper::SetInitDurability(int v) {
    _initDurability = std::max(v, 0);
    SetRemainDurability(_initDurability);
}
// Keeps `durability` equal to the layers left, so layers should be changed through this setter.
// The redraw swaps the double picture for the single one when the count falls to 1.
void Paper::SetRemainDurability(int v) {
    _remainDurability = std::max(v, 0);
    durability = _remainDurability;
    UpdateSprite();
}

// The picture depends on both colour and layers, so both setters end here. For a category without
// paper art the old picture and icon stay.
void Paper::UpdateSprite() {
    if (const PaperSprites* sprites = PaperSprite(_category)) {
        _sprite = _remainDurability > 1 ? sprites->layered : sprites->single;
        ShowGimmickFrame(_picture, _sprite);
        ShowGimmickFrame(_icon, GiftIcon(_category));
    }
}

// With 5 blocks and 2 layers, four matching notices take the count from 5 to 1. The fifth takes a
// layer instead, and the count returns to 5 in a new colour. Five more remove the last layer; the
// count then rests at 1, and the layer check below turns later notices away.
void Paper::UpdatePaperCountCheck(Category paperCategory) {
    if (paperCategory != _category || _remainBlock < 1) return;
    if (_remainBlock > 1) {
        SetRemainBlock(_remainBlock - 1);
        return;
    }
    if (_remainDurability < 1) return;
    SetRemainDurability(_remainDurability - 1);
    // The tear in the old colour; with the last layer the paper leaves (the notice being
    // delivered is a snapshot, so leaving it here is safe).
    if (BoardTileFeatureControl* fc = _tile ? _tile->featureControl() : nullptr) fc->BurstPaper();
    if (_remainDurability > 0) {
        // Unlike the gift box's redraw, this one may give the same colour again.
        SetCategory(static_cast<Category>(engine::Random::Range(0, MaxCategory())));
        SetRemainBlock(_initBlock);
    }
}

// The layers are restored last, so the final redraw shows the new colour with the full number of
// layers.
void Paper::ResetPaper() {
    SetCategory(_initCategory == Category::Random ? static_cast<Category>(engine::Random::Range(0, MaxCategory()))
                                                  : _initCategory);
    SetRemainBlock(_initBlock);
    SetRemainDurability(_initDurability);
}

MABREL_COMPONENT(GiftBox)
MABREL_COMPONENT(Paper)

}  // namespace game::puzzle
