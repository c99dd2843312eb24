#pragma once
// Install attribution: registration and purchase events and the purchase revenue, sent
// to the device's attribution service. Never reports failure to its callers.

#include <string>

class AdjustManager {
public:
    static void TrackEvent(const std::string& eventName);
    static void TrackRevenue(double amount, const std::string& currency);
};

// The analytics funnel steps and custom events, sent to the kit's analytics service.
class MetrovaManager {
public:
    static void SendMetrovaEvent(const std::string& step);
    static void SendCustomEvent(const std::string& json, const std::string& name);
    static void UpdateUserState();
};
