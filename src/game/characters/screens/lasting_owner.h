#pragma once
// The owner of what must run after the asking character screen has gone (an answer, the
// unlock of the input): the common root while it stands, else the screen itself.

#include "engine/core/object.h"
#include "game/app/vx_common.h"

inline engine::Object* Lasting(engine::Object* fallback) {
    if (VXCommon* root = VXCommon::Existing()) return root;
    return fallback;
}
