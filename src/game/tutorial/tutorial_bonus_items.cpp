#include "game/tutorial/tutorial_bonus_items.h"

#include <charconv>
#include <cmath>

#include "consts/Enum.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/render/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/game_hud.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;
using game::puzzle::GameControl;
using game::puzzle::GameUIControl;

namespace {
constexpr float kFlySeconds = 1, kArriveSeconds = 0.2f, kFlyScale = 0.58f;
constexpr double kStep = 0.15, kLastPause = 0.7;
constexpr const char* kGiftTemplate = "Assets/AssetBundles/UI_Prefabs/Tutorial/Tutorial_Bonus_ItemEff.prefab";
constexpr const char* kButtonTemplate = "Assets/AssetBundles/UI_Prefabs/Tutorial/Tutorial_Bonus_Item_Button.prefab";

std::optional<int> ParseInt(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

int Owned(StageGameItemSId item) {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(item)) : 0;
}

// Where each part the lessons name stands in the bottom board's item group, by path below
// the group ("Buttons" is the group itself).
struct ButtonPart {
    const char *lesson, *path;
};
constexpr ButtonPart kButtonParts[] = {
    {"ButtonA", "Button_Hammer"},
    {"ButtonB", "Button_ColorStick"},
    {"ButtonC", "Button_Refresh"},
    {"ButtonA/ButtonGraphic", "Button_Hammer/Sprite_Icon"},
    {"ButtonB/ButtonGraphic", "Button_ColorStick/Sprite_Icon"},
    {"ButtonC/ButtonGraphic", "Button_Refresh/Sprite_Icon"},
    {"ButtonA_Text", "Button_Hammer/Label_Count"},
    {"ButtonB_Text", "Button_ColorStick/Label_Count"},
    {"ButtonC_Text", "Button_Refresh/Label_Count"},
};
constexpr const char* kGroupPath = "Items";

// The part of an item group (the board's own or a copy of it) that plays a lesson's name.
Node* GroupPart(Node* group, const std::string& name) {
    if (!group) return nullptr;
    if (name == "Buttons") return group;
    for (const ButtonPart& part : kButtonParts)
        if (name == part.lesson) return group->Find(part.path);
    return nullptr;
}

Node* BoardButton(const std::string& name) { return LessonItemButton(name); }

// The "value" of a "game_constants" row; empty when the table is not loaded or has no such
// row (the lessons then change no count).
std::string GameConstant(const char* key) {
    auto* table = SQLiteDataManager::instance().GetMasterData<GameconstantsMaster>();
    auto row = table ? table->Get<GameconstantsSQLData>(key) : nullptr;
    return row ? row->value : std::string();
}
bool GameConstantsLoaded() { return SQLiteDataManager::instance().GetMasterData<GameconstantsMaster>() != nullptr; }

// No screen but the closing dialog window stands over the board.
bool BoardFree() {
    UIManager* screens = UIManager::Exists() ? UIManager::instance() : nullptr;
    if (!screens) return true;
    const int open = screens->GetUICountAll();
    return open == 0 || (open == 1 && UIDialog::instance() && UIDialog::instance()->IsClosing());
}

void PlaySound(const std::string& clip) { Sound::Play(clip); }

// An effect's animation from its start, with every tween on its object (a burst that grows
// as it fades is two); stopping halts it where it stands.
void PlayAni(const Ref<engine::TweenComponent>& ani) {
    if (!ani) return;
    for (engine::TweenComponent* tween : ani->node().GetComponents<engine::TweenComponent>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}
void StopAni(const Ref<engine::TweenComponent>& ani) {
    if (ani) ani->SetEnabled(false);
}

// The board shows owned plus the bonus on an item button.
void UpdateItemDisplayCount(StageGameItemSId item, int bonus) {
    if (GameUIControl* board = GameUIControl::instance) board->UpdateItemDisplayCount(item, bonus);
}
}  // namespace

Node* LessonItemButton(const std::string& name) {
    auto* scene = game::puzzle_scene::PuzzleScene::instance;
    engine::Scene* host = scene ? scene->node().GetScene() : nullptr;
    Node* hud = host ? host->FindRoot("GameHUD") : nullptr;
    Node* bottom = hud ? hud->FindDeep(game::puzzle_scene::GameHUD::kBottomTemplate) : nullptr;
    return GroupPart(bottom ? bottom->Find(kGroupPath) : nullptr, name);
}

const char* LessonItemButtonName(StageGameItemSId item) {
    switch (item) {
        case StageGameItemSId::Hammer: return "ButtonA";
        case StageGameItemSId::Bat: return "ButtonB";
        case StageGameItemSId::Shuffle: return "ButtonC";
        default: return "";
    }
}

namespace {
// The scale at which the lesson's button, under the dialog window, covers the board's button
// as large as the board shows it: the board's buttons stand in the head-up display, drawn at
// the stage's scale, which is not the overlay's. `fallback` without the sizes to measure.
float CoveringScale(const Node& target, const Node& made, const Node* overlay, float fallback) {
    const auto* shown = target.GetComponent<engine::UIWidget>();
    const auto* own = made.GetComponent<engine::UIWidget>();
    const Node* parent = made.Parent();
    if (!overlay || !shown || !own || !parent || own->Size().x <= 0 || parent->LossyScale().x <= 0) return fallback;
    const engine::Vec2 edge = target.LocalToWorld(engine::Vec2(shown->Size().x, 0));
    const Vec3 a = TutorialTaskInGame::OverlayPosition(target.Position());
    const Vec3 b = TutorialTaskInGame::OverlayPosition(Vec3(edge.x, edge.y, 0));
    const engine::Vec2 wa = overlay->LocalToWorld(engine::Vec2(a.x, a.y)),
                       wb = overlay->LocalToWorld(engine::Vec2(b.x, b.y));
    const float width = std::hypot(wb.x - wa.x, wb.y - wa.y);
    return width > 0 ? width / (own->Size().x * parent->LossyScale().x) : fallback;
}
}  // namespace

// ---- the gift effect ------------------------------------------------------------------------------

void TutorialBonusItemEff::Describe(engine::Type<TutorialBonusItemEff>& type) {
    type.Field("_idleAni", &TutorialBonusItemEff::_idleAni)
        .Field("_backgroundAni", &TutorialBonusItemEff::_backgroundAni)
        .Field("_lightAni", &TutorialBonusItemEff::_lightAni)
        .Field("_itemSprite", &TutorialBonusItemEff::_itemSprite)
        .Field("_itemSpriteAni", &TutorialBonusItemEff::_itemSpriteAni)
        .Field("_itemSlotAni", &TutorialBonusItemEff::_itemSlotAni);
}

std::string TutorialBonusItemEff::IconOf(StageGameItemSId itemType) {
    switch (itemType) {
        case StageGameItemSId::Shuffle: return "icon_shuffler_big";
        case StageGameItemSId::Bat: return "icon_colorbat_big";
        case StageGameItemSId::Hammer: return "icon_hammer_big";
        default: return {};
    }
}

std::string TutorialBonusItemEff::CountText(int count) { return count > 99 ? "99+" : std::to_string(count); }

void TutorialBonusItemEff::SetInfo(StageGameItemSId itemType) {
    _itemType = itemType;
    if (const std::string icon = IconOf(itemType); !icon.empty() && _itemSprite) _itemSprite->SetSpriteName(icon);
    StopAni(_itemSpriteAni);
    StopAni(_backgroundAni);
    if (_backgroundAni) _backgroundAni->node().SetActive(true);
    if (_idleAni) _idleAni->style = static_cast<int>(engine::TweenStyle::PingPong);
    if (_lightAni) _lightAni->style = static_cast<int>(engine::TweenStyle::Loop);
    PlayAni(_idleAni);
    PlayAni(_lightAni);
}

Routine TutorialBonusItemEff::FlyItem(StageGameItemSId type, std::string rewardValue) {
    if (!GameUIControl::instance) {
        co_await engine::NextFrame();
        co_return;
    }
    Ref<TutorialBonusItemEff> self(this);
    Vec3 target(0, 0, 0);
    if (Node* graphic = LessonItemButton(std::string(LessonItemButtonName(_itemType)) + "/ButtonGraphic"))
        target = graphic->Position();
    _target = target = TutorialTaskInGame::OverlayPosition(target);
    StopAni(_lightAni);
    StopAni(_idleAni);
    // The rays stand still and fade with the glow as the icon leaves them.
    if (_lightAni) engine::TweenAlpha::Begin(&_lightAni->node(), kFlySeconds / 2, 0);
    PlayAni(_backgroundAni);
    if (_itemSprite) {
        Node& icon = _itemSprite->node();
        engine::TweenScale::Begin(&icon, kFlySeconds, Vec3(kFlyScale, kFlyScale, 1));
        engine::TweenPosition::Begin(&icon, kFlySeconds, target);
    }
    PlayAni(_itemSpriteAni);
    co_await engine::Seconds(kFlySeconds);
    if (!self) co_return;
    if (_itemSlotAni) {
        Node& slot = _itemSlotAni->node();
        slot.SetLocalPosition(target);
        slot.SetActive(true);
        PlayAni(_itemSlotAni);
    }
    PlaySound("sfx_item_05");
    co_await engine::Seconds(kArriveSeconds);
    if (!self) co_return;
    if (auto bonus = ParseInt(rewardValue)) UpdateItemDisplayCount(type, *bonus);
    while (self && _itemSlotAni && _itemSlotAni->Enabled()) co_await engine::NextFrame();
    if (!self) co_return;
    _target = Vec3(0, 0, 0);
    co_await engine::NextFrame();
}

// ---- stages 10, 12 and 13 ----------------------------------------------------------------------

void TutorialTaskInGame_BonusItem::Describe(engine::Type<TutorialTaskInGame_BonusItem>& type) {
    type.Base<TutorialTaskInGame>();
}

Routine TutorialTaskInGame_BonusItem::Lesson() {
    const Constants& c = constants();
    TutorialManager* manager = TutorialManager::instance();
    rewardValue = GameConstant(c.rewardKey);
    if (c.showsTargetCell) {
        // Stage 10 shows the cell of the hammer's target, sweating, with the first speech; the
        // lesson may begin before the stage has laid that cell out.
        const std::vector<engine::Vec2> target{engine::Vec2(7, 6)};
        for (double waited = 0; waited < kCellsWaitSeconds && !CellsLaidOut(target); waited += kBoardPoll)
            co_await engine::Seconds(kBoardPoll);
        lstBlock.clear();
        CreateBoardTile(target, true);
    }
    co_await Speech(c.image1, c.key1, c.portrait1, true);
    if (c.showsTargetCell) {
        StopRoutine(_sweatLoop);
        lstBlock.clear();
    }
    manager->ClearUI();
    Portrait(c.portrait2);
    CreateItem();
    co_await Speech(c.image2, c.key2, c.portrait2, true);
    if (_bonusItemEff) co_await _bonusItemEff->FlyItem(c.item, rewardValue);
    manager->ClearUI();
    Portrait(c.portrait3);
    CreateItemButton();
    SpeechNow(c.image3, c.key3, c.portrait3, true, "hide");
    // The lesson now waits for the tap on its item button (OnClicked). Without an item button
    // on the board there is nothing to tap, and the player is not left stranded: it closes
    // itself as the tap would.
    if (!_buttonShown) StartRoutine(CheckEndTutorial());
}

void TutorialTaskInGame_BonusItem::CreateItem() {
    Node* root = TutorialManager::instance()->GetCreatedObjectRoot();
    const Node* prototype = ResourceManager::LoadTemplate(kGiftTemplate);
    if (!prototype || !root) return;
    Node* made = engine::Instantiate(*prototype, root, false);
    made->SetLocalScale(Vec3(1, 1, 1));
    made->SetName("Tutorial_Bonus_ItemEff");
    made->SetLayerRecursive(root->Layer());
    _bonusItemEff = Ref<TutorialBonusItemEff>(made->GetComponent<TutorialBonusItemEff>());
    if (_bonusItemEff) _bonusItemEff->SetInfo(constants().item);
}

void TutorialTaskInGame_BonusItem::CreateItemButton() {
    const Constants& c = constants();
    const Node* prototype = ResourceManager::LoadTemplate(kButtonTemplate);
    Node* target = BoardButton(c.button);
    UIDialog* dialog = UIDialog::instance();
    if (prototype && target && dialog) {
        Node* made = engine::Instantiate(*prototype, &dialog->node(), false);
        made->SetName("Tutorial_Bonus_Item_Button");
        // Over the board's own button: the overlay's place of it, taken into the dialog, which
        // stands elsewhere on the overlay.
        const Vec3 over = OverlayPosition(target->Position());
        Node* overlay = TutorialManager::instance()->GetCreatedObjectRoot();
        const engine::Vec2 world =
            overlay ? overlay->LocalToWorld(engine::Vec2(over.x, over.y)) : engine::Vec2(over.x, over.y);
        made->SetPosition(Vec3(world.x, world.y, made->Position().z));
        const float scale = CoveringScale(*target, *made, overlay, target->LocalScale().x);
        made->SetLocalScale(Vec3(scale, scale, 1));
        made->SetLayerRecursive(dialog->node().Layer());
        // The button's tap goes through its relay to the lesson (no screen owns this button).
        if (auto* button = made->GetComponent<engine::UIButton>()) {
            auto* relay = made->GetComponent<UIButtonBase>();
            if (!relay) relay = made->AddComponent<UIButtonBase>();
            relay->Manager = Ref<Node>(&node());
            Ref<TutorialTaskInGame_BonusItem> self(this);
            relay->onClicked = [self](Node* obj, int slot) {
                if (self) self->OnClicked(obj, slot);
            };
            relay->Listen(*button);
        }
        if (auto count = ParseInt(rewardValue))
            UIBase::SetLabelText(made, "Label_ItemCount", TutorialBonusItemEff::CountText(Owned(c.item) + *count));
        if (Node* icon = made->FindDeep("Sprite_Item")) {
            icon->SetLocalPosition(c.iconAt);
            if (auto* sprite = icon->GetComponent<engine::UISprite>()) sprite->SetSpriteName(c.icon);
        }
        // The window no longer takes a tap, so it shows no hint to tap it either.
        UIBase::SetEnableCollider(&dialog->node(), "Button_Dialog", false);
        if (Node* skip = dialog->node().FindDeep("Label_Skip")) skip->SetActive(false);
        _buttonShown = true;
    }
    TutorialManager::instance()->RequestCompleteTutorial(m_eTutoIndex);
}

void TutorialTaskInGame_BonusItem::OnClicked(Node* obj, int SlotNum) {
    (void)obj, (void)SlotNum;
    // Every tap toggles the choice, as the board's own item button does: a second tap while
    // the window closes puts the item back.
    const StageGameItemSId item = constants().item;
    if (GameControl* control = GameControl::instance; control && GameUIControl::instance) {
        PlaySound("sfx_003-01");
        if (GameUIControl::instance->selectItemType() == item)
            control->CancelItem(item);
        else
            control->SelectItem(item);
    }
    // One end check serves every tap: a second one would end the lesson twice over, with a
    // second registration and a second turn to the equip phase.
    if (_ending) return;
    _ending = true;
    StartRoutine(CheckEndTutorial());
}

Routine TutorialTaskInGame_BonusItem::CheckEndTutorial() {
    TutorialManager* manager = TutorialManager::instance();
    manager->SetDimming(false);
    manager->ClearUI();
    CloseDialog();
    // The chosen item is in use until it is spent or cancelled, and it needs the board's
    // input for its target. A screen over the board (a network error's popup standing when
    // the tap came, a character's card) holds it off only while it stands: the board takes
    // input again as soon as none is left, whenever that is, or the item would wait for good
    // for a tap the board never takes.
    while (!manager->IsReadyForNextSceneTutorial()) {
        if (BoardFree()) BoardInput(true);
        co_await engine::NextFrame();
    }
    manager->OnCompleteTutorial(m_eTutoIndex, true);
    BoardInput(true);
    UpdateButtonState(false);
}

const TutorialTaskInGame_BonusItem::Constants& TutorialTaskInGame_Stage_10::constants() const {
    static const Constants c{StageGameItemSId::Hammer,
                             "tutorial_ingame_hammer_rwd_count",
                             "ButtonA",
                             "icon_hammer_big",
                             Vec3(-2.4f, -1.7f, 0),
                             "img_tutorial_npc_wait",
                             "img_tutorial_npc_talk",
                             "img_tutorial_npc_smile",
                             "text_tuto_ingame_10_01",
                             "text_tuto_ingame_10_02",
                             "text_tuto_ingame_10_03",
                             5000901,
                             5000902,
                             5000903,
                             true};
    return c;
}
const TutorialTaskInGame_BonusItem::Constants& TutorialTaskInGame_Stage_12::constants() const {
    static const Constants c{StageGameItemSId::Shuffle,
                             "tutorial_ingame_refresh_rwd_count",
                             "ButtonC",
                             "icon_shuffler_big",
                             Vec3(0, -2, 0),
                             "img_tutorial_npc_wait",
                             "img_tutorial_npc_talk",
                             "img_tutorial_npc_smile",
                             "text_tuto_ingame_12_01",
                             "text_tuto_ingame_12_02",
                             "text_tuto_ingame_12_03",
                             5001201,
                             5000902,
                             5000903,
                             false};
    return c;
}
const TutorialTaskInGame_BonusItem::Constants& TutorialTaskInGame_Stage_13::constants() const {
    static const Constants c{StageGameItemSId::Bat,
                             "tutorial_ingame_colorbat_rwd_count",
                             "ButtonB",
                             "icon_colorbat_big",
                             Vec3(1, -4, 0),
                             "img_tutorial_npc_smile",
                             "img_tutorial_npc_smile",
                             "img_tutorial_npc_smile",
                             "text_tuto_ingame_13_01",
                             "text_tuto_ingame_13_02",
                             "text_tuto_ingame_13_03",
                             5001201,
                             5000902,
                             5000903,
                             false};
    return c;
}

// ---- stage 14 -----------------------------------------------------------------------------------

Routine TutorialTaskInGame_Stage_14::Lesson() {
    TutorialManager* manager = TutorialManager::instance();
    co_await Speech(5001401, "TEXT_TUTO_INGAME_14_01", "img_tutorial_npc_smile", false);
    manager->ClearUI();
    CloseDialog();
    manager->SetTutorialInputLock(true);
    Node* buttons = BoardButton("Buttons");
    Node* root = manager->GetCreatedObjectRoot();
    // The copy of the group stands over the darkening whether or not there are bonuses to
    // count up on it; without the constants table it only shows for the last pause.
    Ref<Node> copy;
    if (buttons && root) {
        copy = Ref<Node>(engine::Instantiate(*buttons, root, false));
        copy->SetLocalScale(Vec3(1, 1, 1));
        copy->SetLocalPosition(OverlayPosition(buttons->Position()));
        const int layer = engine::Layers::NameToLayer("CommonUI");
        TutorialManager::ChangeSpriteOrder(copy.Get(), kTileOrder, layer);
        TutorialManager::ChangeUIPanelOrder(copy.Get(), kTileOrder, kTileOrder, layer);
        // The board's group is made of the head-up display's widgets, which only the overlay's
        // own camera draws over the darkening.
        copy->SetLayerRecursive(root->Layer());
    }
    if (GameConstantsLoaded()) {
        // A row that is missing counts nothing on its button; the others still count up.
        static constexpr struct {
            StageGameItemSId item;
            const char *key, *label, *button;
        } kRewards[] = {
            {StageGameItemSId::Hammer, "tutorial_ingame_rwd_1_count", "ButtonA_Text", "ButtonA"},
            {StageGameItemSId::Bat, "tutorial_ingame_rwd_2_count", "ButtonB_Text", "ButtonB"},
            {StageGameItemSId::Shuffle, "tutorial_ingame_rwd_3_count", "ButtonC_Text", "ButtonC"},
        };
        for (const auto& r : kRewards) {
            SetRewardData(r.item, GameConstant(r.key), copy.Get(), r.label, r.button);
            co_await engine::Seconds(kStep);
        }
    }
    co_await engine::Seconds(kLastPause);
    manager->ClearUI();
    // The board takes input again once no screen is left open over it: one the player opened
    // meanwhile (a character's card) holds the lesson's end until it closes, or the board
    // would stay without input for the rest of the stage.
    while (!BoardFree()) co_await engine::NextFrame();
    manager->OnCompleteTutorial(m_eTutoIndex, true);
    BoardInput(true);
    UpdateButtonState(false);
}

void TutorialTaskInGame_Stage_14::SetRewardData(StageGameItemSId itemType, const std::string& rewardValue,
                                                Node* rootObj, const std::string& objName,
                                                const std::string& objEffName) {
    engine::Log::Info("rootObj = {} objName = {} objEffName = {}", rootObj ? rootObj->Name() : "", objName, objEffName);
    const int owned = Owned(itemType);
    auto reward = ParseInt(rewardValue);
    if (!reward) return;
    UpdateItemDisplayCount(itemType, *reward);
    if (Node* label = GroupPart(rootObj, objName))
        if (auto* text = label->GetComponent<engine::UILabel>()) {
            text->SetText(TutorialBonusItemEff::CountText(owned + *reward));
            text->SetDisabledLook(false);
        }
    if (Node* eff = GroupPart(rootObj, objEffName)) {
        // The copy was taken while the board's buttons rest switched off (grey) for the lesson:
        // a button that receives its bonus lights up in its own colours over the darkening.
        auto light = [](Node* part) {
            if (auto* sprite = part ? part->GetComponent<engine::UISprite>() : nullptr) {
                sprite->SetColor(engine::Color(1, 1, 1, 1));
                sprite->SetShader(engine::ShaderMode::Normal);
            }
        };
        light(eff);
        light(GroupPart(rootObj, objEffName + "/ButtonGraphic"));
        if (TutorialManager* manager = TutorialManager::instance()) manager->ShowScaleAni(eff);
    }
}

MABREL_COMPONENT(TutorialBonusItemEff)
MABREL_COMPONENT(TutorialTaskInGame_BonusItem)
MABREL_COMPONENT(TutorialTaskInGame_Stage_10)
MABREL_COMPONENT(TutorialTaskInGame_Stage_12)
MABREL_COMPONENT(TutorialTaskInGame_Stage_13)
MABREL_COMPONENT(TutorialTaskInGame_Stage_14)
