// The social graph as the desktop offers it: the player's messenger profile, the friends
// who play (from the settings' "friends"), the ones who do not ("nonGameFriends"), and
// sent messages, written to the kit's folder.
#include <fstream>

#include "local/kit/native_services.h"

using namespace kit;

namespace {
constexpr int32_t kGraphNoDataError = -1041, kLimitMax = 100;
struct GraphService : Service {};
struct Interface {};
// A provider's interface: the messenger's and the guest's are the library's own; one the
// game extends answers through its connected routine.
struct Provider {
    OrvaneProviderIdRoutine providerId = nullptr;
    int32_t fixedId = 0;
};
GraphService g_graph{{kServiceGraph}};
Interface g_profile, g_friends, g_nonGame;
Provider g_ovvo{nullptr, kProviderOvvo}, g_guest{nullptr, kProviderGuest};

UserProfile ProfileOf(const Json& person) {
    UserProfile p;
    p.f_UserKey = person.value("userKey", "");
    p.f_ProviderKey = person.value("providerKey", "");
    p.f_DisplayName = person.value("name", "");
    p.f_PictureUrl = person.value("picture", "");
    p.f_ProviderId = kProviderOvvo;
    return p;
}

// Fails the answer with the forced error of `operation`, or without a messenger account.
bool Refused(const char* operation, OrvaneGraphCallback done, intptr_t context, std::unique_lock<std::mutex>& lock) {
    int32_t code = K().ForcedError(operation);
    if (!code && K().current.provider != kProviderOvvo) code = kGraphNoDataError;
    if (!code) return false;
    lock.unlock();
    Error error{code, std::string(code == kGraphNoDataError ? "no messenger account" : "graph request failed")};
    if (done) done(0, 0, nullptr, &error, context);
    return true;
}

void Profile(OrvaneGraphCallback done, intptr_t context) {
    Later([done, context] {
        std::unique_lock lock(K().mutex);
        if (Refused("getProfile", done, context, lock)) return;
        UserProfile me = ProfileOf(K().settings.value("messenger", Json::object()));
        me.f_UserKey = K().current.userKey;
        me.f_ProviderKey = K().current.providerKey;
        lock.unlock();
        if (done) done(1, 0, &me, nullptr, context);
    });
}

void FriendsByKeys(void* keys, OrvaneGraphCallback done, intptr_t context) {
    std::vector<std::string> wanted = Obj<StringList>(keys, "keys")->items;
    Later([wanted, done, context] {
        std::unique_lock lock(K().mutex);
        if (Refused("getGameFriends", done, context, lock)) return;
        UserProfileList list;
        for (const auto& key : wanted)
            for (const auto& f : K().settings.value("friends", Json::array()))
                if (key == f.value("userKey", "")) list.items.push_back(ProfileOf(f));
        lock.unlock();
        if (done) done(1, 0, &list, nullptr, context);
    });
}

void PagedProfiles(const char* source, OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit) {
    std::string key = source;
    Later([key, done, context, offset, limit] {
        std::unique_lock lock(K().mutex);
        if (Refused(key == "friends" ? "getGameFriends" : "getNonGameFriends", done, context, lock)) return;
        Json people = K().settings.value(key, Json::array());
        GraphProfileResponse page;
        page.offset = std::max(offset, 0);
        page.limit = limit <= 0 ? kLimitMax : std::min(limit, kLimitMax);
        page.total = static_cast<int32_t>(people.size());
        for (int32_t i = page.offset; i < page.total && i < page.offset + page.limit; ++i)
            page.userProfiles.items.push_back(ProfileOf(people[static_cast<size_t>(i)]));
        page.count = static_cast<int32_t>(page.userProfiles.items.size());
        lock.unlock();
        if (done) done(1, 0, &page, nullptr, context);
    });
}

void PagedKeys(OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit) {
    Later([done, context, offset, limit] {
        std::unique_lock lock(K().mutex);
        if (Refused("getGameFriendUserKeys", done, context, lock)) return;
        Json people = K().settings.value("friends", Json::array());
        GraphKeyResponse page;
        page.offset = std::max(offset, 0);
        page.limit = limit <= 0 ? kLimitMax : std::min(limit, kLimitMax);
        page.total = static_cast<int32_t>(people.size());
        for (int32_t i = page.offset; i < page.total && i < page.offset + page.limit; ++i)
            page.userKeys.items.push_back(people[static_cast<size_t>(i)].value("userKey", ""));
        page.count = static_cast<int32_t>(page.userKeys.items.size());
        lock.unlock();
        if (done) done(1, 0, &page, nullptr, context);
    });
}

void Send(int32_t eventType, void* receivers, const char* content, OrvaneSendMessageCallback done, intptr_t context,
          int32_t channel) {
    if (!content) throw Raised{Kind::ArgumentNull, "messageContentJson is null", "messageContentJson"};
    std::vector<std::string> to = Obj<StringList>(receivers, "receivers")->items;
    std::string text = content;
    Later([eventType, to, text, done, context, channel] {
        std::string line = "message " + std::to_string(eventType) + " channel " + std::to_string(channel) + " to";
        for (const auto& r : to) line += " " + r;
        {
            std::lock_guard lock(K().mutex);
            if (!K().home.empty())
                std::ofstream(K().home + "/messages.log", std::ios::app) << line << " " << text << "\n";
        }
        if (done) done(1, nullptr, context);
    });
}
}  // namespace

