// Currencies, their display counts and the server-confirmed counters.
#include <algorithm>

#include "engine/core/log.h"
#include "game/core/player_changes.h"
#include "game/core/user_data_manager.h"

// Keeps two numbers for gems, medals and the three kinds of bell: the count itself and a display
// count that may lag behind it. While m_bUpdateGNBDisplay is true, the setters for these
// currencies write both. While it is false, only the count moves, until SetGNBDisplayUpdate(true)
// copies the counts across and signals statusChanged(). IgnoreResultRewardInfo writes the display
// counts directly, whatever the flag says. GetMoney reads the plain counts, while AddRealMoney
// works on the m_nReal counters.
void UserDataManager::SetGemInfo(int nGemCount, int nPaidGemCount, int nFreeGemCount) {
    m_nGemCount = nGemCount;
    m_nPaidGemCount = nPaidGemCount;
    m_nFreeGemCount = nFreeGemCount;
    if (m_bUpdateGNBDisplay) m_nGemDisplayCount = nGemCount;
}
void UserDataManager::SetPankoroMedalCount(int count) {
    m_nPankoroMedalCount = count;
    if (m_bUpdateGNBDisplay) m_nPankoroMedalDisplayCount = count;
}
void UserDataManager::SetBellCount(int nBellCount) {
    m_nBellCount = nBellCount;
    if (m_bUpdateGNBDisplay) m_nBellDisplayCount = nBellCount;
}
void UserDataManager::SetDecoBellCount(int nDecoBellCount) {
    m_nDecoBellCount = nDecoBellCount;
    if (m_bUpdateGNBDisplay) m_nDecoBellDisplayCount = nDecoBellCount;
}
void UserDataManager::SetSilverBellCount(int nSilverBellCount) {
    m_nSilverBellCount = nSilverBellCount;
    if (m_bUpdateGNBDisplay) m_nSilverBellDisplayCount = nSilverBellCount;
}
// Replaces the total alone; the paid and free parts stay as SetGemInfo last stored them.
void UserDataManager::SetGemCount(int nGemCount) {
    m_nGemCount = nGemCount;
    if (m_bUpdateGNBDisplay) m_nGemDisplayCount = nGemCount;
}
// Tickets have no display count, so the flag plays no part and listeners hear of the new count at
// once.
void UserDataManager::SetMiniKobTicketCount(int count) {
    m_nMiniTicketCount = count;
    PlayerChanges::Get().ticketsChanged(count);
}

void UserDataManager::StoreDisplayCounts() {
    m_nGemDisplayCount = m_nGemCount;
    m_nPankoroMedalDisplayCount = m_nPankoroMedalCount;
    m_nBellDisplayCount = m_nBellCount;
    m_nDecoBellDisplayCount = m_nDecoBellCount;
    m_nSilverBellDisplayCount = m_nSilverBellCount;
}

void UserDataManager::SetGNBDisplayUpdate(bool update) {
    m_bUpdateGNBDisplay = update;
    // Turning updates off copies nothing and signals nothing: the display counts simply stay at
    // their last values.
    if (!update) return;
    StoreDisplayCounts();
    // Signalled after the copy, so a listener that reads the display counts finds them already
    // equal to the real ones.
    PlayerChanges::Get().statusChanged();
}

void UserDataManager::MoneySync() {
    engine::Log::Error("MoneySync!");
    SetGNBDisplayUpdate(true);
}

// Shows the balance as it was before a result's rewards, which must already be in the counts. With
// 120 medals, pankoro 15 and bonusPankoro 5, the display count becomes 100 while the count stays
// 120. Currencies without a reward argument are shown in full.
void UserDataManager::IgnoreResultRewardInfo(int pankoro, int bonusPankoro, int bell) {
    m_nPankoroMedalDisplayCount = m_nPankoroMedalCount - pankoro - bonusPankoro;
    m_nBellDisplayCount = m_nBellCount - bell;
    m_nDecoBellDisplayCount = m_nDecoBellCount;
    m_nSilverBellDisplayCount = m_nSilverBellCount;
    m_nGemDisplayCount = m_nGemCount;
    PlayerChanges::Get().statusChanged();
}

