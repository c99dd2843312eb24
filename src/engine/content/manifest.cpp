/*
 * Turns the manifest's JSON into a list of bundles and back. Parse takes all or nothing: the first
 * bad field ends it with a reason, so a caller never gets part of a list. Names and hashes are
 * checked here by the same rules the bundle cache applies to its paths.
 */
#include "engine/content/manifest.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/content/bundle.h"

namespace engine {

bool IsSha256Hex(std::string_view text) {
    // Upper-case digits are refused because hashes are compared as text with the lower-case output
    // of Sha256Hex.
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<Manifest> Manifest::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Manifest> {
        if (error) *error = "manifest: " + why;
        return std::nullopt;
    };
    // With exceptions off, broken text comes back as a discarded value, which the next line tests.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
    // Only a whole number: a format of another type is as unknown as another number.
    if (!json.contains("format") || !json["format"].is_number_integer() || json["format"].get<int64_t>() != kFormat)
        return fail("unknown format");
    if (!json.contains("version") || !json["version"].is_string()) return fail("no version");
    if (!json.contains("bundles") || !json["bundles"].is_array()) return fail("no bundle list");

    Manifest manifest;
    manifest.version = json["version"].get<std::string>();
    std::set<std::string> names;
    for (const auto& item : json["bundles"]) {
        if (!item.is_object()) return fail("bundle entry is not an object");
        ManifestEntry entry;
        if (!item.contains("name") || !item["name"].is_string()) return fail("bundle without a name");
        entry.name = item["name"].get<std::string>();
        if (!IsSafeContentName(entry.name)) return fail("unsafe bundle name \"" + entry.name + "\"");
        // Names are unique after this, so Find has at most one match in a parsed manifest.
        if (!names.insert(entry.name).second) return fail("bundle listed twice: " + entry.name);
        if (!item.contains("hash") || !item["hash"].is_string() || !IsSha256Hex(item["hash"].get<std::string>()))
            return fail("bad hash for bundle " + entry.name);
        entry.hash = item["hash"].get<std::string>();
        // Negative numbers and fractions fail this test, so the conversion below loses nothing.
        if (!item.contains("size") || !item["size"].is_number_unsigned())
            return fail("bad size for bundle " + entry.name);
        entry.size = item["size"].get<std::uint64_t>();
        // The asset list may be left out, which leaves it empty; one that is present must be an
        // array.
        if (item.contains("assets")) {
            if (!item["assets"].is_array()) return fail("bad asset list for bundle " + entry.name);
            for (const auto& asset : item["assets"]) {
                if (!asset.is_string() || !IsSafeContentName(asset.get<std::string>()))
                    return fail("unsafe asset name " + asset.dump() + " in bundle " + entry.name);
                entry.assets.push_back(asset.get<std::string>());
            }
        }
        manifest.bundles.push_back(std::move(entry));
    }
    return manifest;
}

std::string Manifest::ToJson() const {
    // Keeps keys in the order they are added, so equal manifests give the same text and the same
    // hash.
    nlohmann::ordered_json json;
    json["format"] = kFormat;
    json["version"] = version;
    json["bundles"] = nlohmann::ordered_json::array();
    for (const ManifestEntry& entry : bundles) {
        nlohmann::ordered_json item;
        item["name"] = entry.name;
        item["hash"] = entry.hash;
        item["size"] = entry.size;
        item["assets"] = entry.assets;
        json["bundles"].push_back(std::move(item));
    }
    return json.dump(1) + "\n";
}

// The pointer leads into the bundles list, so it holds only while the manifest lives and that list
// is unchanged. The name must match exactly, case included.
const ManifestEntry* Manifest::Find(std::string_view bundle) const {
    for (const ManifestEntry& entry : bundles)
        if (entry.name == bundle) return &entry;
    return nullptr;
}

}  // namespace engine
