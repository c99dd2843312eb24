#pragma once
// The entries of the kit's social-graph library. See abi.h for the form of a row.

#include "game/kit/abi.h"

#define ORVANE_USER_PROFILE_FIELDS(F, X)    \
    F(X, UserProfile, UserKey, Text, _)     \
    F(X, UserProfile, DisplayName, Text, _) \
    F(X, UserProfile, PictureUrl, Text, _)  \
    F(X, UserProfile, ProviderKey, Text, _) \
    F(X, UserProfile, ProviderId, I32, _)

// A paged answer: offset, limit, count, total and its list (L, a part of kind Part).
#define ORVANE_GRAPH_RESPONSE_TABLE(X, C, L)                               \
    X(new_##C##__SWIG_0, void*, (), (), 0)                                 \
    X(new_##C##__SWIG_1, void*, (void* other), (other), 1)                 \
    X(delete_##C, void, (void* self), (self), 0)                           \
    X(C##_offset_get, int32_t, (void* self), (self), 0)                    \
    X(C##_offset_set, void, (void* self, int32_t value), (self, value), 0) \
    X(C##_limit_get, int32_t, (void* self), (self), 0)                     \
    X(C##_limit_set, void, (void* self, int32_t value), (self, value), 0)  \
    X(C##_count_get, int32_t, (void* self), (self), 0)                     \
    X(C##_count_set, void, (void* self, int32_t value), (self, value), 0)  \
    X(C##_total_get, int32_t, (void* self), (self), 0)                     \
    X(C##_total_set, void, (void* self, int32_t value), (self, value), 0)  \
    X(C##_##L##_get, void*, (void* self), (self), 0)                       \
    X(C##_##L##_set, void, (void* self, void* value), (self, value), 0)

// The profile, friends, non-game friends and key queries of an interface C (P: tests).
#define ORVANE_GRAPH_QUERY_TABLE(X, C, P)                                                                            \
    X(C##__getGameFriends__SWIG_0, void,                                                                             \
      (void* self, void* keys, OrvaneGraphCallback done, intptr_t context, int32_t withProvider, int32_t cache),     \
      (self, keys, done, context, withProvider, cache), P)                                                           \
    X(C##__getGameFriends__SWIG_1, void,                                                                             \
      (void* self, void* keys, OrvaneGraphCallback done, intptr_t context, int32_t withProvider),                    \
      (self, keys, done, context, withProvider), P)                                                                  \
    X(C##__getGameFriends__SWIG_2, void, (void* self, void* keys, OrvaneGraphCallback done, intptr_t context),       \
      (self, keys, done, context), P)                                                                                \
    X(C##__getGameFriends__SWIG_3, void,                                                                             \
      (void* self, OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit, int32_t withProvider,  \
       int32_t cache),                                                                                               \
      (self, done, context, offset, limit, withProvider, cache), 0)                                                  \
    X(C##__getGameFriends__SWIG_4, void,                                                                             \
      (void* self, OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit, int32_t withProvider), \
      (self, done, context, offset, limit, withProvider), 0)                                                         \
    X(C##__getGameFriends__SWIG_5, void,                                                                             \
      (void* self, OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit),                       \
      (self, done, context, offset, limit), 0)                                                                       \
    X(C##__getGameFriends__SWIG_6, void, (void* self, OrvaneGraphCallback done, intptr_t context, int32_t offset),   \
      (self, done, context, offset), 0)                                                                              \
    X(C##__getGameFriends__SWIG_7, void, (void* self, OrvaneGraphCallback done, intptr_t context),                   \
      (self, done, context), 0)                                                                                      \
    ORVANE_GRAPH_PAGED_TABLE(X, C, getGameFriendUserKeys)

#define ORVANE_GRAPH_PAGED_TABLE(X, C, M)                                                                     \
    X(C##__##M##__SWIG_0, void,                                                                               \
      (void* self, OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit, int32_t cache), \
      (self, done, context, offset, limit, cache), 0)                                                         \
    X(C##__##M##__SWIG_1, void,                                                                               \
      (void* self, OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit),                \
      (self, done, context, offset, limit), 0)                                                                \
    X(C##__##M##__SWIG_2, void, (void* self, OrvaneGraphCallback done, intptr_t context, int32_t offset),     \
      (self, done, context, offset), 0)                                                                       \
    X(C##__##M##__SWIG_3, void, (void* self, OrvaneGraphCallback done, intptr_t context), (self, done, context), 0)

#define ORVANE_GRAPH_PROFILE_TABLE(X, C)                                                                             \
    X(C##__getProfile__SWIG_0, void,                                                                                 \
      (void* self, OrvaneGraphCallback done, intptr_t context, int32_t withProvider, int32_t cache),                 \
      (self, done, context, withProvider, cache), 0)                                                                 \
    X(C##__getProfile__SWIG_1, void, (void* self, OrvaneGraphCallback done, intptr_t context, int32_t withProvider), \
      (self, done, context, withProvider), 0)                                                                        \
    X(C##__getProfile__SWIG_2, void, (void* self, OrvaneGraphCallback done, intptr_t context), (self, done, context), 0)

#define ORVANE_GRAPH_ENTRIES(X)                                                                                      \
    ORVANE_VECTOR_TABLE(X, UserProfileList, void*, void*, 1)                                                         \
    X(new_UserProfile__SWIG_0, void*, (), (), 0)                                                                     \
    X(new_UserProfile__SWIG_1, void*, (void* other), (other), 1)                                                     \
    X(delete_UserProfile, void, (void* self), (self), 0)                                                             \
    X(UserProfile_CopyData, void*, (void* self, void* rhs), (self, rhs), 1)                                          \
    X(UserProfile_Equals, int32_t, (void* self, void* rhs), (self, rhs), 1)                                          \
    X(UserProfile_OpNotEqual, int32_t, (void* self, void* rhs), (self, rhs), 1)                                      \
    ORVANE_USER_PROFILE_FIELDS(ORVANE_FIELD_GET_SET, X)                                                              \
    ORVANE_GRAPH_RESPONSE_TABLE(X, GraphProfileResponse, userProfiles)                                               \
    ORVANE_GRAPH_RESPONSE_TABLE(X, GraphKeyResponse, userKeys)                                                       \
    X(GraphService_SWIGUpcast, void*, (void* service), (service), 0)                                                 \
    X(GraphService_type, int32_t, (void* self), (self), 0)                                                           \
    X(GraphService_GRAPH_OFFSET_MIN_get, int32_t, (), (), 0)                                                         \
    X(GraphService_GRAPH_LIMIT_MAX_get, int32_t, (), (), 0)                                                          \
    X(GraphService_DEFAULT_MESSAGE_CHANNEL_get, int32_t, (), (), 0)                                                  \
    X(GraphService_DEFAULT_MESSAGE_EVENT_TYPE_get, const char*, (), (), 0)                                           \
    X(GraphService__moduleVersion, char*, (), (), 0)                                                                 \
    X(GraphService_setDebugLevel, void, (void* self, int32_t level), (self, level), 0)                               \
    X(GraphService_getCurrentGraphProvider, void*, (void* self), (self), 0)                                          \
    X(GraphService__getGraphInterface_Profile, void*, (void* self), (self), 0)                                       \
    X(GraphService__getGraphInterface_GameFriends, void*, (void* self), (self), 0)                                   \
    X(GraphService__getGraphInterface_NonGameFriends, void*, (void* self), (self), 0)                                \
    X(GraphService__getUserProfiles__SWIG_0, void,                                                                   \
      (void* self, void* keys, OrvaneGraphCallback done, intptr_t context, int32_t withProvider, int32_t cache),     \
      (self, keys, done, context, withProvider, cache), 1)                                                           \
    X(GraphService__getUserProfiles__SWIG_1, void,                                                                   \
      (void* self, void* keys, OrvaneGraphCallback done, intptr_t context, int32_t withProvider),                    \
      (self, keys, done, context, withProvider), 1)                                                                  \
    X(GraphService__getUserProfiles__SWIG_2, void,                                                                   \
      (void* self, void* keys, OrvaneGraphCallback done, intptr_t context), (self, keys, done, context), 1)          \
    X(new_GraphProvider, void*, (), (), 0)                                                                           \
    X(GraphProvider_providerId, int32_t, (void* self), (self), 0)                                                    \
    X(GraphProvider_director_connect, void, (void* self, OrvaneProviderIdRoutine providerId), (self, providerId), 0) \
    ORVANE_GRAPH_PROFILE_TABLE(X, ProfileGraphInterface)                                                             \
    ORVANE_GRAPH_QUERY_TABLE(X, GameFriendsGraphInterface, 1)                                                        \
    ORVANE_GRAPH_PAGED_TABLE(X, NonGameFriendsGraphInterface, getNonGameFriends)                                     \
    X(OvvoProviderGraphInterface_SWIGUpcast, void*, (void* provider), (provider), 0)                                 \
    X(OvvoProviderGraphInterface_providerId, int32_t, (void* self), (self), 0)                                       \
    ORVANE_GRAPH_PROFILE_TABLE(X, OvvoProviderGraphInterface)                                                        \
    ORVANE_GRAPH_QUERY_TABLE(X, OvvoProviderGraphInterface, 1)                                                       \
    ORVANE_GRAPH_PAGED_TABLE(X, OvvoProviderGraphInterface, getNonGameFriends)                                       \
    X(OvvoProviderGraphInterface__sendMessage__SWIG_0, void,                                                         \
      (void* self, int32_t eventType, void* receivers, const char* contentJson, OrvaneSendMessageCallback done,      \
       intptr_t context, int32_t toChannel, const char* messageEventType),                                           \
      (self, eventType, receivers, contentJson, done, context, toChannel, messageEventType), 1)                      \
    X(OvvoProviderGraphInterface__sendMessage__SWIG_1, void,                                                         \
      (void* self, int32_t eventType, void* receivers, const char* contentJson, OrvaneSendMessageCallback done,      \
       intptr_t context, int32_t toChannel),                                                                         \
      (self, eventType, receivers, contentJson, done, context, toChannel), 1)                                        \
    X(OvvoProviderGraphInterface__sendMessage__SWIG_2, void,                                                         \
      (void* self, int32_t eventType, void* receivers, const char* contentJson, OrvaneSendMessageCallback done,      \
       intptr_t context),                                                                                            \
      (self, eventType, receivers, contentJson, done, context), 1)