int64_t UserDataManager::GetMoney(Velmor::Enum::ItemType eType) const {
    switch (eType) {
        case Velmor::Enum::GEM_ITEM: return m_nGemCount;
        case Velmor::Enum::PANKORO_MEDAL_ITEM: return m_nPankoroMedalCount;
        case Velmor::Enum::HP_ITEM: return m_nHeartCount;
        case Velmor::Enum::BELL_ITEM: return m_nBellCount;
        case Velmor::Enum::DECO_BELL_ITEM: return m_nDecoBellCount;
        case Velmor::Enum::SILVER_BELL_ITEM: return m_nSilverBellCount;
        // A type not listed reads as 0, which a caller cannot tell from an empty balance.
        default: return 0;
    }
}

int64_t UserDataManager::GetMoney(E_PRICE_TYPE eType) const {
    switch (eType) {
        case E_PRICE_TYPE_HEART: return m_nHeartCount;
        case E_PRICE_TYPE_GEM: return m_nGemCount;
        // Medals and blocks draw on one balance here, whereas AddRealMoney counts them apart.
        case E_PRICE_TYPE_PANKOROMEDAL:
        case E_PRICE_TYPE_PANKOROBLOCK: return m_nPankoroMedalCount;
        case E_PRICE_TYPE_MATERIAL: return m_nBellCount;
        case E_PRICE_TYPE_DECO_MARBLE: return m_nDecoBellCount;
        case E_PRICE_TYPE_SILVER_MARBLE: return m_nSilverBellCount;
        default: return 0;
    }
}

// A negative nAddValue spends. Gems, medals and bells have no lower or upper bound here, so a
// caller must check the balance first.
void UserDataManager::AddMoney(E_PRICE_TYPE eType, int nAddValue) {
    switch (eType) {
        case E_PRICE_TYPE_HEART: SetHeartCount(m_nHeartCount + nAddValue); break;
        case E_PRICE_TYPE_GEM:
            m_nGemCount += nAddValue;
            // With the display frozen at 50 gems, adding 10 gives a count of 60 and still shows
            // 50.
            if (m_bUpdateGNBDisplay) m_nGemDisplayCount = m_nGemCount;
            break;
        case E_PRICE_TYPE_PANKOROMEDAL:
        case E_PRICE_TYPE_PANKOROBLOCK:
            m_nPankoroMedalCount += nAddValue;
            if (m_bUpdateGNBDisplay) m_nPankoroMedalDisplayCount = m_nPankoroMedalCount;
            break;
        case E_PRICE_TYPE_MATERIAL:
            m_nBellCount += nAddValue;
            if (m_bUpdateGNBDisplay) m_nBellDisplayCount = m_nBellCount;
            break;
        case E_PRICE_TYPE_DECO_MARBLE: m_nRealDecoMarbleCount = m_nDecoBellCount + nAddValue; break;
        case E_PRICE_TYPE_SILVER_MARBLE: m_nRealSilverMarbleCount = m_nSilverBellCount + nAddValue; break;
        default: break;
    }
    m_bNeedUpdate = true;
}

void UserDataManager::AddRealMoney(E_PRICE_TYPE eType, int nAddValue) {
    switch (eType) {
        case E_PRICE_TYPE_HEART:
            // Hearts are the one counter held in a range: 3 hearts with -5 added gives 0, not -2,
            // and a gain stops at MAX_HEART_COUNT.
            m_nRealHeartCount = std::clamp(m_nRealHeartCount + nAddValue, 0, MAX_HEART_COUNT);
            break;
        case E_PRICE_TYPE_GEM: m_nRealGemCount += nAddValue; break;
        case E_PRICE_TYPE_PANKOROMEDAL: m_nRealCoinCount += nAddValue; break;
        case E_PRICE_TYPE_MATERIAL: m_nRealMaterialCount += nAddValue; break;
        case E_PRICE_TYPE_DECO_MARBLE: m_nRealDecoMarbleCount += nAddValue; break;
        case E_PRICE_TYPE_PANKOROBLOCK: m_nRealConBlockCount += nAddValue; break;
        case E_PRICE_TYPE_SILVER_MARBLE: m_nRealSilverMarbleCount += nAddValue; break;
        default: break;
    }
}
