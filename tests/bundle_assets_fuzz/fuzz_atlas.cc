// libFuzzer target: an atlas a bundle carries ("<name>.atlas.json"), read as the game reads
// it beside its picture, which the bundle gives as a texture. A file that does not read is
// refused with a std::runtime_error naming what is wrong; in one that reads, every frame
// and every other name of a frame is found, with texture coordinates that are numbers.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::TexturePtr picture = [] {
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        std::vector<uint8_t> pixels(256 * 128 * 4, 255);
        return engine::Texture::FromPixels(256, 128, pixels);
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::AtlasPtr atlas;
    try {
        atlas = engine::Atlas::Parse(text, "", picture);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!atlas) std::abort();
    for (const auto& [name, frame] : atlas->Frames()) {
        if (atlas->Find(name) != &frame) std::abort();
        for (float v : {frame.uv.x, frame.uv.y, frame.uv.z, frame.uv.w})
            if (std::isnan(v)) std::abort();
    }
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object() && json.contains("names") && json["names"].is_object())
        for (const auto& [alias, target] : json["names"].items())
            if (!atlas->Find(alias)) std::abort();
    return 0;
}
