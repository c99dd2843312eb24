// Attribution and analytics over the device's attribution service and the kit.
#include "game/platform/adjust_manager.h"

#include "engine/core/log.h"
#include "game/platform/kit_library.h"
#include "local/device/device.h"

void AdjustManager::TrackEvent(const std::string& eventName) {
    if (auto& attribution = device::Get().attribution) attribution->TrackEvent(eventName);
}

void AdjustManager::TrackRevenue(double amount, const std::string& currency) {
    if (auto& attribution = device::Get().attribution) attribution->TrackRevenue("purchase", amount, currency);
}

// "SPLASH" may come before the kit has started: the entries answer whatever the state.
void MetrovaManager::SendMetrovaEvent(const std::string& step) {
    engine::Log::Debug("funnel {}", step);
    if (auto metrova = Orvane::KitLibrary::Service<Orvane::MetrovaService>())
        Orvane::KitLibrary::Try([&] { metrova->trackSequentialEvent(step, std::string("login")); });
}

void MetrovaManager::SendCustomEvent(const std::string& json, const std::string& name) {
    if (auto metrova = Orvane::KitLibrary::Service<Orvane::MetrovaService>())
        Orvane::KitLibrary::Try([&] {
            metrova->trackCustomizedEvent(json, name);
            metrova->flushSequentialEvents();
        });
}

void MetrovaManager::UpdateUserState() {}
