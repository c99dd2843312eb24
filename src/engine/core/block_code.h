#pragma once
// Pictures coded in blocks of 4 x 4 pixels, 16 bytes a block (a byte a pixel): eight bytes of
// alpha (two levels and a 3-bit choice among eight between them for each pixel) and eight of
// colour (two 5:6:5 colours and a 2-bit choice among four between them). The GL driver keeps
// a texture in this form as it is given, a quarter of its RGBA8 size, and reads the blocks as
// it samples them. The coding loses a little: each block's colours lie on one line through
// colour space, which suits drawn art of one hue a block and its soft alpha edges.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::block_code {

inline constexpr int kSide = 4;
inline constexpr size_t kBlockBytes = 16;

// The bytes of a picture of `width` x `height` so coded (partial blocks at the right and the
// bottom count whole).
size_t CodedSize(int width, int height);

// Codes `rows` rows of straight RGBA8 pixels (`stride` bytes apart, row 0 at the top) into the
// blocks of those rows, in the order the driver reads them: a row of blocks from the left, the
// rows of blocks from the top. `rows` is a multiple of 4 but for a picture's last rows, whose
// missing rows (and columns past `width`) repeat the last ones.
void Code(const uint8_t* rgba, int width, int rows, size_t stride, uint8_t* out);

// The pixels the blocks stand for, straight RGBA8, as the driver samples them.
std::vector<uint8_t> Decode(const uint8_t* blocks, int width, int height);

}  // namespace engine::block_code
