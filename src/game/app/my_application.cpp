#include "game/app/my_application.h"

#include <nlohmann/json.hpp>

#include "engine/content/asset_library.h"
#include "engine/values/text.h"

namespace {
nlohmann::json VersionJson() {
    auto bytes = engine::AssetLibrary::Main().BuiltIn("version");
    if (!bytes) return {};
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    return json.is_discarded() ? nlohmann::json{} : json;
}
}  // namespace

std::string MyApplication::version() {
    auto json = VersionJson();
    if (!json.contains("android")) return "1.0.0";
    auto& a = json["android"];
    return std::to_string(a.value("majorVersion", 1)) + "." + std::to_string(a.value("minorVersion", 0)) + "." +
           std::to_string(a.value("subVersion", 0));
}

std::string MyApplication::mainVersion() {
    std::string v = version();
    auto parts = engine::Split(v, '.');
    return parts.size() >= 2 ? parts[0] + "." + parts[1] : v;
}

std::string MyApplication::revision() {
    auto json = VersionJson();
    return json.contains("android") ? json["android"].value("revision", std::string()) : std::string();
}
