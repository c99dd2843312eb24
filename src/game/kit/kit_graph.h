#pragma once
// The kit's social graph: the service, its generic interfaces (the player's profile, the
// friends who play, the friends who do not), the messenger provider's own interface and
// the records they answer with.
//
// Every query is asynchronous. The profile queries register in `ProfileGraphInterface`'s
// registry and every friend or key query in `GameFriendsGraphInterface`'s, whichever
// interface asks, so each registry counts one context id per request across interfaces.
// Interfaces belong to the kit: their wrappers never own.

#include <typeinfo>

#include "game/kit/kit_auth.h"
#include "game/kit/kit_service.h"

namespace Orvane {

enum GraphError {
    GraphInvalidParameterError = -1024,
    GraphUnsupportedProviderError = -1025,
    GraphExpiredAccessTokenError = -1026,
    GraphInternalServerError = -1040,
    GraphNoDataError = -1041,
    GraphEventInvalidParameterError = -1056,
    GraphEventInvalidAccountError = -1057,
    GraphEventInternalServerError = -1072,
    GraphEventInvalidServiceError = -1073,
    GraphEventUnsupportedServiceProviderError = -1074,
    GraphEventUnsupportedEventProcedureError = -1075,
    GraphEventNotCompletedError = -1076,
    GraphInvalidResponseFormatError = -1088,
};

// ---- records -------------------------------------------------------------------------------------------
ORVANE_RECORD_CLASS_BEGIN(OrvaneGraphPluginPINVOKE, UserProfile)
ORVANE_TEXT_PROPERTY(OrvaneGraphPluginPINVOKE, UserProfile, UserKey)
ORVANE_TEXT_PROPERTY(OrvaneGraphPluginPINVOKE, UserProfile, DisplayName)
ORVANE_TEXT_PROPERTY(OrvaneGraphPluginPINVOKE, UserProfile, PictureUrl)
ORVANE_TEXT_PROPERTY(OrvaneGraphPluginPINVOKE, UserProfile, ProviderKey)
ORVANE_NUMBER_PROPERTY(OrvaneGraphPluginPINVOKE, UserProfile, ProviderId, AuthProvider)
bool Equals(const UserProfile& rhs) const {
    return OrvaneGraphPluginPINVOKE::UserProfile_Equals(swigCPtr, rhs.swigCPtr) != 0;
}
bool OpNotEqual(const UserProfile& rhs) const {
    return OrvaneGraphPluginPINVOKE::UserProfile_OpNotEqual(swigCPtr, rhs.swigCPtr) != 0;
}
// Copies `rhs` into this record; answers a view of the same record.
Ptr<UserProfile> CopyData(const UserProfile& rhs) {
    return WrapOrNone<UserProfile>(OrvaneGraphPluginPINVOKE::UserProfile_CopyData(swigCPtr, rhs.swigCPtr), false);
}
};
ORVANE_LIST_ENTRIES_OF(OrvaneGraphPluginPINVOKE, UserProfileList)
using UserProfileList = KitList<UserProfileListEntries, RecordElement<UserProfile>>;

