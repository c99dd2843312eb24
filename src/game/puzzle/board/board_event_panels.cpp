// The bottom board's set-up and tear-down, and the small panels of the events that ride on
// play: one table row a kind (its template, panel field, parent and place), created from its
// template once per scene and reused.
#include <array>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/ingame_event_info.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/ui_manager.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

// Where a panel is made: under the move counter, at the board's lower right, or made at the
// lower right and then moved under the move counter.
enum class Parent { TurnBoard, RightBottom, RightBottomThenTurnBoard };
// What ShowIngameInfo does with a panel of the kind: switch its object on, or leave the showing to
// the panel's own SetEnableEvent.
enum class After { Activate, SetEnableEvent };

// The panel field of a kind: the panel's object it holds, and binding it to a made panel
// (false when the object carries no panel of that kind).
struct PanelSlot {
    // Read when the slot is built, so it does not follow a later bind or reset; take a new slot
    // from the row to see the change.
    engine::Node* held;
    bool (*bind)(GameUIControl&, engine::Node*);
    void (*reset)(GameUIControl&);
};
using SlotOf = PanelSlot (*)(GameUIControl&);

// A panel field holds either a bare node or a component. These two overloads bring both down to
// the node, so the code that works on rows needs no panel type; an empty component field gives
// null.
engine::Node* NodeOf(engine::Node* n) { return n; }
engine::Node* NodeOf(engine::Component* c) { return c ? &c->node() : nullptr; }
template <class P>
P* PanelOf(engine::Node* n) {
    // A field of type Node takes the made object itself, so its bind fails only on null. Any other
    // type has to be found among the object's components.
    if constexpr (std::is_same_v<P, engine::Node>)
        return n;
    else
        return n ? n->GetComponent<P>() : nullptr;
}

// Each table row gets its own instance. The field is a template argument, so the lambdas capture
// nothing and convert to the plain function pointers of PanelSlot, and the instance itself fits
// SlotOf.
template <class P, engine::Ref<P> GameUIControl::* Field>
PanelSlot Slot(GameUIControl& board) {
    return {NodeOf((board.*Field).Get()),
            [](GameUIControl& b, engine::Node* panel) {
                P* info = PanelOf<P>(panel);
                // The field is written before the result is known: an object without the component
                // leaves it empty, and the kind still counts as not made.
                b.*Field = engine::Ref<P>(info);
                return info != nullptr;
            },
            [](GameUIControl& b) { (b.*Field).Reset(); }};
}

// One kind's recipe. Row() finds it by position, so the table needs a row for each kind, in the
// order of the enum.
struct PanelRow {
    IngameInfoKind kind;
    const char* path;  // the template, by its asset path
    SlotOf slot;
    Parent parent;
    // Local to the panel's final parent, since it is applied after any move under the move
    // counter.
    Vec3 position;
    // resetCount clears the kind's block counter on each successful CreateIngameInfo; hidden
    // leaves the panel switched off until ShowIngameInfo.
    bool resetCount, hidden;
    After show;
    bool setInfo = false;        // the panel fills itself from its event's state when made
    const char* push = nullptr;  // the cached push the panel has taken over
};

