/*
 * Lists the analytics entries as one X-macro table: the including code supplies X and gets one
 * expansion for each row, so whatever is generated from the table agrees on names and signatures.
 * Nothing is declared until then. Rows that act on a service take it as a void* in first place.
 * Events go in through the track entries as C strings, and the flush entries act on them by kind,
 * with one for all kinds; presents received from a user and from an admin share one flush.
 */
#pragma once
// The entries of the kit's analytics library. See abi.h for the form of a row.

#include "game/kit/abi.h"

// A row gives the name, return type, parameter list, argument list and a closing number. Both
// lists stand in parentheses so that their commas stay inside one macro argument. For
// setUserState, X can write a declaration with (void* self, int32_t state) and a call with (self,
// state), so the two lists must name the same things in the same order.
#define ORVANE_METROVA_ENTRIES(X)                                                                                   \
    X(MetrovaService_SWIGUpcast, void*, (void* service), (service), 0)                                              \
    X(MetrovaService_METROVA_MODULE_VERSION_get, char*, (), (), 0)                                                  \
    X(MetrovaService__moduleVersion, char*, (), (), 0)                                                              \
    X(MetrovaService_getUserState, int32_t, (void* self), (self), 0)                                                \
    X(MetrovaService_setUserState, void, (void* self, int32_t state), (self, state), 0)                             \
    X(MetrovaService_sendProfile, void, (void* self, const char* profile, int32_t isUpdated),                       \
      (self, profile, isUpdated), 1)                                                                                \
    X(MetrovaService_trackCustomizedEvent, void, (void* self, const char* event, const char* name),                 \
      (self, event, name), 1)                                                                                       \
    X(MetrovaService_trackSequentialEvent__SWIG_0, void,                                                            \
      (void* self, const char* value, const char* name, void* extra), (self, value, name, extra), 1)                \
    X(MetrovaService_trackSequentialEvent__SWIG_1, void, (void* self, const char* value, const char* name),         \
      (self, value, name), 1)                                                                                       \
    X(MetrovaService_trackPresentSentEvent, void,                                                                   \
      (void* self, const char* content, const char* mid, const char* tags), (self, content, mid, tags), 1)          \
    X(MetrovaService_trackPresentReceivedEventFromUser, void,                                                       \
      (void* self, const char* content, const char* mid, const char* tags), (self, content, mid, tags), 1)          \
    X(MetrovaService_trackPresentReceivedEventFromAdmin, void, (void* self, const char* content, const char* tags), \
      (self, content, tags), 1)                                                                                     \
    X(MetrovaService_flushCustomizedEvents, void, (void* self), (self), 0)                                          \
    X(MetrovaService_flushSequentialEvents, void, (void* self), (self), 0)                                          \
    X(MetrovaService_flushPresentSentEvents, void, (void* self), (self), 0)                                         \
    X(MetrovaService_flushPresentReceivedEvents, void, (void* self), (self), 0)                                     \
    X(MetrovaService_flushAllEvents, void, (void* self), (self), 0)                                                 \
    X(MetrovaService_setDebugLevel, void, (void* self, int32_t level), (self, level), 0)
