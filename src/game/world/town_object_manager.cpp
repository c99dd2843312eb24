/*
 * Holds one record per row of the town table, saying whether an object is hidden and which
 * variations are bought or built, and shows the records through WorldControl. LoadVariationState
 * comes first: it rebuilds the records from the world's articles and refreshes the view. After
 * that, buying and building change the record and then push it to the view, while previews and
 * unsaved hiding touch the view alone. SaveVariationState writes the records to PlayerPrefsSecure,
 * where LoadTownState finds them when it is given no object map.
 */
#include "game/world/town_object_manager.h"

#include <algorithm>
#include <charconv>

#include "common/Struct.pb.h"
#include "engine/core/log.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"
#include "game/core/player_place.h"
#include "game/core/player_prefs_secure.h"
#include "game/world/world_control.h"
#include "game/world/world_hierarchy.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"

using namespace engine;

namespace {

constexpr int kReadyStatus = 0;
constexpr int kBuildStatus = 1;
constexpr int kDestroyedStatus = 2;

bool IsSpecialKind(E_SPECIAL_VARIATION_TYPE type) {
    return type == E_SPECIAL_VARIATION_SPECIAL || type == E_SPECIAL_VARIATION_REWARD;
}

// A linear search; the row belongs to WorldTables, and the caller only borrows it. Null for an
// unknown id.
const WorldVariationRow* FindVariationRow(int id) {
    for (const auto& v : WorldTables::Get().variation)
        if (v->id == id) return v.get();
    return nullptr;
}

}  // namespace

// ---- one variation

TownObjectVariationInfo::TownObjectVariationInfo(const WorldVariationRow& row, E_VARIATION_STATE state)
    : nVariationId(row.id),
      eVariationState(state),
      eVariationType(static_cast<E_SPECIAL_VARIATION_TYPE>(row.vari_type)),
      strSpriteName(row.spritename),
      strDescription(row.description),
      specialRewardType(row.special_reward_type),
      specialRewardCount(row.special_reward_count) {}

// ---- one object

