/*
 * Draws the number badge of a block and keeps the numbers a stage gives it. Setters for state,
 * category and hiding store their value and then call UpdateSprite, which alone picks the digits'
 * visibility and tint from them. The digits' text is written separately, by strNumber. A list
 * parsed from stage text sits beside the single current number, and NumberBlockOrder passes the
 * state of one place in the order on to its block.
 */
#include "game/puzzle/blocks/block_number.h"

#include <algorithm>
#include <charconv>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
const bool kRegistered = [] {
    BoardPool::Register("BlockNumber", &NumberBlock::Build);
    return true;
}();

constexpr engine::Color kGrey{0.4470589f, 0.4470589f, 0.4470589f, 1};
// Where the block picture's tag stands from this part (which hangs 9 units under the
// block's middle), and the badge's size that just covers it.
constexpr engine::Vec3 kTagPlace{15.0f, -7.0f, 0};
constexpr float kTagScale = 0.9f;

// Parsing stops at the first character that is no digit, and v stays 0 when nothing can be read or
// the value does not fit an int: " 12a" gives 12, while "x" and an empty piece give 0. The spaces
// go first because from_chars does not skip them.
int ToInt(std::string_view text) {
    int v = 0;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}
}  // namespace

void NumberBlock::Build(engine::Node& root) {
    // The badge sits on the round tag that the number block's own picture carries at its
    // lower right, and covers it: one tag with the number, and the face left free.
    engine::Node* anchor = root.AddChild("Anchor");
    anchor->SetLocalPosition(kTagPlace);
    anchor->SetLocalScale(kTagScale);
    AddGimmickPicture(*anchor, "EffectA", engine::Vec3(0, -2, 0));
    AddGimmickPicture(*anchor, "EffectB", engine::Vec3(0, -2, -0.05f));
    GimmickDigits::Build(*anchor->AddChild("Number"));
    anchor->Find("Number")->SetLocalPosition(engine::Vec3(0, -2, -0.1f));
    AddGimmickPicture(root, "Enable", engine::Vec3(0, 0, -0.2f));
    root.AddComponent<NumberBlock>();
}

void NumberBlock::Awake() {
    _goAnchor = node().Find("Anchor");
    _spriteEffectA = FindGimmickPicture(node(), "Anchor/EffectA");
    _spriteEffectB = FindGimmickPicture(node(), "Anchor/EffectB");
    _animEnable = FindGimmickPicture(node(), "Enable");
    if (engine::Node* n = node().Find("Anchor/Number")) _textNumberA = n->GetComponent<GimmickDigits>();
    ShowGimmickFrame(_spriteEffectA, "block_number_badge");
}

// Hides a glow whose flash was cut short when the part was last switched off, and forgets that
// routine's handle.
void NumberBlock::OnEnable() {
    if (_animEnable) _animEnable->SetEnabled(false);
    _enableRoutine = {};
}

void NumberBlock::SetState(NumberState s) {
    _state = s;
    UpdateSprite();
}

void NumberBlock::SetNumberValue(int n) {
    _number = n;
    strNumber(std::to_string(n));
    UpdateSprite();
}

void NumberBlock::strNumber(std::string_view text) {
    if (_textNumberA) _textNumberA->SetText(text);
}

void NumberBlock::SetBHideNumber(bool hide) {
    _bHideNumber = hide;
    UpdateSprite();
}

void NumberBlock::alphaNumber(float alpha) {
    if (_textNumberA) _textNumberA->SetAlpha(alpha);
    for (auto* s : {_spriteEffectA, _spriteEffectB})
        if (s) s->SetTint(engine::Color(1, 1, 1, alpha));
}

void NumberBlock::colorNumber(engine::Color color) {
    if (_textNumberA) _textNumberA->SetTint(color);
}

void NumberBlock::SetCategory(Category c) {
    _category = c;
    UpdateSprite();
}

// Leaves the digits' text as it was; SetNumberValue is the setter that writes it along with
// _number.
void NumberBlock::SetNumber(Category c, int n) {
    _category = c;
    _state = NumberState::Enable;
    _number = n;
    node().SetLocalScale(1.0f);
    UpdateSprite();
}

void NumberBlock::UpdateSprite() {
    static const char* const kTints[] = {"984300", "de4092", "0586c8", "4d9905", "c86c00", "977c4c", "d53a1e"};
    if (!_textNumberA) return;
    // An enabled number with a real colour is shown even when _bHideNumber is set; hiding works
    // only for the other cases, which are otherwise grey. An enabled number whose category is not
    // valid stays visible in its previous tint. kTints is indexed by the category's value, so its
    // order and length must follow the valid categories.
    if (_state == NumberState::Enable && _category != Category::Max && _category != Category::Random) {
        _textNumberA->SetVisible(true);
        if (IsValidCategory(_category)) colorNumber(HexColor(kTints[static_cast<int>(_category)]));
        return;
    }
    if (_bHideNumber) {
        _textNumberA->SetVisible(false);
        return;
    }
    _textNumberA->SetVisible(true);
    colorNumber(kGrey);
}

