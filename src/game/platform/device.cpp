// The game's side of the device services: the installed services, the panel presenter, the
// message sink and the application's folders.
#include "game/platform/device.h"

#include "engine/core/engine.h"

namespace device {
namespace {

std::function<void(Panel)>& Presenter() {
    static std::function<void(Panel)> presenter;
    return presenter;
}

MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

}  // namespace

void SetPanelPresenter(std::function<void(Panel)> presenter) { Presenter() = std::move(presenter); }

void Present(Panel panel) {
    if (Presenter()) return Presenter()(std::move(panel));
    if (panel.done) panel.done(false);
}

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

void SendMessage(const std::string& object, const std::string& operation, const std::string& text) {
    engine::Engine::Post([object, operation, text] {
        if (Sink()) Sink()(object, operation, text);
    });
}

Services& Get() {
    static Services services;
    return services;
}

void Install(Services services) { Get() = std::move(services); }

Host GameHost() { return {Present, SendMessage}; }

Folders& AppFolders() {
    static Folders folders;
    return folders;
}

}  // namespace device