TownObjectBuildInfo::TownObjectBuildInfo(int objectId, const WorldTownRow& row)
    : _townObjectId(objectId),
      _townPreset(row.preset),
      // Towns 2 to 18 stand for themselves; any other value is the first town.
      _townType(static_cast<E_FRIENDS_TOWN_TYPE>(Extension::ToFriendsIndex(row.towntype))),
      _townObjectType(static_cast<WorldObjectType>(row.objecttype)) {
    // Splits the list at semicolons and takes a part only when the whole of it is a number:
    // "12;x;15" tries 12 and 15, and "12a", " 12" or an empty part is skipped. A number without a
    // row in the variation table is dropped as well.
    std::string_view text = row.variations;
    while (true) {
        size_t cut = text.find(';');
        std::string_view part = text.substr(0, cut);
        int id = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
        if (!part.empty() && ec == std::errc() && end == part.data() + part.size()) {
            if (const WorldVariationRow* v = FindVariationRow(id)) {
                TownObjectVariationInfo& entry = AddVariationState(*v, E_VARIATION_STATE_NONE);
                // Points into dicVariationInfo, so that entry must neither move nor be removed
                // while the record lives. With several special variations, the last one listed
                // wins.
                if (IsSpecialKind(entry.eVariationType)) _specialInfo = &entry;
            }
        }
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
}

const TownObjectVariationInfo* TownObjectBuildInfo::specialInfo() const { return _specialInfo; }

E_SPECIAL_VARIATION_TYPE TownObjectBuildInfo::specialType() const {
    return _specialInfo ? _specialInfo->eVariationType : E_SPECIAL_VARIATION_NORMAL;
}
std::string TownObjectBuildInfo::specialSpriteName() const { return _specialInfo ? _specialInfo->strSpriteName : ""; }
std::string TownObjectBuildInfo::specialDescription() const { return _specialInfo ? _specialInfo->strDescription : ""; }
int TownObjectBuildInfo::specialRewardType() const { return _specialInfo ? _specialInfo->specialRewardType : 0; }
int TownObjectBuildInfo::specialRewardCount() const { return _specialInfo ? _specialInfo->specialRewardCount : 0; }
// Anything but NONE counts, so a special variation that has been built is purchased too.
bool TownObjectBuildInfo::hasSpecialPurchased() const {
    return _specialInfo && _specialInfo->eVariationState != E_VARIATION_STATE_NONE;
}

bool TownObjectBuildInfo::IsPurchased(int variationId) const {
    const TownObjectVariationInfo* v = dicVariationInfo.Find(variationId);
    return v && v->eVariationState != E_VARIATION_STATE_NONE;
}

bool TownObjectBuildInfo::HasPurchased() const {
    for (const auto& [id, v] : dicVariationInfo)
        if (v.eVariationState != E_VARIATION_STATE_NONE) return true;
    return false;
}

// For an id already present only the state changes; its sprite, description and reward stay those
// of the row added first. The reference returned is to the entry inside the dictionary.
TownObjectVariationInfo& TownObjectBuildInfo::AddVariationState(const WorldVariationRow& row, E_VARIATION_STATE state) {
    if (TownObjectVariationInfo* v = dicVariationInfo.Find(row.id)) {
        v->eVariationState = state;
        return *v;
    }
    return dicVariationInfo.Add(row.id, TownObjectVariationInfo(row, state));
}

// Touches this one variation only. Setting BUILT here doesn't demote the variation built before;
// BuildVariation does that.
bool TownObjectBuildInfo::SetVariationState(int variationId, E_VARIATION_STATE state) {
    TownObjectVariationInfo* v = dicVariationInfo.Find(variationId);
    if (!v) return false;
    v->eVariationState = state;
    return true;
}

E_VARIATION_STATE TownObjectBuildInfo::GetVariationState(int variationId) const {
    const TownObjectVariationInfo* v = dicVariationInfo.Find(variationId);
    return v ? v->eVariationState : E_VARIATION_STATE_NONE;
}

int TownObjectBuildInfo::GetBuiltVariation() const {
    for (const auto& [id, v] : dicVariationInfo)
        if (v.eVariationState == E_VARIATION_STATE_BUILT) return id;
    return 0;
}

// Keeps at most one variation built. With 3 built and 4 purchased, building 4 leaves 3 purchased
// and 4 built, so the player can switch back without buying again. An unknown id still demotes the
// current one and returns false, so check HasVariation first, as SelectTownVariation does.
bool TownObjectBuildInfo::BuildVariation(int variationId) {
    bool found = false;
    for (auto& [id, v] : dicVariationInfo) {
        if (id == variationId) {
            v.eVariationState = E_VARIATION_STATE_BUILT;
            found = true;
        } else if (v.eVariationState == E_VARIATION_STATE_BUILT) {
            v.eVariationState = E_VARIATION_STATE_PURCHASED;
        }
    }
    return found;
}

// Resets the whole record: whatever isn't the built variation goes to NONE, even if it was
// purchased. An id the object doesn't have, such as the 0 used for no article, leaves nothing
// built.
void TownObjectBuildInfo::ApplyBuilt(int built) {
    for (auto& [id, v] : dicVariationInfo)
        v.eVariationState = id == built ? E_VARIATION_STATE_BUILT : E_VARIATION_STATE_NONE;
}

// Fills a record from the server's article, or from the table alone when the server sent none. In
// that case the object shows only if it has a preset, and nothing is built.
void TownObjectBuildInfo::LoadTownState(const Velmor::Struct::Article* article) {
    int built = 0;
    if (article) {
        takenDecoBellUserKey = article->takendecobelluserkey();
        switch (static_cast<int>(article->status())) {
            // Status 0 uses the same preset rule as a missing article: preset 0 is hidden, any
            // other value is shown.
            case kReadyStatus: _isHidden = _townPreset == 0; break;
            case kBuildStatus: _isHidden = false; break;
            case kDestroyedStatus: _isHidden = true; break;
            default: break;  // an unknown status keeps the new record shown
        }
        built = article->decoid();
    } else {
        _isHidden = _townPreset == 0;
    }
    ApplyBuilt(built);
}

// Takes the state from maps of built variations and owned specials, keyed by object id. A null
// Objects map means the own saved state, read back through the keys SaveTownState writes.
void TownObjectBuildInfo::LoadTownState(const std::map<int, int>* Objects, const std::map<int, std::string>* Specials) {
    if (!Objects) {
        // With nothing saved yet, an object whose preset is below 1 starts hidden and one with a
        // preset starts shown; unsaved variations start at 0.
        _isHidden = PlayerPrefsSecure::GetInt(HiddenKey(_townObjectId), _townPreset < 1 ? 1 : 0) > 0;
        for (auto& [id, v] : dicVariationInfo)
            v.eVariationState =
                static_cast<E_VARIATION_STATE>(PlayerPrefsSecure::GetInt(VariationStateKey(_townObjectId, id), 0));
        return;
    }
    auto found = Objects->find(_townObjectId);
    int built = found == Objects->end() ? 0 : found->second;
    // Being listed has opposite effects. An object with a preset is hidden when the map has it;
    // one without is shown when the map has it and the variation given is one of its own.
    if (_townPreset > 0)
        _isHidden = found != Objects->end();
    else
        _isHidden = found == Objects->end() || !HasVariation(found->second);
    // Specials works per object, not per variation: each special variation of a listed object that
    // isn't the built one becomes purchased. Ordinary variations get no such mark and fall back to
    // NONE.
    bool special = Specials && Specials->contains(_townObjectId);
    for (auto& [id, v] : dicVariationInfo) {
        if (id == built)
            v.eVariationState = E_VARIATION_STATE_BUILT;
        else if (!IsSpecialKind(v.eVariationType))
            v.eVariationState = E_VARIATION_STATE_NONE;
        else
            v.eVariationState = special ? E_VARIATION_STATE_PURCHASED : E_VARIATION_STATE_NONE;
    }
}

void TownObjectBuildInfo::SaveTownState() const {
    PlayerPrefsSecure::SetInt(HiddenKey(_townObjectId), _isHidden ? 1 : 0, true);
    for (const auto& [id, v] : dicVariationInfo)
        PlayerPrefsSecure::SetInt(VariationStateKey(_townObjectId, id), v.eVariationState, true);
}

// Object 7 is saved under "TownObjectHidden_7" and its variation 12 under "VariState_7_12".
// Loading and saving both build their keys here; a changed pattern would orphan the values players
// already have.
std::string TownObjectBuildInfo::HiddenKey(int objectId) { return Format("TownObjectHidden_{0}", objectId); }
std::string TownObjectBuildInfo::VariationStateKey(int objectId, int variationId) {
    return Format("VariState_{0}_{1}", objectId, variationId);
}

// ---- the manager

TownObjectManager& TownObjectManager::Get() {
    static TownObjectManager manager;
    return manager;
}

void TownObjectManager::LoadVariationState(const Velmor::Struct::World* world) {
    // Holds pointers into `world`, used only during this call. If two articles share an id, the
    // later one wins.
    std::map<int, const Velmor::Struct::Article*> articles;
    if (world)
        for (const auto& town : world->towns())
            for (const auto& article : town.articles()) articles[article.articleid()] = &article;
    // Both containers are emptied together, so no event object of an earlier load lingers. Raw
    // pointers from GetTownObjectBuildInfo are not to be kept across this call; shared ones stay
    // valid but refer to records the manager no longer uses.
    m_dicTownObject.Clear();
    m_lstEventObject.clear();
    const WorldTables& tables = WorldTables::Get();
    for (const auto& row : tables.town) {
        auto info = std::make_shared<TownObjectBuildInfo>(row->id, *row);
        auto found = articles.find(row->id);
        info->LoadTownState(found == articles.end() ? nullptr : found->second);
        m_dicTownObject.Set(row->id, info);
        if (info->townObjectType() == WorldObjectType::EVENT) m_lstEventObject.push_back(info);
    }
    // Refreshing waits until every record is in place, so the view never gets a half-loaded town.
    if (!tables.town.empty()) RefreshTownObjects();
    // Set even when `world` is null or the table is empty: it says that loading has run, not that
    // the server sent any objects.
    if (VXCommon* root = VXCommon::Existing()) root->m_bWorldLoaded = true;
}

void TownObjectManager::RefreshTownObjects() {
    WorldControl* view = WorldControl::instance();
    if (!view) return;
    for (auto& [id, info] : m_dicTownObject) view->SetTownBuildInfo(id, *info);
}

void TownObjectManager::UpdateTownObject(int objectId) {
    WorldControl* view = WorldControl::instance();
    auto* info = m_dicTownObject.Find(objectId);
    if (view && info) view->SetTownBuildInfo(objectId, **info);
}

// Null for an unknown id. The manager keeps ownership; use the shared variant to hold a record for
// longer.
TownObjectBuildInfo* TownObjectManager::GetTownObjectBuildInfo(int objectId) {
    auto* info = m_dicTownObject.Find(objectId);
    return info ? info->get() : nullptr;
}

std::shared_ptr<TownObjectBuildInfo> TownObjectManager::GetTownObjectBuildInfoShared(int objectId) const {
    return m_dicTownObject.GetOr(objectId, nullptr);
}

int TownObjectManager::GetBuiltTownVariation(int objectId) const {
    auto* info = m_dicTownObject.Find(objectId);
    return info ? (*info)->GetBuiltVariation() : 0;
}

// Decides by the object's type. PLAYER and EVENT objects don't use their record's hidden flag; the
// others do. An unknown id counts as shown.
bool TownObjectManager::GetTownHidden(int objectId, int groupId) const {
    auto* found = m_dicTownObject.Find(objectId);
    if (!found) return false;
    const TownObjectBuildInfo& info = **found;
    if (info.townObjectType() == WorldObjectType::PLAYER) {
        auto* hierarchy = WorldHierarchyDataManager::instance();
        // A way point is hidden whatever the group. Any other PLAYER object shows only when the
        // view confirms that the group belongs to its town, so without a view it is hidden.
        if (hierarchy && hierarchy->IsWayPoint(objectId)) return true;
        WorldControl* view = WorldControl::instance();
        return !(view && view->CheckFriendsGroupId(info.townType(), groupId));
    }
    if (info.townObjectType() == WorldObjectType::EVENT) return !_isEventShown;
    return info.isHidden();
}

// One tap handler for both cases: a variation not yet owned is only previewed, an owned one is
// built at once.
void TownObjectManager::SelectTownVariation(int objectId, int variationId) {
    TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId);
    if (!info || !info->HasVariation(variationId)) {
        Log::Info("{}", Format("Can't find variation ({0}) in townobject ({1})", variationId, objectId));
        return;
    }
    if (info->GetVariationState(variationId) == E_VARIATION_STATE_NONE)
        PreviewTownObject(objectId, variationId);
    else
        BuildTownObject(objectId, variationId);
}

