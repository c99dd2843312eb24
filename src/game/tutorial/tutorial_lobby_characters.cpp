// The three lessons of the character screens: the first draw, placing the drawn friend in
// the town's first slot, and the level-up guide. Each hands over to the next; all of them
// wait on screens that a refused request may never open, so every forced request that ends
// unanswered puts its button back in front of the player (TutorialManager::RefusedCount).

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "game/app/vx_common.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/core/user_data_manager.h"
#include "game/tutorial/tutorial_lobby.h"
#include "game/tutorial/tutorial_lobby_steps.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;
using namespace lobby_steps;

namespace {
// The friend the first draw gives and the equip lesson places.
constexpr int kLessonKind = 90000411;
constexpr int kDialogWidth = 472;
constexpr const char* kCollection = "UI_CharacterManage";
constexpr const char* kGacha = "UI_Gacha";
constexpr const char* kInfoPopup = "UI_CharacterInfoPopup";
constexpr const char* kCardPrefix = "CharCardDeck_";
constexpr double kPoll = 0.1;
// How long a lesson handed over from the gacha waits for the collection it asked for.
constexpr double kCollectionArrival = 5;
// The longest a detail popup's opening is waited for before a lesson closes it.
constexpr double kPopupOpening = 1;
// The detail popup's place-in-town button (150 wide) heads its row of buttons: the arrow
// stands at its left, in the row's free start, turned to point right at it. Over the button
// it covered the button's caption.
const Vec3 kPlaceArrowOffset(-120, 0, 0);
constexpr float kPlaceArrowTurn = 90;
// The room's draw button (48 high) stands over the filter tabs, its line's window below them:
// the arrow stands above the button, over the slots, pointing down at it. Under it, the arrow
// lay on the first tab's caption, its tail behind the guide's picture.
const Vec3 kDrawArrowOffset(0, 64, 0);
constexpr float kDrawArrowTurn = 0;

bool CollectionOpen() { return UICharacterManage::instance != nullptr; }

void ForceClick(Node* screen, const std::string& button) {
    if (!screen) return;
    if (Node* found = YUUtils::FindGameObject(screen, button))
        if (auto* relay = found->GetComponent<UIButtonBase>()) relay->OnClickForce();
}

Node* Screen(E_UI_LAYER layer, const char* name) {
    return UIManager::Exists() ? UIManager::instance()->GetUIObject(layer, name) : nullptr;
}

// The room is set up under the covering fade before it joins the popup layer: the lessons'
// holes and focus steps wait until it stands there (or is gone).
Routine AwaitCollectionStanding() {
    while (CollectionOpen() && UIManager::Exists() && !Screen(E_UI_LAYER_POPUP, kCollection))
        co_await engine::Seconds(kPoll);
}

int Refused(const char* what) {
    TutorialManager* manager = TutorialManager::instance();
    return manager ? manager->RefusedCount(what) : 0;
}

// Focuses a button, forces its click and waits for `arrived`; when the click's request ends
// unanswered (`what` counts up) the button is focused again. `tapped` runs after each of the
// player's taps, before the click is forced.
Routine FocusUntil(E_UI_LAYER layer, std::string screen, std::string button, Vec3 arrow, float turn, std::string what,
                   std::function<bool()> arrived, std::function<void()> tapped = {}) {
    TutorialManager* manager = TutorialManager::instance();
    while (manager && UIManager::Exists() && !arrived()) {
        const int before = Refused(what.c_str());
        co_await manager->FocusUIForClick(layer, screen, button, button, arrow, true,
                                          [turn](Node* copy) { TurnArrow(copy, "Sprite_Arrow", turn); });
        manager->ClearUI();
        if (tapped) tapped();
        ForceClick(Screen(layer, screen.c_str()), button);
        TutorialManager::MessageInSight sight;
        while (!arrived() && Refused(what.c_str()) == before) {
            sight.Poll();
            co_await engine::Seconds(kPoll);
        }
        sight.Done();
    }
}

void TakeTaps(bool on);

// A dialog without a button beside a focus step: the line only, the taps go to the focus.
Routine Caption(int order, std::string key, std::string portrait) {
    Ref<TutorialManager> manager(TutorialManager::instance());
    if (!manager) co_return;
    manager->StartRoutine(Say(order, key, "hide", portrait, true, kDialogWidth, E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK));
    while (manager && !UIDialog::instance()) co_await engine::NextFrame();
    TakeTaps(false);
}

// The dialog takes taps again before it closes, so that a later line can be confirmed.
void TakeTaps(bool on) {
    if (UIDialog* dialog = UIDialog::instance()) {
        dialog->SetEnableInputBlocker(on);
        dialog->SetColliderEnabled("Button_Dialog", on);
    }
}

// A box hole around named objects of a screen, in the overlay's frame, with a margin of
// `pad` overlay units and `above` more at the top (the figures over the slots): the
// screens' layout decides where the holes stand.
// A slot's stand is 140 wide, the slots 150 apart; the box mask's clear middle is a little
// narrower than the hole (its rim and the filtering take some 3 % a side), so the margin
// reaches past the stand by that much: round the five slots (at 75 the first and the last
// stands lay half in the dark), and round one slot short of its neighbour's stand.
constexpr float kSlotsPadX = 100, kSlotPadX = 80;
void FrameWithHole(E_UI_LAYER layer, const char* screen, std::initializer_list<const char*> names, Vec2 pad,
                   float above) {
    TutorialManager* manager = TutorialManager::instance();
    UITutorial* overlay = manager ? manager->uiTutorial() : nullptr;
    Node* root = Screen(layer, screen);
    if (!overlay || !root) return;
    bool any = false;
    Vec2 low(0, 0), high(0, 0);
    for (const char* name : names) {
        Node* n = YUUtils::FindGameObject(root, name);
        if (!n) continue;
        const Vec3 w = n->Position();
        const Vec2 at = overlay->GetNode()->WorldToLocal(Vec2(w.x, w.y));
        low = any ? Vec2(std::min(low.x, at.x), std::min(low.y, at.y)) : at;
        high = any ? Vec2(std::max(high.x, at.x), std::max(high.y, at.y)) : at;
        any = true;
    }
    if (!any) return;
    low = low - pad;
    high = high + pad + Vec2(0, above);
    manager->ShowBoxHole((low + high) * 0.5f, Vec3(high.x - low.x, high.y - low.y, 0));
}

// The lobby's friends button brought forward until the collection stands; with `undimOnTap`
// the dimming goes with the player's tap, otherwise once the collection stands.
Routine LeadToCollection(Vec3 arrow, bool undimOnTap = false) {
    Ref<TutorialManager> manager(TutorialManager::instance());
    manager->SetDimming(true);
    std::function<void()> tapped;
    if (undimOnTap)
        tapped = [manager] {
            if (manager) manager->SetDimming(false);
        };
    co_await FocusUntil(E_UI_LAYER_MAIN, "UI_MainMenu", "Button_MyFriends", arrow, 0, kCollection, CollectionOpen,
                        tapped);
    co_await AwaitCollectionStanding();
    if (manager) manager->SetDimming(false);
}

// The player's own tap may have opened a card's detail popup, or the level-up or grade-up
// view behind it, an instant before a lesson began (the first draw's lesson hands over with
// the room taking taps). The lesson leads from the room's list: it lets the popup's opening
// end, closes it (a request the popup sent then has no one to answer) and brings the room
// back to its list.
Routine LeadFromTheList() {
    Ref<UICharacterInfoPopup> popup(UICharacterInfoPopup::instance);
    for (double waited = 0; popup && !popup->IsDestroying() && !popup->GetClickable() && waited < kPopupOpening;
         waited += kPoll)
        co_await engine::Seconds(kPoll);
    if (popup && !popup->IsDestroying()) popup->OnCloseUINow();
    while (popup) co_await engine::NextFrame();
    if (UICharacterManage* room = UICharacterManage::instance; room && room->Mode() != E_CHARACTERMANAGE_MODE_NORMAL)
        room->BackToList();
}

// The handed-over lesson's collection may still be on its way from the gacha.
Routine AwaitCollectionFromGacha() {
    for (double waited = 0; !CollectionOpen() && UIGacha::instance && waited < kCollectionArrival; waited += kPoll)
        co_await engine::Seconds(kPoll);
    co_await AwaitCollectionStanding();
}
}  // namespace