// The templates, parents and places of the panels.
const PanelRow kPanels[] = {
    {IngameInfoKind::CakeCollect,
     "Assets/AssetBundles/Game_BG/CakeCollectIngameInfo.prefab",
     &Slot<UICakeCollectIngameInfo, &GameUIControl::_cakeCollectIngameInfo>,
     Parent::TurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.PointBlockCollectNExchangeEvent_NotiPush"},
    {IngameInfoKind::EventBlockCollectNRoyalPass,
     "Assets/AssetBundles/Game_BG/EventBlockCollectNRoyalPassRewardIngameInfo.prefab",
     &Slot<UIEventBlockCollectNRoyalPassRewardIngameInfo, &GameUIControl::_eventBlockCollectNRoyalPassRewardIngameInfo>,
     Parent::RightBottomThenTurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.EventBlockCollectNRoyalPassRewardEvent_NotiPush"},
    {IngameInfoKind::Christmas,
     "Assets/AssetBundles/Game_BG/ChristmasIngameInfo.prefab",
     &Slot<UIChristmasIngameInfo, &GameUIControl::_christmasEventInfo>,
     Parent::RightBottom,
     {-104, 111, -20},
     true,
     true,
     After::Activate,
     false,
     nullptr},  // the result screens read the gift notice for the next start popup
    {IngameInfoKind::SpecialBlock,
     "Assets/AssetBundles/Game_BG/SpecialBlockBattleIngameInfo.prefab",
     &Slot<UISpecialBlockBattleIngameInfo, &GameUIControl::_specialBlockEventInfo>,
     Parent::RightBottom,
     {-82, -42, -20},
     true,
     true,
     After::Activate,
     true,
     "Velmor.Event.SpecialBlockBattleEvent_NotiPush"},
    {IngameInfoKind::Clover,
     "Assets/AssetBundles/Game_BG/CloverEventIngameInfo.prefab",
     &Slot<UICloverEventIngameInfo, &GameUIControl::_cloverBlockEventInfo>,
     Parent::RightBottomThenTurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.EventBlockCollectNExchangeEvent_NotiPush"},
    {IngameInfoKind::Stamp,
     "Assets/AssetBundles/Game_BG/StampEventIngameInfo.prefab",
     &Slot<UIStampEventIngameInfo, &GameUIControl::_stampEventInfo>,
     Parent::RightBottom,
     {-76, 70, -20},
     false,
     true,
     After::Activate,
     false,
     "Velmor.Event.MainStageClearStampEvent_StagePush"},
    {IngameInfoKind::Razoriv,
     "Assets/AssetBundles/Game_BG/RazorivEventIngameInfo.prefab",
     &Slot<UIRazorivEventIngameInfo, &GameUIControl::_razorivEventInfo>,
     Parent::RightBottom,
     {-76, 70, -20},
     false,
     true,
     After::SetEnableEvent,
     false,
     "Velmor.Event.RazorivEvent_StageRewardNotiPush"},
    {IngameInfoKind::EventBlockCollect,
     "Assets/AssetBundles/Game_BG/EventBlockCollectIngameInfo.prefab",
     &Slot<UIEventBlockCollectIngameInfo, &GameUIControl::_eventBlockCollectInfo>,
     Parent::TurnBoard,
     {0, -84, -1},
     true,
     false,
     After::Activate,
     false,
     "Velmor.Event.EventBlockCollectAccumulateEvent_NotiPush"},
    {IngameInfoKind::EndContents,
     "Assets/AssetBundles/Game_BG/EndContentsIngameInfo.prefab",
     &Slot<UIEndContentsIngameInfo, &GameUIControl::_endContentsInfo>,
     Parent::TurnBoard,
     {0, -84, -1},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::Tilvi,
     "Assets/AssetBundles/Game_BG/TilviEventIngameInfo.prefab",
     &Slot<UITilviEventIngameInfo, &GameUIControl::_tilviEventInfo>,
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::Cartoon,
     "Assets/AssetBundles/Game_BG/CartoonEventIngameInfo.prefab",
     &Slot<UICartoonEventIngameInfo, &GameUIControl::_cartoonEventInfo>,
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::SetEnableEvent,
     true,
     nullptr},
    {IngameInfoKind::Concept,
     "Assets/AssetBundles/Game_BG/ConceptEventIngameInfo.prefab",
     &Slot<UIConceptEventIngameInfo, &GameUIControl::_conceptEventInfo>,
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::SetEnableEvent,
     true,
     nullptr},
    {IngameInfoKind::Dessert,
     "Assets/AssetBundles/Game_BG/DessertEventIngameInfo.prefab",
     &Slot<UIDessertEventIngameInfo, &GameUIControl::_dessertEventInfo>,
     Parent::RightBottom,
     {-537, 264, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::SecretTool,
     "Assets/AssetBundles/Game_BG/FindSecretToolEventIngameInfo.prefab",
     &Slot<UIFindSecretToolEventIngameInfo, &GameUIControl::_secretToolEventInfo>,
     Parent::RightBottom,
     {-537, 264, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::RoomDeco,
     "Assets/AssetBundles/Game_BG/RoomDecoIngameInfo.prefab",
     &Slot<engine::Node, &GameUIControl::_roomdecoInfo>,
     Parent::RightBottom,
     {-537, 264, -20},
     false,
     true,
     After::Activate,
     true,
     nullptr},
    {IngameInfoKind::PankoroTower,
     "Assets/AssetBundles/Game_BG/PankoroTowerIngameInfo.prefab",
     &Slot<UIPankoroTowerIngameInfo, &GameUIControl::_pankoroTowerInfo>,
     Parent::RightBottom,
     {-76, 57, -20},
     false,
     true,
     After::SetEnableEvent,
     true,
     nullptr},
};

// Indexes by the enum's value without a check. A row out of place would hand one event's template
// and field to another.
const PanelRow& Row(IngameInfoKind kind) { return kPanels[static_cast<int>(kind)]; }

// The open flags of the events, in the order the normal stages try them.
bool IsOpen(IngameInfoKind kind) {
    // Just the strips of the normal and star stages have a flag here. Event stages pick their
    // panel by stage type, so their kinds reach the default and count as closed.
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

// Clears the one counter that belongs to the kind. Kinds without a counter, such as Stamp, reach
// the default, and their rows keep resetCount false.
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

constexpr int kNormalStage = 1, kStarStage = 2, kTowerStage = 3, kEndContentsStage = 4, kTilviStage = 6,
              kCartoonStage = 7, kConceptStage = 8, kDessertStage = 10, kSecretToolStage = 12, kRoomDecoStage = 15;

}  // namespace

// Clears together the counters that ResetCount clears one at a time; a new counter belongs in both
// places.
void PuzzleHooks::ResetEventBlockCounts() {
    cakeEventBlockCount = blockCollectCount = blockCollectRoyalPassCount = christmasEventBizCount = 0;
    cloverEventBlockCount = specialBlockCount = 0;
}

// Makes the kind's panel, or takes the one its field still holds, and readies it for a play. The
// template is loaded only while the field is empty. The steps after that run for a reused panel
// too: its count is cleared, it is hidden again if its row says so, and its cached push is
// dropped. On a null result none of those steps has run.
engine::Node* GameUIControl::CreateIngameInfo(IngameInfoKind kind) {
    const PanelRow& row = Row(kind);
    engine::Node* panel = row.slot(*this).held;
    if (!panel) {
        // RightBottomThenTurnBoard also starts under the lower right anchor here and is moved once
        // the object exists.
        engine::Node* parent = row.parent == Parent::TurnBoard ? remainTurn() : _rightBottomAnchor.Get();
        auto& load = ItemHooks::Get().instantiate;
        panel = parent && load ? load(row.path, parent) : nullptr;
        if (!panel) return nullptr;  // no template: no panel, and the shower does nothing
        // The move comes before the position is set, because the row's {0, -84, -1} is measured
        // from the move counter. Without a move counter the panel stays under the lower right
        // anchor.
        if (row.parent == Parent::RightBottomThenTurnBoard && remainTurn()) panel->SetParent(remainTurn(), false);
        panel->SetLocalPosition(row.position);
        panel->SetLocalScale(1.0f);
        // bind fills the field. If it fails, the new object is destroyed at once: no field holds
        // it, so DestroyIngameInfo could not reach it later.
        if (!row.slot(*this).bind(*this, panel)) {
            engine::Log::Error("{} carries no panel of its kind", row.path);
            engine::Engine::Destroy(panel);
            return nullptr;
        }
    }
    if (row.resetCount) ResetCount(kind);
    // Sent before the panel is hidden, because an inactive panel would not hear the message.
    if (row.setInfo) engine::SendMessage(*panel, "SetInfo");
    if (row.hidden) panel->SetActive(false);
    if (row.push) PushCache::Remove(row.push);
    return panel;
}

// Null until CreateIngameInfo has filled the field, and again after DestroyIngameInfo.
engine::Node* GameUIControl::GetIngameInfo(IngameInfoKind kind) { return Row(kind).slot(*this).held; }

void GameUIControl::ShowIngameInfo(IngameInfoKind kind) {
    engine::Node* panel = GetIngameInfo(kind);
    if (!panel) return;
    // These panels decide for themselves what to show. They are called directly: a panel made
    // hidden hears no message.
    auto* info = panel->GetComponent<IngameEventInfo>();
    // A row marked SetEnableEvent whose panel has no IngameEventInfo component falls back to being
    // switched on.
    if (Row(kind).show == After::SetEnableEvent && info)
        info->SetEnableEvent();
    else
        panel->SetActive(true);
}

// Destroys the object and empties the field, so that the next CreateIngameInfo loads the template
// again. For a kind without a panel it just resets an empty field.
void GameUIControl::DestroyIngameInfo(IngameInfoKind kind) {
    const PanelSlot slot = Row(kind).slot(*this);
    if (slot.held) engine::Engine::Destroy(slot.held);
    slot.reset(*this);
}

namespace {

// The panel each event stage's board carries; the comic and island stages make theirs anew. The
// tower's card names the floor, and the next floor's show fills it again.
struct StagePanel {
    int stageType;
    IngameInfoKind kind;
    // True makes InitBottomBoard destroy a held panel before it creates one, so SetInfo reaches a
    // new object.
    bool remade;
};
constexpr StagePanel kStagePanels[] = {
    {kTowerStage, IngameInfoKind::PankoroTower, false},    {kEndContentsStage, IngameInfoKind::EndContents, false},
    {kTilviStage, IngameInfoKind::Tilvi, false},           {kCartoonStage, IngameInfoKind::Cartoon, true},
    {kConceptStage, IngameInfoKind::Concept, true},        {kDessertStage, IngameInfoKind::Dessert, false},
    {kSecretToolStage, IngameInfoKind::SecretTool, false}, {kRoomDecoStage, IngameInfoKind::RoomDeco, false},
};

// The normal and star stages carry one strip: the first open one, in this order.
constexpr IngameInfoKind kNormalOrder[] = {IngameInfoKind::CakeCollect, IngameInfoKind::EventBlockCollectNRoyalPass,
                                           IngameInfoKind::Christmas,   IngameInfoKind::SpecialBlock,
                                           IngameInfoKind::Clover,      IngameInfoKind::Stamp,
                                           IngameInfoKind::Razoriv,     IngameInfoKind::EventBlockCollect};

// Null for the normal and star stages, which go by kNormalOrder instead, and for stage types that
// have no row.
const StagePanel* StagePanelOf(int stageType) {
    for (const StagePanel& row : kStagePanels)
        if (row.stageType == stageType) return &row;
    return nullptr;
}

}  // namespace

// Tells from the tables alone, with no panel made, whether the board's panel lies at the lower
// right. It has to pick the same kind as InitBottomBoard. With Christmas and Clover open,
// Christmas comes first and its parent is RightBottom, so the answer is true; with Clover alone it
// is false, since Clover ends under the move counter.
bool GameUIControl::CarriesMarginPanel() const {
    if (stageType == kNormalStage || stageType == kStarStage) {
        for (IngameInfoKind kind : kNormalOrder)
            if (IsOpen(kind)) return Row(kind).parent == Parent::RightBottom;
        return false;
    }
    const StagePanel* row = StagePanelOf(stageType);
    // For example, PankoroTower gives true, while EndContents sits under the move counter and
    // gives false.
    return row && Row(row->kind).parent == Parent::RightBottom;
}

void GameUIControl::InitBottomBoard() {
    HideBallon();
    UpdateItemInfo();
    if (auto& init = ItemHooks::Get().initCharacters) init();
    if (stageType == kNormalStage || stageType == kStarStage) {
        // One strip: the first open one; a board built again drops the strips of the play before.
        bool made = false;
        for (IngameInfoKind kind : kNormalOrder) {
            if (!made && IsOpen(kind)) {
                CreateIngameInfo(kind);
                // Set by the choice, not by the result: if this kind's panel cannot be made, no
                // later kind takes its place.
                made = true;
            } else {
                // Reached by closed kinds and by open ones that come after the chosen kind; either
                // way a panel left from an earlier play goes.
                DestroyIngameInfo(kind);
            }
        }
    } else if (const StagePanel* row = StagePanelOf(stageType)) {
        // This empties the field, so the call below finds nothing held and loads the template
        // again. For the other rows a held panel is reused.
        if (row->remade) DestroyIngameInfo(row->kind);
        CreateIngameInfo(row->kind);
    }
}

void GameUIControl::DestroyBottomBoard() {
    ForgetBottomBoardWidgets();
    _rightBottomAnchor.Reset();
    // Goes over every kind, not just the current stage's, because InitBottomBoard on an event
    // stage leaves the strips of an earlier normal stage alone.
    for (int i = 0; i < kIngameInfoKinds; ++i) DestroyIngameInfo(static_cast<IngameInfoKind>(i));
}

void GameUIControl::OnSkillInfoButtonClicked() {
    Sound::Play("sfx_003-01");
    if (UIManager::Exists())
        UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_SkillInfo", E_UI_CREATE_MODE_ADDITIVE, true);
}

// Without a balloon anchor the result is the origin, which a caller cannot tell from an anchor
// that lies there.
engine::Vec3 GameUIControl::GetSKillInfoPos() const {
    return _anchorBalloon ? _anchorBalloon->Position() : engine::Vec3(0, 0, 0);
}

}  // namespace game::puzzle
