#pragma once
// The kit's library loaded as the game loads it, configured in a folder of its own, with
// the engine's main-thread queue ticked by hand.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "game/kit/kit_auth.h"
#include "game/platform/kit_library.h"

namespace mabrel_test {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::temp_directory_path() / ("kit-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home);
        Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY);
    }
    void TearDown() override {
        Orvane::OrvanePINVOKE::Desktop_shutdown();
        engine::Engine::Shutdown();
        std::filesystem::remove_all(home);
    }
    void Configure(Orvane::Json settings = Orvane::Json::object()) {
        Orvane::ConfigureDesktopKit(home.string(), settings);
    }
    // Ticks the "main thread" until `done` holds.
    template <class F>
    void Wait(F done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            engine::Engine::Tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }
    // Starts the kit; answers the error code (0: success).
    int32_t Initialize() {
        auto config = std::make_shared<Orvane::OrvaneConfiguration>(std::string("QZMVTA"));
        std::optional<int32_t> code;
        Orvane::OrvaneSDK::getInstance()->initialize(
            config, [&](bool ok, Orvane::Ptr<Orvane::NotificationPayload>, Orvane::Ptr<Orvane::Error> e) {
                code = ok ? 0 : (e ? e->getCode() : -1);
            });
        Wait([&] { return code.has_value(); });
        return code.value_or(-1);
    }
    int32_t SignIn(Orvane::AuthProvider provider) {
        std::optional<int32_t> code;
        Orvane::AuthManager::getInstance()->signIn(
            provider, [&](bool ok, Orvane::Ptr<Orvane::Error> e) { code = ok ? 0 : (e ? e->getCode() : -1); });
        Wait([&] { return code.has_value(); });
        return code.value_or(-1);
    }
    std::string UserKey() { return Orvane::OrEmpty(Orvane::AuthManager::getInstance()->getUserKey()); }
    std::string Token() { return Orvane::OrEmpty(Orvane::AuthManager::getInstance()->getAccessToken()); }
    std::filesystem::path home;
};

}  // namespace mabrel_test