// A page of an answer: where it starts, how many were asked and given, how many there are
// in all, and its list (L), a view that keeps the page alive.
#define ORVANE_GRAPH_PAGE_CLASS(C, L, LIST)                                                                      \
    class C : public Wrapper, public std::enable_shared_from_this<C> {                                           \
    public:                                                                                                      \
        C() : C(OrvaneGraphPluginPINVOKE::new_##C##__SWIG_0(), true) {}                                          \
        explicit C(const C& other)                                                                               \
            : C(Deferred([&] { return OrvaneGraphPluginPINVOKE::new_##C##__SWIG_1(other.swigCPtr); }), true) {   \
            RaiseDeferred();                                                                                     \
        }                                                                                                        \
        C(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)                                 \
            : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}                                               \
        int32_t offset() const { return OrvaneGraphPluginPINVOKE::C##_offset_get(swigCPtr); }                    \
        int32_t limit() const { return OrvaneGraphPluginPINVOKE::C##_limit_get(swigCPtr); }                      \
        int32_t count() const { return OrvaneGraphPluginPINVOKE::C##_count_get(swigCPtr); }                      \
        int32_t total() const { return OrvaneGraphPluginPINVOKE::C##_total_get(swigCPtr); }                      \
        void setOffset(int32_t v) { OrvaneGraphPluginPINVOKE::C##_offset_set(swigCPtr, v); }                     \
        void setLimit(int32_t v) { OrvaneGraphPluginPINVOKE::C##_limit_set(swigCPtr, v); }                       \
        void setCount(int32_t v) { OrvaneGraphPluginPINVOKE::C##_count_set(swigCPtr, v); }                       \
        void setTotal(int32_t v) { OrvaneGraphPluginPINVOKE::C##_total_set(swigCPtr, v); }                       \
        /* none when the library hands no list, not an empty one */                                              \
        Ptr<LIST> L() {                                                                                          \
            void* list = OrvaneGraphPluginPINVOKE::C##_##L##_get(swigCPtr);                                      \
            if (!list) return nullptr;                                                                           \
            return std::make_shared<LIST>(list, false, shared_from_this());                                      \
        }                                                                                                        \
        void set##L(const Ptr<LIST>& list) { OrvaneGraphPluginPINVOKE::C##_##L##_set(swigCPtr, getCPtr(list)); } \
                                                                                                                 \
    private:                                                                                                     \
        static void Delete(void* p) { OrvaneGraphPluginPINVOKE::delete_##C(p); }                                 \
    };
ORVANE_GRAPH_PAGE_CLASS(GraphProfileResponse, userProfiles, UserProfileList)
ORVANE_GRAPH_PAGE_CLASS(GraphKeyResponse, userKeys, StringList)
#undef ORVANE_GRAPH_PAGE_CLASS

using GetUserProfileCallbackDelegate =
    std::function<void(bool isSuccess, bool isCache, Ptr<UserProfile> profile, Ptr<Error> error)>;
using GetUserProfilesCallbackDelegate =
    std::function<void(bool isSuccess, bool isCache, Ptr<UserProfileList> profiles, Ptr<Error> error)>;
using GetPagingUserProfilesCallbackDelegate =
    std::function<void(bool isSuccess, bool isCache, Ptr<GraphProfileResponse> page, Ptr<Error> error)>;
using GetPagingUserKeysCallbackDelegate =
    std::function<void(bool isSuccess, bool isCache, Ptr<GraphKeyResponse> page, Ptr<Error> error)>;
using SendMessageCallbackDelegate = std::function<void(bool isSuccess, Ptr<Error> error)>;
using WrapperSendMessageCallbackDelegate = OrvaneSendMessageCallback;

// ---- the generic interfaces --------------------------------------------------------------------------------
class ProfileGraphInterface : public Wrapper {
public:
    using GetUserProfileCallback = GetUserProfileCallbackDelegate;
    ProfileGraphInterface(void* cPtr, bool own = false) : Wrapper(cPtr, own, nullptr) {}

    void getProfile(GetUserProfileCallbackDelegate callback, Via via = true);
    void getProfile(GetUserProfileCallbackDelegate callback, bool isWithProviderInfo, CacheLoadControl cachePolicy,
                    Via via);

    static CallbackRegistry& registry();
    static void WrapperGetUserProfileCallback(int32_t isSuccess, int32_t isCache, void* profile, void* error,
                                              intptr_t context);
};

class GameFriendsGraphInterface : public Wrapper {
public:
    using GetUserProfilesCallback = GetUserProfilesCallbackDelegate;
    using GetPagingUserKeysCallback = GetPagingUserKeysCallbackDelegate;
    GameFriendsGraphInterface(void* cPtr, bool own = false) : Wrapper(cPtr, own, nullptr) {}

    // By the friends' user keys (these two raise an error the library left).
    void getGameFriends(const Ptr<StringList>& userKeyListOfFriends, GetUserProfilesCallbackDelegate callback,
                        Via via = true);
    void getGameFriends(const Ptr<StringList>& userKeyListOfFriends, GetUserProfilesCallbackDelegate callback,
                        bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via);
    // Page by page; the shorter forms leave the rest to the library.
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit,
                        bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via);
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit, Via via);
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, Via via);
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, Via via = true);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, int32_t offset, int32_t limit,
                               CacheLoadControl cachePolicy, Via via);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, int32_t offset, int32_t limit, Via via);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, int32_t offset, Via via);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, Via via = true);

    static CallbackRegistry& registry();
    static void WrapperGetUserProfilesCallback(int32_t isSuccess, int32_t isCache, void* list, void* error,
                                               intptr_t context);
    static void WrapperGetPagingUserProfilesCallback(int32_t isSuccess, int32_t isCache, void* page, void* error,
                                                     intptr_t context);
    static void WrapperGetPagingUserKeysCallback(int32_t isSuccess, int32_t isCache, void* page, void* error,
                                                 intptr_t context);
};

// Friends who do not play; its queries use the game friends' registry.
class NonGameFriendsGraphInterface : public Wrapper {
public:
    NonGameFriendsGraphInterface(void* cPtr, bool own = false) : Wrapper(cPtr, own, nullptr) {}

    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit,
                           CacheLoadControl cachePolicy, Via via);
    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit, Via via);
    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, Via via);
    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, Via via = true);
};