// Changes the view and not the record, so UpdateTownObject or a refresh pushes the recorded state
// again and ends the preview.
void TownObjectManager::PreviewTownObject(int objectId, int variationId) {
    WorldControl* view = WorldControl::instance();
    if (!view) return;
    view->SetTownHidden(objectId, false);
    view->SetTownVariation(objectId, variationId);
}

// Marks the variation as owned without building it, updating the view or saving. Only the step
// from NONE to PURCHASED is accepted, so a second purchase returns false.
bool TownObjectManager::PurchaseVariation(int objectId, int variationId) {
    TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId);
    if (!info || !info->HasVariation(variationId)) {
        Log::Info("{}", Format("Can't find variation ({0}) in townobject ({1})", variationId, objectId));
        return false;
    }
    if (info->GetVariationState(variationId) != E_VARIATION_STATE_NONE) {
        Log::Info("Variation is already purchased");
        return false;
    }
    info->SetVariationState(variationId, E_VARIATION_STATE_PURCHASED);
    return true;
}

// The purchase must come first: building sets the state to BUILT, and PurchaseVariation would then
// refuse it as already owned.
bool TownObjectManager::PurchaseTownVariation(int objectId, int variationId) {
    if (!PurchaseVariation(objectId, variationId)) return false;
    BuildTownObject(objectId, variationId);
    return true;
}

