// libFuzzer target: a message from the native side of the device's services into the game,
// as the device posts it to the main thread: "<object>\n<operation>\n<text>". The router of
// the promotion service takes the messages for its object by operation and reads their JSON
// text against the callbacks registered with it: the game's own start-up and page callbacks
// and a status and a launch-link callback that read all they are given. Whatever a message
// holds, it is delivered or dropped; nothing escapes as an exception and nothing is undefined.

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

namespace Promo = OvvoCorp::Fenwa::Promotion;

namespace {

// Reads every field of what it is handed, as a caller would.
class ReadingStatus : public Promo::PromotionStatusCallback {
public:
    void onSuccess(const Promo::PromotionStatus& status) override {
        if (!status.newsIndex) return;
        for (const auto& news : *status.newsIndex)
            seen += news.templateId.size() + news.name.size() + static_cast<size_t>(news.contentCountOfTotal) +
                    static_cast<size_t>(news.contentCountOfNew) + static_cast<size_t>(news.contentCountOfUnreadNew);
    }
    void onError(int32_t code, const std::string& message) override {
        seen += static_cast<size_t>(code) + message.size();
    }
    size_t seen = 0;
};

class ReadingDeeplink : public Promo::DeeplinkCallback {
public:
    void onDeeplinkReceived(const Promo::Json& result) override { seen += result.dump().size(); }
    void onDeeplinkError(int32_t code, const std::string& message) override {
        seen += static_cast<size_t>(code) + message.size();
    }
    size_t seen = 0;
};

struct Setup {
    Setup() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        engine::Scenes::Register("Fuzz", [](engine::Scene&) {});
        engine::Scenes::LoadNow("Fuzz");
        Promo::CallbackRouter::Install();
        Register();
    }
    // Keys 0 to 3, as the seeds name them: start-up, page, status, launch link.
    static void Register() {
        Promo::CallbackRouter::registerCallback(std::make_shared<FenwaPromotion::InitializeCallbackImpl>(nullptr));
        Promo::CallbackRouter::registerCallback(std::make_shared<FenwaPromotion::TriggerCallbackImpl>());
        Promo::CallbackRouter::registerCallback(std::make_shared<ReadingStatus>());
        Promo::CallbackRouter::registerCallback(std::make_shared<ReadingDeeplink>());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\n');
    const size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
    if (second == std::string_view::npos) return 0;
    const std::string object(input.substr(0, first));
    const std::string operation(input.substr(first + 1, second - first - 1));
    const std::string text(input.substr(second + 1));
    engine::Log::ResetExceptionCount();
    device::SendMessage(object, operation, text);
    engine::Engine::Tick(1.0f / 60);
    if (engine::Log::ExceptionCount() != 0) std::abort();  // escaped the router to the frame loop
    return 0;
}
