#pragma once
// The C entries of the platform kit's native library, listed once. The game's call layer
// expands the table into lazily bound slots; the kit's library expands it into its
// prototypes, so a signature that differs between the two sides fails to compile.
//
// Conventions of the boundary:
//  - texts cross as NUL-terminated UTF-8; a null text pointer means "none";
//  - records cross as compact JSON texts (the kit's own format), built by the library;
//  - a returned text stays valid until the next call of the same thread;
//  - every asynchronous entry takes a completion and a context number; the library calls
//    the completion exactly once, from its own worker thread, never inside the call;
//  - no exception crosses an entry.

#include <cstdint>

extern "C" {
// Answer of an asynchronous entry: success flag, the record as JSON (or null), and the
// error code (0: none) with its message.
typedef void (*OrvaneCompletion)(uint32_t context, int32_t isSuccess, const char* resultJson, int32_t errorCode,
                                 const char* errorMessage);
// Something the kit starts on its own: "credentials" (the sign-in changed) and
// "migration" (a question the game answers with Orvane_answerMigration and `ask`).
typedef void (*OrvaneEvent)(const char* name, const char* json, uint32_t ask);
}

// X(name, result, parameters, arguments)
#define ORVANE_ENTRIES(X)                                                                                          \
    X(Orvane_configure, void, (const char* homeDir, const char* settingsJson), (homeDir, settingsJson))            \
    X(Orvane_shutdown, void, (), ())                                                                               \
    X(Orvane_setManualPump, void, (int32_t manual), (manual))                                                      \
    X(Orvane_pump, int32_t, (), ())                                                                                \
    X(Orvane_initialize, void, (const char* configJson, OrvaneCompletion done, uint32_t context),                  \
      (configJson, done, context))                                                                                 \
    X(Orvane_isInitialized, int32_t, (), ())                                                                       \
    X(Orvane_isInitializing, int32_t, (), ())                                                                      \
    X(Orvane_hasService, int32_t, (int32_t serviceType), (serviceType))                                            \
    X(Orvane_getText, const char*, (const char* name), (name))                                                     \
    X(Orvane_getInt, int32_t, (const char* name), (name))                                                          \
    X(Orvane_setUILanguage, void, (int32_t language), (language))                                                  \
    X(Orvane_setEventHandler, void, (OrvaneEvent handler), (handler))                                              \
    X(Orvane_answerMigration, void, (uint32_t ask, int32_t option), (ask, option))                                 \
    X(Orvane_signIn, void, (int32_t provider, OrvaneCompletion done, uint32_t context), (provider, done, context)) \
    X(Orvane_refresh, void, (OrvaneCompletion done, uint32_t context), (done, context))                            \
    X(Orvane_signOut, void, (OrvaneCompletion done, uint32_t context), (done, context))                            \
    X(Orvane_getNotice, void, (int32_t requestToServer, OrvaneCompletion done, uint32_t context),                  \
      (requestToServer, done, context))                                                                            \
    X(Orvane_getProductInfo, void, (const char* productIdsJson, OrvaneCompletion done, uint32_t context),          \
      (productIdsJson, done, context))                                                                             \
    X(Orvane_doPurchase, void,                                                                                     \
      (const char* productId, const char* cpId, const char* serviceUrl, const char* returnParam,                   \
       const char* shopOrderId, const char* comment, OrvaneCompletion done, uint32_t context),                     \
      (productId, cpId, serviceUrl, returnParam, shopOrderId, comment, done, context))                             \
    X(Orvane_getProfile, void, (OrvaneCompletion done, uint32_t context), (done, context))                         \
    X(Orvane_getGameFriendUserKeys, void, (OrvaneCompletion done, uint32_t context), (done, context))              \
    X(Orvane_getGameFriends, void, (const char* userKeysJson, OrvaneCompletion done, uint32_t context),            \
      (userKeysJson, done, context))                                                                               \
    X(Orvane_registerDeviceToken, void, (OrvaneCompletion done, uint32_t context), (done, context))                \
    X(Orvane_setPushStatus, void, (int32_t night, int32_t status, OrvaneCompletion done, uint32_t context),        \
      (night, status, done, context))                                                                              \
    X(Orvane_getPushStatus, void, (OrvaneCompletion done, uint32_t context), (done, context))                      \
    X(Orvane_trackSequentialEvent, void, (const char* value, const char* sequence), (value, sequence))             \
    X(Orvane_trackCustomizedEvent, void, (const char* json, const char* name), (json, name))                       \
    X(Orvane_flushSequentialEvents, void, (), ())                                                                  \
    X(Orvane_sendLog, void,                                                                                        \
      (int32_t level, const char* stability, const char* code, const char* message, const char* location),         \
      (level, stability, code, message, location))

// Kit service kinds asked through Orvane_hasService.
enum OrvaneServiceType : int32_t {
    OrvaneServiceBilling = 4,
    OrvaneServiceBQN = 3,
    OrvaneServiceGraph = 5,
    OrvaneServiceMetrova = 6,
    OrvaneServicePush = 8,
    OrvaneServiceLogvik = 9,
};
