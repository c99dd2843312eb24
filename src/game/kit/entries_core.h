#pragma once
// The entries of the kit's core library: the kit root, its configuration, sign-in, the
// service registry, device records, errors, the lists and the map, billing, notices, log
// collection and the kit's HTTP client. See abi.h for the form of a row.

#include "game/kit/abi.h"

// ---- plain records, field by field: F(X, Class, Field, Kind, Part) -------------------------------
#define ORVANE_NOTIFICATION_INFO_FIELDS(F, X)    \
    F(X, NotificationInfo, NoticeId, I64, _)     \
    F(X, NotificationInfo, Revision, I64, _)     \
    F(X, NotificationInfo, Status, I32, _)       \
    F(X, NotificationInfo, Title, Text, _)       \
    F(X, NotificationInfo, Content, Text, _)     \
    F(X, NotificationInfo, ContentUrl, Text, _)  \
    F(X, NotificationInfo, Type, I32, _)         \
    F(X, NotificationInfo, TypeString, Text, _)  \
    F(X, NotificationInfo, Format, I32, _)       \
    F(X, NotificationInfo, Immediately, Bool, _) \
    F(X, NotificationInfo, StartupOnly, Bool, _) \
    F(X, NotificationInfo, Repeat, Bool, _)      \
    F(X, NotificationInfo, Interval, I32, _)     \
    F(X, NotificationInfo, Open, I64, _)         \
    F(X, NotificationInfo, Close, I64, _)        \
    F(X, NotificationInfo, Link, Text, _)        \
    F(X, NotificationInfo, Extras, Part, StringStringMap)
#define ORVANE_NOTIFICATION_INFO_INNER_FIELDS(F, X) \
    F(X, NotificationInfo, Confirmed, Bool, _)      \
    F(X, NotificationInfo, MarkTime, I64, _)        \
    F(X, NotificationInfo, BtnType, I32, _)         \
    F(X, NotificationInfo, MarketAppLink, Text, _)
#define ORVANE_NOTIFICATION_APP_INFO_FIELDS(F, X)         \
    F(X, NotificationAppInfo, Version, Text, _)           \
    F(X, NotificationAppInfo, MarketAppLink, Text, _)     \
    F(X, NotificationAppInfo, MarketBrowserLink, Text, _) \
    F(X, NotificationAppInfo, Extras, Part, StringStringMap)
#define ORVANE_NOTIFICATION_PAYLOAD_FIELDS(F, X)                                \
    F(X, NotificationPayload, NotificationInfoList, Part, NotificationInfoList) \
    F(X, NotificationPayload, AppInfo, Part, NotificationAppInfo)               \
    F(X, NotificationPayload, AddedNoticesCount, I32, _)                        \
    F(X, NotificationPayload, IsMaintenance, Bool, _)                           \
    F(X, NotificationPayload, IsForceUpdate, Bool, _)
#define ORVANE_NOTIFICATION_BANNER_INFO_FIELDS(F, X)                              \
    F(X, NotificationBannerInfo, ViewId, Text, _)                                 \
    F(X, NotificationBannerInfo, BackgroundColor, Part, RGBA_8888)                \
    F(X, NotificationBannerInfo, TitleText, Text, _)                              \
    F(X, NotificationBannerInfo, TitleColor, Part, RGBA_8888)                     \
    F(X, NotificationBannerInfo, DescriptionText, Text, _)                        \
    F(X, NotificationBannerInfo, DescriptionColor, Part, RGBA_8888)               \
    F(X, NotificationBannerInfo, BannerType, I32, _)                              \
    F(X, NotificationBannerInfo, ButtonInfo1, Part, NotificationBannerButtonInfo) \
    F(X, NotificationBannerInfo, ButtonInfo2, Part, NotificationBannerButtonInfo)
#define ORVANE_NOTIFICATION_BANNER_BUTTON_INFO_FIELDS(F, X) \
    F(X, NotificationBannerButtonInfo, ButtonText, Text, _) \
    F(X, NotificationBannerButtonInfo, ButtonUrl, Text, _)  \
    F(X, NotificationBannerButtonInfo, ButtonTextColor, Part, RGBA_8888)
#define ORVANE_BILLING_PRODUCT_INFO_FIELDS(F, X)    \
    F(X, BillingProductInfo, ProductId, Text, _)    \
    F(X, BillingProductInfo, Currency, Text, _)     \
    F(X, BillingProductInfo, Price, Text, _)        \
    F(X, BillingProductInfo, DisplayPrice, Text, _) \
    F(X, BillingProductInfo, StoreLocation, Text, _)