// ---- the first draw -------------------------------------------------------------------------------

Routine TutorialTask_Lobby_StartGacha::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    TutorialManager* manager = TutorialManager::instance();
    CloseQuestBoard();
    // Started at the town's entry neither screen stands: the friends button leads in first.
    if (!CollectionOpen() && !UIGacha::instance) co_await LeadToCollection(TutorialManager::kMenuButtonArrow);
    if (CollectionOpen()) {
        co_await Caption(401, "text_tuto_05_00", "img_tutorial_npc_idle");
        UICharacterManage::m_bClickable = true;
        manager->SetDimming(true);
        // The line goes with the tap, before the draw screen is asked for; when the draw
        // screen came another way, without a tap, it goes all the same.
        auto closed = std::make_shared<bool>(false);
        auto closeLine = [closed] {
            if (std::exchange(*closed, true)) return;
            TakeTaps(true);
            CloseDialog();
        };
        co_await FocusUntil(
            E_UI_LAYER_POPUP, kCollection, "Button_Gacha", kDrawArrowOffset, kDrawArrowTurn, kGacha,
            [] { return UIGacha::instance != nullptr; }, closeLine);
        closeLine();
    }
    while (!UIGacha::instance) co_await engine::Seconds(kPoll);
    manager->SetDimming(false);
    co_await Say(402, "text_tuto_05_01", "text_tuto_05_01_btn", "img_tutorial_npc_wait", false, kDialogWidth);
    manager->ClearUI();
    CloseDialog();
    manager->SetDimming(true);
    UIGacha::bTutorialPurchase = true;
    // The arrow stands under the offer and points up at it: the offer is too tall for an
    // arrow above it under the ribbon, and on its face it would sit between its words.
    co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, kGacha, "Button_Gacha (1)", "Button_Gacha (1)", Vec3(0, -80, 0),
                                      true, [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", 180); });
    manager->ClearUI();
    ForceClick(Screen(E_UI_LAYER_POPUP, kGacha), "Button_Gacha (1)");
    manager->SetDimming(false);
    manager->OnCompleteTutorial(E_TUTORIAL_INDEX_START_GACHA, false);
    co_await engine::Seconds(1);
    manager->SetTutorialInputLock(false, false);
    // The draw's reveal; a gacha closed meanwhile has nothing more to show.
    while (UIGacha::instance && UIGacha::instance->GetGachaState() != E_GACHA_STATE_OPEN_RESULT)
        co_await engine::NextFrame();
    UIGacha::bTutorialPurchase = false;
    if (UIGacha::instance) {
        co_await Say(403, "text_tuto_05_02", "text_tuto_05_02_btn", "img_tutorial_npc_talk", false, kDialogWidth);
        CloseDialog();
        manager->SetTutorialInputLock(true, false);
        manager->SetDimming(true);
        if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(true);
        // The button stands on the gacha's bottom bar: an arrow under it would lie off the
        // screen, so it points down at it from above.
        co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, kGacha, "Button_CharacterManage", "Button_CharacterManage",
                                          Vec3(0, 70, 0), true, {});
        // The pause over the collection's opening; its end runs on the manager, so that a
        // script ended meanwhile (a restart, a scene move) still gives input back.
        if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(false);
        manager->StartRoutine([]() -> Routine {
            co_await engine::Seconds(2);
            if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(true);
        }());
        manager->ClearUI();
        ForceClick(Screen(E_UI_LAYER_POPUP, kGacha), "Button_CharacterManage");
        manager->SetDimming(false);
        co_await engine::Seconds(1);
    }
    manager->StartRoutine(manager->StartTutorial(
        E_TUTORIAL_INDEX_CHARACTER_MANAGE,
        [](bool) {
            if (CollectionOpen()) UICharacterManage::m_bClickable = true;
        },
        true));
    manager->UnRegisterTuto(E_TUTORIAL_INDEX_START_GACHA);
    manager->SetTutorialInputLock(false);
}

