/*
 * Keeps a clock as a base instant plus the real time elapsed since, and builds countdowns on it.
 * SetExpireDate parses the expiry and arms the timer, Update redraws the label as time passes, and
 * Finish shows the end state and switches the timer off. The splitter at the end works on one
 * shared static duration, so SetMSec has to come before its readers.
 */
#include "game/core/time_manager.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/values/format.h"

MABREL_COMPONENT(TimeManager)
MABREL_COMPONENT(TimerUtil)

void TimeManager::Awake() {
    s_instance = this;
    initialRealTimeSinceStartUp = engine::Time::RealtimeNow();
    initialUtcNow = DeviceUtcNow();
}

void TimeManager::OnDestroy() {
    // Awake lets the newest clock take over, so an older one destroyed later must leave the
    // reference alone.
    if (s_instance.SameAs(this)) s_instance.Reset();
}

void TimeManager::SyncWithServerTime(DateTime serverTime) {
    initialUtcNow = serverTime;
    // Both halves of the base move together; with the old real-time mark, the seconds already
    // elapsed would be added on top of the new instant.
    initialRealTimeSinceStartUp = engine::Time::RealtimeNow();
}

DateTime TimeManager::Now() const {
    // Whole seconds of real time since the base, truncated towards zero.
    auto elapsed = static_cast<int64_t>(std::trunc(engine::Time::RealtimeNow() - initialRealTimeSinceStartUp));
    return initialUtcNow + std::chrono::seconds(elapsed);
}

DateTime TimeManager::UtcNow() {
    TimeManager* clock = instance();
    return clock ? clock->Now() : DeviceUtcNow();
}

DateTime TimeManager::KrNow() { return UtcNow() + kKoreaOffset; }

// ---- countdown labels -----------------------------------------------------------------

void TimerUtil::WriteRemain(TimeSpan remain) {
    // Drops the milliseconds: 3725999 ms gives 3725 s, shown as 1, 2 and 5. Hours are not wrapped
    // at 24, so 90000 s shows 25.
    int64_t total = remain.count() / 1000;
    int hours = static_cast<int>(total / 3600);
    int minutes = static_cast<int>(total / 60 % 60);
    int seconds = static_cast<int>(total % 60);
    if (RemainTimeDisplayLabel)
        RemainTimeDisplayLabel->SetText(bShowSeconds ? engine::Format(TimeFormat, hours, minutes, seconds)
                                                     : engine::Format(TimeFormat, hours, minutes));
    if (m_nMaxSeconds > 0) SetProgress(static_cast<float>(TotalSeconds(remain) / m_nMaxSeconds));
}

void TimerUtil::SetProgress(float fValue) {
    // Takes the share of time still left and shows the share used up: 0.25 left sets the bar to
    // 0.75.
    if (progressBar) progressBar->SetValue(1.0f - fValue);
}

void TimerUtil::SetExpireDate(E_FRIENDS_INDEX eIdx, std::string expireDate) {
    engine::Log::Info("TimerUtil.SetExpireDate {} {}", static_cast<int>(eIdx), expireDate);
    // Finish and the expired branch below disable the component, so a reused timer has to be
    // enabled again.
    SetEnabled(true);
    m_eFriendsIndex = eIdx;
    ExpireDate = std::move(expireDate);
    if (ExpireDate.empty()) return;
    auto parsed = ParseDateTime(ExpireDate);
    if (!parsed) return;
    timeExpire = *parsed;
    if (!RemainTimeDisplayLabel) return;
    TimeSpan remain = GetRemainTime();
    if (remain.count() >= 0) {
        WriteRemain(remain);
        bReadyToStart = true;
        return;
    }
    engine::Log::Info("SetExpireDate : span.TotalSeconds < 0");
    RemainTimeDisplayLabel->SetText("");
    if (s_characterManageOpen && s_characterManageOpen()) {
        if (s_onFinishTimer) s_onFinishTimer(m_eFriendsIndex);
        SetEnabled(false);
    } else {
        // With the screen closed the timer stays armed, and Update ends it through Finish when it
        // next reads the negative remainder.
        bReadyToStart = true;
    }
}

void TimerUtil::Finish() {
    // The bar is full at expiry (its value 1, not SetProgress(1), which would empty it).
    if (progressBar) progressBar->SetValue(1.0f);
    if (RemainTimeDisplayLabel) RemainTimeDisplayLabel->SetText(bShowSeconds ? "00:00:00" : "00:00");
    if (bNoticeCharacterManager && s_characterManageOpen && s_characterManageOpen() && s_onFinishTimer)
        s_onFinishTimer(m_eFriendsIndex);
    bReadyToStart = false;
    SetEnabled(false);
}

void TimerUtil::Update() {
    if (!bReadyToStart) return;
    // Spares the label a rewrite on every frame. The remainder is read from the clock each time,
    // so uneven frames add no drift.
    if (m_fCurTimeElapsed == 0 || m_fCurTimeElapsed > static_cast<float>(m_nLastSeconds + 1)) {
        ++m_nLastSeconds;
        if (!ExpireDate.empty() && RemainTimeDisplayLabel) {
            TimeSpan remain = GetRemainTime();
            if (remain.count() >= 0) {
                WriteRemain(remain);
            } else {
                Finish();
                return;
            }
        }
    }
    m_fCurTimeElapsed += engine::Time::Delta();
}

// ---- millisecond splitter -------------------------------------------------------------

void MSecConverter::SetMSec(double mSec) { timeSpan = mSec; }
namespace {
// 90061000 ms gives 90061 s, which splits into 1 day, 1 hour, 1 minute and 1 second; HoursSumDays
// then answers 25.
int64_t WholeSeconds() { return static_cast<int64_t>(std::trunc(MSecConverter::timeSpan / 1000.0)); }
}  // namespace
int MSecConverter::Days() { return static_cast<int>(WholeSeconds() / 86400); }
int MSecConverter::Hours() { return static_cast<int>(WholeSeconds() / 3600 % 24); }
int MSecConverter::Minitues() { return static_cast<int>(WholeSeconds() / 60 % 60); }
int MSecConverter::Seconds() { return static_cast<int>(WholeSeconds() % 60); }
int MSecConverter::HoursSumDays() { return Days() * 24 + Hours(); }
