// The social graph's requests and the routines through which the graph library answers.
#include "game/kit/kit_graph.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/log.h"

namespace Orvane {
namespace {

using G = OrvaneGraphPluginPINVOKE;

// Answers a query of `registry` with a result record R (none for a zero address): views
// valid during the call, or owned copies through a dispatcher.
template <class R, class Cb>
void CompleteGraph(CallbackRegistry& registry, int32_t isSuccess, int32_t isCache, void* record, void* error,
                   intptr_t context) {
    // Complete runs at most one of the two lambdas: the first when the caller named no dispatcher,
    // the second when it did. Both capture by reference, which holds because Complete runs them
    // before it returns. What the second one returns may outlive this call, so it must not refer
    // to anything local.
    try {
        bool ok = isSuccess != 0, cache = isCache != 0;
        registry.Complete<Cb>(
            context, [&](Cb& cb) { cb(ok, cache, WrapOrNone<R>(record, false), WrapOrNone<Error>(error, false)); },
            [&]() -> std::function<void(Cb&)> {
                // Both copies are made on the thread the library answers on, while its addresses
                // are still valid. A zero address leaves the pointer empty, so the callback sees
                // none, just as on the direct path. If copying throws, Complete logs it and the
                // callback is not called.
                Ptr<R> copy;
                // The inner R is a temporary view that owns nothing, and the shared R is built
                // from it. Handing over the view instead would give the callback an address that
                // need not be valid once this answer has returned.
                if (record) copy = std::make_shared<R>(R(record, false));
                Ptr<Error> err;
                if (error) err = std::make_shared<Error>(Error(error, false));
                // Captured by value, so the shared pointers keep both copies alive until the
                // dispatcher has run the action and let go of it.
                return [ok, cache, copy, err](Cb& cb) { cb(ok, cache, copy, err); };
            });
    } catch (...) {  // nothing may cross back into the library
    }
}

// Registers the callback, then asks the library with the context id.
template <class Cb, class Ask>
void Request(CallbackRegistry& registry, Cb callback, Via via, Ask&& ask) {
    // Add must come before the request, because the library may answer before the call returns and
    // Complete drops an id it does not know. The context is the 32-bit id widened with its sign:
    // id 4294967295 goes out as -1, and Complete masks the low 32 bits to get 4294967295 back.
    intptr_t context = registry.Add(std::move(callback), via.dispatcher);
    // Add has already released the registry's lock, so an answer that arrives inside this call can
    // take it. The call also ends before Request returns, which is why the lambdas passed in may
    // capture their caller's arguments by reference.
    ask(context);
}

// Each routine fixes the registry that is searched and the callback type that is expected there. A
// query must add its callback to that same registry and in that type. In another registry the id
// is unknown or belongs to another query; in another type, Complete logs a failure instead of
// calling back.
constexpr auto kProfile = &ProfileGraphInterface::WrapperGetUserProfileCallback;
constexpr auto kProfiles = &GameFriendsGraphInterface::WrapperGetUserProfilesCallback;
constexpr auto kPaged = &GameFriendsGraphInterface::WrapperGetPagingUserProfilesCallback;
constexpr auto kKeys = &GameFriendsGraphInterface::WrapperGetPagingUserKeysCallback;

// Shared by every interface whose profile query passes kProfile, OvvoProviderGraphInterface
// included, because that routine looks in ProfileGraphInterface's registry whichever interface
// asked.
CallbackRegistry& Profiles() { return ProfileGraphInterface::registry(); }
// The same rule for kProfiles, kPaged and kKeys: all three look in GameFriendsGraphInterface's
// registry, so the queries of NonGameFriendsGraphInterface and OvvoProviderGraphInterface that use
// them register here too.
CallbackRegistry& Friends() { return GameFriendsGraphInterface::registry(); }

}  // namespace

namespace detail {
// The text goes in as an argument and not as the format, so braces inside it are printed as they
// are.
void LogGraph(const std::string& text) { engine::Log::Error("{}", text); }
// Gives the readable name of a type, such as "int" where type.name() is "i". If the name cannot be
// demangled, the raw one is returned, so the result is usable in a message either way.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure
    // it returns null, and unique_ptr does not call the deleter for null.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace detail

// The static is built on the first call, which the language guards between threads, and all
// objects of class C share it. Every registry counts its ids from 0, so the same id can be pending
// in two of them at once; an id means something only together with its registry.
#define ORVANE_GRAPH_REGISTRY_OF(C)     \
    CallbackRegistry& C::registry() {   \
        static CallbackRegistry shared; \
        return shared;                  \
    }
// OvvoProviderGraphInterface's own registry takes its sendMessage callbacks, while its profile and
// friend queries go to Profiles() and Friends(). GraphService's registry takes its getUserProfiles
// callbacks.
ORVANE_GRAPH_REGISTRY_OF(ProfileGraphInterface)
ORVANE_GRAPH_REGISTRY_OF(GameFriendsGraphInterface)
ORVANE_GRAPH_REGISTRY_OF(OvvoProviderGraphInterface)
ORVANE_GRAPH_REGISTRY_OF(GraphService)
#undef ORVANE_GRAPH_REGISTRY_OF

// ---- completions ---------------------------------------------------------------------------------------------
void ProfileGraphInterface::WrapperGetUserProfileCallback(int32_t isSuccess, int32_t isCache, void* profile,
                                                          void* error, intptr_t context) {
    // Complete removes the id once it has handled the answer, so a later answer with the same
    // context is dropped, even if the first one came from the cache.
    CompleteGraph<UserProfile, GetUserProfileCallbackDelegate>(registry(), isSuccess, isCache, profile, error, context);
}
// Answers the friend queries that name their users by key, for GameFriendsGraphInterface and
// OvvoProviderGraphInterface alike. The whole list arrives at once, not as a page.
void GameFriendsGraphInterface::WrapperGetUserProfilesCallback(int32_t isSuccess, int32_t isCache, void* list,
                                                               void* error, intptr_t context) {
    CompleteGraph<UserProfileList, GetUserProfilesCallbackDelegate>(registry(), isSuccess, isCache, list, error,
                                                                    context);
}
// Answers the paged forms of getGameFriends and all forms of getNonGameFriends. Both store the
// same callback type, so one routine can serve them.
void GameFriendsGraphInterface::WrapperGetPagingUserProfilesCallback(int32_t isSuccess, int32_t isCache, void* page,
                                                                     void* error, intptr_t context) {
    CompleteGraph<GraphProfileResponse, GetPagingUserProfilesCallbackDelegate>(registry(), isSuccess, isCache, page,
                                                                               error, context);
}
void GameFriendsGraphInterface::WrapperGetPagingUserKeysCallback(int32_t isSuccess, int32_t isCache, void* page,
                                                                 void* error, intptr_t context) {
    CompleteGraph<GraphKeyResponse, GetPagingUserKeysCallbackDelegate>(registry(), isSuccess, isCache, page, error,
                                                                       context);
}
// Has the same record and callback type as GameFriendsGraphInterface's routine of this name, but
// looks in GraphService's registry. The two cannot be swapped: the id would be sought among the
// callbacks of the other class.
void GraphService::WrapperGetUserProfilesCallback(int32_t isSuccess, int32_t isCache, void* list, void* error,
                                                  intptr_t context) {
    CompleteGraph<UserProfileList, GetUserProfilesCallbackDelegate>(registry(), isSuccess, isCache, list, error,
                                                                    context);
}
// This answer has no record and no cache flag, so it does not fit CompleteGraph and follows the
// same two paths by itself: a view of the error for a direct callback, an owned copy for a
// dispatched one.
void OvvoProviderGraphInterface::WrapperSendMessageCallback(int32_t isSuccess, void* error, intptr_t context) {
    using Cb = SendMessageCallbackDelegate;
    try {
        bool ok = isSuccess != 0;
        registry().Complete<Cb>(
            context, [&](Cb& cb) { cb(ok, WrapOrNone<Error>(error, false)); },
            [&]() -> std::function<void(Cb&)> {
                Ptr<Error> err;
                if (error) err = std::make_shared<Error>(Error(error, false));
                return [ok, err](Cb& cb) { cb(ok, err); };
            });
    } catch (...) {
    }
}

// ---- the queries, one family per interface ----------------------------------------------------------------------
// The profile and friend families of interface C, each form over its own entry.
#define ORVANE_PROFILE_QUERIES(C)                                                                                      \
    void C::getProfile(GetUserProfileCallbackDelegate callback, bool isWithProviderInfo, CacheLoadControl cachePolicy, \
                       Via via) {                                                                                      \
        Request(Profiles(), std::move(callback), via, [&](intptr_t c) {                                                \
            G::C##__getProfile__SWIG_0(swigCPtr, kProfile, c, isWithProviderInfo ? 1 : 0, cachePolicy);                \
        });                                                                                                            \
    }                                                                                                                  \
    void C::getProfile(GetUserProfileCallbackDelegate callback, Via via) {                                             \
        Request(Profiles(), std::move(callback), via,                                                                  \
                [&](intptr_t c) { G::C##__getProfile__SWIG_2(swigCPtr, kProfile, c); });                               \
    }
// M names both the method and the entry, and the suffix picks the parameter list. For
// GameFriendsGraphInterface and getGameFriendUserKeys, a call with offset 20 and limit 10 but no
// cache policy reaches GameFriendsGraphInterface__getGameFriendUserKeys__SWIG_1 with kKeys, the
// context, 20 and 10. The shorter forms pass no defaults of their own: an omitted value never
// reaches the library. ROUTINE must be the one that answers with a Cb.
#define ORVANE_PAGED_QUERIES(C, M, Cb, ROUTINE)                                                                \
    void C::M(Cb callback, int32_t offset, int32_t limit, CacheLoadControl cachePolicy, Via via) {             \
        Request(Friends(), std::move(callback), via,                                                           \
                [&](intptr_t c) { G::C##__##M##__SWIG_0(swigCPtr, ROUTINE, c, offset, limit, cachePolicy); }); \
    }                                                                                                          \
    void C::M(Cb callback, int32_t offset, int32_t limit, Via via) {                                           \
        Request(Friends(), std::move(callback), via,                                                           \
                [&](intptr_t c) { G::C##__##M##__SWIG_1(swigCPtr, ROUTINE, c, offset, limit); });              \
    }                                                                                                          \
    void C::M(Cb callback, int32_t offset, Via via) {                                                          \
        Request(Friends(), std::move(callback), via,                                                           \
                [&](intptr_t c) { G::C##__##M##__SWIG_2(swigCPtr, ROUTINE, c, offset); });                     \
    }                                                                                                          \
    void C::M(Cb callback, Via via) {                                                                          \
        Request(Friends(), std::move(callback), via,                                                           \
                [&](intptr_t c) { G::C##__##M##__SWIG_3(swigCPtr, ROUTINE, c); });                             \
    }
// The suffixes follow the library's entry names and leave gaps: 0 and 2 take keys and answer
// through kProfiles, while 3, 5, 6 and 7 take a page range and answer through kPaged. Renumbering
// them would pair a call with another parameter list. An empty keys pointer is passed on as a null
// address.
#define ORVANE_FRIEND_QUERIES(C)                                                                                     \
    void C::getGameFriends(const Ptr<StringList>& keys, GetUserProfilesCallbackDelegate callback,                    \
                           bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via) {                         \
        Request(Friends(), std::move(callback), via, [&](intptr_t c) {                                               \
            G::C##__getGameFriends__SWIG_0(swigCPtr, getCPtr(keys), kProfiles, c, isWithProviderInfo ? 1 : 0,        \
                                           cachePolicy);                                                             \
        });                                                                                                          \
    }                                                                                                                \
    void C::getGameFriends(const Ptr<StringList>& keys, GetUserProfilesCallbackDelegate callback, Via via) {         \
        Request(Friends(), std::move(callback), via,                                                                 \
                [&](intptr_t c) { G::C##__getGameFriends__SWIG_2(swigCPtr, getCPtr(keys), kProfiles, c); });         \
    }                                                                                                                \
    void C::getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit,            \
                           bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via) {                         \
        Request(Friends(), std::move(callback), via, [&](intptr_t c) {                                               \
            G::C##__getGameFriends__SWIG_3(swigCPtr, kPaged, c, offset, limit, isWithProviderInfo ? 1 : 0,           \
                                           cachePolicy);                                                             \
        });                                                                                                          \
    }                                                                                                                \
    void C::getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, int32_t limit, Via via) { \
        Request(Friends(), std::move(callback), via,                                                                 \
                [&](intptr_t c) { G::C##__getGameFriends__SWIG_5(swigCPtr, kPaged, c, offset, limit); });            \
    }                                                                                                                \
    void C::getGameFriends(GetPagingUserProfilesCallbackDelegate callback, int32_t offset, Via via) {                \
        Request(Friends(), std::move(callback), via,                                                                 \
                [&](intptr_t c) { G::C##__getGameFriends__SWIG_6(swigCPtr, kPaged, c, offset); });                   \
    }                                                                                                                \
    void C::getGameFriends(GetPagingUserProfilesCallbackDelegate callback, Via via) {                                \
        Request(Friends(), std::move(callback), via,                                                                 \
                [&](intptr_t c) { G::C##__getGameFriends__SWIG_7(swigCPtr, kPaged, c); });                           \
    }                                                                                                                \
    ORVANE_PAGED_QUERIES(C, getGameFriendUserKeys, GetPagingUserKeysCallbackDelegate, kKeys)

// OvvoProviderGraphInterface gets all three families under entries of its own name, yet shares the
// answer routines and registries with the other interfaces.
ORVANE_PROFILE_QUERIES(ProfileGraphInterface)
ORVANE_FRIEND_QUERIES(GameFriendsGraphInterface)
ORVANE_PAGED_QUERIES(NonGameFriendsGraphInterface, getNonGameFriends, GetPagingUserProfilesCallbackDelegate, kPaged)
ORVANE_PROFILE_QUERIES(OvvoProviderGraphInterface)
ORVANE_FRIEND_QUERIES(OvvoProviderGraphInterface)
ORVANE_PAGED_QUERIES(OvvoProviderGraphInterface, getNonGameFriends, GetPagingUserProfilesCallbackDelegate, kPaged)
#undef ORVANE_FRIEND_QUERIES
#undef ORVANE_PAGED_QUERIES
#undef ORVANE_PROFILE_QUERIES

void OvvoProviderGraphInterface::sendMessage(int32_t graphEventType, const Ptr<StringList>& receivers,
                                             const std::string& messageContentJson,
                                             SendMessageCallbackDelegate callback, int32_t toChannel,
                                             const std::string& messageEventType, Via via) {
    // Uses this class's own registry, since WrapperSendMessageCallback looks there. The c_str()
    // pointers refer to the caller's strings, which outlive the call because Request runs the
    // lambda before it returns.
    Request(registry(), std::move(callback), via, [&](intptr_t c) {
        G::OvvoProviderGraphInterface__sendMessage__SWIG_0(swigCPtr, graphEventType, getCPtr(receivers),
                                                           messageContentJson.c_str(), &WrapperSendMessageCallback, c,
                                                           toChannel, messageEventType.c_str());
    });
}
// Leaves out the message event type. A number after the callback can only be the channel, because
// Via refuses every arithmetic type except bool.
void OvvoProviderGraphInterface::sendMessage(int32_t graphEventType, const Ptr<StringList>& receivers,
                                             const std::string& messageContentJson,
                                             SendMessageCallbackDelegate callback, int32_t toChannel, Via via) {
    Request(registry(), std::move(callback), via, [&](intptr_t c) {
        G::OvvoProviderGraphInterface__sendMessage__SWIG_1(swigCPtr, graphEventType, getCPtr(receivers),
                                                           messageContentJson.c_str(), &WrapperSendMessageCallback, c,
                                                           toChannel);
    });
}
// Leaves out both the channel and the message event type, so the library is called without either
// instead of with a value chosen here.
void OvvoProviderGraphInterface::sendMessage(int32_t graphEventType, const Ptr<StringList>& receivers,
                                             const std::string& messageContentJson,
                                             SendMessageCallbackDelegate callback, Via via) {
    Request(registry(), std::move(callback), via, [&](intptr_t c) {
        G::OvvoProviderGraphInterface__sendMessage__SWIG_2(swigCPtr, graphEventType, getCPtr(receivers),
                                                           messageContentJson.c_str(), &WrapperSendMessageCallback, c);
    });
}

void GraphService::getUserProfiles(const Ptr<StringList>& keys, GetUserProfilesCallbackDelegate callback,
                                   bool isWithProviderInfo, CacheLoadControl cachePolicy, Via via) {
    // Inside this class the routine's name means GraphService's own version, which matches the
    // registry() used here. kProfiles would compile as well, but it would look for the id in
    // Friends().
    Request(registry(), std::move(callback), via, [&](intptr_t c) {
        G::GraphService__getUserProfiles__SWIG_0(swigCPtr, getCPtr(keys), &WrapperGetUserProfilesCallback, c,
                                                 isWithProviderInfo ? 1 : 0, cachePolicy);
    });
}
void GraphService::getUserProfiles(const Ptr<StringList>& keys, GetUserProfilesCallbackDelegate callback, Via via) {
    // Neither the provider info flag nor a cache policy is sent; the entry with suffix 2 has no
    // parameters for them.
    Request(registry(), std::move(callback), via, [&](intptr_t c) {
        G::GraphService__getUserProfiles__SWIG_2(swigCPtr, getCPtr(keys), &WrapperGetUserProfilesCallback, c);
    });
}

namespace {
// The game's own providers by their native object, for the library's questions.
std::mutex g_directorsLock;
// The pointers do not own the providers. An entry is added by the constructor and removed by the
// destructor, both under g_directorsLock.
std::map<void*, GraphProvider*> g_directors;
}  // namespace

// Creates the native object first and owns it. Just a provider that overrides its id, and whose
// native object exists, enters the map.
GraphProvider::GraphProvider(bool overridesProviderId)
    : GraphProvider(OrvaneGraphPluginPINVOKE::new_GraphProvider(), true) {
    if (overridesProviderId && swigCPtr) {
        std::lock_guard lock(g_directorsLock);
        g_directors[swigCPtr] = this;
        // Keeps the map key apart from swigCPtr, so the destructor can remove the entry whatever
        // swigCPtr holds by then. It also marks this provider as connected.
        _connectedCPtr = swigCPtr;
    }
    // Connecting comes after the map entry, so a question asked during this very call already
    // finds the provider. Without an override a null routine is passed, and the library has
    // nothing to call back.
    OrvaneGraphPluginPINVOKE::GraphProvider_director_connect(swigCPtr, _connectedCPtr ? &DirectorProviderId : nullptr);
}

GraphProvider::~GraphProvider() {
    // A provider that was never connected has no entry to remove. For the others, this body runs
    // before Wrapper's destructor, so the entry is gone before the base class is torn down.
    if (!_connectedCPtr) return;
    std::lock_guard lock(g_directorsLock);
    g_directors.erase(_connectedCPtr);
}

// The library knows just the native address, so the map leads back to the game's object. An
// address with no entry, or a providerId() that throws, yields AuthProviderNone.
int32_t GraphProvider::DirectorProviderId(void* cPtr) {
    try {
        GraphProvider* provider = nullptr;
        {
            std::lock_guard lock(g_directorsLock);
            if (auto it = g_directors.find(cPtr); it != g_directors.end()) provider = it->second;
        }
        return provider ? provider->providerId() : AuthProviderNone;
    } catch (...) {
        return AuthProviderNone;  // nothing may cross back into the library
    }
}

}  // namespace Orvane