// A lesson ended midway (a restart, a scene move) gives the dialog its taps back and closes
// the line it left beside its focus, and disarms the lesson's free draw: left armed, every
// later press of the gacha's first offer would show the lesson's friend and draw nothing.
void TutorialTask_Lobby_StartGacha::OnDestroy() {
    UIGacha::bTutorialPurchase = false;
    if (UIDialog* dialog = UIDialog::instance(); dialog && !dialog->IsDestroying()) {
        Node* button = dialog->GetControl("Button_Dialog");
        auto* collider = button ? button->GetComponent<engine::Collider>() : nullptr;
        const bool caption = collider && !collider->Enabled();
        TakeTaps(true);
        if (caption) CloseDialog();
    }
    TutorialTask::OnDestroy();
}

Routine TutorialTask_Lobby_StartGacha::OnEnterWorldComplete() {
    if (TutorialManager* manager = TutorialManager::instance()) manager->SetTutorialInputLock(true, false);
    co_await TutorialTask::OnEnterWorldComplete();
    co_await engine::Seconds(1);
}

// ---- placing the drawn friend --------------------------------------------------------------------

Routine TutorialTask_Lobby_CharacterManage::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    CloseQuestBoard();
    co_await AwaitCollectionFromGacha();
    if (CollectionOpen()) {
        co_await OnCharacterManage();
        co_return;
    }
    // The steps begin at the lobby's notice hook; until then the town takes taps.
    TutorialManager::instance()->SetTutorialInputLock(false, false);
}

