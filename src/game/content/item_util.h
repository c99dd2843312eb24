#pragma once
// The vocabulary of items: every screen that shows an item by its protocol pair (item type,
// SId) asks here for its icon sprite, its big icon, its name, its combined id and its store
// price type. Static operations only; unknown pairs give the question-mark icon and a
// readable fallback name rather than an error.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "consts/Enum.pb.h"
#include "game/core/user_types.h"

namespace Velmor::Struct {
class Reward;
class Cost;
class ItemPack;
}  // namespace Velmor::Struct
namespace engine {
class Node;
}

class ItemUtil {
public:
    static constexpr int kItemIdScale = 100000;

    static std::string GetSpriteName(Velmor::Enum::ItemType type, int sid);
    static std::string GetSpriteName(const Velmor::Struct::Cost* cost);
    static std::string GetSpriteName(const Velmor::Struct::ItemPack* pack);
    static std::string GetSpriteName(const Velmor::Struct::Reward* reward);
    static std::string GetBigSpriteName(const Velmor::Struct::Cost* cost);
    static std::string GetBigSpriteName(const Velmor::Struct::ItemPack* pack);
    static std::string GetBigSpriteName(const Velmor::Struct::Reward* reward);
    static int GetItemId(Velmor::Enum::ItemType type, int sid) { return static_cast<int>(type) * kItemIdScale + sid; }
    static std::string GetItemName(Velmor::Enum::ItemType type, int sid);
    static std::string GetItemName(const Velmor::Struct::Reward* reward);
    static std::string GetItemName(const Velmor::Struct::Cost* cost);
    static std::string GetItemName(const Velmor::Struct::ItemPack* pack);
    // {0} the item's name, {1} its quantity.
    static std::string Format(std::string_view format, const Velmor::Struct::Reward* reward);
    static E_PRICE_TYPE ToPriceType(Velmor::Enum::ItemType type);

    // The first sprite under `widget` shows the small icon, the first label the count in
    // `format` ("x#0"); a missing sprite or label is skipped.
    static void SetItem(engine::Node* widget, const Velmor::Struct::Reward* reward);
    static void SetItem(engine::Node* widget, Velmor::Enum::ItemType type, int sid, int count, std::string_view format);
    // Puts the first sprite and the first label under `root` side by side, centred.
    static void CenterAlign(engine::Node* root, int interval);
    // The local x of sprite and label for CenterAlign (integer halving towards zero).
    static std::pair<int, int> CenterAlignOffsets(int spriteWidth, int interval, int labelWidth);
};
