#pragma once
// The desktop's video decoding: Ogg Theora (the form the packer writes the clips in),
// decoded with the system's libtheora and libogg into RGBA pictures.

#include <memory>

#include "game/platform/device.h"

namespace local {

std::unique_ptr<device::Video> TheoraVideo();

}  // namespace local
