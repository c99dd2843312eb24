/*
 * Builds and drives the two widgets that show a goal's progress: an icon with a count and a tick,
 * and a sushi plate with its rice, count, shine and check. Each node tree is put together in code,
 * and the component on its root keeps Refs to the parts it changes later. Those Refs are tested
 * before use, so a widget with a part missing skips that step. Counts arrive from outside; the
 * widgets only turn them into text, sprites and completion marks.
 */
#include "game/puzzle/goals/mission_item.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/puzzle/effects/effect_helpers.h"

namespace game::puzzle {

using engine::Vec2;
using engine::Vec3;

void MissionItem::Describe(engine::Type<MissionItem>& type) {
    type.Field("completeMark", &MissionItem::_completeMark)
        .Field("singleSprite", &MissionItem::_singleSprite)
        .Field("singleCount", &MissionItem::_singleCount)
        .Field("panelCount", &MissionItem::_panelCount)
        .Field("highlightCount", &MissionItem::_highlightCount);
}

// The root is switched off before its children are added and is returned that way, so nothing
// built here shows until someone activates it.
engine::Node* MissionItem::BuildTemplate(engine::Node* parent) {
    engine::Node* root = parent->AddChild("MissionItem");
    root->SetActive(false);
    engine::Node* iconNode = root->AddChild("Sprite_Icon");
    auto* icon = iconNode->AddComponent<engine::UISprite>();
    icon->SetSpriteName("icon_mission_001");
    icon->SetSize(Vec2(kIconSize, kIconSize));
    icon->SetDepth(2);
    // The count gets a panel of its own so that SetHighlightCount can change its sorting order
    // without touching the icon.
    engine::Node* countNode = root->AddChild("Panel_Count");
    auto* panel = countNode->AddComponent<engine::UIPanel>();
    panel->SetSortingOrder(kCountOrderLow);
    engine::Node* labelNode = countNode->AddChild("Label_Count");
    labelNode->SetLocalPosition(Vec2(0, -46));
    auto* label = labelNode->AddComponent<engine::UILabel>();
    label->SetOverflow(engine::TextOverflow::ResizeFreely);
    label->SetFontSize(30);
    label->SetColor(engine::Color(0.17f, 0.13f, 0.25f, 1));
    label->SetEffect(engine::TextEffect::Outline);
    label->SetEffectColor(engine::Color(1, 1, 1, 1));
    label->SetDepth(3);
    label->SetText("0");
    engine::Node* tick = root->AddChild("Sprite_Complete");
    tick->SetLocalPosition(Vec2(24, -24));
    auto* tickSprite = tick->AddComponent<engine::UISprite>();
    tickSprite->SetSpriteName("icon_check_small");
    tickSprite->SetSize(Vec2(38, 38));
    tickSprite->SetDepth(4);
    // Hidden although the label starts at "0": the tick follows the count only once
    // UpdateSingleCount runs.
    tick->SetActive(false);
    auto* item = root->AddComponent<MissionItem>();
    item->_completeMark = engine::Ref<engine::Node>(tick);
    item->_singleSprite = engine::Ref<engine::UISprite>(icon);
    item->_singleCount = engine::Ref<engine::UILabel>(label);
    item->_panelCount = engine::Ref<engine::UIPanel>(panel);
    return root;
}

// Empties the Refs, so a late call to a setter or getter falls through its null test instead of
// reaching a destroyed part.
void MissionItem::OnDestroy() {
    _completeMark = {};
    _singleSprite = {};
    _singleCount = {};
    _panelCount = {};
}

// Values of 0 or less put the count on the low order, 1 or more on the high one. The value is kept
// even when there is no panel to apply it to.
void MissionItem::SetHighlightCount(int value) {
    _highlightCount = value;
    if (_panelCount) _panelCount->SetSortingOrder(value < 1 ? kCountOrderLow : kCountOrderHigh);
}

// Text and tick both follow the clamped number: -2 shows "0" with the tick on, while 3 shows "3"
// and takes an earlier tick off again.
void MissionItem::UpdateSingleCount(int count) {
    const int shown = std::max(count, 0);
    if (_singleCount) _singleCount->SetText(fmt::format("{}", shown));
    if (_completeMark) _completeMark->SetActive(shown == 0);
}

void MissionItem::SetForm(float checkScale, int fontSize) {
    if (_completeMark) _completeMark->SetLocalScale(Vec3(checkScale, checkScale, 1));
    if (_singleCount) _singleCount->SetFontSize(fontSize);
}

// Unlike UpdateSingleCount, this writes the count unclamped and hides the tick even at 0; the tick
// returns with the next UpdateSingleCount that reaches 0.
void MissionItem::SetSingle(const char* icon, int count) {
    if (_completeMark) _completeMark->SetActive(false);
    if (_singleSprite) _singleSprite->SetSpriteName(icon);
    if (_singleCount) _singleCount->SetText(fmt::format("{}", count));
}

// An empty name means the category has no icon here, and SetCollectBlock then keeps the sprite
// already set.
std::string MissionItem::CollectIcon(Category category) {
    switch (category) {
        case Category::Happiness: return "icon_mission_001";
        case Category::Pink: return "icon_mission_006";
        case Category::Blue: return "icon_mission_007";
        case Category::Brown: return "icon_mission_002";
        case Category::Yellow: return "icon_mission_005";
        case Category::White: return "icon_mission_003";
        case Category::Red: return "icon_mission_004";
        default: return "";
    }
}

void MissionItem::SetCollectBlock(Category category, int count) {
    const std::string icon = CollectIcon(category);
    if (_singleSprite && !icon.empty()) _singleSprite->SetSpriteName(icon);
    UpdateSingleCount(count);
}

// Null once the sprite is gone, so callers have to test the result.
engine::Node* MissionItem::GetMissionIconTransform() const {
    return _singleSprite ? _singleSprite->GetNode() : nullptr;
}

std::string MissionItem::CountText() const { return _singleCount ? _singleCount->Text() : std::string(); }
bool MissionItem::completeShown() const { return _completeMark && _completeMark->ActiveSelf(); }
std::string MissionItem::IconName() const { return _singleSprite ? _singleSprite->SpriteName() : std::string(); }

MABREL_COMPONENT(MissionItem)

// ---- SushiMissionItem ----------------------------------------------------------------------------

namespace {

struct SushiArt {
    Category category;
    const char* rice;
    const char* plate;
};
// SetInfo searches by category, so the order of rows is free; a category without a row gets
// kNoSushiPlate.
constexpr SushiArt kSushiArt[] = {
    {Category::Happiness, "block_sushi_meterial_02", "block_sushiPlate_meterial"},
    {Category::Pink, "block_sushi_pelmy_02", "block_sushiPlate_pelmy"},
    {Category::Blue, "block_sushi_oxa_02", "block_sushiPlate_oxa"},
    {Category::Brown, "block_sushi_gimble_02", "block_sushiPlate_gimble"},
    {Category::Yellow, "block_sushi_zorri_02", "block_sushiPlate_zorri"},
    {Category::White, "block_sushi_gorp_02", "block_sushiPlate_gorp"},
    {Category::Red, "block_sushi_quib_02", "block_sushiPlate_quib"},
};
constexpr const char* kNoSushiPlate = "block_sushi_none";

}  // namespace

void SushiMissionItem::Describe(engine::Type<SushiMissionItem>& type) {
    type.Field("plate", &SushiMissionItem::_plate)
        .Field("rice", &SushiMissionItem::_rice)
        .Field("completeCheck", &SushiMissionItem::_completeCheck)
        .Field("missionUpdateEff", &SushiMissionItem::_missionUpdateEff)
        .Field("missionCountLabel", &SushiMissionItem::_missionCountLabel)
        .Field("missionCountAni", &SushiMissionItem::_missionCountAni)
        .Field("missionCount", &SushiMissionItem::_missionCount);
}

// The returned item is still hidden, because Init switches its root off; SetInfo fills it and
// shows it.
SushiMissionItem* SushiMissionItem::Build(engine::Node* parent) {
    engine::Node* root = parent->AddChild("SushiMissionItem");
    // Adds a square sprite under the root. The depths passed below stack the parts: plate 2, rice
    // 3, shine 4, check 5.
    auto sprite = [&](const char* name, Vec2 at, float size, int depth) {
        engine::Node* n = root->AddChild(name);
        n->SetLocalPosition(at);
        auto* s = n->AddComponent<engine::UISprite>();
        s->SetSize(Vec2(size, size));
        s->SetDepth(depth);
        return s;
    };
    auto* item = root->AddComponent<SushiMissionItem>();
    item->_plate = engine::Ref<engine::UISprite>(sprite("Sprite_Plate", Vec2(0, 0), 64, 2));
    item->_rice = engine::Ref<engine::UISprite>(sprite("Sprite_Rice", Vec2(0, 6), 48, 3));
    engine::UISprite* shine = sprite("Sprite_Shine", Vec2(0, 4), 72, 4);
    shine->SetSpriteName("fx_glow");
    item->_missionUpdateEff = engine::Ref<engine::Node>(shine->GetNode());
    engine::UISprite* check = sprite("Sprite_Check", Vec2(18, -18), 34, 5);
    check->SetSpriteName("icon_check_small");
    item->_completeCheck = engine::Ref<engine::Node>(check->GetNode());
    engine::Node* countNode = root->AddChild("Label_Count");
    countNode->SetLocalPosition(Vec2(0, -40));
    auto* label = countNode->AddComponent<engine::UILabel>();
    label->SetOverflow(engine::TextOverflow::ResizeFreely);
    label->SetFontSize(24);
    label->SetColor(engine::Color(0.17f, 0.13f, 0.25f, 1));
    label->SetDepth(5);
    item->_missionCountLabel = engine::Ref<engine::UILabel>(label);
    // The count animation plays on the label's own node, so hiding the label at 0 hides its
    // animation too.
    item->_missionCountAni = engine::Ref<engine::Node>(countNode);
    // Has to come after the Refs are set, since Init skips whichever part it cannot find.
    item->Init();
    return item;
}

// Going from 3 to 2 plays the shine, writes "2" and plays the count clip; going from 1 to 0 plays
// the shine, hides the label and brings up the check. Only exactly 0 completes, so the value
// should arrive clamped. Nothing here undoes completion: Init must run before the item counts
// again.
void SushiMissionItem::SetMissionCount(int value) {
    // Compared before `_missionCount` is overwritten, so only a real drop shines; repeating a
    // value does not.
    if (value < _missionCount) ShowShinyEff();
    _missionCount = value;
    if (_missionCountLabel) _missionCountLabel->SetText(fmt::format("{}", value));
    if (value != 0) {
        if (_missionCountAni) PlayEffectClip(_missionCountAni.Get(), kCountClip);
        return;
    }
    if (_missionCountLabel) _missionCountLabel->GetNode()->SetActive(false);
    if (_completeCheck) {
        _completeCheck->SetActive(true);
        PlayEffectClip(_completeCheck.Get(), kCheckClip);
    }
}

void SushiMissionItem::ShowShinyEff() {
    if (!_missionUpdateEff) return;
    _missionUpdateEff->SetActive(true);
    // The clip's returned length sets how long the shine stays on before the routine hides it.
    const float seconds = PlayEffectClip(_missionUpdateEff.Get(), kShineClip);
    if (CanHostRoutines()) StartRoutine(_hideShine(seconds));
}

engine::Routine SushiMissionItem::_hideShine(float seconds) {
    co_await engine::Seconds(seconds);
    // Tested again because the node may have gone during the wait.
    if (_missionUpdateEff) _missionUpdateEff->SetActive(false);
}

void SushiMissionItem::Init() {
    // Below any real count, so the first SetMissionCount after Init never passes for a drop and
    // plays no shine.
    _missionCount = -1;
    if (_completeCheck) _completeCheck->SetActive(false);
    if (_missionCountLabel) {
        _missionCountLabel->GetNode()->SetActive(true);
        _missionCountLabel->SetText("0");
    }
    if (_missionUpdateEff) _missionUpdateEff->SetActive(false);
    node().SetActive(false);
}

// The count is applied while a fresh item is still hidden, so it appears with its number already
// in place. An item reused after completion needs Init first, or its label stays hidden.
void SushiMissionItem::SetInfo(Category missionCategory, int count) {
    _category = missionCategory;
    SetMissionCount(count);
    node().SetActive(true);
    for (const SushiArt& art : kSushiArt)
        if (art.category == missionCategory) {
            if (_rice) _rice->SetSpriteName(art.rice);
            if (_plate) _plate->SetSpriteName(art.plate);
            return;
        }
    // Reached only when no row matched; the rice sprite is left as it was.
    if (_plate) _plate->SetSpriteName(kNoSushiPlate);
}

std::string SushiMissionItem::riceSprite() const { return _rice ? _rice->SpriteName() : std::string(); }
std::string SushiMissionItem::plateSprite() const { return _plate ? _plate->SpriteName() : std::string(); }
// Empty once the label is hidden, so a finished plate reports no text rather than "0";
// completeShown tells that state apart.
std::string SushiMissionItem::CountText() const {
    return _missionCountLabel && _missionCountLabel->GetNode()->ActiveSelf() ? _missionCountLabel->Text()
                                                                             : std::string();
}
bool SushiMissionItem::completeShown() const { return _completeCheck && _completeCheck->ActiveSelf(); }

MABREL_COMPONENT(SushiMissionItem)

}  // namespace game::puzzle
