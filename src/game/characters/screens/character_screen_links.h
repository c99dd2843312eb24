#pragma once
// What the character screens reach in the gacha library above them: the gacha fills these
// from a static initialiser when it loads; empty, the screens leave the gacha closed.

#include <functional>

namespace Velmor::Store {
class EnterCharacterGachaStoreRes;
}

struct UIGachaLink {
    // Lays the store's answer out on the gacha screen just created.
    static inline std::function<void(const Velmor::Store::EnterCharacterGachaStoreRes&)> setGachaInfo;
    // A live gacha steps aside onto the back-button list, so that the back button re-enters
    // it through its request.
    static inline std::function<void()> stepAsideToBackList;
};
