// The sharing library: reference-counted objects behind interface ids, a share service
// that hands one request at a time to the device's share sheet, and a queue of finished
// shares that the game drains with Dispatch.
//
// On a desktop the share sheet is the game's own panel: the presenter the game registers
// is called from the kit's worker thread, and its answer (Desktop_answerShare) queues the
// finished event. Without a presenter the settings decide: {"share": {"result": "shared" |
// "cancel" | "noapp", "initialize": <code>, "dispatch": <code>}}. Finished events reach
// the game only inside Dispatch, on the thread that calls it.
#include <atomic>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "local/kit/kit_state.h"
#include "local/kit/native.h"

#define FENWA_PROTOTYPE(name, R, params, args, tests) \
    extern "C" ORVANE_EXPORT R Kit_OvvoCorpfFenwafSharingfInternal_##name##___ params;
FENWA_SHARING_ENTRIES(FENWA_PROTOTYPE)
FENWA_SHARING_DESKTOP_ENTRIES(FENWA_PROTOTYPE)
#undef FENWA_PROTOTYPE

namespace kit {
namespace {

constexpr uint32_t S_Success = 0x00000000;
constexpr uint32_t E_AccessPermission = 0x80000001;
constexpr uint32_t E_UserCancel = 0x80000002;
constexpr uint32_t E_InterfaceNotAvailable = 0x800003E8;
constexpr uint32_t E_MismatchedLibraryVersion = 0x800003E9;
constexpr uint32_t E_NotInitialized = 0x800007D1;
constexpr uint32_t E_AlreadyInitialized = 0x800007D2;
constexpr uint32_t E_NotSupportedMediaFormat = 0x800007DC;
constexpr uint32_t E_AlreadySharing = 0x80000BB8;
constexpr uint32_t E_UnreadableFile = 0x80000BB9;
constexpr uint32_t E_NoSharableApp = 0x80000BBA;
constexpr uint32_t E_SharingFailed = 0x80000BBB;
constexpr uint32_t E_NoInterface = 0x80007530;
constexpr uint32_t E_InvalidParameter = 0x80007532;

// Interface ids: the addresses of these tags.
enum class Iid { Component, ShareService, Event, Dispatcher, Request };
const Iid kIids[] = {Iid::Component, Iid::ShareService, Iid::Event, Iid::Dispatcher, Iid::Request};
void* IidOf(Iid iid) { return const_cast<Iid*>(&kIids[static_cast<int>(iid)]); }

std::atomic<int32_t> g_live{0};

struct Finished {
    uint32_t code = 0;
    std::optional<std::string> appName;
};

// What a component's service, event source and queue share.
struct ShareState {
    std::mutex mutex;
    bool initialized = false;
    bool sharing = false;
    std::deque<Finished> finished;
    FenwaShareFinishedCallback callback = nullptr;
    intptr_t context = 0;
};

struct Object {
    explicit Object(Iid iid) : iid(iid) { ++g_live; }
    virtual ~Object() { --g_live; }
    void AddRef() { ++refs; }
    uint32_t Release() {
        if (--refs == 0) delete this;
        return S_Success;
    }
    // Another interface of the same object (a new reference), or null.
    virtual Object* Query(Iid wanted) {
        if (wanted != iid) return nullptr;
        AddRef();
        return this;
    }
    Iid iid;
    std::atomic<int32_t> refs{1};
};

struct Request : Object {
    Request() : Object(Iid::Request) {}
    std::optional<std::string> text, url, path;
};

struct Event : Object {
    explicit Event(std::shared_ptr<ShareState> s) : Object(Iid::Event), state(std::move(s)) {}
    std::shared_ptr<ShareState> state;
};

struct Dispatcher : Object {
    explicit Dispatcher(std::shared_ptr<ShareState> s) : Object(Iid::Dispatcher), state(std::move(s)) {}
    std::shared_ptr<ShareState> state;
};

// The service keeps one event source and one queue: every query answers the same ones.
struct ShareService : Object {
    explicit ShareService(std::shared_ptr<ShareState> s)
        : Object(Iid::ShareService), state(s), event(new Event(s)), dispatcher(new Dispatcher(s)) {}
    ~ShareService() override {
        event->Release();
        dispatcher->Release();
    }
    Object* Query(Iid wanted) override {
        Object* target = wanted == Iid::Event        ? static_cast<Object*>(event)
                         : wanted == Iid::Dispatcher ? static_cast<Object*>(dispatcher)
                                                     : nullptr;
        if (!target) return Object::Query(wanted);
        target->AddRef();
        return target;
    }
    std::shared_ptr<ShareState> state;
    Event* event;
    Dispatcher* dispatcher;
};

struct Component : Object {
    Component() : Object(Iid::Component), state(std::make_shared<ShareState>()), service(new ShareService(state)) {}
    ~Component() override { service->Release(); }
    Object* Query(Iid wanted) override {
        if (wanted != Iid::ShareService) return Object::Query(wanted);
        service->AddRef();
        return service;
    }
    std::shared_ptr<ShareState> state;
    ShareService* service;
};

// Shares waiting for the presenter's answer, by request value.
struct Pending {
    std::mutex mutex;
    FenwaSharePresenter presenter = nullptr;
    intptr_t next = 1;
    std::map<intptr_t, std::weak_ptr<ShareState>> waiting;
};
Pending& Waiting() {
    static Pending pending;
    return pending;
}

Json ShareSettings() {
    std::lock_guard lock(Kit::Get().mutex);
    auto it = Kit::Get().settings.find("share");
    return it != Kit::Get().settings.end() && it->is_object() ? *it : Json::object();
}

uint32_t ForcedCode(const char* entry) {
    Json share = ShareSettings();
    auto it = share.find(entry);
    return it != share.end() && it->is_number_unsigned() ? it->get<uint32_t>() : S_Success;
}

void Queue(const std::shared_ptr<ShareState>& state, Finished finished) {
    std::lock_guard lock(state->mutex);
    state->sharing = false;
    state->finished.push_back(std::move(finished));
}

// Only pictures the sheet can show: PNG or JPEG by their first bytes.
uint32_t CheckFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return E_UnreadableFile;
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), 4);
    if (in.gcount() < 4) return E_NotSupportedMediaFormat;
    bool png = head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
    bool jpeg = head[0] == 0xFF && head[1] == 0xD8;
    return png || jpeg ? S_Success : E_NotSupportedMediaFormat;
}

