#include "game/app/my_application.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <array>

#include <nlohmann/json.hpp>

#include "engine/content/asset_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/log_manager.h"
#include "game/ui/yu_utils.h"

namespace {
nlohmann::json VersionJson() {
    auto bytes = engine::AssetLibrary::Main().BuiltIn("version");
    if (!bytes) return {};
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    return json.is_discarded() ? nlohmann::json{} : json;
}

int Member(const nlohmann::json& object, const char* name, int fallback) {
    auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// The storage the game's cache and log files need, asked for once each.
constexpr const char* kPermissions[] = {"android.permission.READ_EXTERNAL_STORAGE",
                                        "android.permission.WRITE_EXTERNAL_STORAGE"};
}  // namespace

std::string MyApplication::version() {
    auto json = VersionJson();
    if (!json.contains("android") || !json["android"].is_object()) return "1.0.0";
    const auto& a = json["android"];
    return engine::Format("{0}.{1}.{2}", Member(a, "majorVersion", 1), Member(a, "minorVersion", 0),
                          Member(a, "subVersion", 0));
}

std::string MyApplication::mainVersion() {
    std::string v = version();
    auto parts = engine::Split(v, '.');
    return parts.size() >= 2 ? engine::Format("{0}.{1}", parts[0], parts[1]) : v;
}

std::string MyApplication::revision() {
    auto json = VersionJson();
    if (!json.contains("android") || !json["android"].is_object()) return "";
    auto it = json["android"].find("revision");
    return it != json["android"].end() && it->is_string() ? it->get<std::string>() : std::string();
}

void MyApplication::Quit() {
    // The application's next frame tells every component and ends the loop, which closes the
    // window; without one (tests) the components are told at once.
    if (engine::Application* app = engine::Application::Current()) {
        app->Quit();
        return;
    }
    try {
        engine::Engine::SendQuit();
    } catch (const std::exception& e) {
        engine::Log::Error("{}", e.what());
    }
}

std::string MyApplication::GetLocalIPAddress() {
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0) return "";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.data(), nullptr, &hints, &found) != 0 || !found) return "";
    std::string address;
    for (addrinfo* at = found; at && address.empty(); at = at->ai_next) {
        if (at->ai_family != AF_INET) continue;
        std::array<char, INET_ADDRSTRLEN> text{};
        const auto* in = reinterpret_cast<const sockaddr_in*>(at->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text.data(), text.size())) address = text.data();
    }
    freeaddrinfo(found);
    return address;
}

void MyApplication::Start() {
    if (s_applied) return;
    s_applied = true;
    if (GetNode()->Parent() == nullptr) engine::Scenes::KeepAlive(GetNode());
    for (const char* permission : kPermissions) {
        bool granted = !YUUtils::s_hasPermission || YUUtils::s_hasPermission(permission);
        if (!granted && YUUtils::s_requestPermission) YUUtils::s_requestPermission(permission);
    }
    // The screen sleeps as the desktop's own setting says: the game does not keep it awake.
    engine::Application::FollowSystemSleep();
    // The window keeps its landscape design; the engine's console log stays on, as a
    // desktop's only log besides the log file.
    LogManager::Init();
}

void MyApplication::OnApplicationPause(bool paused) {
    if (paused) LogManager::SaveLogFile();
}

void MyApplication::OnApplicationQuit() { LogManager::SaveLogFile(); }

MABREL_COMPONENT(MyApplication)
