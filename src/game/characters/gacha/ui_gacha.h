#pragma once
// The character gacha screen, as the lobby's way in reaches it: the store's offers for one
// visit, with the visit's id that every draw sends back.

namespace Velmor::Store {
class EnterCharacterGachaStoreRes;
}

// TODO(game/characters): the gacha screen itself; for now only what the lobby calls.
struct UIGacha {
    // TODO(game/characters): lay out the four offers and keep the visit's store id.
    static void SetGachaInfo(const Velmor::Store::EnterCharacterGachaStoreRes& res) { (void)res; }
};
