#pragma once
// The C boundary of the platform kit's native libraries: the routine types the libraries
// call back through, and the macros from which both sides expand the entry tables.
//
// Every entry table is one X-macro list of X(name, result, parameters, arguments, tests):
//  - `name` is the entry's name without its "Orvane_" prefix;
//  - texts cross as NUL-terminated UTF-8: `const char*` going in, `char*` coming out (a
//    buffer made through the module's registered text routine, released by the caller),
//    `const char*` coming out for a constant text that is never released;
//  - objects cross as `void*` (zero for none), truth values as `int32_t`, context values
//    as `intptr_t`;
//  - `tests` is 1 when the caller must look for an error the library left during the call.
//
// The game's call layer expands a table into lazily bound slots; the kit's library expands
// it into its prototypes, so a signature that differs between the two sides fails to build.

#include <cstdint>

extern "C" {
// Error and text registration, one set per module.
typedef void (*OrvaneExceptionCallback)(const char* message);
typedef void (*OrvaneExceptionArgumentCallback)(const char* message, const char* paramName);
typedef char* (*OrvaneStringCallback)(const char* text);

// Core: start-up and online mode (payload: NotificationPayload).
typedef void (*OrvaneInitializationCallback)(int32_t isSuccess, void* payload, void* error, intptr_t context);
// Core: sign-in and refresh.
typedef void (*OrvaneAuthCallback)(int32_t isSuccess, void* error, intptr_t context);
typedef void (*OrvaneCookieCallback)(int32_t isSuccess, const char* cookie, void* error, intptr_t context);
typedef void (*OrvaneTermsCallback)(intptr_t context);
typedef void (*OrvaneCredentialsChangedCallback)(int32_t isSignedIn, const char* userKey, int32_t providerId,
                                                 const char* providerKey, const char* providerToken);
typedef void (*OrvaneResetGuestUserHandler)();
typedef void (*OrvaneMigrationHandler)(const char* existingUserKey);
// Core: billing.
typedef void (*OrvanePurchaseCallback)(int32_t isSuccess, const char* result, const char* returnParam, void* error,
                                       intptr_t context);
typedef void (*OrvaneProductInfoCallback)(int32_t isSuccess, void* productInfoList, void* error, intptr_t context);
// Core: notices and banners.
typedef void (*OrvaneNoticeCallback)(int32_t isSuccess, void* payload, void* error, intptr_t context);
typedef void (*OrvaneBannersCallback)(int32_t isSuccess, void* bannerList, void* error, intptr_t context);
// Core: the kit's HTTP client.
typedef void (*OrvaneResponseCallback)(void* response, intptr_t context);
typedef void (*OrvaneDataResponseRoutine)(void* self, int32_t requestId, void* response);
typedef void (*OrvaneDataStreamRoutine)(void* self, int32_t requestId, void* stream, uint32_t length);
// Graph: a profile list, a paged profile or key answer, or one profile.
typedef void (*OrvaneGraphCallback)(int32_t isSuccess, int32_t isCache, void* record, void* error, intptr_t context);
typedef void (*OrvaneSendMessageCallback)(int32_t isSuccess, void* error, intptr_t context);
// Graph: a provider the game extends; the library passes the provider's own pointer.
typedef int32_t (*OrvaneProviderIdRoutine)(void* self);
// Push.
typedef void (*OrvanePushCallback)(int32_t isSuccess, void* error, intptr_t context);
typedef void (*OrvanePushStatusCallback)(int32_t isSuccess, int32_t status, void* error, intptr_t context);
typedef void (*OrvanePushExtendedStatusCallback)(int32_t isSuccess, int32_t status, int32_t nightStatus, void* error,
                                                 intptr_t context);
}

// ---- error kinds -----------------------------------------------------------------------------------

// The error kinds a library reports through a module's registered routines, in the order of
// their registration: first those that carry a message, then those that also name the argument.
#define ORVANE_MESSAGE_ERROR_KINDS(X) \
    X(Application)                    \
    X(Arithmetic)                     \
    X(DivideByZero)                   \
    X(IndexOutOfRange)                \
    X(InvalidCast)                    \
    X(InvalidOperation)               \
    X(IO)                             \
    X(NullReference)                  \
    X(OutOfMemory)                    \
    X(Overflow)                       \
    X(System)
#define ORVANE_ARGUMENT_ERROR_KINDS(X) \
    X(Argument)                        \
    X(ArgumentNull)                    \
    X(ArgumentOutOfRange)
#define ORVANE_REPORTED_ERROR_KINDS(X) ORVANE_MESSAGE_ERROR_KINDS(X) ORVANE_ARGUMENT_ERROR_KINDS(X)
#define ORVANE_ERROR_KIND_ENUMERATOR(name) name,

