#pragma once
// OpenGL ES 3.0 for the renderer's sources only.

#include <GLES3/gl3.h>
