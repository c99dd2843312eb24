#pragma once
// What changed in the player's belongings and in the offers before them, told to every
// screen that shows it. The subsystem that made the change posts here; a screen listens
// while it stands, and any number may listen. Nobody listening means no such screen is
// open, and the change only lands in the player state. The foundation names no screen:
// each screen decides what it redraws.
//
//   PlayerChanges::Get().ticketsChanged.Add({this, [this](int) { UpdateTicketCount(); }});

#include "engine/core/callback.h"

struct PlayerChanges {
    // The money, hearts or bells on show changed (their display counts were released).
    engine::CallbackList<> statusChanged;
    // An equipped character's slot changed (set, or harvested).
    engine::CallbackList<> equipSlotChanged;
    // The running events' icons were refreshed (one shown, one taken away).
    engine::CallbackList<> eventIconsChanged;
    // A stage was opened to the player (true when it is new, not opened again).
    engine::CallbackList<bool> stageOpened;
    // What changes the stage items' counts while a stage runs changed (an item stamp event
    // ended, an item arrived).
    engine::CallbackList<> stageItemsChanged;
    // The mini character's new cool-down (milliseconds left, its full length).
    engine::CallbackList<double, double> miniSkillCooldownChanged;
    // The player arrived in a town: the common root's town entry built its screens.
    engine::CallbackList<> townEntered;
    // The owned characters were synced in full (cards, equipped ones, count).
    engine::CallbackList<> charactersSynced;
    // The equipped characters changed (the collection closed after the player chose).
    engine::CallbackList<> equippedChanged;
    // The character tickets' count changed (the new count).
    engine::CallbackList<int> ticketsChanged;
    // The golden ticket's time left changed (bought, or synced by a push).
    engine::CallbackList<> goldenTicketChanged;
    // A running event ended (its event type).
    engine::CallbackList<int> eventEnded;
    // A stage item was bought from its shop outside a stage (its item key).
    engine::CallbackList<int> stageItemBought;
    // The stage items' offers were fetched again (their sale marks may differ).
    engine::CallbackList<> stageItemOffersChanged;
    // A purchase changed what the store offers (a package sold out, a first purchase made).
    engine::CallbackList<> storeOffersChanged;
    // The player's first purchase was made: the first-purchase offers are gone.
    engine::CallbackList<> firstPurchaseMade;
    // The package of an event was bought out (its event type): its offer is gone.
    engine::CallbackList<int> packageSoldOut;
    // An offer's announcement was dropped (the starter gems): its marks go.
    engine::CallbackList<> offerMarksChanged;
    // A main stage's start popup was opened by a screen outside the stage screens (the bell
    // shortage's way to the current stage): the running events add their strips to it.
    engine::CallbackList<> mainStagePopupOpened;

    static PlayerChanges& Get();
};
