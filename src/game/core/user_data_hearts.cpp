// Hearts and their charge time, stage item counts, booster time passes, discounts.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/values/checked.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"

// The remaining milliseconds become an instant on the device clock, so the countdown goes on
// without further pushes. The getters must subtract the same clock: with 90000 ms sent,
// GetHeartChargeTime gives 60 seconds half a minute later.
void UserDataManager::SetHeartInfo(int hpQty, bool isTimeHP, int64_t remainMills, bool isUnlimitedEvent) {
    SetHeartCount(hpQty);
    m_bUsingHeartTimeCoupon = isTimeHP;
    m_bUnlimitedHeartEvent = isUnlimitedEvent;
    m_HeartChargeTime = DeviceUtcNow() + TimeSpan(remainMills);
}

// Values outside the range are pulled in: 7 becomes 5 and -1 becomes 0.
void UserDataManager::SetHeartCount(int nHeartCount) { m_nHeartCount = std::clamp(nHeartCount, 0, MAX_HEART_COUNT); }

void UserDataManager::SetRealHeartCount(int nHeartCount) {
    m_nRealHeartCount = std::clamp(nHeartCount, 0, MAX_HEART_COUNT);
}

// Copies the real count over the shown one and asks for a redraw through the update flag; until
// then the two may differ.
void UserDataManager::HeartSync() {
    SetHeartCount(m_nRealHeartCount);
    m_bNeedUpdate = true;
}

void UserDataManager::SetHeartChargeTime(DateTime heartChargeTime) {
    m_HeartChargeTime = heartChargeTime;
    engine::Log::Info("SetHeartChargeTime {}", FormatDateTime(heartChargeTime));
}

// Stops at zero once the instant has passed, unlike GetHeartFullChargeTime.
TimeSpan UserDataManager::GetHeartChargeTime() const {
    TimeSpan left = m_HeartChargeTime - DeviceUtcNow();
    return left.count() > 0 ? left : TimeSpan(0);
}

TimeSpan UserDataManager::GetHeartFullChargeTime() const {
    if (m_nHeartCount >= MAX_HEART_COUNT) return TimeSpan(0);
    TimeSpan span = m_HeartChargeTime - DeviceUtcNow();  // negative once the instant has passed
    // The heart now charging is covered by the span above, so only those after it add full
    // periods. With 2 hearts and 10 minutes left, more is 2 and the result is 10 + 2 * 30 = 70
    // minutes. With 4 hearts nothing is added.
    int more = MAX_HEART_COUNT - m_nHeartCount - 1;
    if (more > 0) span += std::chrono::minutes(kHeartChargeMinutes) * more;
    return span;
}

int UserDataManager::GetStageGameItemCount(Velmor::Enum::StageGameItemSId item_id) const {
    auto it = m_stageGameItemDataDic.find(item_id);
    return it == m_stageGameItemDataDic.end() ? 0 : it->second;
}
int UserDataManager::GetStageBuffItemCount(Velmor::Enum::StageBuffItemSId item_id) const {
    auto it = m_stageBuffItemDataDic.find(item_id);
    return it == m_stageBuffItemDataDic.end() ? 0 : it->second;
}
// True for a stored count of 0 as well, which tells "known to be none" from "not set";
// GetStageGameItemCount returns 0 for both.
bool UserDataManager::IsExistItemCount(Velmor::Enum::StageGameItemSId item_id) const {
    return m_stageGameItemDataDic.contains(item_id);
}
void UserDataManager::SetStageGameItemCount(Velmor::Enum::StageGameItemSId item_id, int count) {
    m_stageGameItemDataDic[item_id] = count;
}
void UserDataManager::SetStageBuffItemCount(Velmor::Enum::StageBuffItemSId item_id, int count) {
    m_stageBuffItemDataDic[item_id] = count;
}

void UserDataManager::SetStageBuffTimePassItemInfo(const std::vector<Velmor::Enum::StageBuffItemSId>& lstStageBuffItem,
                                                   const std::vector<int64_t>& lstRemainTime) {
    m_StageBuffTimePassItem.clear();
    // Read once so that all passes are measured from the same instant. This is TimeManager's
    // clock, not the device clock of the hearts, and GetStageBuffRemainTime must use it too.
    DateTime now = TimeManager::UtcNow();
    for (size_t i = 0; i < lstStageBuffItem.size(); ++i) {
        auto id = lstStageBuffItem[i];
        int64_t remain = engine::At(lstRemainTime, static_cast<long long>(i));
        // emplace refuses an existing key, which is how a repeated id is noticed.
        if (!m_StageBuffTimePassItem.emplace(id, now + TimeSpan(remain)).second)
            throw engine::DuplicateKeyError("booster " + std::to_string(id) + " has two time passes");
    }
}

// A missing pass and an expired one both give zero. Expired entries stay in the map until the next
// list replaces it.
TimeSpan UserDataManager::GetStageBuffRemainTime(Velmor::Enum::StageBuffItemSId itemId) const {
    auto it = m_StageBuffTimePassItem.find(itemId);
    if (it == m_StageBuffTimePassItem.end()) return TimeSpan(0);
    TimeSpan left = it->second - TimeManager::UtcNow();
    return left.count() > 0 ? left : TimeSpan(0);
}

bool UserDataManager::GetUsingStageBuffTimePass(Velmor::Enum::StageBuffItemSId itemId) const {
    return GetStageBuffRemainTime(itemId).count() > 0;
}

// The event number is cleared with its discounts, so that it never refers to an emptied map. The
// two methods below do the same for their own pair.
void UserDataManager::ClearLobbyItemDiscountInfo() {
    m_LobbyItemDiscountInfo.clear();
    m_nLobbyItemEventSeq = 0;
}
void UserDataManager::ClearGameItemDiscountInfo() {
    m_GameItemDiscountInfo.clear();
    m_nGameItemEventSeq = 0;
}
void UserDataManager::ClearContinueItemDiscountInfo() {
    m_ContinueItemDiscountInfo.clear();
    m_nContinueItemEventSeq = 0;
}