// Both record changes come before the update, so the view gets the object shown and with its new
// variation in one push.
void TownObjectManager::BuildTownObject(int objectId, int variationId) {
    if (TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId)) {
        info->set_isHidden(false);
        info->BuildVariation(variationId);
    }
    UpdateTownObject(objectId);
}

bool TownObjectManager::IsPurchased(int objectId, int variationId) const {
    auto* info = m_dicTownObject.Find(objectId);
    return info && (*info)->IsPurchased(variationId);
}

bool TownObjectManager::HasPurchased(int objectId) const {
    auto* info = m_dicTownObject.Find(objectId);
    return info && (*info)->HasPurchased();
}

void TownObjectManager::SetVariationState(int objectId, int variationId, E_VARIATION_STATE state) {
    if (auto* info = m_dicTownObject.Find(objectId)) (*info)->SetVariationState(variationId, state);
}

E_VARIATION_STATE TownObjectManager::GetVariationState(int objectId, int variationId) const {
    auto* info = m_dicTownObject.Find(objectId);
    return info ? (*info)->GetVariationState(variationId) : E_VARIATION_STATE_NONE;
}

void TownObjectManager::SetTownHidden(int objectId, bool hidden, bool doNotSave) {
    TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId);
    if (!info) return;
    // For these two types GetTownHidden works out visibility from the event flag or the group, so
    // a stored flag would have no effect there.
    if (info->townObjectType() == WorldObjectType::EVENT || info->townObjectType() == WorldObjectType::PLAYER) {
        Log::Error("Can't set hidden!!!");
        return;
    }
    // A temporary change: the record keeps its old value, and the next push of that record to the
    // view carries it. Without doNotSave the record changes, but it reaches storage only through
    // SaveVariationState.
    if (doNotSave) {
        if (WorldControl* view = WorldControl::instance()) view->SetTownHidden(objectId, hidden);
        return;
    }
    info->set_isHidden(hidden);
    UpdateTownObject(objectId);
}

