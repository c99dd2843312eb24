/*
 * Tabulates the push entries for X-macro expansion, in two families. The DeviceTokenExtra rows
 * cover an object's whole life: the new_ entries make one, others read or fill it through a void*,
 * and delete_ frees it. The PushService rows that take a done routine return void, and their
 * answer comes through that routine together with the context given at the start. kit.cpp passes
 * its wrapper routines as done and a registry value as context. The families meet in
 * registerDeviceToken__SWIG_0, which takes an extras object.
 */
#pragma once
// The entries of the kit's push library. See abi.h for the form of a row.

#include "game/kit/abi.h"

// The callback type in a row must match the wrapper that kit.cpp passes: OrvanePushCallback for
// success and error alone, OrvanePushStatusCallback with one status more,
// OrvanePushExtendedStatusCallback with a second one for the night. Context stays an intptr_t from
// the registry through the row and back, so no bits are lost. Each overload needs a name of its
// own: __SWIG_0 takes extras last, __SWIG_1 leaves them out. A row added at the end needs a
// backslash on the line before it, or the macro stops short.
#define ORVANE_PUSH_ENTRIES(X)                                                                                         \
    X(new_DeviceTokenExtra__SWIG_0, void*, (), (), 0)                                                                  \
    X(new_DeviceTokenExtra__SWIG_1, void*, (void* other), (other), 1)                                                  \
    X(delete_DeviceTokenExtra, void, (void* self), (self), 0)                                                          \
    X(DeviceTokenExtra_CopyData, void*, (void* self, void* rhs), (self, rhs), 1)                                       \
    X(DeviceTokenExtra_Equals, int32_t, (void* self, void* rhs), (self, rhs), 1)                                       \
    X(DeviceTokenExtra_OpNotEqual, int32_t, (void* self, void* rhs), (self, rhs), 1)                                   \
    X(DeviceTokenExtra_Null, void*, (), (), 0)                                                                         \
    X(DeviceTokenExtra_isNull, int32_t, (void* self), (self), 0)                                                       \
    X(DeviceTokenExtra_TEXT_SIZE_get, int32_t, (), (), 0)                                                              \
    X(DeviceTokenExtra_texts, void*, (void* self), (self), 0)                                                          \
    X(DeviceTokenExtra_setText, int32_t, (void* self, const char* value), (self, value), 1)                            \
    X(DeviceTokenExtra_VALUE_SIZE_get, int32_t, (), (), 0)                                                             \
    X(DeviceTokenExtra_values, void*, (void* self), (self), 0)                                                         \
    X(DeviceTokenExtra_setValue, int32_t, (void* self, int32_t value), (self, value), 0)                               \
    X(PushService_getDeviceToken, char*, (void* self), (self), 0)                                                      \
    X(PushService_setDebugLevel, void, (void* self, int32_t level), (self, level), 0)                                  \
    X(PushService__moduleVersion, char*, (), (), 0)                                                                    \
    X(PushService__registerDeviceToken__SWIG_0, void,                                                                  \
      (void* self, OrvanePushCallback done, intptr_t context, void* extras), (self, done, context, extras), 1)         \
    X(PushService__registerDeviceToken__SWIG_1, void, (void* self, OrvanePushCallback done, intptr_t context),         \
      (self, done, context), 0)                                                                                        \
    X(PushService__setPushStatus, void, (void* self, int32_t status, OrvanePushCallback done, intptr_t context),       \
      (self, status, done, context), 0)                                                                                \
    X(PushService__getPushStatus, void, (void* self, OrvanePushStatusCallback done, intptr_t context),                 \
      (self, done, context), 0)                                                                                        \
    X(PushService__setPushNightStatus, void, (void* self, int32_t status, OrvanePushCallback done, intptr_t context),  \
      (self, status, done, context), 0)                                                                                \
    X(PushService__getPushExtendedStatus, void, (void* self, OrvanePushExtendedStatusCallback done, intptr_t context), \
      (self, done, context), 0)                                                                                        \
    X(PushService_SWIGUpcast, void*, (void* service), (service), 0)
