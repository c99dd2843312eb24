/*
 * Builds a room's decoration positions and the variations of each by joining the rows of
 * RoomdecodataMaster with the owned and installed ids in the StickerDecoPosition messages.
 * ListRoomInfo makes one ListRoomDecoInfo per position, and that holds its ListRoomVariInfo
 * entries sorted by id. Whether a variation is new is remembered in DataControl, where a stored id
 * means already seen. SetRoot ties a position to its node and has to come before the methods that
 * show marks or play animations, which do nothing without one.
 */
#include "game/town_ui/room_deco_rows.h"

#include <algorithm>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/values/text.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/data_control.h"

namespace {

// Tests for an instance before asking for it, so callers have a single null check to make.
DataControl* Known() { return DataControl::IsInstanceNull() ? nullptr : DataControl::instance(); }

RoomdecodataMaster* Master() { return SQLiteDataManager::instance().GetMasterData<RoomdecodataMaster>(); }

// Gathers the variations of one position in the master's order. The result is empty when the
// master or the position is missing, and entries of another row type are left out.
std::vector<std::shared_ptr<const RoomdecodataSQLData>> RowsOfPosition(int decoId) {
    std::vector<std::shared_ptr<const RoomdecodataSQLData>> rows;
    RoomdecodataMaster* master = Master();
    if (!master) return rows;
    if (auto list = master->GetTableData("deco_id", decoId))
        for (auto& data : *list)
            if (auto row = std::dynamic_pointer_cast<RoomdecodataSQLData>(data)) rows.push_back(row);
    return rows;
}

}  // namespace

// ---- a variation -------------------------------------------------------------------------------

ListRoomVariInfo::ListRoomVariInfo(int index, const RoomdecodataSQLData& row, bool purchased, bool selected)
    : index(index),
      id(row.id),
      decoId(row.deco_id),
      roomType(row.book_type),
      decoType(row.deco_type),
      decoVari(row.vari_type),
      strDecoSprite(engine::ToLowerAscii(row.keyname)),
      costType(Velmor::Enum::SILVER_BELL_ITEM),
      costCount(row.cost),
      isPurchased(purchased),
      isSelected(selected) {
    // The id is stored as text, and its absence is what makes a variation new. Without a
    // DataControl the flag keeps its default.
    if (DataControl* known = Known()) _isNew = !known->ContainData(DataControl::kRoomDeco, std::to_string(id));
}

// Storage is the reverse of the flag: new removes the id, known adds it. The id is added only when
// absent, so repeated calls do not record it twice. The flag changes even when there is no
// DataControl to remember it.
void ListRoomVariInfo::set_isNew(bool isNew) {
    _isNew = isNew;
    DataControl* known = Known();
    if (!known) return;
    std::string text = std::to_string(id);
    if (isNew)
        known->RemoveData(DataControl::kRoomDeco, text);
    else if (!known->ContainData(DataControl::kRoomDeco, text))
        known->AddData(DataControl::kRoomDeco, text);
}

// ---- a position --------------------------------------------------------------------------------

ListRoomDecoInfo::ListRoomDecoInfo(int decoId, const Velmor::Struct::StickerDecoPosition* position,
                                   const std::vector<std::shared_ptr<const RoomdecodataSQLData>>* rows)
    : _decoId(decoId) {
    // Without rows the position has no variations. Without a message it has them all, none
    // purchased and none selected.
    if (!rows) return;
    // Counts in the master's order, before the sort, so it need not match the place in
    // lstVariInfo. Ids 30, 10, 20 get indexes 0, 1, 2 and end up sorted as 10, 20, 30 with indexes
    // 1, 2, 0.
    int index = 0;
    for (const auto& row : *rows) {
        bool purchased = false, selected = false;
        if (position) {
            const auto& owned = position->ownedstickerdecoids();
            purchased = std::find(owned.begin(), owned.end(), row->id) != owned.end();
            selected = position->installedstickerdecoid() == row->id;
        }
        lstVariInfo.emplace_back(index++, *row, purchased, selected);
    }
    // By id; rows of one id keep the master's order.
    std::sort(lstVariInfo.begin(), lstVariInfo.end(), [](const ListRoomVariInfo& a, const ListRoomVariInfo& b) {
        return a.id != b.id ? a.id < b.id : a.index < b.index;
    });
}

int ListRoomDecoInfo::ownedCount() const {
    return static_cast<int>(
        std::count_if(lstVariInfo.begin(), lstVariInfo.end(), [](const ListRoomVariInfo& v) { return v.isPurchased; }));
}

// Sets the resting look: new mark up to date, balloon hidden, picture unselected, effect off.
// _goRoot must be set before the first two calls, which search under it, and _animImage before
// PlaySelectedAnim. A null root clears both animation references.
void ListRoomDecoInfo::SetRoot(engine::Node* root) {
    _goRoot = root;
    UpdateNew();
    ShowPurchasedInfo(false);
    engine::Node* image = root ? root->FindDeep("Texture_Deco") : nullptr;
    engine::Node* effect = root ? root->FindDeep("Sprite_DecoEffect") : nullptr;
    _animImage = image ? image->GetComponent<engine::ClipPlayer>() : nullptr;
    _animEffect = effect ? effect->GetComponent<engine::SpriteAnimator>() : nullptr;
    PlaySelectedAnim(false);
    if (effect) effect->SetActive(false);
}

