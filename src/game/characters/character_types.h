#pragma once
// The words that the character screens, the gacha, the stage-start popup and the
// successive-victories squad share: the screens' modes, the card orders and grades, and
// the row record of every card list.

#include "engine/core/routine.h"
#include "engine/values/enum_names.h"
#include "game/core/character_info.h"
#include "game/ui/ui_list_base.h"

// The collection screen's mode: its owned list, or the level-up or grade-up view of one
// target character.
enum E_CHARACTERMANAGE_MODE {
    E_CHARACTERMANAGE_MODE_NORMAL = 0,
    E_CHARACTERMANAGE_MODE_CARD_LEVELUP = 1,
    E_CHARACTERMANAGE_MODE_CARD_GRADEUP = 2,
};
MABREL_ENUM_NAMES(E_CHARACTERMANAGE_MODE, E_CHARACTERMANAGE_MODE_NORMAL, E_CHARACTERMANAGE_MODE_CARD_LEVELUP,
                  E_CHARACTERMANAGE_MODE_CARD_GRADEUP)

// Orders of a card list. The collection screen sorts by level or rarity; the book lists all
// kinds or the held ones only.
enum E_CARD_SORT_MODE {
    E_CARD_SORT_MODE_LEVEL = 0,
    E_CARD_SORT_MODE_RARITY = 1,
    E_CARD_SORT_MODE_HOLD = 2,
    E_CARD_SORT_MODE_ALL = 3,
};
MABREL_ENUM_NAMES(E_CARD_SORT_MODE, E_CARD_SORT_MODE_LEVEL, E_CARD_SORT_MODE_RARITY, E_CARD_SORT_MODE_HOLD,
                  E_CARD_SORT_MODE_ALL)

// A card's grade as the card displays take it; the same numbers as the character grade
// (Velmor::Enum::CharacterGrade C 1 .. S 4), with N shown as none.
enum E_CARD_RARITY {
    E_CARD_NONE = 0,
    E_CARD_RARITY_C = 1,
    E_CARD_RARITY_B = 2,
    E_CARD_RARITY_A = 3,
    E_CARD_RARITY_S = 4,
};
MABREL_ENUM_NAMES(E_CARD_RARITY, E_CARD_NONE, E_CARD_RARITY_C, E_CARD_RARITY_B, E_CARD_RARITY_A, E_CARD_RARITY_S)

// Who opened the character detail popup, which decides its buttons.
enum E_FRIENDSINFO_POPUP_MODE {
    E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS = 0,           // an owned character (collection, slots, results)
    E_FRIENDSINFO_POPUP_MODE_COLLECTION = 1,               // a book entry, owned or not
    E_FRIENDSINFO_POPUP_MODE_LEVELUP_VICTIM = 2,           // the target or a material of the level-up view
    E_FRIENDSINFO_POPUP_MODE_OTHERS_FRIENDS = 3,           // shown like the level-up view
    E_FRIENDSINFO_POPUP_MODE_VISITOR_FRIENDS = 4,          // a character strolling through a visited town
    E_FRIENDSINFO_POPUP_MODE_PUZZLE_FRIENDS = 5,           // the puzzle or mini character of the stage start
    E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS = 6,  // a candidate of the successive-victories squad
};
MABREL_ENUM_NAMES(E_FRIENDSINFO_POPUP_MODE, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS,
                  E_FRIENDSINFO_POPUP_MODE_COLLECTION, E_FRIENDSINFO_POPUP_MODE_LEVELUP_VICTIM,
                  E_FRIENDSINFO_POPUP_MODE_OTHERS_FRIENDS, E_FRIENDSINFO_POPUP_MODE_VISITOR_FRIENDS,
                  E_FRIENDSINFO_POPUP_MODE_PUZZLE_FRIENDS, E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS)

// The gacha screen's draw states.
enum E_GACHA_STATE {
    E_GACHA_STATE_NONE = 0,                      // created, nothing shown yet
    E_GACHA_STATE_IDLE = 1,                      // the offers are shown
    E_GACHA_STATE_OPEN_PREMIUM = 2,              // a premium single draw (or a premium ticket) opens
    E_GACHA_STATE_OPEN_PREMIUM_10 = 3,           // a premium ten-draw opens
    E_GACHA_STATE_OPEN_NORMAL = 4,               // a normal single draw, a normal ticket or the lesson's draw opens
    E_GACHA_STATE_OPEN_NORMAL_10 = 5,            // a normal ten-draw opens
    E_GACHA_STATE_OPEN_RESULT = 6,               // the card of a single draw is shown
    E_GACHA_STATE_OPEN_RESULT_10 = 7,            // a card of a ten-draw is shown
    E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT = 8,  // the card of a ticket draw is shown
};
MABREL_ENUM_NAMES(E_GACHA_STATE, E_GACHA_STATE_NONE, E_GACHA_STATE_IDLE, E_GACHA_STATE_OPEN_PREMIUM,
                  E_GACHA_STATE_OPEN_PREMIUM_10, E_GACHA_STATE_OPEN_NORMAL, E_GACHA_STATE_OPEN_NORMAL_10,
                  E_GACHA_STATE_OPEN_RESULT, E_GACHA_STATE_OPEN_RESULT_10, E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT)

// Which result the level-up result screen shows.
enum E_FRIENDS_LEVELUP_MODE {
    E_FRIENDS_LEVELUP_MODE_LEVEL_UP = 0,
    E_FRIENDS_LEVELUP_MODE_GRADE_UP = 1,
};
MABREL_ENUM_NAMES(E_FRIENDS_LEVELUP_MODE, E_FRIENDS_LEVELUP_MODE_LEVEL_UP, E_FRIENDS_LEVELUP_MODE_GRADE_UP)

// A row of a card list: one character record. The record is the player state's shared
// one, so a row sees later changes; after a full character sync the records are new
// objects, which is why screens find a row's character again by its unique id.
struct CharacterCardInfo : UIListBaseInfo {
    CharacterRef cardInfo;
    // The row's running countdown of a shop entry's remaining sale time, stopped before the
    // row is bound again; empty when none runs.
    engine::RoutineHandle coRemain;
};