// The flag is stored even without a view, since GetTownHidden reads it. In the view, event objects
// appear only when they are switched on and the player isn't visiting; switching them off hides
// them everywhere.
void TownObjectManager::set_isEventShown(bool shown) {
    _isEventShown = shown;
    WorldControl* view = WorldControl::instance();
    if (!view) return;
    for (auto& info : m_lstEventObject)
        view->SetTownHidden(info->townObjectId(), !shown ? true : PlayerPlace::Visiting());
}

// Groups the objects that have a special variation by town; towns without one get no entry.
std::map<E_FRIENDS_TOWN_TYPE, std::vector<std::shared_ptr<TownObjectBuildInfo>>> TownObjectManager::GetSpecialObjects()
    const {
    std::map<E_FRIENDS_TOWN_TYPE, std::vector<std::shared_ptr<TownObjectBuildInfo>>> out;
    for (const auto& [id, info] : m_dicTownObject)
        if (info && info->hasSpecial()) out[info->townType()].push_back(info);
    for (auto& [town, list] : out)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            // Higher special type first, then lower object id. If 9 and 6 share the higher type
            // and 4 has the lower one, the order is 6, 9, 4.
            if (a->specialType() != b->specialType()) return a->specialType() > b->specialType();
            return a->townObjectId() < b->townObjectId();
        });
    return out;
}

// Recounts from zero, so it can run any number of times. It counts objects rather than variations:
// each object adds at most 1 to the total and 1 to its town.
void TownObjectManager::UpdateSpecialCount() {
    dicSpecialCount.clear();
    totalSpceialCount = 0;
    for (const auto& [id, info] : m_dicTownObject) {
        if (!info->hasSpecialPurchased()) continue;
        ++totalSpceialCount;
        ++dicSpecialCount[info->townType()];
    }
}

// Recounts on each call, so the answer follows the latest purchases. E_FRIENDS_TOWN_TYPE_NONE asks
// for the total over all towns; a town without a purchased special gives 0.
int TownObjectManager::GetPurchasedSpecialCount(E_FRIENDS_TOWN_TYPE town) {
    UpdateSpecialCount();
    if (town == E_FRIENDS_TOWN_TYPE_NONE) return totalSpceialCount;
    auto found = dicSpecialCount.find(town);
    if (found == dicSpecialCount.end()) return 0;
    Log::Error("SpecialDecoCount townType = {} = {}", EnumName(town), found->second);
    return found->second;
}

// Writes every record, changed or not. Previews and doNotSave hiding aren't in the records, so
// they are never saved.
void TownObjectManager::SaveVariationState() const {
    for (const auto& [id, info] : m_dicTownObject) info->SaveTownState();
}
