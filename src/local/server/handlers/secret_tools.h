#pragma once
// The secret-tool book's rows ("secret_inventory_data") and the push that tells the game one
// was found: the quests find town tools, the secret characters bring their own.

#include <string>

#include "consts/Enum.pb.h"
#include "content/Mission.pb.h"

namespace local {

struct SecretToolRow {
    int id = 0;  // the row, as the player's "secretTools" lists it
    int pageType = 0, toolType = 0, toolId = 0;
    std::string strId;
    int ribbonType = 0;
    std::string url;
};

// The found tool of that row, collected, as its type.
Velmor::Mission::SecretToolAcquisitionPush SecretToolPush(const SecretToolRow& row, Velmor::Enum::SecretToolType type);

}  // namespace local