// ---- shared family shapes ------------------------------------------------------------------------

// The vector family: L the list, IN/OUT the element's crossing forms, ADD whether Add tests.
#define ORVANE_VECTOR_TABLE(X, L, IN, OUT, ADD)                                                       \
    X(new_##L##__SWIG_0, void*, (), (), 0)                                                            \
    X(new_##L##__SWIG_1, void*, (void* other), (other), 1)                                            \
    X(new_##L##__SWIG_2, void*, (int32_t capacity), (capacity), 1)                                    \
    X(delete_##L, void, (void* self), (self), 0)                                                      \
    X(L##_Clear, void, (void* self), (self), 0)                                                       \
    X(L##_Add, void, (void* self, IN x), (self, x), ADD)                                              \
    X(L##_size, uint32_t, (void* self), (self), 0)                                                    \
    X(L##_capacity, uint32_t, (void* self), (self), 0)                                                \
    X(L##_reserve, void, (void* self, uint32_t n), (self, n), 0)                                      \
    X(L##_getitemcopy, OUT, (void* self, int32_t index), (self, index), 1)                            \
    X(L##_getitem, OUT, (void* self, int32_t index), (self, index), 1)                                \
    X(L##_setitem, void, (void* self, int32_t index, IN val), (self, index, val), 1)                  \
    X(L##_AddRange, void, (void* self, void* values), (self, values), 1)                              \
    X(L##_GetRange, void*, (void* self, int32_t index, int32_t count), (self, index, count), 1)       \
    X(L##_Insert, void, (void* self, int32_t index, IN x), (self, index, x), 1)                       \
    X(L##_InsertRange, void, (void* self, int32_t index, void* values), (self, index, values), 1)     \
    X(L##_RemoveAt, void, (void* self, int32_t index), (self, index), 1)                              \
    X(L##_RemoveRange, void, (void* self, int32_t index, int32_t count), (self, index, count), 1)     \
    X(L##_Repeat, void*, (IN value, int32_t count), (value, count), 1)                                \
    X(L##_Reverse__SWIG_0, void, (void* self), (self), 0)                                             \
    X(L##_Reverse__SWIG_1, void, (void* self, int32_t index, int32_t count), (self, index, count), 1) \
    X(L##_SetRange, void, (void* self, int32_t index, void* values), (self, index, values), 1)

// The value lists add the four equality operations; T whether they test.
#define ORVANE_VALUE_LIST_TABLE(X, L, IN, OUT, ADD, T)                    \
    ORVANE_VECTOR_TABLE(X, L, IN, OUT, ADD)                               \
    X(L##_Contains, int32_t, (void* self, IN value), (self, value), T)    \
    X(L##_IndexOf, int32_t, (void* self, IN value), (self, value), T)     \
    X(L##_LastIndexOf, int32_t, (void* self, IN value), (self, value), T) \
    X(L##_Remove, int32_t, (void* self, IN value), (self, value), T)

// Field kinds of the plain records: what crosses in, what comes out, whether a setter tests.
#define ORVANE_IN_Text const char*
#define ORVANE_OUT_Text char*
#define ORVANE_TESTS_Text 1
#define ORVANE_IN_I32 int32_t
#define ORVANE_OUT_I32 int32_t
#define ORVANE_TESTS_I32 0
#define ORVANE_IN_I64 int64_t
#define ORVANE_OUT_I64 int64_t
#define ORVANE_TESTS_I64 0
#define ORVANE_IN_Bool int32_t
#define ORVANE_OUT_Bool int32_t
#define ORVANE_TESTS_Bool 0
#define ORVANE_IN_U8 uint8_t
#define ORVANE_OUT_U8 uint8_t
#define ORVANE_TESTS_U8 0
// A record-valued field: the getter lends the record's own part, the setter copies one in.
#define ORVANE_IN_Part void*
#define ORVANE_OUT_Part void*
#define ORVANE_TESTS_Part 1

// One field F(Class, Field, Kind, PartType): getter C_getF, setter C_setF (returns nothing).
#define ORVANE_FIELD_GET_SET(X, C, F, K, P)                \
    X(C##_get##F, ORVANE_OUT_##K, (void* self), (self), 0) \
    X(C##_set##F, void, (void* self, ORVANE_IN_##K value), (self, value), ORVANE_TESTS_##K)
// The same with a leading underscore (fields the kit keeps for itself).
#define ORVANE_FIELD_INNER(X, C, F, K, P)                   \
    X(C##__get##F, ORVANE_OUT_##K, (void* self), (self), 0) \
    X(C##__set##F, void, (void* self, ORVANE_IN_##K value), (self, value), ORVANE_TESTS_##K)