// Constructor pair and deletion of a record family.
#define ORVANE_RECORD_TABLE(X, C)                          \
    X(new_##C##__SWIG_0, void*, (), (), 0)                 \
    X(new_##C##__SWIG_1, void*, (void* other), (other), 1) \
    X(delete_##C, void, (void* self), (self), 0)
#define ORVANE_COPY_DATA(X, C) X(C##_CopyData, void*, (void* self, void* rhs), (self, rhs), 1)
#define ORVANE_EQUALITY(X, C)                                       \
    X(C##_Equals, int32_t, (void* self, void* rhs), (self, rhs), 1) \
    X(C##_OpNotEqual, int32_t, (void* self, void* rhs), (self, rhs), 1)

// ---- the kit root ----------------------------------------------------------------------------------
#define ORVANE_SDK_ENTRIES(X)                                                                                       \
    X(OrvaneSDK_getInstance, void*, (), (), 0)                                                                      \
    X(OrvaneSDK_HttpHeaderDeviceId_get, char*, (), (), 0)                                                           \
    X(OrvaneSDK_HttpHeaderAppId_get, char*, (), (), 0)                                                              \
    X(OrvaneSDK__sdkVersion, char*, (), (), 0)                                                                      \
    X(OrvaneSDK_isInitialized, int32_t, (void* self), (self), 0)                                                    \
    X(OrvaneSDK_isInitializing, int32_t, (void* self), (self), 0)                                                   \
    X(OrvaneSDK__initialize, void, (void* self, void* config, OrvaneInitializationCallback done, intptr_t context), \
      (self, config, done, context), 1)                                                                             \
    X(OrvaneSDK__setOnlineMode, void, (void* self, OrvaneInitializationCallback done, intptr_t context),            \
      (self, done, context), 0)                                                                                     \
    X(OrvaneSDK_setUILanguage__SWIG_0, void, (void* self, int32_t language), (self, language), 0)                   \
    X(OrvaneSDK_setUILanguage__SWIG_1, void, (void* self, const char* language), (self, language), 1)               \
    X(OrvaneSDK_getUILanguageByCode, char*, (void* self), (self), 0)                                                \
    X(OrvaneSDK_getUILanguage, int32_t, (void* self), (self), 0)                                                    \
    X(OrvaneSDK_getAppId, char*, (void* self), (self), 0)                                                           \
    X(OrvaneSDK_getPhase, int32_t, (void* self), (self), 0)                                                         \
    X(OrvaneSDK_getPreferedProxyServerHost, char*, (void* self), (self), 0)                                         \
    X(OrvaneSDK_getGameServerUrl, char*, (void* self), (self), 0)                                                   \
    X(OrvaneSDK_getSecureGameServerUrl, char*, (void* self), (self), 0)                                             \
    X(OrvaneSDK_getCdnServerUrl, char*, (void* self), (self), 0)                                                    \
    X(OrvaneSDK_getCurrentNetworkCacheSize, int64_t, (void* self), (self), 0)                                       \
    X(OrvaneSDK_getMaxNetworkCacheSize, int64_t, (void* self), (self), 0)                                           \
    X(OrvaneSDK_clearNetworkCache, void, (void* self), (self), 0)                                                   \
    X(OrvaneSDK_getUUID, char*, (void* self), (self), 0)                                                            \
    X(OrvaneSDK_getDeviceDetails, void*, (void* self), (self), 0)                                                   \
    X(OrvaneSDK_getTelephonyDetails, void*, (void* self), (self), 0)                                                \
    X(OrvaneSDK_isOfflineMode, int32_t, (void* self), (self), 0)                                                    \
    X(OrvaneSDK_addRegionCodeToUrl, char*, (void* self, const char* gameServerUrl), (self, gameServerUrl), 1)       \
    X(OrvaneSDK__utc_time, int64_t, (void* self), (self), 0)                                                        \
    X(OrvaneSDK__to_iso8601, char*, (void* self, int64_t timestamp, int32_t includeTimezone),                       \
      (self, timestamp, includeTimezone), 0)                                                                        \
    X(OrvaneSDK__from_iso8601, int64_t, (void* self, const char* descriptor), (self, descriptor), 0)                \
    X(OrvaneSDK__tz_name, char*, (void* self), (self), 0)                                                           \
    X(OrvaneSDK__tz_offset, int32_t, (void* self), (self), 0)                                                       \
    X(OrvaneSDK__to_format, char*, (void* self, const char* format), (self, format), 1)

// ---- the configuration and its parts ---------------------------------------------------------------------
#define ORVANE_CONFIGURATION_ENTRIES(X)                                                                           \
    X(new_OrvaneConfiguration, void*, (const char* appId), (appId), 1)                                            \
    X(delete_OrvaneConfiguration, void, (void* self), (self), 0)                                                  \
    X(OrvaneConfiguration_getApplicationIdentifier, char*, (void* self), (self), 0)                               \
    X(OrvaneConfiguration_setApplicationIdentifier, void*, (void* self, const char* appId), (self, appId), 1)     \
    X(OrvaneConfiguration_getApplicationPhase, int32_t, (void* self), (self), 0)                                  \
    X(OrvaneConfiguration_setApplicationPhase, void*, (void* self, int32_t phase), (self, phase), 0)              \
    X(OrvaneConfiguration_getDebugLevel, int32_t, (void* self), (self), 0)                                        \
    X(OrvaneConfiguration_setDebugLevel, void*, (void* self, int32_t level), (self, level), 0)                    \
    X(OrvaneConfiguration_getOffLineMode, int32_t, (void* self), (self), 0)                                       \
    X(OrvaneConfiguration_setOffLineMode, void*, (void* self, int32_t offLineMode), (self, offLineMode), 0)       \
    X(OrvaneConfiguration_getUILanguageByCode, char*, (void* self), (self), 0)                                    \
    X(OrvaneConfiguration_getUILanguage, int32_t, (void* self), (self), 0)                                        \
    X(OrvaneConfiguration_setUILanguage__SWIG_0, void*, (void* self, const char* lang), (self, lang), 1)          \
    X(OrvaneConfiguration_setUILanguage__SWIG_1, void*, (void* self, int32_t lang), (self, lang), 0)              \
    X(OrvaneConfiguration_networkConfiguration, void*, (void* self), (self), 0)                                   \
    X(OrvaneConfiguration_getNetworkConfiguration, void*, (void* self), (self), 0)                                \
    X(OrvaneConfiguration_setNetworkConfiguration, void*, (void* self, void* part), (self, part), 1)              \
    X(OrvaneConfiguration_logvikConfiguration, void*, (void* self), (self), 0)                                    \
    X(OrvaneConfiguration_getLogvikConfiguration, void*, (void* self), (self), 0)                                 \
    X(OrvaneConfiguration_setLogvikConfiguration, void*, (void* self, void* part), (self, part), 1)               \
    X(OrvaneConfiguration_googleAdapterConfiguration, void*, (void* self), (self), 0)                             \
    X(OrvaneConfiguration_getGoogleAdapterConfiguration, void*, (void* self), (self), 0)                          \
    X(OrvaneConfiguration_setGoogleAdapterConfiguration, void*, (void* self, void* part), (self, part), 1)        \
    X(OrvaneConfiguration_palvoAdapterConfiguration, void*, (void* self), (self), 0)                              \
    X(OrvaneConfiguration_getPalvoAdapterConfiguration, void*, (void* self), (self), 0)                           \
    X(OrvaneConfiguration_setPalvoAdapterConfiguration, void*, (void* self, void* part), (self, part), 1)         \
    X(OrvaneConfiguration_DEFAULT_MZNOTICE_TIMEOUT_SECONDS_get, int32_t, (), (), 0)                               \
    X(OrvaneConfiguration_getMZNoticeTimeoutSeconds, int32_t, (void* self), (self), 0)                            \
    X(OrvaneConfiguration_setMZNoticeTimeoutSeconds, void*, (void* self, int32_t seconds), (self, seconds), 0)    \
    X(OrvaneConfiguration_DEFAULT_OVVOADAPTER_TIMEOUT_SECONDS_get, int32_t, (), (), 0)                            \
    X(OrvaneConfiguration_getOvvoAdapterTimeoutSeconds, int32_t, (void* self), (self), 0)                         \
    X(OrvaneConfiguration_setOvvoAdapterTimeoutSeconds, void*, (void* self, int32_t seconds), (self, seconds), 0) \
    X(OrvaneConfiguration_DEFAULT_GUEST_RESET_LIMIT_HOUR_get, int32_t, (), (), 0)                                 \
    X(OrvaneConfiguration_getGuestResetTimeLimit, int32_t, (void* self), (self), 0)                               \
    X(OrvaneConfiguration_setGuestResetTimeLimit, void*, (void* self, int32_t hours), (self, hours), 0)           \
    X(OrvaneConfiguration_getAllowAndroidInternalStorage, int32_t, (void* self), (self), 0)                       \
    X(OrvaneConfiguration_setAllowAndroidInternalStorage, void*, (void* self, int32_t allow), (self, allow), 0)   \
    X(OrvaneConfiguration_getValidHostsForBQN, void*, (void* self), (self), 0)                                    \
    X(OrvaneConfiguration_setValidHostsForBQN, void*, (void* self, void* validHosts), (self, validHosts), 1)      \
    X(OrvaneConfiguration_getAuthTermOption, int32_t, (void* self), (self), 0)                                    \
    X(OrvaneConfiguration_setAuthTermOption, void*, (void* self, int32_t value), (self, value), 0)                \
    X(OrvaneConfiguration__getGcmProjectNumber, char*, (void* self), (self), 0)                                   \
    X(OrvaneConfiguration__setGcmProjectNumber, void*, (void* self, const char* number), (self, number), 1)       \
    ORVANE_COPY_DATA(X, OrvaneConfiguration)                                                                      \
    ORVANE_EQUALITY(X, OrvaneConfiguration)

#define ORVANE_CONFIGURATION_PART_ENTRIES(X)                                                                   \
    X(NetworkConfiguration_DEFAULT_MAX_OPERATIONS_get, uint16_t, (), (), 0)                                    \
    X(NetworkConfiguration_DEFAULT_MAX_CACHE_BYTES_get, int64_t, (), (), 0)                                    \
    X(NetworkConfiguration_DEFAULT_TIMEOUT_SECONDS_get, int32_t, (), (), 0)                                    \
    ORVANE_RECORD_TABLE(X, NetworkConfiguration)                                                               \
    X(NetworkConfiguration_getMaximumOperationNumber, uint16_t, (void* self), (self), 0)                       \
    X(NetworkConfiguration_setMaximumOperationNumber, void*, (void* self, uint16_t number), (self, number), 0) \
    X(NetworkConfiguration_getMaximumCacheSize, int64_t, (void* self), (self), 0)                              \
    X(NetworkConfiguration_setMaximumCacheSize, void*, (void* self, int64_t size), (self, size), 0)            \
    X(NetworkConfiguration_getTimeOut, int32_t, (void* self), (self), 0)                                       \
    X(NetworkConfiguration_setTimeout, void*, (void* self, int32_t seconds), (self, seconds), 0)               \
    ORVANE_COPY_DATA(X, NetworkConfiguration)                                                                  \
    ORVANE_EQUALITY(X, NetworkConfiguration)                                                                   \
    ORVANE_RECORD_TABLE(X, LogvikConfiguration)                                                                \
    X(LogvikConfiguration_getProjectName, char*, (void* self), (self), 0)                                      \
    X(LogvikConfiguration_setProjectName, void*, (void* self, const char* name), (self, name), 1)              \
    X(LogvikConfiguration_getServerDomain, char*, (void* self), (self), 0)                                     \
    X(LogvikConfiguration_setServerDomain, void*, (void* self, const char* domain), (self, domain), 1)         \
    X(LogvikConfiguration_getServerPort, int32_t, (void* self), (self), 0)                                     \
    X(LogvikConfiguration_setServerPort, void*, (void* self, int32_t port), (self, port), 0)                   \
    X(LogvikConfiguration_getStabilityKey, char*, (void* self), (self), 0)                                     \
    X(LogvikConfiguration_setStabilityKey, void*, (void* self, const char* key), (self, key), 1)               \
    X(LogvikConfiguration_getApplicationPhase, int32_t, (void* self), (self), 0)                               \
    ORVANE_COPY_DATA(X, LogvikConfiguration)                                                                   \
    ORVANE_EQUALITY(X, LogvikConfiguration)                                                                    \
    X(new_GoogleAdapterConfiguration__SWIG_0, void*, (const char* serverClientID), (serverClientID), 1)        \
    X(new_GoogleAdapterConfiguration__SWIG_1, void*, (void* other), (other), 1)                                \
    X(delete_GoogleAdapterConfiguration, void, (void* self), (self), 0)                                        \
    X(GoogleAdapterConfiguration_Null, void*, (), (), 0)                                                       \
    X(GoogleAdapterConfiguration_isNull, int32_t, (void* self), (self), 0)                                     \
    X(GoogleAdapterConfiguration_getServerClientID, char*, (void* self), (self), 0)                            \
    X(GoogleAdapterConfiguration_setServerClientID, void*, (void* self, const char* id), (self, id), 1)        \
    ORVANE_COPY_DATA(X, GoogleAdapterConfiguration)                                                            \
    ORVANE_EQUALITY(X, GoogleAdapterConfiguration)                                                             \
    X(new_PalvoAdapterConfiguration__SWIG_0, void*, (const char* consumerKey, const char* consumerSecret),     \
      (consumerKey, consumerSecret), 1)                                                                        \
    X(new_PalvoAdapterConfiguration__SWIG_1, void*, (void* other), (other), 1)                                 \
    X(delete_PalvoAdapterConfiguration, void, (void* self), (self), 0)                                         \
    X(PalvoAdapterConfiguration_Null, void*, (), (), 0)                                                        \
    X(PalvoAdapterConfiguration_isNull, int32_t, (void* self), (self), 0)                                      \
    X(PalvoAdapterConfiguration_getConsumerKey, char*, (void* self), (self), 0)                                \
    X(PalvoAdapterConfiguration_setConsumerKey, void*, (void* self, const char* key), (self, key), 1)          \
    X(PalvoAdapterConfiguration_getConsumerSecret, char*, (void* self), (self), 0)                             \
    X(PalvoAdapterConfiguration_setConsumerSecret, void*, (void* self, const char* secret), (self, secret), 1) \
    ORVANE_COPY_DATA(X, PalvoAdapterConfiguration)                                                             \
    ORVANE_EQUALITY(X, PalvoAdapterConfiguration)

// ---- sign-in, services, device records, errors -----------------------------------------------------------
#define ORVANE_AUTH_ENTRIES(X)                                                                                       \
    X(AuthManager_getInstance, void*, (), (), 0)                                                                     \
    X(AuthManager_isAuthorized, int32_t, (void* self), (self), 0)                                                    \
    X(AuthManager_isAuthorizing, int32_t, (void* self), (self), 0)                                                   \
    X(AuthManager_didApplyPrivacyPolicyTerms, int32_t, (void* self), (self), 0)                                      \
    X(AuthManager_signOut, void, (void* self), (self), 0)                                                            \
    X(AuthManager_getUserKey, char*, (void* self), (self), 0)                                                        \
    X(AuthManager_getProviderKey, char*, (void* self), (self), 0)                                                    \
    X(AuthManager_getProviderToken, char*, (void* self), (self), 0)                                                  \
    X(AuthManager_getAccessToken, char*, (void* self), (self), 0)                                                    \
    X(AuthManager_getProviderId, int32_t, (void* self), (self), 0)                                                   \
    X(AuthManager_getAccessTokenExpireTime, int64_t, (void* self), (self), 0)                                        \
    X(AuthManager_getAccessTokenCreatedTime, int64_t, (void* self), (self), 0)                                       \
    X(AuthManager__availableProviders, void*, (void* self), (self), 0)                                               \
    X(AuthManager__signIn, void, (void* self, int32_t providerId, OrvaneAuthCallback done, intptr_t context),        \
      (self, providerId, done, context), 0)                                                                          \
    X(AuthManager__refresh, void, (void* self, OrvaneAuthCallback done, intptr_t context), (self, done, context), 0) \
    X(AuthManager__getCookieStringForWeb, void, (void* self, OrvaneCookieCallback done, intptr_t context),           \
      (self, done, context), 0)                                                                                      \
    X(AuthManager__showPrivacyPolicyTerms, void,                                                                     \
      (void* self, const char* webCookie, OrvaneTermsCallback done, intptr_t context),                               \
      (self, webCookie, done, context), 1)                                                                           \
    X(AuthManager__setupPrivacyPolicyTerms, void,                                                                    \
      (void* self, const char* webCookie, OrvaneTermsCallback done, intptr_t context),                               \
      (self, webCookie, done, context), 1)                                                                           \
    X(AuthManager__setCredentialsChangedCallback, void, (void* self, OrvaneCredentialsChangedCallback handler),      \
      (self, handler), 0)                                                                                            \
    X(AuthManager__setAuthResetGuestUserHandler, void, (void* self, OrvaneResetGuestUserHandler handler),            \
      (self, handler), 0)                                                                                            \
    X(AuthManager__setAuthUserDataMigrationOptionHandler, void, (void* self, OrvaneMigrationHandler handler),        \
      (self, handler), 0)                                                                                            \
    X(AuthManager__resetGuestUserHandlerCallback, void, (void* self, int32_t shouldReset), (self, shouldReset), 0)   \
    X(AuthManager__authUserDataMigrationHandlerCallback, void, (void* self, int32_t option), (self, option), 0)

#define ORVANE_SERVICE_ENTRIES(X)                                                        \
    X(ServiceManager_getInstance, void*, (), (), 0)                                      \
    X(ServiceManager_getService, void*, (void* self, int32_t type), (self, type), 0)     \
    X(ServiceManager__availableServices, void*, (void* self), (self), 0)                 \
    X(Service_type, int32_t, (void* self), (self), 0)                                    \
    X(delete_DeviceDetails, void, (void* self), (self), 0)                               \
    X(DeviceDetails_DeviceDetailsUnknown_get, char*, (), (), 0)                          \
    X(DeviceDetails_getPlatform, char*, (void* self), (self), 0)                         \
    X(DeviceDetails_getPlatformVersion, char*, (void* self), (self), 0)                  \
    X(DeviceDetails_getManufacturer, char*, (void* self), (self), 0)                     \
    X(DeviceDetails_getModel, char*, (void* self), (self), 0)                            \
    X(DeviceDetails_getModelVersion, char*, (void* self), (self), 0)                     \
    X(DeviceDetails_getDeviceIdentifier, char*, (void* self), (self), 0)                 \
    X(DeviceDetails_getLocale, char*, (void* self), (self), 0)                           \
    X(DeviceDetails_getLocaleLanguage, char*, (void* self), (self), 0)                   \
    X(DeviceDetails_getLocaleCountryCode, char*, (void* self), (self), 0)                \
    X(DeviceDetails_getASIdentifier, char*, (void* self), (self), 0)                     \
    X(DeviceDetails_getASIdentifierEnabled, int32_t, (void* self), (self), 0)            \
    X(DeviceDetails_getCountryCode, char*, (void* self), (self), 0)                      \
    X(DeviceDetails_getRegionCode, char*, (void* self), (self), 0)                       \
    X(delete_TelephonyDetails, void, (void* self), (self), 0)                            \
    X(TelephonyDetails_carrier, char*, (void* self), (self), 0)                          \
    X(TelephonyDetails_mcc, char*, (void* self), (self), 0)                              \
    X(TelephonyDetails_mnc, char*, (void* self), (self), 0)                              \
    X(TelephonyDetails_countryCode, char*, (void* self), (self), 0)                      \
    X(TelephonyDetails_operatorCode, char*, (void* self), (self), 0)                     \
    X(Error_NoError_get, int32_t, (), (), 0)                                             \
    X(new_Error__SWIG_0, void*, (), (), 0)                                               \
    X(new_Error__SWIG_1, void*, (int32_t code, const char* message), (code, message), 1) \
    X(new_Error__SWIG_2, void*, (void* rhs), (rhs), 1)                                   \
    ORVANE_COPY_DATA(X, Error)                                                           \
    X(Error_getCode, int32_t, (void* self), (self), 0)                                   \
    X(Error_setCode, void, (void* self, int32_t code), (self, code), 0)                  \
    X(Error_getMessage, char*, (void* self), (self), 0)                                  \
    X(Error_setMessage, void, (void* self, const char* message), (self, message), 1)     \
    X(Error_hasError, int32_t, (void* self), (self), 0)                                  \
    X(delete_Error, void, (void* self), (self), 0)

// ---- lists and the map -------------------------------------------------------------------------------------
#define ORVANE_LIST_ENTRIES(X)                                                                                \
    ORVANE_VALUE_LIST_TABLE(X, IntList, int32_t, int32_t, 0, 0)                                               \
    ORVANE_VALUE_LIST_TABLE(X, StringList, const char*, char*, 1, 1)                                          \
    ORVANE_VECTOR_TABLE(X, BillingProductInfoVector, void*, void*, 1)                                         \
    ORVANE_VECTOR_TABLE(X, NotificationInfoList, void*, void*, 1)                                             \
    ORVANE_VECTOR_TABLE(X, NotificationBannerInfoList, void*, void*, 1)                                       \
    X(new_StringStringMap__SWIG_0, void*, (), (), 0)                                                          \
    X(new_StringStringMap__SWIG_1, void*, (void* other), (other), 1)                                          \
    X(delete_StringStringMap, void, (void* self), (self), 0)                                                  \
    X(StringStringMap_size, uint32_t, (void* self), (self), 0)                                                \
    X(StringStringMap_empty, int32_t, (void* self), (self), 0)                                                \
    X(StringStringMap_Clear, void, (void* self), (self), 0)                                                   \
    X(StringStringMap_getitem, char*, (void* self, const char* key), (self, key), 1)                          \
    X(StringStringMap_setitem, void, (void* self, const char* key, const char* value), (self, key, value), 1) \
    X(StringStringMap_ContainsKey, int32_t, (void* self, const char* key), (self, key), 1)                    \
    X(StringStringMap_Add, void, (void* self, const char* key, const char* value), (self, key, value), 1)     \
    X(StringStringMap_Remove, int32_t, (void* self, const char* key), (self, key), 1)                         \
    X(StringStringMap_create_iterator_begin, void*, (void* self), (self), 0)                                  \
    X(StringStringMap_get_next_key, char*, (void* self, void* iterator), (self, iterator), 0)                 \
    X(StringStringMap_destroy_iterator, void, (void* self, void* iterator), (self, iterator), 0)

// ---- billing -----------------------------------------------------------------------------------------------
#define ORVANE_BILLING_ENTRIES(X)                                                                                \
    X(BillingService_SWIGUpcast, void*, (void* service), (service), 0)                                           \
    X(BillingService_type, int32_t, (void* self), (self), 0)                                                     \
    X(BillingService_getGameZoneId, char*, (void* self), (self), 0)                                              \
    X(BillingService_setGameZoneId, int32_t, (void* self, const char* zoneId), (self, zoneId), 1)                \
    X(BillingService_setDebugLevel, void, (void* self, int32_t level), (self, level), 0)                         \
    X(BillingService__initialize, void, (void* self, OrvanePurchaseCallback done, intptr_t context),             \
      (self, done, context), 0)                                                                                  \
    X(BillingService__getProductInfo, void,                                                                      \
      (void* self, void* productIdList, OrvaneProductInfoCallback done, intptr_t context),                       \
      (self, productIdList, done, context), 1)                                                                   \
    X(BillingService__doPurchase__SWIG_0, void,                                                                  \
      (void* self, const char* productId, const char* cpId, const char* serviceUrl, OrvanePurchaseCallback done, \
       intptr_t context, void* returnParam, void* shopOrderId, void* comment),                                   \
      (self, productId, cpId, serviceUrl, done, context, returnParam, shopOrderId, comment), 1)                  \
    X(BillingService__doPurchase__SWIG_1, void,                                                                  \
      (void* self, const char* productId, const char* cpId, const char* serviceUrl, OrvanePurchaseCallback done, \
       intptr_t context, void* returnParam, void* shopOrderId),                                                  \
      (self, productId, cpId, serviceUrl, done, context, returnParam, shopOrderId), 1)                           \
    X(BillingService__doPurchase__SWIG_2, void,                                                                  \
      (void* self, const char* productId, const char* cpId, const char* serviceUrl, OrvanePurchaseCallback done, \
       intptr_t context, void* returnParam),                                                                     \
      (self, productId, cpId, serviceUrl, done, context, returnParam), 1)                                        \
    X(BillingService__doPurchase__SWIG_3, void,                                                                  \
      (void* self, const char* productId, const char* cpId, const char* serviceUrl, OrvanePurchaseCallback done, \
       intptr_t context),                                                                                        \
      (self, productId, cpId, serviceUrl, done, context), 1)                                                     \
    ORVANE_RECORD_TABLE(X, BillingProductInfo)                                                                   \
    ORVANE_COPY_DATA(X, BillingProductInfo)                                                                      \
    ORVANE_BILLING_PRODUCT_INFO_FIELDS(ORVANE_FIELD_GET_SET, X)                                                  \
    ORVANE_RECORD_TABLE(X, BillingProductInfoList)                                                               \
    ORVANE_COPY_DATA(X, BillingProductInfoList)                                                                  \
    X(BillingProductInfoList_productList, void*, (void* self), (self), 0)                                        \
    X(BillingProductInfoList_getProductList, void*, (void* self), (self), 0)                                     \
    X(BillingProductInfoList_setProductList, void, (void* self, void* vector), (self, vector), 1)

// ---- notices ------------------------------------------------------------------------------------------------
#define ORVANE_NOTICE_ENTRIES(X)                                                                                      \
    X(MZNoticeService_SWIGUpcast, void*, (void* service), (service), 0)                                               \
    X(MZNoticeService_type, int32_t, (void* self), (self), 0)                                                         \
    X(MZNoticeService_moduleVersion, char*, (void* self), (self), 0)                                                  \
    X(MZNoticeService_markNotificationRead__SWIG_0, void, (void* self, int64_t id, int32_t later), (self, id, later), \
      0)                                                                                                              \
    X(MZNoticeService_markNotificationRead__SWIG_1, void, (void* self, int64_t id), (self, id), 0)                    \
    X(MZNoticeService_isWhiteListUser, int32_t, (void* self), (self), 0)                                              \
    X(MZNoticeService_showBoard, void, (void* self, int32_t category, const char* documentId, const char* title),     \
      (self, category, documentId, title), 1)                                                                         \
    X(MZNoticeService_setDebugLevel, void, (void* self, int32_t level), (self, level), 0)                             \
    X(MZNoticeService_addValidUserHosts, void, (void* self, void* hostList), (self, hostList), 1)                     \
    X(MZNoticeService__getNotice__SWIG_0, void,                                                                       \
      (void* self, int32_t isRequestToServer, void* noticeTypes, OrvaneNoticeCallback done, intptr_t context),        \
      (self, isRequestToServer, noticeTypes, done, context), 1)                                                       \
    X(MZNoticeService__getNotice__SWIG_1, void,                                                                       \
      (void* self, int32_t isRequestToServer, OrvaneNoticeCallback done, intptr_t context),                           \
      (self, isRequestToServer, done, context), 0)                                                                    \
    X(MZNoticeService__getBanners, void,                                                                              \
      (void* self, const char* viewId, OrvaneBannersCallback done, intptr_t context), (self, viewId, done, context),  \
      1)                                                                                                              \
    ORVANE_RECORD_TABLE(X, NotificationInfo)                                                                          \
    ORVANE_COPY_DATA(X, NotificationInfo)                                                                             \
    ORVANE_NOTIFICATION_INFO_FIELDS(ORVANE_FIELD_GET_SET, X)                                                          \
    X(NotificationInfo_extras, void*, (void* self), (self), 0)                                                        \
    ORVANE_NOTIFICATION_INFO_INNER_FIELDS(ORVANE_FIELD_INNER, X)                                                      \
    ORVANE_RECORD_TABLE(X, NotificationAppInfo)                                                                       \
    ORVANE_COPY_DATA(X, NotificationAppInfo)                                                                          \
    ORVANE_NOTIFICATION_APP_INFO_FIELDS(ORVANE_FIELD_GET_SET, X)                                                      \
    X(NotificationAppInfo_extras, void*, (void* self), (self), 0)                                                     \
    ORVANE_RECORD_TABLE(X, NotificationPayload)                                                                       \
    ORVANE_COPY_DATA(X, NotificationPayload)                                                                          \
    ORVANE_NOTIFICATION_PAYLOAD_FIELDS(ORVANE_FIELD_GET_SET, X)                                                       \
    X(NotificationPayload_notificationInfoList, void*, (void* self), (self), 0)                                       \
    X(NotificationPayload_appInfo, void*, (void* self), (self), 0)                                                    \
    ORVANE_RECORD_TABLE(X, NotificationBannerInfo)                                                                    \
    X(NotificationBannerInfo_SWIGUpcast, void*, (void* banner), (banner), 0)                                          \
    ORVANE_NOTIFICATION_BANNER_INFO_FIELDS(ORVANE_FIELD_GET_SET, X)                                                   \
    ORVANE_RECORD_TABLE(X, NotificationBannerButtonInfo)                                                              \
    ORVANE_NOTIFICATION_BANNER_BUTTON_INFO_FIELDS(ORVANE_FIELD_GET_SET, X)                                            \
    X(new_RGBA_8888__SWIG_0, void*, (), (), 0)                                                                        \
    X(new_RGBA_8888__SWIG_1, void*, (uint8_t r, uint8_t g, uint8_t b, uint8_t a), (r, g, b, a), 0)                    \
    X(RGBA_8888_toJson, char*, (void* self), (self), 0)                                                               \
    X(RGBA_8888_R_set, void, (void* self, uint8_t value), (self, value), 0)                                           \
    X(RGBA_8888_R_get, uint8_t, (void* self), (self), 0)                                                              \
    X(RGBA_8888_G_set, void, (void* self, uint8_t value), (self, value), 0)                                           \
    X(RGBA_8888_G_get, uint8_t, (void* self), (self), 0)                                                              \
    X(RGBA_8888_B_set, void, (void* self, uint8_t value), (self, value), 0)                                           \
    X(RGBA_8888_B_get, uint8_t, (void* self), (self), 0)                                                              \
    X(RGBA_8888_A_set, void, (void* self, uint8_t value), (self, value), 0)                                           \
    X(RGBA_8888_A_get, uint8_t, (void* self), (self), 0)                                                              \
    X(delete_RGBA_8888, void, (void* self), (self), 0)

// ---- log collection ------------------------------------------------------------------------------------------
#define ORVANE_LOGVIK_ENTRIES(X)                                                                       \
    X(LogvikService_SWIGUpcast, void*, (void* service), (service), 0)                                  \
    X(LogvikService_type, int32_t, (void* self), (self), 0)                                            \
    X(LogvikService_setDebugLevel, void, (void* self, int32_t level), (self, level), 0)                \
    X(LogvikService_sendLogvikLog, int32_t,                                                            \
      (void* self, int32_t logType, const char* stability, const char* errorCode, const char* message, \
       const char* location),                                                                          \
      (self, logType, stability, errorCode, message, location), 1)

// ---- the kit's HTTP client ----------------------------------------------------------------------------------------
#define ORVANE_NETWORK_ENTRIES(X)                                                                                    \
    X(new_NetworkRequest__SWIG_0, void*, (), (), 0)                                                                  \
    X(new_NetworkRequest__SWIG_1, void*, (const char* url), (url), 1)                                                \
    X(new_NetworkRequest__SWIG_2, void*, (void* other), (other), 1)                                                  \
    X(delete_NetworkRequest, void, (void* self), (self), 0)                                                          \
    X(NetworkRequest_setMethod, void*, (void* self, int32_t method), (self, method), 0)                              \
    X(NetworkRequest_getMethod, int32_t, (void* self), (self), 0)                                                    \
    X(NetworkRequest_setUrl, void*, (void* self, const char* url), (self, url), 1)                                   \
    X(NetworkRequest_getUrl, char*, (void* self), (self), 0)                                                         \
    X(NetworkRequest_appendHeader, void*, (void* self, const char* name, const char* value), (self, name, value), 1) \
    X(NetworkRequest_removeHeader, void, (void* self, const char* name), (self, name), 1)                            \
    X(NetworkRequest_clearHeaders, void, (void* self), (self), 0)                                                    \
    X(NetworkRequest_getHeader, char*, (void* self, const char* name), (self, name), 1)                              \
    X(NetworkRequest__getHeaders, void*, (void* self), (self), 0)                                                    \
    X(NetworkRequest_setCustomCacheKey, void*, (void* self, const char* key), (self, key), 1)                        \
    X(NetworkRequest_getCustomCacheKey, char*, (void* self), (self), 0)                                              \
    X(NetworkRequest_getPreferedCacheKey, char*, (void* self), (self), 0)                                            \
    X(NetworkRequest_hasCustomCacheKey, int32_t, (void* self), (self), 0)                                            \
    X(NetworkRequest_setCacheLoadControl, void*, (void* self, int32_t control), (self, control), 0)                  \
    X(NetworkRequest_getCacheLoadControl, int32_t, (void* self), (self), 0)                                          \
    X(NetworkRequest_DEFAULT_TIMEOUT_SECONDS_get, int32_t, (), (), 0)                                                \
    X(NetworkRequest__setTimeout, void*, (void* self, int64_t seconds), (self, seconds), 0)                          \
    X(NetworkRequest__getTimeout, int64_t, (void* self), (self), 0)                                                  \
    X(NetworkRequest_setStreamResponse, void*, (void* self, int32_t stream), (self, stream), 0)                      \
    X(NetworkRequest_isStreamResponse, int32_t, (void* self), (self), 0)                                             \
    X(NetworkRequest_setChunkedUpload, void*, (void* self, int32_t chunked), (self, chunked), 0)                     \
    X(NetworkRequest_isChunkedUpload, int32_t, (void* self), (self), 0)                                              \
    X(NetworkRequest__setBody, void*, (void* self, const uint8_t* data, uint32_t length), (self, data, length), 1)   \
    X(NetworkRequest__getBodyBuffer, const uint8_t*, (void* self, uint32_t* length), (self, length), 0)              \
    X(new_NetworkResponse__SWIG_0, void*, (), (), 0)                                                                 \
    X(new_NetworkResponse__SWIG_1, void*, (void* other), (other), 1)                                                 \
    X(delete_NetworkResponse, void, (void* self), (self), 0)                                                         \
    X(NetworkResponse_getStatus, int32_t, (void* self), (self), 0)                                                   \
    X(NetworkResponse_getHeader, char*, (void* self, const char* name), (self, name), 1)                             \
    X(NetworkResponse_getErrorMessage, char*, (void* self), (self), 0)                                               \
    X(NetworkResponse_isCached, int32_t, (void* self), (self), 0)                                                    \
    X(NetworkResponse_isSucceed, int32_t, (void* self), (self), 0)                                                   \
    X(NetworkResponse_getConnectionType, int32_t, (void* self), (self), 0)                                           \
    X(NetworkResponse__getHeaders, void*, (void* self), (self), 0)                                                   \
    X(NetworkResponse__getBodyBuffer, const uint8_t*, (void* self, uint32_t* length), (self, length), 0)             \
    X(NetworkResponse_setStatus, void*, (void* self, int32_t status), (self, status), 0)                             \
    X(NetworkResponse_addHeader, void*, (void* self, const char* name, const char* value), (self, name, value), 1)   \
    X(NetworkResponse_setErrorMessage, void*, (void* self, const char* message), (self, message), 1)                 \
    X(NetworkResponse_setIsCached, void*, (void* self, int32_t cached), (self, cached), 0)                           \
    X(NetworkResponse_setIsSucceed, void*, (void* self, int32_t succeed), (self, succeed), 0)                        \
    X(NetworkResponse_setConnectionType, void*, (void* self, int32_t type), (self, type), 0)                         \
    X(NetworkManager_getSharedNetworkManager, void*, (), (), 0)                                                      \
    X(NetworkManager_setDebugLevel, void, (void* self, int32_t level), (self, level), 0)                             \
    X(NetworkManager__setTimeout, void, (void* self, int32_t seconds), (self, seconds), 0)                           \
    X(NetworkManager__send, int32_t, (void* self, void* request, OrvaneResponseCallback done, intptr_t context),     \
      (self, request, done, context), 1)                                                                             \
    X(NetworkManager_setDataDelegate, void, (void* self, void* receiver), (self, receiver), 0)                       \
    X(new_NetworkManagerDataDelegate, void*, (), (), 0)                                                              \
    X(delete_NetworkManagerDataDelegate, void, (void* self), (self), 0)                                              \
    X(NetworkManagerDataDelegate__getId, uint32_t, (void* self), (self), 0)                                          \
    X(NetworkManagerDataDelegate_director_connect, void,                                                             \
      (void* self, OrvaneDataResponseRoutine onResponse, OrvaneDataStreamRoutine onStream),                          \
      (self, onResponse, onStream), 0)                                                                               \
    X(NetworkManagerDataDelegate_onResponse, void, (void* self, int32_t requestId, void* response),                  \
      (self, requestId, response), 0)                                                                                \
    X(NetworkManagerDataDelegate_onStream, void, (void* self, int32_t requestId, void* stream, uint32_t length),     \
      (self, requestId, stream, length), 0)

// The whole core table.
#define ORVANE_CORE_ENTRIES(X)           \
    ORVANE_SDK_ENTRIES(X)                \
    ORVANE_CONFIGURATION_ENTRIES(X)      \
    ORVANE_CONFIGURATION_PART_ENTRIES(X) \
    ORVANE_AUTH_ENTRIES(X)               \
    ORVANE_SERVICE_ENTRIES(X)            \
    ORVANE_LIST_ENTRIES(X)               \
    ORVANE_BILLING_ENTRIES(X)            \
    ORVANE_NOTICE_ENTRIES(X)             \
    ORVANE_LOGVIK_ENTRIES(X)             \
    ORVANE_NETWORK_ENTRIES(X)

// The desktop stand-in's own entries (not part of the kit on a phone): where it keeps its
// accounts and what it offers, and a hand pump for tests.
#define ORVANE_DESKTOP_ENTRIES(X)                                                                           \
    X(Desktop_configure, void, (const char* homeDir, const char* settingsJson), (homeDir, settingsJson), 0) \
    X(Desktop_shutdown, void, (), (), 0)                                                                    \
    X(Desktop_setManualPump, void, (int32_t manual), (manual), 0)                                           \
    X(Desktop_pump, int32_t, (), (), 0)
