#include "engine/render/atlas.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {

template <size_t N>
std::array<float, N> Numbers(const nlohmann::json& value, std::string_view what, std::string_view frame) {
    if (!value.is_array() || value.size() != N)
        throw std::runtime_error(fmt::format("frame \"{}\": \"{}\" needs {} numbers", frame, what, N));
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        if (!value[i].is_number())
            throw std::runtime_error(fmt::format("frame \"{}\": \"{}\" needs numbers", frame, what));
        // A number beyond a float's range has no float to become.
        const double number = value[i].get<double>();
        if (!(std::abs(number) <= std::numeric_limits<float>::max()))
            throw std::runtime_error(fmt::format("frame \"{}\": \"{}\" holds a number out of range", frame, what));
        out[i] = static_cast<float>(number);
    }
    return out;
}

// The name of a file the atlas names beside itself (its "image", its "coded" blocks).
std::string Beside(const nlohmann::json& doc, const char* key) {
    std::string name = doc[key].get<std::string>();
    if (name.find("..") != std::string::npos || (!name.empty() && name[0] == '/'))
        throw std::runtime_error(fmt::format("{} \"{}\" must lie beside the atlas", key, name));
    return name;
}

// The atlas of a parsed document; throws std::runtime_error, or the JSON library's error
// for a field of the wrong kind.

std::shared_ptr<Atlas> Read(const nlohmann::json& doc, const std::string& directory, TexturePtr texture) {
    if (!doc.is_object()) throw std::runtime_error("the atlas must be an object");
    TextureFilter filter = doc.value("filter", "linear") == "point" ? TextureFilter::Point : TextureFilter::Linear;
    std::string coded;
    if (auto found = doc.find("coded"); found != doc.end()) {
        if (!found->is_string()) throw std::runtime_error("\"coded\" names a file");
        coded = Beside(doc, "coded");
    }
    if (!texture) {
        if (!doc.contains("image") || !doc["image"].is_string()) throw std::runtime_error("\"image\" is missing");
        std::string image = Beside(doc, "image");
        std::string path = directory.empty() ? image : directory + "/" + image;
        texture = Texture::Load(path, filter);
        if (!texture) throw std::runtime_error(fmt::format("image \"{}\" cannot be read", path));
        if (!coded.empty())
            texture->SetCodedSource([path = directory.empty() ? coded : directory + "/" + coded] {
                std::ifstream in(path, std::ios::binary);
                auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                    std::istreambuf_iterator<char>());
                return in.bad() || bytes->empty() ? nullptr : std::shared_ptr<const std::vector<uint8_t>>(bytes);
            });
    }
    if (!doc.contains("frames") || !doc["frames"].is_object()) throw std::runtime_error("\"frames\" is missing");
    if (const std::string coding = doc.value("coding", "pixels"); coding == "blocks")
        texture->SetCoding(TextureCoding::Blocks);
    else if (coding == "opaque16")
        texture->SetCoding(TextureCoding::Opaque16);
    auto atlas = std::make_shared<Atlas>(doc.value("name", std::string()), texture);
    atlas->SetCoded(std::move(coded));
    if (auto pages = doc.find("pages"); pages != doc.end() && pages->is_array()) {
        std::vector<std::string> names;
        for (const auto& page : *pages)
            if (page.is_string()) names.push_back(page.get<std::string>());
        atlas->SetPages(std::move(names));
    }
    for (auto& [name, value] : doc["frames"].items()) {
        if (!value.is_object() || !value.contains("rect"))
            throw std::runtime_error(fmt::format("frame \"{}\" has no \"rect\"", name));
        AtlasFrame frame;
        frame.name = name;
        auto r = Numbers<4>(value["rect"], "rect", name);
        frame.rect = {r[0], r[1], r[2], r[3]};
        if (value.contains("size")) {
            auto s = Numbers<2>(value["size"], "size", name);
            frame.size = {s[0], s[1]};
        }
        if (value.contains("offset")) {
            auto o = Numbers<2>(value["offset"], "offset", name);
            frame.offset = {o[0], o[1]};
        }
        if (value.contains("pivot")) {
            auto p = Numbers<2>(value["pivot"], "pivot", name);
            frame.pivot = {p[0], p[1]};
        }
        if (value.contains("border")) {
            auto b = Numbers<4>(value["border"], "border", name);
            frame.border = {b[0], b[1], b[2], b[3]};
        }
        if (value.contains("flat")) {
            auto c = Numbers<3>(value["flat"], "flat", name);
            frame.flat = Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
        }
        atlas->AddFrame(std::move(frame));
    }
    // Sprite names that point at frames: several names may share one drawing.
    if (doc.contains("names")) {
        if (!doc["names"].is_object()) throw std::runtime_error("\"names\" must map names to frames");
        for (auto& [alias, target] : doc["names"].items())
            if (!target.is_string() || !atlas->AddAlias(alias, target.get<std::string>()))
                throw std::runtime_error(fmt::format("name \"{}\" points at no frame", alias));
    }
    return atlas;
}

}  // namespace

Atlas::Atlas(std::string name, TexturePtr texture) : _name(std::move(name)), _texture(std::move(texture)) {}

const AtlasFrame* Atlas::Find(std::string_view frame) const {
    if (auto it = _frames.find(frame); it != _frames.end()) return &it->second;
    if (auto alias = _aliases.find(frame); alias != _aliases.end())
        if (auto it = _frames.find(alias->second); it != _frames.end()) return &it->second;
    return nullptr;
}

bool Atlas::AddAlias(std::string alias, std::string_view frame) {
    if (!_frames.contains(frame)) return false;
    _aliases[std::move(alias)] = std::string(frame);
    return true;
}

const AtlasFrame& Atlas::AddFrame(AtlasFrame frame) {
    if (frame.size == Vec2(0, 0)) frame.size = {frame.rect.width, frame.rect.height};
    if (_texture && _texture->Width() > 0 && _texture->Height() > 0) {
        float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
        frame.uv = {frame.rect.x / w, frame.rect.y / h, (frame.rect.x + frame.rect.width) / w,
                    (frame.rect.y + frame.rect.height) / h};
    }
    std::string key = frame.name;
    return _frames[key] = std::move(frame);
}

std::shared_ptr<Atlas> Atlas::Single(std::string name, TexturePtr texture) {
    auto atlas = std::make_shared<Atlas>(name, texture);
    AtlasFrame frame;
    frame.name = std::move(name);
    frame.rect = {0, 0, texture ? texture->Size().x : 0, texture ? texture->Size().y : 0};
    atlas->AddFrame(std::move(frame));
    return atlas;
}

std::shared_ptr<Atlas> Atlas::Parse(std::string_view text, const std::string& directory, TexturePtr texture) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond any double
        throw std::runtime_error(fmt::format("not JSON: {}", e.what()));
    }
    try {
        return Read(doc, directory, std::move(texture));
    } catch (const nlohmann::json::exception& e) {  // a field of the wrong kind
        throw std::runtime_error(fmt::format("atlas: {}", e.what()));
    }
}

std::shared_ptr<Atlas> Atlas::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("atlas {}: cannot be opened", path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
    try {
        auto atlas = Parse(text.str(), directory);
        if (atlas->_name.empty()) atlas->_name = name;
        return atlas;
    } catch (const std::exception& e) {
        Log::Error("atlas {}: {}", path, e.what());
        return nullptr;
    }
}

}  // namespace engine