// ---- provider interfaces ------------------------------------------------------------------------------------
// The base of a sign-in provider's own interface: its part of the native object, and the
// provider the library reports for it.
class GraphProvider : public Wrapper {
public:
    GraphProvider(void* cPtr, bool own = false) : GraphProvider(cPtr, cPtr, own) {}
    // A provider of the game's own, made in the library. A class that answers `providerId`
    // itself says so, and the library then asks it; otherwise the library answers.
    explicit GraphProvider(bool overridesProviderId);
    ~GraphProvider() override;
    virtual AuthProvider providerId() const {
        return static_cast<AuthProvider>(OrvaneGraphPluginPINVOKE::GraphProvider_providerId(_providerCPtr));
    }
    void Dispose() override {
        Wrapper::Dispose();
        _providerCPtr = nullptr;
    }

protected:
    GraphProvider(void* providerCPtr, void* cPtr, bool own)
        : Wrapper(cPtr, own, nullptr), _providerCPtr(providerCPtr) {}

private:
    static int32_t DirectorProviderId(void* cPtr);
    void* _providerCPtr;
    // The native object the library asks this provider's `providerId` for; kept past a
    // Dispose, which forgets the handles but not the library's question.
    void* _connectedCPtr = nullptr;
};

// The messenger provider's interface. Its profile and friend queries register with the
// generic interfaces' registries; only `sendMessage` has a registry of its own.
class OvvoProviderGraphInterface : public GraphProvider {
public:
    explicit OvvoProviderGraphInterface(void* cPtr) : OvvoProviderGraphInterface(cPtr, false) {}
    OvvoProviderGraphInterface(void* cPtr, bool own)
        : GraphProvider(OrvaneGraphPluginPINVOKE::OvvoProviderGraphInterface_SWIGUpcast(cPtr), cPtr, own) {}

    // The provider this class serves, without asking the library.
    static AuthProvider ProviderId() { return AuthProviderOVVO; }
    AuthProvider providerId() const override {
        return static_cast<AuthProvider>(OrvaneGraphPluginPINVOKE::OvvoProviderGraphInterface_providerId(swigCPtr));
    }

    void getProfile(GetUserProfileCallbackDelegate callback, bool isWithProviderInfo, CacheLoadControl cachePolicy,
                    Via via);
    void getProfile(GetUserProfileCallbackDelegate callback, Via via = true);
    void getGameFriends(const Ptr<StringList>& userKeyListOfFriends, GetUserProfilesCallbackDelegate callback,
                        bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via);
    void getGameFriends(const Ptr<StringList>& userKeyListOfFriends, GetUserProfilesCallbackDelegate callback,
                        Via via = true);
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit,
                        bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via);
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit, Via via);
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, Via via);
    void getGameFriends(GetPagingUserProfilesCallbackDelegate callback, Via via = true);
    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit,
                           CacheLoadControl cachePolicy, Via via);
    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit, Via via);
    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, Via via);
    void getNonGameFriends(GetPagingUserProfilesCallbackDelegate callback, Via via = true);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, int32_t offset, int32_t limit,
                               CacheLoadControl cachePolicy, Via via);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, int32_t offset, int32_t limit, Via via);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, int32_t offset, Via via);
    void getGameFriendUserKeys(GetPagingUserKeysCallbackDelegate callback, Via via = true);
    // Invitations, presents and brags to the receivers' provider keys (a GraphEventType).
    void sendMessage(int32_t graphEventType, const Ptr<StringList>& providerKeyListOfReceivers,
                     const std::string& messageContentJson, SendMessageCallbackDelegate callback, int32_t toChannel,
                     const std::string& messageEventType, Via via);
    void sendMessage(int32_t graphEventType, const Ptr<StringList>& providerKeyListOfReceivers,
                     const std::string& messageContentJson, SendMessageCallbackDelegate callback, int32_t toChannel,
                     Via via);
    void sendMessage(int32_t graphEventType, const Ptr<StringList>& providerKeyListOfReceivers,
                     const std::string& messageContentJson, SendMessageCallbackDelegate callback, Via via = true);

    static CallbackRegistry& registry();
    static void WrapperSendMessageCallback(int32_t isSuccess, void* error, intptr_t context);
};

// ---- the service ---------------------------------------------------------------------------------------------
namespace detail {
void LogGraph(const std::string& text);
// The class name of a type as written in the code ("Orvane::GraphProvider").
std::string TypeName(const std::type_info& type);
template <class T>
concept HasProviderId = requires { T::ProviderId(); };
}  // namespace detail

