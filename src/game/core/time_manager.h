#pragma once
// The game clock, countdown labels and the millisecond splitter.
//
// TimeManager takes the device's UTC time once when it is created and then advances by the
// engine's real time in whole seconds; UtcNow is that, KrNow is UtcNow plus 9 hours.
// Nothing synchronises it with the server. Heart and production instants use the device
// clock (DeviceUtcNow) instead.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/date_time.h"
#include "game/core/user_types.h"
#include "game/core/widget_ports.h"

class TimeManager : public engine::Component {
public:
    static TimeManager* instance() { return s_instance.Get(); }
    // The game clock; falls back to the device clock when no TimeManager exists.
    static DateTime KrNow();
    static DateTime UtcNow();

    void Awake() override;
    void OnDestroy() override;
    void SyncWithServerTime(DateTime serverTime);

private:
    DateTime Now() const;
    static inline engine::Ref<TimeManager> s_instance;
    DateTime initialUtcNow{};
    double initialRealTimeSinceStartUp = 0;
};

// Turns an expiry instant into a counting-down label with an optional bar. The character
// management screen drives the production countdown of each equipped slot with it.
class TimerUtil : public engine::Component {
public:
    // Called when a countdown ends while the character management screen is open.
    // UICharacterManage installs both while its library is loaded.
    static inline std::function<bool()> s_characterManageOpen;
    static inline std::function<void(E_FRIENDS_INDEX)> s_onFinishTimer;

    TimeSpan GetRemainTime() const { return timeExpire - TimeManager::UtcNow(); }
    void SetExpireDate(E_FRIENDS_INDEX eIdx, std::string expireDate);
    void SetProgress(float fValue);
    void Update() override;

    E_FRIENDS_INDEX m_eFriendsIndex = E_FRIENDS_INDEX_NONE;
    std::string ExpireDate;
    DateTime timeExpire = kDateTimeMin;
    TextPort* RemainTimeDisplayLabel = nullptr;  // a label through its port; not owned
    ProgressPort* progressBar = nullptr;         // a slider through its port; not owned
    int m_nMaxSeconds = 0;
    std::string TimeFormat = "{0:D2}:{1:D2}:{2:D2}";
    bool bShowSeconds = true;
    bool bNoticeCharacterManager = true;
    bool bReadyToStart = false;
    float m_fCurTimeElapsed = 0;
    int m_nLastSeconds = 0;

private:
    void WriteRemain(TimeSpan remain);
    void Finish();
};

// Splits a millisecond duration into days, hours, minutes and seconds for labels.
class MSecConverter {
public:
    static void SetMSec(double mSec);
    static int Days();
    static int Hours();
    static int Minitues();
    static int Seconds();
    static int HoursSumDays();
    static inline double timeSpan = 0;  // milliseconds
};
