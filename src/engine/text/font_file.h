#pragma once
// A font file as the glyph library reads it: a few blocks of it kept, each read with `pread`
// when it is missing, and a seek only moves the place. Through the C library's stream every
// glyph cost a seek and a read of the system (thousands in a start), as each seek let the
// stream's buffer go.
#include <SDL.h>

#include <string>

namespace engine {

// The file at `path` as a stream of the window library's kind, read-only; null (with the
// library's error set) when it cannot be opened. Closing the stream closes the file.
SDL_RWops* OpenFontFile(const std::string& path);

}  // namespace engine
