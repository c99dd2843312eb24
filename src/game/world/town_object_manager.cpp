#include "game/world/town_object_manager.h"

#include <charconv>

#include "common/Struct.pb.h"
#include "engine/core/log.h"
#include "game/world/world_control.h"
#include "game/world/world_hierarchy.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"

using namespace engine;

TownObjectManager& TownObjectManager::Get() {
    static TownObjectManager manager;
    return manager;
}

TownObjectVariationInfo* TownObjectBuildInfo::Find(int id) {
    for (auto& v : dicVariationInfo)
        if (v.nVariationId == id) return &v;
    return nullptr;
}

bool TownObjectBuildInfo::HasVariation(int id) const {
    for (auto& v : dicVariationInfo)
        if (v.nVariationId == id) return true;
    return false;
}

int TownObjectBuildInfo::GetBuiltVariation() const {
    for (auto& v : dicVariationInfo)
        if (v.eVariationState == E_VARIATION_STATE_BUILT) return v.nVariationId;
    return 0;
}

bool TownObjectBuildInfo::BuildVariation(int id) {
    bool found = false;
    for (auto& v : dicVariationInfo) {
        if (v.nVariationId == id) {
            v.eVariationState = E_VARIATION_STATE_BUILT;
            found = true;
        } else if (v.eVariationState == E_VARIATION_STATE_BUILT) {
            v.eVariationState = E_VARIATION_STATE_PURCHASED;
        }
    }
    return found;
}

void TownObjectBuildInfo::LoadTownState(const Velmor::Struct::Article* article) {
    int built = 0;
    if (article) {
        takenDecoBellUserKey = article->takendecobelluserkey();
        switch (article->status()) {
            case 0: hidden = townPreset == 0; break;  // ready
            case 2: hidden = true; break;             // destroyed
            default: hidden = false; break;
        }
        built = article->decoid();
    } else {
        hidden = townPreset == 0;
    }
    for (auto& v : dicVariationInfo)
        v.eVariationState = v.nVariationId == built ? E_VARIATION_STATE_BUILT : E_VARIATION_STATE_NONE;
}

void TownObjectManager::LoadVariationState(const Velmor::Struct::World* world) {
    std::map<int, const Velmor::Struct::Article*> articles;
    if (world)
        for (const auto& town : world->towns())
            for (const auto& article : town.articles()) articles[article.articleid()] = &article;
    m_dicTownObject.clear();
    m_lstEventObject.clear();
    const WorldTables& tables = WorldTables::Get();
    for (auto& row : tables.town) {
        auto info = std::make_shared<TownObjectBuildInfo>();
        info->townObjectId = row->id;
        info->townPreset = row->preset;
        info->townType = row->towntype >= 2 && row->towntype <= 18 ? row->towntype : 1;
        info->townObjectType = static_cast<WorldObjectType>(row->objecttype);
        std::string_view text = row->variations;
        while (!text.empty()) {
            size_t cut = text.find(';');
            std::string_view part = text.substr(0, cut);
            int id = 0;
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
            if (!part.empty() && ec == std::errc() && end == part.data() + part.size()) {
                for (auto& v : tables.variation) {
                    if (v->id != id) continue;
                    TownObjectVariationInfo entry{id,
                                                  E_VARIATION_STATE_NONE,
                                                  static_cast<E_SPECIAL_VARIATION_TYPE>(v->vari_type),
                                                  v->spritename,
                                                  v->description,
                                                  v->special_reward_type,
                                                  v->special_reward_count};
                    if (auto* existing = info->Find(id)) {
                        *existing = entry;
                    } else {
                        info->dicVariationInfo.push_back(entry);
                    }
                    if (entry.eVariationType == E_SPECIAL_VARIATION_SPECIAL ||
                        entry.eVariationType == E_SPECIAL_VARIATION_REWARD) {
                        for (size_t i = 0; i < info->dicVariationInfo.size(); ++i)
                            if (info->dicVariationInfo[i].nVariationId == id) info->specialIndex = static_cast<int>(i);
                    }
                    break;
                }
            }
            if (cut == std::string_view::npos) break;
            text.remove_prefix(cut + 1);
        }
        auto found = articles.find(row->id);
        info->LoadTownState(found == articles.end() ? nullptr : found->second);
        m_dicTownObject[row->id] = info;
        if (info->townObjectType == WorldObjectType::EVENT) m_lstEventObject.push_back(info);
    }
    if (!tables.town.empty()) RefreshTownObjects();
    // TODO(game/app): VXCommon.m_bWorldLoaded = true.
}