// One new variation is enough to show the mark.
void ListRoomDecoInfo::UpdateNew() {
    engine::Node* root = _goRoot.Get();
    if (!root) return;
    bool anyNew =
        std::any_of(lstVariInfo.begin(), lstVariInfo.end(), [](const ListRoomVariInfo& v) { return v.isNew(); });
    if (engine::Node* mark = root->FindDeep("Sprite_Point_New")) mark->SetActive(anyNew);
}

void ListRoomDecoInfo::ShowPurchasedInfo(bool show) {
    if (engine::Node* root = _goRoot.Get())
        if (engine::Node* balloon = root->FindDeep("Sprite_Balloon")) balloon->SetActive(show);
}

void ListRoomDecoInfo::ShowDecoButton(bool show) {
    if (engine::Node* root = _goRoot.Get())
        if (engine::Node* button = root->FindDeep("Anchor_Button")) button->SetActive(show);
}

void ListRoomDecoInfo::PlaySelectedAnim(bool selected) {
    if (engine::ClipPlayer* anim = _animImage.Get())
        anim->Play(selected ? "UIRoomDeco_Selected" : "UIRoomDeco_Unselected");
}

// Plays the change clip on the picture, then the sound and one pass of the effect, and hides the
// effect afterwards. Without an effect it ends after starting the change clip, with no sound.
// After the wait it uses only the local reference, no longer the members.
engine::Routine ListRoomDecoInfo::PlayChanged() {
    if (engine::ClipPlayer* anim = _animImage.Get()) anim->Play("UIRoomDeco_Change");
    engine::SpriteAnimator* effect = _animEffect.Get();
    if (!effect) co_return;
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayEffSound("sfx_047");
    engine::Ref<engine::SpriteAnimator> held(effect);
    effect->GetNode()->SetActive(true);
    // The clip in play, or the one the template names when none has played yet.
    const engine::FrameClip* current = effect->CurrentClip();
    std::string clip = current ? current->name : effect->clipName;
    float pass = effect->ClipLength(clip);
    // With no clip name nothing is played, but the wait and the hiding still follow.
    if (!clip.empty()) effect->PlayFromFrame(clip, 0);
    co_await engine::Seconds(pass);
    // The effect may have gone during the wait, so the reference is tested again.
    if (held) held->GetNode()->SetActive(false);
}

// The mark is refreshed last, because it is worked out from the flags changed here.
void ListRoomDecoInfo::SetKnown() {
    for (auto& v : lstVariInfo) v.set_isNew(false);
    UpdateNew();
}

// Returns false when the id is already selected, so a caller can tell whether anything is to be
// redrawn. An id that no variation has clears the selection and returns true.
bool ListRoomDecoInfo::SetSelected(int id) {
    if (ListRoomVariInfo* current = GetSelelcted(); current && current->id == id) return false;
    for (auto& v : lstVariInfo) v.isSelected = v.id == id;
    return true;
}

// Points into lstVariInfo, so the result must not be kept across a change to that vector. Null
// when nothing is selected.
ListRoomVariInfo* ListRoomDecoInfo::GetSelelcted() {
    for (auto& v : lstVariInfo)
        if (v.isSelected) return &v;
    return nullptr;
}

// Changes memory only; an id that is not listed changes nothing.
void ListRoomDecoInfo::SetPurchased(int id) {
    for (auto& v : lstVariInfo)
        if (v.id == id) {
            v.isPurchased = true;
            return;
        }
}

// ---- a room ----------------------------------------------------------------------------------------

ListRoomInfo::ListRoomInfo(int roomNo, const std::vector<const Velmor::Struct::StickerDecoPosition*>* positions) {
    RoomdecodataMaster* master = Master();
    if (!master) return;
    for (const auto& [key, data] : master->GetDataList()) {
        auto row = std::dynamic_pointer_cast<RoomdecodataSQLData>(data);
        if (!row || row->book_type != roomNo) continue;
        int decoId = row->deco_id;
        // One matching row is enough to build the position with its full set of variations, since
        // they are fetched by deco_id.
        auto rows = RowsOfPosition(decoId);
        const Velmor::Struct::StickerDecoPosition* position = nullptr;
        // The first message for the position counts and null entries are skipped. With no match
        // the position is built as unowned.
        if (positions)
            for (const auto* p : *positions)
                if (p && p->positionid() == decoId) {
                    position = p;
                    break;
                }
        // A further row of the same position builds it again in its first place.
        dicDeco.Set(decoId, std::make_shared<ListRoomDecoInfo>(decoId, position, &rows));
    }
}

int ListRoomInfo::roomDecoTotalCount() const {
    int total = 0;
    for (const auto& [id, deco] : dicDeco) total += deco->roomDecoTotalCount();
    return total;
}

// Counts variations, not positions: a position with three owned adds three.
int ListRoomInfo::ownedCount() const {
    int total = 0;
    for (const auto& [id, deco] : dicDeco) total += deco->ownedCount();
    return total;
}

// Asks for at least one owned variation per position, not for every variation. Owned counts of 2,
// 1 and 0 give false; a room without positions gives true.
bool ListRoomInfo::hasAllDeco() const {
    for (const auto& [id, deco] : dicDeco)
        if (deco->ownedCount() == 0) return false;
    return true;
}