Routine TutorialTask_Lobby_CharacterManage::OnBeforeNoticePopup() {
    co_await TutorialTask::OnBeforeNoticePopup();
    if (CollectionOpen()) co_return;
    TutorialManager::instance()->SetTutorialInputLock(true, false);
    co_await LeadToCollection(TutorialManager::kMenuButtonArrow);
    co_await OnCharacterManage();
}

Routine TutorialTask_Lobby_CharacterManage::OnCharacterManage() {
    co_await AwaitCollectionStanding();
    TutorialManager* manager = TutorialManager::instance();
    auto* user = UserDataManager::instance();
    const CharacterRef first = user ? user->GetEquippedCostumeInfo(E_FRIENDS_INDEX_1) : nullptr;
    if (first && first->costumeID == kLessonKind) {
        co_await OnCompleteTutorial();
        co_return;
    }
    manager->SetDimming(true);
    manager->SetTutorialInputLock(true, false);
    co_await LeadFromTheList();
    // The five town slots, their figures above them.
    FrameWithHole(E_UI_LAYER_POPUP, kCollection, {"EquippedFriends_1", "EquippedFriends_5"}, Vec2(kSlotsPadX, 40), 110);
    co_await EnsureDialog();
    co_await Say(408, "text_tuto_05_03", "text_tuto_05_03_btn", "img_tutorial_npc_idle", true, kDialogWidth);
    manager->HideBoxHole();
    CloseDialog();
    // A popup whose opening waited on the server may have come up meanwhile.
    co_await LeadFromTheList();
    // The last card of the lesson's kind, in the list's order.
    int index = 0;
    if (UICharacterManage* screen = UICharacterManage::instance) {
        const UIListBase& list = screen->CardList();
        for (int key : list.GetKeyList())
            if (auto* card = dynamic_cast<CharacterCardInfo*>(list.GetInfo(key));
                card && card->cardInfo && card->cardInfo->costumeID == kLessonKind)
                index = key;
    }
    // A card beyond the list's view would put its copy off the screen, where no tap reaches it
    // (and a list fills its rows only about its view): the list brings it to the middle first.
    if (UICharacterManage* screen = UICharacterManage::instance) screen->ShowCard(index);
    const std::string card = kCardPrefix + std::to_string(index);
    Node* collection = Screen(E_UI_LAYER_POPUP, kCollection);
    if (!collection || !YUUtils::FindGameObject(collection, card)) {
        manager->SetTutorialInputLock(false);
        manager->SetDimming(false);
        manager->OnCompleteTutorial(E_TUTORIAL_INDEX_CHARACTER_MANAGE, true);
        co_return;
    }
    manager->SetDimming(true);
    co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, kCollection, card, card, Vec3(-45, 90, 0), true, {});
    manager->ClearUI();
    ForceClick(Screen(E_UI_LAYER_POPUP, kCollection), card);
    UICharacterInfoPopup::m_ePopupMode = E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS;
    // The equip is the server's: a refused one brings the button forward again, and a slot
    // the popup will not fill (too many producers) ends the lesson with the town's taps back.
    auto equipped = [] {
        return UICharacterInfoPopup::instance && UICharacterInfoPopup::instance->m_bEquippedNormalSlot;
    };
    bool placed = false;
    while (!placed) {
        const int refused = Refused("Button_EquipVillage");
        const int blocked = Refused("text_character_manage_36");
        co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, kInfoPopup, "Button_EquipVillage", "Button_EquipVillage",
                                          kPlaceArrowOffset, true,
                                          [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", kPlaceArrowTurn); });
        manager->ClearUI();
        Ref<UICharacterInfoPopup> popup(UICharacterInfoPopup::instance);
        ForceClick(Screen(E_UI_LAYER_POPUP, kInfoPopup), "Button_EquipVillage");
        TutorialManager::MessageInSight sight;
        while (popup && !equipped() && Refused("Button_EquipVillage") == refused &&
               Refused("text_character_manage_36") == blocked) {
            sight.Poll();
            co_await engine::Seconds(kPoll);
        }
        sight.Done();
        if (Refused("text_character_manage_36") != blocked || !popup) break;
        placed = equipped();
    }
    manager->SetDimming(false);
    // The popup closes itself after a placing; one still open closes by its button.
    if (Node* open = Screen(E_UI_LAYER_POPUP, kInfoPopup)) ForceClick(open, "Button_Close");
    co_await OnCompleteTutorial();
}

