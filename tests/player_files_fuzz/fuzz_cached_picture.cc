// libFuzzer target: a cached picture (profile photos, pictures from addresses), decoded as the
// game decodes it from its cache folder. Any bytes give a picture whose size matches its
// pixels, or none.

#include <cstdint>
#include <cstdlib>

#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image = engine::Image::Decode(std::span<const uint8_t>(data, size));
    if (image.Empty()) return 0;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        std::abort();
    return 0;
}
