// The bottom board's set-up and tear-down, and the small panels of the events that ride on
// play: one table row a kind, created from its template once per scene and reused.
#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

// TurnBoard hangs the panel under the node from remainTurn(), RightBottom under
// _rightBottomAnchor.
enum class Parent { TurnBoard, RightBottom };
// Tells ShowIngameInfo whether to switch the node on itself or to send the panel a SetEnableEvent
// message.
enum class After { Activate, SetEnableEvent };

// One row drives a panel from loading to showing. Path, parent and position count only when the
// panel is made, while the reset, SetInfo, hiding and push entries are applied at each
// CreateIngameInfo call, also to a reused panel.
struct PanelRow {
    IngameInfoKind kind;
    const char* path;
    Parent parent;
    Vec3 position;
    // resetCount clears the event's counter in PuzzleHooks; hidden switches the node off at the
    // end of set-up, to wait for ShowIngameInfo.
    bool resetCount, hidden;
    After show;
    bool setInfo = false;        // the panel fills itself from its event's state when made
    const char* push = nullptr;  // the cached push the panel has taken over
};

// Put in front of a row's path to form the full template name.
constexpr const char* kFolder = "Assets/AssetBundles/Game_BG/";

// The templates, parents and places of the panels.
const PanelRow kPanels[] = {
    {IngameInfoKind::CakeCollect,
     "CakeCollectIngameInfo.prefab",
     Parent::TurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.PointBlockCollectNExchangeEvent_NotiPush"},
    {IngameInfoKind::EventBlockCollectNRoyalPass,
     "EventBlockCollectNRoyalPassRewardIngameInfo.prefab",
     Parent::TurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.EventBlockCollectNRoyalPassRewardEvent_NotiPush"},
    {IngameInfoKind::Christmas,
     "ChristmasIngameInfo.prefab",
     Parent::RightBottom,
     {-104, 111, -20},
     true,
     true,
     After::Activate,
     false,
     nullptr},
    {IngameInfoKind::SpecialBlock,
     "SpecialBlockBattleIngameInfo.prefab",
     Parent::RightBottom,
     {-82, -42, -20},
     true,
     true,
     After::Activate,
     true,
     "Velmor.Event.SpecialBlockBattleEvent_NotiPush"},
    {IngameInfoKind::Clover,
     "CloverEventIngameInfo.prefab",
     Parent::TurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.EventBlockCollectNExchangeEvent_NotiPush"},
    {IngameInfoKind::Stamp,
     "StampEventIngameInfo.prefab",
     Parent::RightBottom,
     {-76, 70, -20},
     false,
     true,
     After::Activate,
     false,
     "Velmor.Event.MainStageClearStampEvent_StagePush"},
    {IngameInfoKind::Razoriv,
     "RazorivEventIngameInfo.prefab",
     Parent::RightBottom,
     {-76, 70, -20},
     false,
     true,
     After::SetEnableEvent,
     false,
     "Velmor.Event.RazorivEvent_StageRewardNotiPush"},
    {IngameInfoKind::EventBlockCollect,
     "EventBlockCollectIngameInfo.prefab",
     Parent::TurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.EventBlockCollectAccumulateEvent_NotiPush"},
    {IngameInfoKind::EndContents,
     "EndContentsIngameInfo.prefab",
     Parent::TurnBoard,
     {0, -84, -1},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::Tilvi,
     "TilviEventIngameInfo.prefab",
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::Cartoon,
     "CartoonEventIngameInfo.prefab",
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::SetEnableEvent,
     true,
     nullptr},
    {IngameInfoKind::Concept,
     "ConceptEventIngameInfo.prefab",
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::SetEnableEvent,
     true,
     nullptr},
    {IngameInfoKind::Dessert,
     "DessertEventIngameInfo.prefab",
     Parent::RightBottom,
     {-537, 264, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::SecretTool,
     "FindSecretToolEventIngameInfo.prefab",
     Parent::RightBottom,
     {-537, 264, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::RoomDeco,
     "RoomDecoIngameInfo.prefab",
     Parent::RightBottom,
     {-537, 264, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::PankoroTower,
     "PankoroTowerIngameInfo.prefab",
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::SetEnableEvent,
     true,
     nullptr},
};

// Uses the enum's number as the index, so the rows of kPanels must stand in the order of
// IngameInfoKind. A kind inserted in the enum needs its row at the same place, or later kinds get
// their neighbour's panel.
const PanelRow& Row(IngameInfoKind kind) { return kPanels[static_cast<int>(kind)]; }

// The open flags of the events, in the order the normal stages try them.
bool IsOpen(IngameInfoKind kind) {
    // Covers the eight kinds that compete on normal and star stages. The others give false here,
    // as InitBottomBoard creates them by stage type without asking.
    switch (kind) {
        case IngameInfoKind::CakeCollect: return PuzzleHooks::cakeCollectOpen;
        case IngameInfoKind::EventBlockCollectNRoyalPass: return PuzzleHooks::blockCollectRoyalPassOpen;
        case IngameInfoKind::Christmas: return PuzzleHooks::christmasOpen;
        case IngameInfoKind::SpecialBlock: return PuzzleHooks::specialBlockBattleOpen;
        case IngameInfoKind::Clover: return PuzzleHooks::cloverOpen;
        case IngameInfoKind::Stamp: return PuzzleHooks::stampOpen;
        case IngameInfoKind::Razoriv: return PuzzleHooks::razorivOpen;
        case IngameInfoKind::EventBlockCollect: return PuzzleHooks::blockCollectOpen;
        default: return false;
    }
}

// The six cases match the six rows with resetCount set. A new counting row needs a case of its
// own, since the default clears nothing.
void ResetCount(IngameInfoKind kind) {
    switch (kind) {
        case IngameInfoKind::CakeCollect: PuzzleHooks::cakeEventBlockCount = 0; break;
        case IngameInfoKind::EventBlockCollectNRoyalPass: PuzzleHooks::blockCollectRoyalPassCount = 0; break;
        case IngameInfoKind::Christmas: PuzzleHooks::christmasEventBizCount = 0; break;
        case IngameInfoKind::SpecialBlock: PuzzleHooks::specialBlockCount = 0; break;
        case IngameInfoKind::Clover: PuzzleHooks::cloverEventBlockCount = 0; break;
        case IngameInfoKind::EventBlockCollect: PuzzleHooks::blockCollectCount = 0; break;
        default: break;
    }
}

// The values of stageType that bring a panel; other numbers reach the default in InitBottomBoard
// and create none.
constexpr int kNormalStage = 1, kStarStage = 2, kEndContentsStage = 4, kTilviStage = 6, kCartoonStage = 7,
              kConceptStage = 8, kDessertStage = 10, kSecretToolStage = 12, kRoomDecoStage = 15;

}  // namespace

// Makes the panel on first use and returns it to its starting state on later calls. Without a
// parent, a loader or a loaded node it returns null before touching counters or cached pushes, and
// the slot stays empty, so a later call tries again.
engine::Node* GameUIControl::CreateIngameInfo(IngameInfoKind kind) {
    const PanelRow& row = Row(kind);
    auto& ref = _eventInfos[static_cast<int>(kind)];
    if (!ref) {
        engine::Node* parent = row.parent == Parent::TurnBoard ? remainTurn() : _rightBottomAnchor.Get();
        auto& load = ItemHooks::Get().instantiate;
        engine::Node* panel = parent && load ? load(std::string(kFolder) + row.path, parent) : nullptr;
        if (!panel) return nullptr;  // no template: no panel, and the shower does nothing
        panel->SetLocalPosition(row.position);
        panel->SetLocalScale(1.0f);
        ref = engine::Ref<engine::Node>(panel);
    }
    // The counter is cleared before SetInfo, so a panel that reads it there finds zero;
    // SpecialBlock is the row that asks for both.
    if (row.resetCount) ResetCount(kind);
    if (row.setInfo) engine::SendMessage(*ref, "SetInfo");
    if (row.hidden) ref->SetActive(false);
    // Happens at set-up rather than at showing, and is skipped for rows with no push name, such as
    // Christmas.
    if (row.push && ItemHooks::Get().removeCachedPush) ItemHooks::Get().removeCachedPush(row.push);
    return ref.Get();
}

// An empty slot is passed over quietly, so a caller may ask for a kind whose event is closed.
void GameUIControl::ShowIngameInfo(IngameInfoKind kind) {
    engine::Node* panel = _eventInfos[static_cast<int>(kind)].Get();
    if (!panel) return;
    // These panels decide for themselves what to show.
    if (Row(kind).show == After::SetEnableEvent)
        engine::SendMessage(*panel, "SetEnableEvent");
    else
        panel->SetActive(true);
}

// The slot is cleared along with the node, so that the next CreateIngameInfo loads a new panel
// instead of reusing a destroyed one. An empty slot is accepted.
void GameUIControl::DestroyIngameInfo(IngameInfoKind kind) {
    auto& ref = _eventInfos[static_cast<int>(kind)];
    if (engine::Node* panel = ref.Get()) engine::Engine::Destroy(panel);
    ref.Reset();
}

// Refreshes the item display and characters, then picks the panel by stage type. Normal and star
// stages share one place among several events, and the first open one in kOrder wins.
void GameUIControl::InitBottomBoard() {
    HideBallon();
    UpdateItemInfo();
    if (auto& init = ItemHooks::Get().initCharacters) init();
    switch (stageType) {
        case kNormalStage:
        case kStarStage: {
            static constexpr IngameInfoKind kOrder[] = {
                IngameInfoKind::CakeCollect, IngameInfoKind::EventBlockCollectNRoyalPass,
                IngameInfoKind::Christmas,   IngameInfoKind::SpecialBlock,
                IngameInfoKind::Clover,      IngameInfoKind::Stamp,
                IngameInfoKind::Razoriv,     IngameInfoKind::EventBlockCollect};
            // Closed kinds ahead of the winner lose their panels; kinds after it are not visited.
            // With Clover open and the four before it closed, those four are destroyed, Clover is
            // created and the loop ends. With none open, all eight are destroyed.
            for (IngameInfoKind kind : kOrder) {
                if (IsOpen(kind)) {
                    CreateIngameInfo(kind);
                    break;
                }
                DestroyIngameInfo(kind);
            }
            break;
        }
        case kEndContentsStage: CreateIngameInfo(IngameInfoKind::EndContents); break;
        case kTilviStage: CreateIngameInfo(IngameInfoKind::Tilvi); break;
        case kCartoonStage:
            // Emptying the slot first forces a newly loaded panel, where the other stage panels
            // are reused. The Concept stage does the same.
            DestroyIngameInfo(IngameInfoKind::Cartoon);
            CreateIngameInfo(IngameInfoKind::Cartoon);
            break;
        case kConceptStage:
            DestroyIngameInfo(IngameInfoKind::Concept);
            CreateIngameInfo(IngameInfoKind::Concept);
            break;
        case kDessertStage: CreateIngameInfo(IngameInfoKind::Dessert); break;
        case kSecretToolStage: CreateIngameInfo(IngameInfoKind::SecretTool); break;
        case kRoomDecoStage: CreateIngameInfo(IngameInfoKind::RoomDeco); break;
        default: break;
    }
}

// Lets go of the anchor and destroys the panels. The anchor must be set again before a RightBottom
// panel can be made, because CreateIngameInfo gives up without a parent.
void GameUIControl::DestroyBottomBoard() {
    _rightBottomAnchor.Reset();
    // Slots are numbered by IngameInfoKind, so the loop index can be cast straight to the kind.
    for (size_t i = 0; i < _eventInfos.size(); ++i) DestroyIngameInfo(static_cast<IngameInfoKind>(i));
}

// The click sounds even when no popup hook is set.
void GameUIControl::OnSkillInfoButtonClicked() {
    PuzzleHooks::PlayEffSound("sfx_003-01");
    if (auto& open = ItemHooks::Get().openPopup) open("UI_SkillInfo");
}

// Falls back to the origin while there is no balloon anchor.
engine::Vec3 GameUIControl::GetSKillInfoPos() const {
    return _anchorBalloon ? _anchorBalloon->Position() : engine::Vec3(0, 0, 0);
}

}  // namespace game::puzzle