void TownObjectManager::RefreshTownObjects() {
    WorldControl* view = WorldControl::instance();
    if (!view) return;
    for (auto& [id, info] : m_dicTownObject) view->SetTownBuildInfo(id, *info);
}

void TownObjectManager::UpdateTownObject(int objectId) {
    WorldControl* view = WorldControl::instance();
    auto it = m_dicTownObject.find(objectId);
    if (view && it != m_dicTownObject.end()) view->SetTownBuildInfo(objectId, *it->second);
}

TownObjectBuildInfo* TownObjectManager::GetTownObjectBuildInfo(int objectId) {
    auto it = m_dicTownObject.find(objectId);
    return it == m_dicTownObject.end() ? nullptr : it->second.get();
}

int TownObjectManager::GetBuiltTownVariation(int objectId) const {
    auto it = m_dicTownObject.find(objectId);
    return it == m_dicTownObject.end() ? 0 : it->second->GetBuiltVariation();
}

bool TownObjectManager::GetTownHidden(int objectId, int groupId) const {
    auto it = m_dicTownObject.find(objectId);
    if (it == m_dicTownObject.end()) return false;
    const TownObjectBuildInfo& info = *it->second;
    if (info.townObjectType == WorldObjectType::PLAYER) {
        auto* hierarchy = WorldHierarchyDataManager::instance();
        if (hierarchy && hierarchy->IsWayPoint(objectId)) return true;
        WorldControl* view = WorldControl::instance();
        return !(view && view->CheckFriendsGroupId(info.townType, groupId));
    }
    if (info.townObjectType == WorldObjectType::EVENT) return !_isEventShown;
    return info.hidden;
}

void TownObjectManager::SelectTownVariation(int objectId, int variationId) {
    TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId);
    TownObjectVariationInfo* v = info ? info->Find(variationId) : nullptr;
    if (!v) {
        Log::Info("Can't find variation ({}) in townobject ({})", variationId, objectId);
        return;
    }
    if (v->eVariationState == E_VARIATION_STATE_NONE) {
        if (WorldControl* view = WorldControl::instance()) {
            view->SetTownHidden(objectId, false);
            view->SetTownVariation(objectId, variationId);
        }
    } else {
        BuildTownObject(objectId, variationId);
    }
}

bool TownObjectManager::PurchaseVariation(int objectId, int variationId) {
    TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId);
    TownObjectVariationInfo* v = info ? info->Find(variationId) : nullptr;
    if (!v) {
        Log::Info("Can't find variation ({}) in townobject ({})", variationId, objectId);
        return false;
    }
    if (v->eVariationState != E_VARIATION_STATE_NONE) {
        Log::Info("Variation is already purchased");
        return false;
    }
    v->eVariationState = E_VARIATION_STATE_PURCHASED;
    return true;
}

bool TownObjectManager::PurchaseTownVariation(int objectId, int variationId) {
    if (!PurchaseVariation(objectId, variationId)) return false;
    BuildTownObject(objectId, variationId);
    return true;
}

void TownObjectManager::BuildTownObject(int objectId, int variationId) {
    if (TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId)) {
        info->hidden = false;
        info->BuildVariation(variationId);
    }
    UpdateTownObject(objectId);
}

void TownObjectManager::SetTownHidden(int objectId, bool hidden, bool doNotSave) {
    TownObjectBuildInfo* info = GetTownObjectBuildInfo(objectId);
    if (!info) return;
    if (info->townObjectType == WorldObjectType::EVENT || info->townObjectType == WorldObjectType::PLAYER) {
        Log::Error("Can't set hidden!!!");
        return;
    }
    if (doNotSave) {
        if (WorldControl* view = WorldControl::instance()) view->SetTownHidden(objectId, hidden);
        return;
    }
    info->hidden = hidden;
    UpdateTownObject(objectId);
}

void TownObjectManager::set_isEventShown(bool shown) {
    _isEventShown = shown;
    WorldControl* view = WorldControl::instance();
    if (!view) return;
    for (auto& info : m_lstEventObject)
        view->SetTownHidden(info->townObjectId, !shown ? true : WorldVisitInfo::instance().isFriendWorld);
}

std::map<int, std::vector<std::shared_ptr<TownObjectBuildInfo>>> TownObjectManager::GetSpecialObjects() const {
    std::map<int, std::vector<std::shared_ptr<TownObjectBuildInfo>>> out;
    for (const auto& [id, info] : m_dicTownObject)
        if (info && info->hasSpecial()) out[info->townType].push_back(info);
    return out;
}
