// libFuzzer target: a launch link, the link the platform opened the game with, as the game
// gathers it from the application's activity and hands it, unescaped, to the promotion
// service once that service has started. Whatever the link holds, it is sent once, no
// longer than it came, and the gathered links are cleared; nothing is undefined.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/platform/device.h"
#include "game/platform/promotion_glue.h"
#include "game/platform/promotion_service.h"
#include "local/device/desktop.h"

namespace {

constexpr std::string_view kSent = "promotion:deeplink ";

struct Setup {
    Setup() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        engine::Scenes::Register("Fuzz", [](engine::Scene&) {});
        engine::Scenes::LoadNow("Fuzz");
        device::Install(local::DesktopServices(device::GameHost()));
        OvvoCorp::Fenwa::Promotion::CallbackRouter::Install();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string link(reinterpret_cast<const char*>(data), size);
    local::DesktopState().launchLink = link;
    local::DesktopState().calls.clear();
    engine::Log::ResetExceptionCount();
    // As the game does: the link is gathered when the app starts or comes back, and sent
    // after the game-server login.
    URLScheme::instance()->AddURLScheme();
    FenwaPromotion::instance()->SendTrackingDeeplink();
    for (int frame = 0; frame < 3; ++frame) engine::Engine::Tick(1.0f / 60);
    if (engine::Log::ExceptionCount() != 0) std::abort();
    if (!URLScheme::instance()->GetURLSchemes().Empty()) std::abort();  // sent, then forgotten
    size_t sent = 0;
    for (const std::string& call : local::DesktopState().calls) {
        if (!call.starts_with(kSent)) continue;
        ++sent;
        if (call.size() - kSent.size() > link.size()) std::abort();
    }
    if (sent != (link.empty() ? 0u : 1u)) std::abort();
    return 0;
}
