#pragma once
// What the wrapper routines through which the kit answers share: each takes the operation's
// entry out of its class's registry and hands the answer on (see CallbackRegistry::Complete).
// The error and the payload are views inside the library's call, and owned copies when the
// callback runs later on another thread.

#include "game/kit/kit_record_base.h"

namespace Orvane::answers {

// An owned copy of a record handed to a callback, for the dispatcher path.
inline Ptr<Error> CopyError(void* error) {
    if (!error) return nullptr;
    Error view(error, false);
    return std::make_shared<Error>(view);
}
inline Ptr<Error> ViewError(void* error) { return WrapOrNone<Error>(error, false); }
inline Text TextOf(const char* raw) { return raw ? Text(raw) : std::nullopt; }

// The common answer (isSuccess, payload, error): the payload and the error are views inside
// the library's call, and copies of their own when the callback runs later on another thread.
template <class Payload, class Cb>
void CompletePayloadCall(CallbackRegistry& registry, int32_t isSuccess, void* payload, void* error, intptr_t context) {
    registry.Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, WrapOrNone<Payload>(payload, false), ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            Ptr<Payload> copy;
            if (payload) {
                Payload view(payload, false);
                copy = std::make_shared<Payload>(view);
            }
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, copy, err](Cb& cb) { cb(ok, copy, err); };
        });
}

}  // namespace Orvane::answers
