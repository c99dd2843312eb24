#pragma once
// The kinds of the fields of a player's state that the rules read. A rule reads "purse" as an
// object of counts, "characters" as a list, "stage" as a number: a state that holds another
// kind there (a list for the purse, a number for the town) is no player's state, and every
// request that reads the field would fail on it. Such a state is refused before any rule
// reads it, as one whose numbers no integer holds is (record_numbers.h): a stored record is
// set aside at its first read, a scenario is refused at its load. A field may always be null
// or absent (the rules start it afresh); fields the table does not name are the rules' own
// to check.

#include <string>
#include <string_view>

#include "local/server/scenario.h"

namespace local {

enum class FieldKind { Object, Array, Number, Boolean };

struct FieldOfKind {
    std::string_view name;
    FieldKind kind;
};

// The top-level fields of a player's state and their kinds, as the rules write them.
inline constexpr FieldOfKind kPlayerFields[] = {
    // the purse and the stages
    {"purse", FieldKind::Object},
    {"stage", FieldKind::Number},
    {"stars", FieldKind::Object},
    {"starTerms", FieldKind::Object},
    {"play", FieldKind::Object},
    {"buffItems", FieldKind::Object},
    {"gameItems", FieldKind::Object},
    {"mainStageCount", FieldKind::Number},
    {"moveCount", FieldKind::Number},
    {"stagesAnnounced", FieldKind::Number},
    {"nextPlayUId", FieldKind::Number},
    {"hpChargeStartMillis", FieldKind::Number},
    {"hpPassEndMillis", FieldKind::Number},
    // the town, the quests and the friends
    {"town", FieldKind::Object},
    {"articles", FieldKind::Object},
    {"quests", FieldKind::Array},
    {"secretTools", FieldKind::Array},
    {"heartTree", FieldKind::Object},
    {"social", FieldKind::Object},
    {"overtaken", FieldKind::Object},
    {"options", FieldKind::Object},
    {"profile", FieldKind::Object},
    {"oaStatus", FieldKind::Number},
    {"abuserWarning", FieldKind::Boolean},
    {"medalShopSaleAtVisit", FieldKind::Boolean},
    {"abuserSanction", FieldKind::Object},
    // characters
    {"characters", FieldKind::Array},
    {"closedCharacters", FieldKind::Array},
    {"slotReady", FieldKind::Object},
    {"gacha", FieldKind::Object},
    {"miniShop", FieldKind::Object},
    {"collectionRewards", FieldKind::Object},
    {"nextCharacterUuid", FieldKind::Number},
    // mail, tutorials, store and events
    {"mails", FieldKind::Array},
    {"mailsTaken", FieldKind::Array},
    {"tutorials", FieldKind::Array},
    {"marketOrders", FieldKind::Object},
    {"gemPackages", FieldKind::Object},
    {"comebackClaimed", FieldKind::Object},
    {"specialPackage", FieldKind::Object},
    {"failureCare", FieldKind::Object},
    {"manyStagesCare", FieldKind::Number},
    {"eventState", FieldKind::Object},
    {"eventStages", FieldKind::Object},
    {"continuousClear", FieldKind::Object},
    {"nruMission", FieldKind::Object},
    {"roomDeco", FieldKind::Object},
    {"treasureBasket", FieldKind::Object},
    {"giftBoxes", FieldKind::Object},
    {"todayGift", FieldKind::Object},
    {"adStatus", FieldKind::Object},
    {"adMail", FieldKind::Object},
    {"adGiftBox", FieldKind::Object},
    {"adStageContinue", FieldKind::Object},
};

inline bool IsOfKind(const Json& value, FieldKind kind) {
    switch (kind) {
        case FieldKind::Object: return value.is_object();
        case FieldKind::Array: return value.is_array();
        case FieldKind::Number: return value.is_number();
        case FieldKind::Boolean: return value.is_boolean();
    }
    return false;
}

// The first field of `state` (an object) that holds another kind than the table's; empty
// when none does.
inline std::string FieldOfAnotherKind(const Json& state) {
    for (const FieldOfKind& field : kPlayerFields) {
        auto it = state.find(field.name);
        if (it != state.end() && !it->is_null() && !IsOfKind(*it, field.kind)) return std::string(field.name);
    }
    return {};
}

}  // namespace local