template <class T>
T* As(void* self, Iid iid) {
    auto* object = Obj<Object>(self);
    if (object->iid != iid) throw Raised{Kind::InvalidCast, "object does not offer this interface", "self"};
    return static_cast<T*>(object);
}

const char* MessageOf(uint32_t code) {
    switch (code) {
        case S_Success: return "Success.";
        case E_AccessPermission: return "The app may not read the shared file.";
        case E_UserCancel: return "The player closed the share sheet.";
        case E_InterfaceNotAvailable: return "The interface is not available.";
        case E_MismatchedLibraryVersion: return "The sharing library's version does not match.";
        case E_NotInitialized: return "The sharing library is not initialized.";
        case E_AlreadyInitialized: return "The sharing library is already initialized.";
        case E_NotSupportedMediaFormat: return "The file is not a picture the share sheet can show.";
        case E_AlreadySharing: return "Another share is still open.";
        case E_UnreadableFile: return "The shared file cannot be read.";
        case E_NoSharableApp: return "No app can take the share.";
        case E_SharingFailed: return "The share failed.";
        case E_NoInterface: return "The object does not offer that interface.";
        case E_InvalidParameter: return "A parameter is not valid.";
        default: return "Unknown result.";
    }
}

}  // namespace
}  // namespace kit

using namespace kit;

#define FENWA(name) Kit_OvvoCorpfFenwafSharingfInternal_##name##___

