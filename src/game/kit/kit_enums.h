#pragma once
// The enumerations the kit's classes share: phases, log levels, sign-in terms, service
// types, UI languages, cache use, graph events, push switches and log kinds.

#include "game/kit/kit_lists.h"

namespace Orvane {

enum Phase { SandboxPhase = 0, StagingPhase = 1, ReleasePhase = 2 };
enum DebugLevel {
    DebugLevelTrace = 0,
    DebugLevelDebug,
    DebugLevelInfo,
    DebugLevelWarn,
    DebugLevelErr,
    DebugLevelCritical,
    DebugLevelOff
};
enum AuthTermOption {
    AuthTermOptionsNone = 0,
    UseKoreanAuthTerm = 1,
    UseNorthAmericanAuthTerm = 2,
    UseEuropeanAuthTerm = 4,
    AlwaysUsePrivacyPolicyTerm = 8
};
enum ServiceType {
    ServiceTypeUnknow = 0,
    ServiceAuth = 1,
    ServiceBQN = 3,
    ServiceBilling = 4,
    ServiceGraph = 5,
    ServiceMetrova = 6,
    ServiceRanking = 7,
    ServicePush = 8,
    ServiceLogvik = 9,
    ServiceInGameNotice = 10
};
// The kit's UI languages (the game sets only English, Japanese, Korean and traditional Chinese).
enum OrvaneLanguage {
    OrvaneUserDefinedLanguage = -1,
    OrvaneEnglish = 0,
    OrvaneSpanish = 1,
    OrvaneJapanese = 2,
    OrvaneKorean = 3,
    OrvaneThai = 4,
    OrvaneChineseSimplified = 5,
    OrvaneChineseTraditional = 6,
    OrvaneIndonesian = 7,
    OrvaneFrench = 8,
    OrvaneDeutsch = 9,
    OrvaneItaliano = 10,
    OrvanePortuguese = 11,
    OrvaneVietnamese = 12,
    OrvaneArabic = 13
};
// How a request may use the kit's cache (the graph's queries and the HTTP client).
enum CacheLoadControl { AlwaysNetwork = 0, PreferNetwork = 1, PreferCache = 2, AlwaysCache = 3 };
enum GraphEventType {
    GraphEventInvitation = 1,
    GraphEventPresent = 2,
    GraphEventBrags = 3,
    GraphEventReservedMax = 99
};
enum PushStatus { PushStatusUnknow = 0, PushStatusOn = 1, PushStatusOff = 2 };
// Codes of the push library's failures.
enum PushError {
    PushInvalidParameterError = -1536,
    PushInternalServerError = -1537,
    PushServiceUnavailableError = -1538,
    PushInvalidResponseFormatError = -1552,
};
enum LogvikServiceLogType {
    LogvikServiceLogInfo = 0,
    LogvikServiceLogWarn = 1,
    LogvikServiceLogDebug = 2,
    LogvikServiceLogError = 3,
    LogvikServiceLogFatal = 4
};

}  // namespace Orvane