Routine TutorialTask_Lobby_CharacterManage::OnCompleteTutorial() {
    TutorialManager* manager = TutorialManager::instance();
    manager->OnCompleteTutorial(E_TUTORIAL_INDEX_CHARACTER_MANAGE, true);
    if (manager->IsCompleteTutorial(E_TUTORIAL_INDEX_CHARACTER_LEVELUP) == 0)
        co_await manager->StartTutorial(E_TUTORIAL_INDEX_CHARACTER_LEVELUP, {}, true);
}

// ---- the level-up guide --------------------------------------------------------------------------

Routine TutorialTask_Lobby_CharacterLevelUp::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    TutorialManager* manager = TutorialManager::instance();
    manager->SetTutorialInputLock(true, false);
    CloseQuestBoard();
    if (CollectionOpen()) {
        co_await OnCharacterEquip();
        co_return;
    }
    manager->SetTutorialInputLock(false, false);
}

Routine TutorialTask_Lobby_CharacterLevelUp::OnBeforeNoticePopup() {
    co_await TutorialTask::OnBeforeNoticePopup();
    if (CollectionOpen()) co_return;
    TutorialManager::instance()->SetTutorialInputLock(true, false);
    co_await LeadToCollection(TutorialManager::kMenuButtonArrow, true);
    co_await engine::Seconds(0.5);
    co_await OnCharacterEquip();
}

Routine TutorialTask_Lobby_CharacterLevelUp::OnCharacterEquip() {
    co_await AwaitCollectionStanding();
    TutorialManager* manager = TutorialManager::instance();
    manager->SetTutorialInputLock(true, false);
    co_await LeadFromTheList();
    // The friend just placed in the first slot: its detail popup holds the level-up.
    FrameWithHole(E_UI_LAYER_POPUP, kCollection, {"EquippedFriends_1"}, Vec2(kSlotPadX, 40), 110);
    manager->SetDimming(true);
    co_await EnsureDialog();
    co_await Say(410, "text_tuto_05_04", "text_tuto_05_04_btn", "img_tutorial_npc_smile", true, kDialogWidth);
    manager->ClearUI();
    CloseDialog();
    manager->HideBoxHole();
    manager->SetDimming(true);
    static constexpr const char* kPages[] = {"Tutorial_FriendsGuide_2", "Tutorial_FriendsGuide_3",
                                             "Tutorial_FriendsGuide_4", "Tutorial_FriendsGuide_5",
                                             "Tutorial_FriendsGuide_6"};
    constexpr int kPageCount = static_cast<int>(std::size(kPages));
    for (int page = 0; page < kPageCount; ++page) co_await ShowTutorialGuide(kPages[page], page + 1, kPageCount);
    manager->SetDimming(false);
    co_await Say(414, "text_tuto_05_10", "", "img_tutorial_npc_talk", false, kDialogWidth);
    manager->ClearUI();
    CloseDialog();
    manager->OnCompleteTutorial(E_TUTORIAL_INDEX_CHARACTER_LEVELUP, true);
}

MABREL_COMPONENT(TutorialTask_Lobby_StartGacha)
MABREL_COMPONENT(TutorialTask_Lobby_CharacterManage)
MABREL_COMPONENT(TutorialTask_Lobby_CharacterLevelUp)