// The query family of one interface; the messenger provider answers the same way.
#define KIT_GRAPH_QUERIES(C)                                                                                          \
    void Orvane_##C##__getGameFriends__SWIG_0(void*, void* keys, OrvaneGraphCallback done, intptr_t context, int32_t, \
                                              int32_t) {                                                              \
        Guard<void>(Mod::Graph, [&] { FriendsByKeys(keys, done, context); });                                         \
    }                                                                                                                 \
    void Orvane_##C##__getGameFriends__SWIG_1(void* s, void* keys, OrvaneGraphCallback done, intptr_t context,        \
                                              int32_t w) {                                                            \
        Orvane_##C##__getGameFriends__SWIG_0(s, keys, done, context, w, 0);                                           \
    }                                                                                                                 \
    void Orvane_##C##__getGameFriends__SWIG_2(void* s, void* keys, OrvaneGraphCallback done, intptr_t context) {      \
        Orvane_##C##__getGameFriends__SWIG_0(s, keys, done, context, 0, 0);                                           \
    }                                                                                                                 \
    void Orvane_##C##__getGameFriends__SWIG_3(void*, OrvaneGraphCallback done, intptr_t context, int32_t offset,      \
                                              int32_t limit, int32_t, int32_t) {                                      \
        PagedProfiles("friends", done, context, offset, limit);                                                       \
    }                                                                                                                 \
    void Orvane_##C##__getGameFriends__SWIG_4(void* s, OrvaneGraphCallback done, intptr_t context, int32_t offset,    \
                                              int32_t limit, int32_t w) {                                             \
        Orvane_##C##__getGameFriends__SWIG_3(s, done, context, offset, limit, w, 0);                                  \
    }                                                                                                                 \
    void Orvane_##C##__getGameFriends__SWIG_5(void* s, OrvaneGraphCallback done, intptr_t context, int32_t offset,    \
                                              int32_t limit) {                                                        \
        Orvane_##C##__getGameFriends__SWIG_3(s, done, context, offset, limit, 0, 0);                                  \
    }                                                                                                                 \
    void Orvane_##C##__getGameFriends__SWIG_6(void* s, OrvaneGraphCallback done, intptr_t context, int32_t offset) {  \
        Orvane_##C##__getGameFriends__SWIG_3(s, done, context, offset, kLimitMax, 0, 0);                              \
    }                                                                                                                 \
    void Orvane_##C##__getGameFriends__SWIG_7(void* s, OrvaneGraphCallback done, intptr_t context) {                  \
        Orvane_##C##__getGameFriends__SWIG_3(s, done, context, 0, kLimitMax, 0, 0);                                   \
    }                                                                                                                 \
    KIT_GRAPH_PAGED(C, getGameFriendUserKeys, PagedKeys(done, context, offset, limit))

#define KIT_GRAPH_PAGED(C, M, BODY)                                                                                    \
    void Orvane_##C##__##M##__SWIG_0(void*, OrvaneGraphCallback done, intptr_t context, int32_t offset, int32_t limit, \
                                     int32_t) {                                                                        \
        BODY;                                                                                                          \
    }                                                                                                                  \
    void Orvane_##C##__##M##__SWIG_1(void* s, OrvaneGraphCallback done, intptr_t context, int32_t offset,              \
                                     int32_t limit) {                                                                  \
        Orvane_##C##__##M##__SWIG_0(s, done, context, offset, limit, 0);                                               \
    }                                                                                                                  \
    void Orvane_##C##__##M##__SWIG_2(void* s, OrvaneGraphCallback done, intptr_t context, int32_t offset) {            \
        Orvane_##C##__##M##__SWIG_0(s, done, context, offset, kLimitMax, 0);                                           \
    }                                                                                                                  \
    void Orvane_##C##__##M##__SWIG_3(void* s, OrvaneGraphCallback done, intptr_t context) {                            \
        Orvane_##C##__##M##__SWIG_0(s, done, context, 0, kLimitMax, 0);                                                \
    }

#define KIT_GRAPH_PROFILE(C)                                                                                     \
    void Orvane_##C##__getProfile__SWIG_0(void*, OrvaneGraphCallback done, intptr_t context, int32_t, int32_t) { \
        Profile(done, context);                                                                                  \
    }                                                                                                            \
    void Orvane_##C##__getProfile__SWIG_1(void*, OrvaneGraphCallback done, intptr_t context, int32_t) {          \
        Profile(done, context);                                                                                  \
    }                                                                                                            \
    void Orvane_##C##__getProfile__SWIG_2(void*, OrvaneGraphCallback done, intptr_t context) { Profile(done, context); }