extern "C" {

void* FENWA(OvvocorpFenwaSharingCreateInstance__SWIG_0)() {
    return Guard<void*>(Mod::Sharing, [] { return static_cast<Object*>(new Component()); });
}

void* FENWA(OvvocorpFenwaSharingCreateInstance__SWIG_1)(void* iid) {
    return Guard<void*>(Mod::Sharing, [&]() -> void* {
        if (iid == IidOf(Iid::Request)) return static_cast<Object*>(new Request());
        if (iid == IidOf(Iid::Component)) return static_cast<Object*>(new Component());
        return nullptr;
    });
}

const char* FENWA(OvvocorpFenwaSharingErrorMessage)(uint32_t code) { return MessageOf(code); }
int32_t FENWA(Succeeded)(uint32_t code) { return (code & 0x80000000u) == 0 ? 1 : 0; }
int32_t FENWA(Failed)(uint32_t code) { return (code & 0x80000000u) != 0 ? 1 : 0; }

uint32_t FENWA(IUnknown_Release)(void* self) {
    return Guard<uint32_t>(Mod::Sharing, [&] { return Obj<Object>(self)->Release(); });
}

uint32_t FENWA(IUnknown_QueryInterface)(void* self, void* iid, void** out) {
    return Guard<uint32_t>(Mod::Sharing, [&]() -> uint32_t {
        auto* object = Obj<Object>(self);
        if (!out) return E_InvalidParameter;
        *out = nullptr;
        for (Iid known : kIids)
            if (IidOf(known) == iid) {
                *out = object->Query(known);
                return *out ? S_Success : E_NoInterface;
            }
        return E_NoInterface;
    });
}

uint32_t FENWA(IComponent_Initialize)(void* self, const char* appId, int32_t phase) {
    return Guard<uint32_t>(Mod::Sharing, [&]() -> uint32_t {
        auto* component = As<Component>(self, Iid::Component);
        if (!appId) throw Raised{Kind::ArgumentNull, "null string", "appId"};
        if (uint32_t forced = ForcedCode("initialize")) return forced;
        if (!*appId || phase < 0 || phase > 2) return E_InvalidParameter;
        std::lock_guard lock(component->state->mutex);
        if (component->state->initialized) return E_AlreadyInitialized;
        component->state->initialized = true;
        return S_Success;
    });
}

void* FENWA(IID_OSEventDispatcher_get)() { return IidOf(Iid::Dispatcher); }
void* FENWA(IID_OSEvent_get)() { return IidOf(Iid::Event); }
void* FENWA(IID_OSRequest_get)() { return IidOf(Iid::Request); }
void* FENWA(IID_OSService_get)() { return IidOf(Iid::ShareService); }

int32_t FENWA(IOSEventDispatcher_IsEmpty)(void* self) {
    return Guard<int32_t>(Mod::Sharing, [&] {
        auto* dispatcher = As<Dispatcher>(self, Iid::Dispatcher);
        std::lock_guard lock(dispatcher->state->mutex);
        return dispatcher->state->finished.empty() ? 1 : 0;
    });
}

// Delivers the waiting events on the calling thread, the lock released for each call.
uint32_t FENWA(IOSEventDispatcher_Dispatch)(void* self) {
    return Guard<uint32_t>(Mod::Sharing, [&]() -> uint32_t {
        auto state = As<Dispatcher>(self, Iid::Dispatcher)->state;
        if (uint32_t forced = ForcedCode("dispatch")) return forced;
        for (;;) {
            Finished finished;
            FenwaShareFinishedCallback callback = nullptr;
            intptr_t context = 0;
            {
                std::lock_guard lock(state->mutex);
                if (state->finished.empty()) break;
                finished = std::move(state->finished.front());
                state->finished.pop_front();
                callback = state->callback;
                context = state->context;
            }
            if (callback) callback(finished.code, finished.appName ? finished.appName->c_str() : nullptr, context);
        }
        return S_Success;
    });
}

uint32_t FENWA(IOSEvent_SetFinishedCallback)(void* self, FenwaShareFinishedCallback done, intptr_t context) {
    return Guard<uint32_t>(Mod::Sharing, [&] {
        auto* event = As<Event>(self, Iid::Event);
        std::lock_guard lock(event->state->mutex);
        event->state->callback = done;
        event->state->context = context;
        return S_Success;
    });
}

#define FENWA_REQUEST_SETTER(Entry, member, param)                              \
    uint32_t FENWA(Entry)(void* self, const char* value) {                      \
        return Guard<uint32_t>(Mod::Sharing, [&] {                              \
            auto* request = As<Request>(self, Iid::Request);                    \
            if (!value) throw Raised{Kind::ArgumentNull, "null string", param}; \
            request->member = std::string(value);                               \
            return S_Success;                                                   \
        });                                                                     \
    }
FENWA_REQUEST_SETTER(IOSRequest_SetText, text, "text")
FENWA_REQUEST_SETTER(IOSRequest_SetUrl, url, "url")
FENWA_REQUEST_SETTER(IOSRequest_SetFilePath, path, "path")
#undef FENWA_REQUEST_SETTER

uint32_t FENWA(IOSService_Share)(void* self, void* requestPtr) {
    return Guard<uint32_t>(Mod::Sharing, [&]() -> uint32_t {
        auto state = As<ShareService>(self, Iid::ShareService)->state;
        auto* request = As<Request>(requestPtr, Iid::Request);
        if (!request->text && !request->url && !request->path) return E_InvalidParameter;
        if (request->path)
            if (uint32_t checked = CheckFile(*request->path)) return checked;
        {
            std::lock_guard lock(state->mutex);
            if (!state->initialized) return E_NotInitialized;
            if (state->sharing) return E_AlreadySharing;
            state->sharing = true;
        }
        // The request's texts are copied: the game may release the request at once.
        Request copy;
        copy.text = request->text;
        copy.url = request->url;
        copy.path = request->path;
        std::weak_ptr<ShareState> weak = state;
        Kit::Get().Post([weak, text = copy.text, url = copy.url, path = copy.path] {
            auto state = weak.lock();
            if (!state) return;
            FenwaSharePresenter presenter = nullptr;
            intptr_t id = 0;
            {
                std::lock_guard lock(Waiting().mutex);
                presenter = Waiting().presenter;
                if (presenter) {
                    id = Waiting().next++;
                    Waiting().waiting[id] = state;
                }
            }
            if (presenter) {
                presenter(id, text ? text->c_str() : nullptr, url ? url->c_str() : nullptr,
                          path ? path->c_str() : nullptr);
                return;
            }
            std::string result = ShareSettings().value("result", std::string("shared"));
            if (result == "cancel")
                Queue(state, {E_UserCancel, std::nullopt});
            else if (result == "noapp")
                Queue(state, {E_NoSharableApp, std::nullopt});
            else
                Queue(state, {S_Success, std::string("Pictures")});
        });
        return S_Success;
    });
}

void FENWA(Desktop_setSharePresenter)(FenwaSharePresenter presenter) {
    std::lock_guard lock(Waiting().mutex);
    Waiting().presenter = presenter;
}

void FENWA(Desktop_answerShare)(intptr_t request, int32_t shared, const char* appName) {
    std::shared_ptr<ShareState> state;
    {
        std::lock_guard lock(Waiting().mutex);
        auto it = Waiting().waiting.find(request);
        if (it == Waiting().waiting.end()) return;
        state = it->second.lock();
        Waiting().waiting.erase(it);
    }
    if (!state) return;
    std::optional<std::string> name = appName ? std::optional<std::string>(appName) : std::nullopt;
    Queue(state, shared ? Finished{S_Success, name} : Finished{E_UserCancel, std::nullopt});
}

int32_t FENWA(Desktop_liveObjects)() { return g_live.load(); }

}  // extern "C"