void NumberBlock::SetNumberData(const std::string& text) {
    _lstNumber.clear();
    if (text.empty()) {
        _lstNumber.push_back(0);
    } else if (text.find(';') != std::string::npos) {
        size_t from = 0;
        // The <= lets a trailing separator produce one more, empty piece: "3;5;" becomes 3, 5 and
        // 0. Each path through this method adds at least one entry, which is what makes front()
        // below valid.
        while (from <= text.size()) {
            const size_t at = std::min(text.find(';', from), text.size());
            _lstNumber.push_back(ToInt(std::string_view(text).substr(from, at - from)));
            from = at + 1;
        }
    } else {
        _lstNumber.push_back(ToInt(text));
    }
    const int first = _lstNumber.front();
    // Only the first number is drawn, and 0 stands for no number, so it leaves the badge blank.
    strNumber(first == 0 ? std::string() : std::to_string(first));
}

std::string NumberBlock::GetNumberData() const {
    std::string out;
    for (size_t i = 0; i < _lstNumber.size(); ++i) {
        if (i) out += ';';
        out += std::to_string(_lstNumber[i]);
    }
    return out;
}

bool NumberBlock::HasNumber(int n) const {
    return std::find(_lstNumber.begin(), _lstNumber.end(), n) != _lstNumber.end();
}

// Removes the first match only and leaves the drawn digits alone. The list can end up empty, and
// GetNumberData then returns an empty string.
void NumberBlock::RemoveNumber(int n) {
    if (auto it = std::find(_lstNumber.begin(), _lstNumber.end(), n); it != _lstNumber.end()) _lstNumber.erase(it);
}

// Numbers above the limit or already in lstDuplicate become 0, and the kept ones are added to it.
// With limit 5 and an empty lstDuplicate, 3, 3, 9 becomes 3, 0, 0. Passing the same vector for
// several blocks leaves each number with the first block that has it.
void NumberBlock::CheckNumberLimit(int limit, std::vector<int>& lstDuplicate) {
    for (int& n : _lstNumber) {
        if (n > limit || std::find(lstDuplicate.begin(), lstDuplicate.end(), n) != lstDuplicate.end()) n = 0;
        if (std::find(lstDuplicate.begin(), lstDuplicate.end(), n) == lstDuplicate.end()) lstDuplicate.push_back(n);
    }
}

void NumberBlock::ShowFeature(bool show) {
    if (_goAnchor) _goAnchor->SetActive(show);
}

void NumberBlock::ShowEnableNumberBlock() {
    Sound::Play("sfx_mission_18_2");
    ShowGimmickFrame(_animEnable, "fx_glow");
    if (!CanHostRoutines()) {
        if (_animEnable) _animEnable->SetEnabled(false);
        return;
    }
    // A flash still running is stopped first, or two routines would set the same picture's scale
    // and alpha.
    if (_enableRoutine) StopRoutine(_enableRoutine);
    _enableRoutine = StartRoutine(_enableAni());
}

engine::Routine NumberBlock::_enableAni() {
    for (float t = 0; t < kEnableSeconds; t += engine::Time::Delta()) {
        if (_animEnable) {
            // Over the flash the scale grows from 0.6 toward 1.6 while the alpha falls from 1
            // toward 0; halfway they are 1.1 and 0.5.
            _animEnable->GetNode()->SetLocalScale(0.6f + t / kEnableSeconds);
            SetGimmickAlpha(_animEnable, 1 - t / kEnableSeconds);
        }
        co_await engine::NextFrame();
    }
    if (_animEnable) _animEnable->SetEnabled(false);
    _enableRoutine = {};
}

std::string NumberBlock::shownText() const {
    return _textNumberA && _textNumberA->visible() ? _textNumberA->text() : std::string();
}

// ---- one place of the order ---------------------------------------------------------------------

NumberBlockOrder::NumberBlockOrder(Block* block, int index, bool isNumberShown)
    : _block(block), _index(index), _isNumberShown(isNumberShown) {}

Block* NumberBlockOrder::block() const { return _block.Get(); }
void NumberBlockOrder::SetBlock(Block* block) { _block = engine::Ref<Block>(block); }

// Without a block this does nothing, and GetNumberState answers Disable. UpdateCategory comes last
// so that it runs with the state, number, hide flag and feature already handed over.
void NumberBlockOrder::SetNumberState(NumberState state) {
    Block* b = block();
    if (!b) return;
    if (state == NumberState::Disable) b->SetRefeashCategory(Category::Max);
    b->SetNumberState(static_cast<int>(state));
    b->SetNBlockNumber(_index);
    b->SetBHideNumber(!_isNumberShown);
    b->SetFeature(FeatureCategory::Number);
    b->UpdateCategory();
}

NumberState NumberBlockOrder::GetNumberState() const {
    Block* b = block();
    return b ? static_cast<NumberState>(b->GetNumberState()) : NumberState::Disable;
}

MABREL_COMPONENT(NumberBlock)

}  // namespace game::puzzle
