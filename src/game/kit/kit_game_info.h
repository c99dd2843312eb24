#pragma once
// The build constants of the kit binding, which the facade copies into the kit's
// configuration at start-up. Only the valid notice hosts change at run time.

#include <cstdint>
#include <string>
#include <vector>

#include "game/kit/kit_enums.h"

namespace Orvane {

struct GameInfo {
    static constexpr const char* ApplicationId = "QZMVTA";
    static constexpr const char* ChannelId = "1656103948";  // the messenger channel of the app
    static constexpr Phase AppPhase = ReleasePhase;
    static constexpr bool OfflineMode = false;
    static constexpr DebugLevel AppDebugLevel = DebugLevelOff;
    static constexpr int32_t NoticeTimeoutSeconds = 30;
    static constexpr int32_t OvvoAdapterTimeoutSeconds = 30;
    static constexpr int32_t NetworkTimeoutSeconds = 30;
    static constexpr int32_t NetworkMaxOperationNumber = 4;
    static constexpr int32_t NetworkMaxCacheSizeInBytes = 5242880;
    static constexpr bool UseGraph = true;
    static constexpr bool UseMetrova = true;
    static constexpr bool UsePush = true;
    static constexpr bool UseRanking = false;
    static constexpr const char* LogvikProjectName = "QZMVTA-Client-real";
    static constexpr const char* LogvikServerDomain = "logs.invalid";  // the log service's host
    static constexpr int32_t LogvikServerPort = 443;
    static constexpr const char* LogvikStabilityKey = "StabilityCode";
    static constexpr const char* AndroidPackageName = "com.mabrel.town";
    static constexpr const char* AndroidPushTitle = "Mabrel";
    static constexpr bool AndroidUsePushSample = false;
    static constexpr const char* GcmProjectNumber = "1000000000000";  // the push sender number
    static constexpr OrvaneLanguage Language = OrvaneJapanese;
    static constexpr bool UseFacebook = false;
    static constexpr bool UseFacebookGraph = false;
    static constexpr bool UsePalvo = false;
    static constexpr bool UseGPG = false;
    static constexpr bool UseInGameNotice = false;
    static constexpr const char* FacebookAppId = "";
    static constexpr const char* FacebookDisplayName = "";
    static constexpr const char* PalvoConsumerKey = "";
    static constexpr const char* PalvoConsumerSecret = "";
    static constexpr const char* GPGClientId = "";
    static constexpr const char* GPGApplicationId = GcmProjectNumber;
    static constexpr int32_t GuestResetTimeLimitInHours = 0;
    static constexpr bool AllowInternalStorage = true;
    static constexpr bool UseKoreanTerms = false;
    static constexpr bool UseNorthAmericanTerms = false;
    static constexpr bool UseEuropeanTerms = false;
    // Hosts whose links the notice pages may open; empty unless the build adds some.
    static inline std::vector<std::string> ValidHostsForBQN;
};

}  // namespace Orvane
