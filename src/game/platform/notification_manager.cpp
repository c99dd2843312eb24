// Local notifications over the device's notification service.
#include "game/platform/notification_manager.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/values/format.h"
#include "game/core/core_hooks.h"
#include "game/core/preferences.h"
#include "game/platform/device.h"
#include "game/ui/yu_utils.h"

namespace {
// Schedules, replaces and cancels device notifications by id, turning a delay into an absolute
// wall-clock time. The heart and skill entry points look up their texts and go through
// AddNotification, which does nothing more than log when the player's switch is off or the device
// has no service. Install puts the skill and cancel paths into CoreHooks.
constexpr int kDefaultImportance = 3;

int64_t DeviceNowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

bool NotificationManager::enalbe() const { return Preferences::GetInt(kEnabledKey, 1) == 1; }
// Stores the choice and nothing else: notifications already scheduled are not cancelled here, and
// later AddNotification calls read the new value.
void NotificationManager::set_enalbe(bool on) { Preferences::SetInt(kEnabledKey, on ? 1 : 0); }

void NotificationManager::AddNotification(int32_t id, const std::string& title, const std::string& message,
                                          double remainMillis) {
    engine::Log::Info("{}", engine::Format("Add Local Push Notification id {0} title {1} message {2} msec {3}", id,
                                           title, message, remainMillis));
    if (!enalbe()) return;
    auto& service = device::Get().notifications;
    if (!service) return;
    device::Notification notification;
    notification.title = title;
    notification.text = message;
    // The cast cuts the fraction, so 90000.9 adds 90000 ms; a zero or negative delay is passed on
    // as a time already reached.
    notification.fireEpochMillis = DeviceNowMillis() + static_cast<int64_t>(remainMillis);
    notification.smallIcon = "ic_noti";
    notification.largeIcon = "ic_large";
    notification.autoCancel = true;
    // Comes before Send, which names this channel by its id.
    service->RegisterChannel(CHANNEL_ID, CHANNEL_TITLE, CHANNEL_DESC, kDefaultImportance);
    // A waiting notification with the same id is replaced, so a repeated request moves its time
    // instead of adding a second one.
    if (service->IsScheduled(id))
        service->Replace(id, notification);
    else
        service->Send(id, CHANNEL_ID, notification);
}

void NotificationManager::AddHeartNotification(double remainMillis) {
    // The text lookups sit inside the try too, so an error there costs the notification and does
    // not reach the caller.
    try {
        AddNotification(kHeartNotificationId, YUUtils::GetText("text_local_notification_title"),
                        YUUtils::GetText("text_local_notification_1"), remainMillis);
    } catch (const std::exception& e) {
        engine::Log::Warning("hearts notification: {}", e.what());
    }
}

void NotificationManager::AddSkillNotification(int32_t id, const std::string& charName, const std::string& skillName,
                                               double remainMillis) {
    try {
        AddNotification(id + kSkillNotificationBase, YUUtils::GetText("text_local_notification_title"),
                        YUUtils::GetTextFormat("text_local_notification_2", charName, skillName), remainMillis);
    } catch (const std::exception& e) {
        engine::Log::Warning("skill notification: {}", e.what());
    }
}

// Takes the id exactly as scheduled: the skill notification of character type 7 is cancelled with
// 10007, because no base is added here.
void NotificationManager::CancelNotification(int32_t id) {
    engine::Log::Info("{}", engine::Format("Cancel Local Push Notification id {0}", id));
    try {
        if (auto& service = device::Get().notifications) service->Cancel(id);
    } catch (const std::exception& e) {
        engine::Log::Error("cancel notification {}: {}", id, e.what());
    }
}

void NotificationManager::CancelAllNotification() {
    try {
        if (auto& service = device::Get().notifications) service->CancelAll();
    } catch (const std::exception& e) {
        engine::Log::Error("cancel notifications: {}", e.what());
    }
}

void NotificationManager::Install() {
    auto& hooks = CoreHooks::Get();
    hooks.addSkillNotification = [](int id, const std::string& name, const std::string& item, double ms) {
        instance().AddSkillNotification(id, name, item, ms);
    };
    hooks.cancelNotification = [](int id) { instance().CancelNotification(id); };
}
