#pragma once
// The model of the room-decoration event's content: a room (one of two themed rooms), its
// sticker positions and each position's variations, built from the master table
// "room_deco_data" and the positions the server returns on entering the event. The event
// screen owns, draws and flags them; a position also drives a few details of its widget
// (count balloon, "new" mark, selection and change animations).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/values/ordered_map.h"

namespace engine {
class Node;
class ClipPlayer;
class SpriteAnimator;
}  // namespace engine
namespace Velmor::Struct {
class StickerDecoPosition;
}
struct RoomdecodataSQLData;

// One variation of a position.
class ListRoomVariInfo {
public:
    ListRoomVariInfo(int index, const RoomdecodataSQLData& row, bool purchased, bool selected);

    int index = 0;
    int id = 0;
    int decoId = 0;
    int roomType = 0;
    int decoType = 0;
    int decoVari = 0;
    std::string strDecoSprite;  // lower case; the texture is this name and ".png"
    int costType = 0;           // always SILVER_BELL_ITEM
    int costCount = 0;
    bool isPurchased = false;
    bool isSelected = false;

    bool isNew() const { return _isNew; }
    // Also updates the known-deco list: true takes the id out, false adds it.
    void set_isNew(bool isNew);

private:
    bool _isNew = false;
};

// One sticker position of a room.
class ListRoomDecoInfo {
public:
    ListRoomDecoInfo(int decoId, const Velmor::Struct::StickerDecoPosition* position,
                     const std::vector<std::shared_ptr<const RoomdecodataSQLData>>* rows);

    std::vector<ListRoomVariInfo> lstVariInfo;

    int decoId() const { return _decoId; }
    int roomDecoTotalCount() const { return static_cast<int>(lstVariInfo.size()); }
    int ownedCount() const;
    void SetRoot(engine::Node* root);
    engine::Node* root() const { return _goRoot.Get(); }
    void UpdateNew();
    void ShowPurchasedInfo(bool show);
    void ShowDecoButton(bool show);
    void PlaySelectedAnim(bool selected);
    engine::Routine PlayChanged();
    void SetKnown();
    bool SetSelected(int id);
    ListRoomVariInfo* GetSelelcted();
    void SetPurchased(int id);

private:
    engine::Ref<engine::Node> _goRoot;
    engine::Ref<engine::ClipPlayer> _animImage;
    engine::Ref<engine::SpriteAnimator> _animEffect;
    int _decoId = 0;
};

// One room.
class ListRoomInfo {
public:
    ListRoomInfo(int roomNo, const std::vector<const Velmor::Struct::StickerDecoPosition*>* positions);

    engine::Ref<engine::Node> _goRoot;
    engine::Ref<engine::Object> _anim;  // the room character once made
    std::shared_ptr<engine::RoutineHandle> _coroutine;
    engine::OrderedMap<int, std::shared_ptr<ListRoomDecoInfo>> dicDeco;  // by position id, first-insertion order

    int roomDecoTotalCount() const;
    int ownedCount() const;
    bool hasAllDeco() const;
    void SetRoot(engine::Node* root) { _goRoot = root; }
};
