#pragma once
// The player's seven on/off options, as integers in the engine's plain preferences with
// fixed defaults. No state of its own: every read goes to the store.

#include <functional>
#include <string>

#include "game/core/user_types.h"

class GameOptionManager {
public:
    // The key and default of an option; empty key and -1 for values outside the table.
    static std::string GetOptionString(E_GAMEOPTION eOption, int& nDefaultValue);
    int GetOption(E_GAMEOPTION eOption) const;
    // Stores the value, then calls `callBack` when given; `bSendPacket` has no effect here.
    void SetOption(E_GAMEOPTION eOption, int nValue, std::function<void()> callBack = nullptr,
                   bool bSendPacket = false);
};
