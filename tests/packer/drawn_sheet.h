#pragma once

// A sheet of assets/art drawn the way the packer draws it, once for the whole test program:
// every test reads the same art, and drawing a sheet takes seconds.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "engine/render/atlas.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_resources.h"
#include "packer/core/steps.h"

namespace testing_support {

inline std::string ReadArtFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The packer's outputs for the sheet ("<sheet>.png", "<sheet>.atlas.json", ...).
inline const packer::Outputs& DrawnSheet(const std::filesystem::path& assets, const std::string& sheet) {
    static std::map<std::string, packer::Outputs> drawn;
    auto found = drawn.find(sheet);
    if (found == drawn.end()) {
        packer::Source source{"art/" + sheet + ".art", ReadArtFile(assets / "art" / (sheet + ".art"))};
        std::map<std::string, packer::Source> drawings;
        for (auto& entry : std::filesystem::directory_iterator(assets / "art" / sheet)) {
            std::string path = "art/" + sheet + "/" + entry.path().filename().string();
            drawings[path] = {path, ReadArtFile(entry.path())};
        }
        // A drawing the sheet borrows from another sheet's folder ("svg": "folder/name.svg").
        static const std::regex borrowed(R"re("svg"\s*:\s*"([^"/]+/[^"]+\.svg)")re");
        for (std::sregex_iterator it(source.text.begin(), source.text.end(), borrowed), end; it != end; ++it) {
            std::string path = "art/" + (*it)[1].str();
            if (!drawings.contains(path)) drawings[path] = {path, ReadArtFile(assets / path)};
        }
        found = drawn.emplace(sheet, packer::PackAtlas(source, drawings)).first;
    }
    return found->second;
}

// Registers the drawn sheet's atlas and those of its pages with the widgets' resources, under
// their names; returns the sheet's own.
inline engine::AtlasPtr AddDrawnSheet(const std::filesystem::path& assets, const std::string& sheet) {
    const packer::Outputs& out = DrawnSheet(assets, sheet);
    engine::AtlasPtr own;
    for (const auto& [file, json] : out) {
        const std::string suffix = ".atlas.json";
        if (!file.ends_with(suffix)) continue;
        const std::string name = file.substr(0, file.size() - suffix.size());
        const packer::Bytes& png = out.at(name + ".png");
        auto texture = engine::Texture::FromMemory(std::span<const uint8_t>(png.data(), png.size()));
        auto atlas = engine::Atlas::Parse(std::string(json.begin(), json.end()), ".", texture);
        engine::UIResources::AddAtlas(name, atlas);
        if (name == sheet) own = atlas;
    }
    return own;
}

}  // namespace testing_support