class GraphService : public Service {
public:
    enum GraphServiceErrors {
        InvalidCredentialError = -62464,
        InvalidParameterError = -62465,
        UserCanceledError = -62466,
        ProviderPluginError = -62467
    };
    GraphService(void* cPtr, bool own = false)
        : Service(OrvaneGraphPluginPINVOKE::GraphService_SWIGUpcast(cPtr), cPtr, own) {}
    static ServiceType serviceType() { return ServiceGraph; }
    static Text moduleVersion() { return OrvaneGraphPluginPINVOKE::GraphService__moduleVersion(); }
    static int32_t GRAPH_OFFSET_MIN() { return OrvaneGraphPluginPINVOKE::GraphService_GRAPH_OFFSET_MIN_get(); }
    static int32_t GRAPH_LIMIT_MAX() { return OrvaneGraphPluginPINVOKE::GraphService_GRAPH_LIMIT_MAX_get(); }
    static int32_t DEFAULT_MESSAGE_CHANNEL() {
        return OrvaneGraphPluginPINVOKE::GraphService_DEFAULT_MESSAGE_CHANNEL_get();
    }
    static Text DEFAULT_MESSAGE_EVENT_TYPE() {
        return OrvaneGraphPluginPINVOKE::GraphService_DEFAULT_MESSAGE_EVENT_TYPE_get();
    }
    void setDebugLevel(DebugLevel level) { OrvaneGraphPluginPINVOKE::GraphService_setDebugLevel(swigCPtr, level); }
    // The service's type as the graph library reports it.
    ServiceType type() const override {
        return static_cast<ServiceType>(OrvaneGraphPluginPINVOKE::GraphService_type(swigCPtr));
    }

    Ptr<GraphProvider> getCurrentGraphProvider() {
        return WrapOrNone<GraphProvider>(OrvaneGraphPluginPINVOKE::GraphService_getCurrentGraphProvider(swigCPtr),
                                         false);
    }

    // The interface of kind T: a provider's own (only while that provider is signed in) or
    // one of the three generic ones. A new wrapper on every call; none when there is none.
    template <class T>
    Ptr<T> getGraphInterface() {
        if constexpr (std::is_base_of_v<GraphProvider, T>) {
            void* current = OrvaneGraphPluginPINVOKE::GraphService_getCurrentGraphProvider(swigCPtr);
            if (!current) {
                detail::LogGraph("Native handle of current graph provider is null!");
                return nullptr;
            }
            AuthProvider native = GraphProvider(current, false).providerId();
            if constexpr (!detail::HasProviderId<T>) {
                detail::LogGraph("Cannot GetMethod 'ProviderId' from " + detail::TypeName(typeid(T)));
                return nullptr;
            } else {
                if (T::ProviderId() != native) {
                    detail::LogGraph("provider type is not consistent: " + AuthProviderName(T::ProviderId()) +
                                     " != " + AuthProviderName(native));
                    return nullptr;
                }
                return std::make_shared<T>(current, false);
            }
        } else if constexpr (std::is_base_of_v<T, ProfileGraphInterface>) {
            return WrapOrNone<ProfileGraphInterface>(
                OrvaneGraphPluginPINVOKE::GraphService__getGraphInterface_Profile(swigCPtr), false);
        } else if constexpr (std::is_base_of_v<T, GameFriendsGraphInterface>) {
            return WrapOrNone<GameFriendsGraphInterface>(
                OrvaneGraphPluginPINVOKE::GraphService__getGraphInterface_GameFriends(swigCPtr), false);
        } else if constexpr (std::is_base_of_v<T, NonGameFriendsGraphInterface>) {
            return WrapOrNone<NonGameFriendsGraphInterface>(
                OrvaneGraphPluginPINVOKE::GraphService__getGraphInterface_NonGameFriends(swigCPtr), false);
        } else {
            return nullptr;
        }
    }
    Ptr<ProfileGraphInterface> getProfileInterface() { return getGraphInterface<ProfileGraphInterface>(); }
    Ptr<GameFriendsGraphInterface> getGameFriendsInterface() { return getGraphInterface<GameFriendsGraphInterface>(); }

    // Profiles of any players by their user keys (raises an error the library left).
    void getUserProfiles(const Ptr<StringList>& userKeyList, GetUserProfilesCallbackDelegate callback,
                         bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via);
    void getUserProfiles(const Ptr<StringList>& userKeyList, GetUserProfilesCallbackDelegate callback, Via via = true);

    static CallbackRegistry& registry();
    static void WrapperGetUserProfilesCallback(int32_t isSuccess, int32_t isCache, void* list, void* error,
                                               intptr_t context);
};

}  // namespace Orvane
