#pragma once
// Notifications the device shows by itself, without the server: the hearts are full again,
// and a town character's production is ready. One notification per purpose under a fixed
// id, on the channel "MVTA_NOTI", switched by the player's setting. Failures of the device
// service never reach the callers.

#include <cstdint>
#include <string>

#include "game/core/singleton.h"

class NotificationManager : public Singleton<NotificationManager> {
public:
    static constexpr const char* CHANNEL_ID = "MVTA_NOTI";
    static constexpr const char* CHANNEL_TITLE = "MVTA_TITLE";
    static constexpr const char* CHANNEL_DESC = "MVTA_DESC";
    static constexpr int32_t kHeartNotificationId = -991234;
    static constexpr int32_t kSkillNotificationBase = 10000;
    static constexpr const char* kEnabledKey = "LocalNotificationEnabled";

    // On unless the player switched it off.
    bool enalbe() const;
    void set_enalbe(bool on);

    void AddHeartNotification(double remainMillis);
    // Scheduled under id + 10000 (id is the character type).
    void AddSkillNotification(int32_t id, const std::string& charName, const std::string& skillName,
                              double remainMillis);
    void AddNotification(int32_t id, const std::string& title, const std::string& message, double remainMillis);
    void CancelNotification(int32_t id);
    void CancelAllNotification();

    // Wires the player state's and the network glue's hooks to this manager.
    static void Install();
};
