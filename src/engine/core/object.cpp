/*
 * Gives each object its shared handle and clears the handle's target on destruction.
 */
#include "engine/core/object.h"

namespace engine {

namespace {
uint64_t g_nextId = 1;
}

Object::Object() : _handle(std::make_shared<ObjectHandle>()) {
    _handle->target = this;
    _handle->id = g_nextId++;
}

Object::~Object() { _handle->target = nullptr; }

}  // namespace engine
