#pragma once
// The entries of the sharing library. Unlike the kit's own modules its
// names are decorated: the binding prefix, the internal namespace, the operation and
// three underscores (see FENWA_SHARING_ENTRY_NAME). Objects are reference counted and
// reached through interfaces named by opaque ids; codes are unsigned 32-bit, failures
// with the top bit set. See abi.h for the form of a row.

#include "game/kit/abi.h"

extern "C" {
// A finished share: its code, the target app's name (null for none) and the context value
// given with the routine.
typedef void (*FenwaShareFinishedCallback)(uint32_t code, const char* appName, intptr_t context);
// Desktop only: the library asks the game to show its share sheet for one request; the
// game answers through Desktop_answerShare with the same request value.
typedef void (*FenwaSharePresenter)(intptr_t request, const char* text, const char* url, const char* filePath);
}

#define FENWA_SHARING_PREFIX "Kit_"
#define FENWA_SHARING_ENTRY_NAME(name) FENWA_SHARING_PREFIX "OvvoCorpfFenwafSharingfInternal_" #name "___"

#define FENWA_SHARING_ENTRIES(X)                                                                                \
    X(OvvocorpFenwaSharingCreateInstance__SWIG_0, void*, (), (), 0)                                             \
    X(OvvocorpFenwaSharingCreateInstance__SWIG_1, void*, (void* iid), (iid), 0)                                 \
    X(OvvocorpFenwaSharingErrorMessage, const char*, (uint32_t code), (code), 0)                                \
    X(Succeeded, int32_t, (uint32_t code), (code), 0)                                                           \
    X(Failed, int32_t, (uint32_t code), (code), 0)                                                              \
    X(IUnknown_Release, uint32_t, (void* self), (self), 0)                                                      \
    X(IUnknown_QueryInterface, uint32_t, (void* self, void* iid, void** out), (self, iid, out), 0)              \
    X(IComponent_Initialize, uint32_t, (void* self, const char* appId, int32_t phase), (self, appId, phase), 1) \
    X(IID_OSEventDispatcher_get, void*, (), (), 0)                                                              \
    X(IID_OSEvent_get, void*, (), (), 0)                                                                        \
    X(IID_OSRequest_get, void*, (), (), 0)                                                                      \
    X(IID_OSService_get, void*, (), (), 0)                                                                      \
    X(IOSEventDispatcher_IsEmpty, int32_t, (void* self), (self), 0)                                             \
    X(IOSEventDispatcher_Dispatch, uint32_t, (void* self), (self), 0)                                           \
    X(IOSEvent_SetFinishedCallback, uint32_t, (void* self, FenwaShareFinishedCallback done, intptr_t context),  \
      (self, done, context), 0)                                                                                 \
    X(IOSRequest_SetText, uint32_t, (void* self, const char* text), (self, text), 1)                            \
    X(IOSRequest_SetUrl, uint32_t, (void* self, const char* url), (self, url), 1)                               \
    X(IOSRequest_SetFilePath, uint32_t, (void* self, const char* path), (self, path), 1)                        \
    X(IOSService_Share, uint32_t, (void* self, void* request), (self, request), 0)

// The desktop stand-in's own entries: who shows the share sheet, and its answer.
#define FENWA_SHARING_DESKTOP_ENTRIES(X)                                                                              \
    X(Desktop_setSharePresenter, void, (FenwaSharePresenter presenter), (presenter), 0)                               \
    X(Desktop_answerShare, void, (intptr_t request, int32_t shared, const char* appName), (request, shared, appName), \
      0)                                                                                                              \
    X(Desktop_liveObjects, int32_t, (), (), 0)