extern "C" {
void* Orvane_GraphService_SWIGUpcast(void* service) { return service; }
int32_t Orvane_GraphService_type(void*) { return kServiceGraph; }
int32_t Orvane_GraphService_GRAPH_OFFSET_MIN_get() { return 0; }
int32_t Orvane_GraphService_GRAPH_LIMIT_MAX_get() { return kLimitMax; }
int32_t Orvane_GraphService_DEFAULT_MESSAGE_CHANNEL_get() { return 0; }
const char* Orvane_GraphService_DEFAULT_MESSAGE_EVENT_TYPE_get() { return "game_message"; }
char* Orvane_GraphService__moduleVersion() { return MakeText(Mod::Graph, std::string("2.4.0-desktop")); }
void Orvane_GraphService_setDebugLevel(void*, int32_t) {}
void* Orvane_GraphService_getCurrentGraphProvider(void*) {
    std::lock_guard lock(K().mutex);
    switch (K().current.provider) {
        case kProviderOvvo: return &g_ovvo;
        case kProviderGuest: return &g_guest;
        default: return nullptr;
    }
}
void* Orvane_GraphService__getGraphInterface_Profile(void*) { return &g_profile; }
void* Orvane_GraphService__getGraphInterface_GameFriends(void*) { return &g_friends; }
void* Orvane_GraphService__getGraphInterface_NonGameFriends(void*) { return &g_nonGame; }
void Orvane_GraphService__getUserProfiles__SWIG_0(void*, void* keys, OrvaneGraphCallback done, intptr_t context,
                                                  int32_t, int32_t) {
    Guard<void>(Mod::Graph, [&] { FriendsByKeys(keys, done, context); });
}
void Orvane_GraphService__getUserProfiles__SWIG_1(void* s, void* keys, OrvaneGraphCallback done, intptr_t context,
                                                  int32_t w) {
    Orvane_GraphService__getUserProfiles__SWIG_0(s, keys, done, context, w, 0);
}
void Orvane_GraphService__getUserProfiles__SWIG_2(void* s, void* keys, OrvaneGraphCallback done, intptr_t context) {
    Orvane_GraphService__getUserProfiles__SWIG_0(s, keys, done, context, 0, 0);
}
void* Orvane_new_GraphProvider() { return new Provider(); }
int32_t Orvane_GraphProvider_providerId(void* self) {
    return Guard<int32_t>(Mod::Graph, [&] {
        auto* provider = Obj<Provider>(self);
        return provider->providerId ? provider->providerId(self) : provider->fixedId;
    });
}
void Orvane_GraphProvider_director_connect(void* self, OrvaneProviderIdRoutine providerId) {
    Guard<void>(Mod::Graph, [&] { Obj<Provider>(self)->providerId = providerId; });
}
KIT_GRAPH_PROFILE(ProfileGraphInterface)
KIT_GRAPH_QUERIES(GameFriendsGraphInterface)
KIT_GRAPH_PAGED(NonGameFriendsGraphInterface, getNonGameFriends,
                PagedProfiles("nonGameFriends", done, context, offset, limit))
void* Orvane_OvvoProviderGraphInterface_SWIGUpcast(void* provider) { return provider; }
int32_t Orvane_OvvoProviderGraphInterface_providerId(void*) { return kProviderOvvo; }
KIT_GRAPH_PROFILE(OvvoProviderGraphInterface)
KIT_GRAPH_QUERIES(OvvoProviderGraphInterface)
KIT_GRAPH_PAGED(OvvoProviderGraphInterface, getNonGameFriends,
                PagedProfiles("nonGameFriends", done, context, offset, limit))
void Orvane_OvvoProviderGraphInterface__sendMessage__SWIG_0(void*, int32_t eventType, void* receivers,
                                                            const char* content, OrvaneSendMessageCallback done,
                                                            intptr_t context, int32_t toChannel, const char*) {
    Guard<void>(Mod::Graph, [&] { Send(eventType, receivers, content, done, context, toChannel); });
}
void Orvane_OvvoProviderGraphInterface__sendMessage__SWIG_1(void* s, int32_t eventType, void* receivers,
                                                            const char* content, OrvaneSendMessageCallback done,
                                                            intptr_t context, int32_t toChannel) {
    Orvane_OvvoProviderGraphInterface__sendMessage__SWIG_0(s, eventType, receivers, content, done, context, toChannel,
                                                           "game_message");
}
void Orvane_OvvoProviderGraphInterface__sendMessage__SWIG_2(void* s, int32_t eventType, void* receivers,
                                                            const char* content, OrvaneSendMessageCallback done,
                                                            intptr_t context) {
    Orvane_OvvoProviderGraphInterface__sendMessage__SWIG_0(s, eventType, receivers, content, done, context, 0,
                                                           "game_message");
}
}  // extern "C"

void* GraphServiceInstance() { return &g_graph; }
