#pragma once
// The game's side of the sharing library: hands a text, a URL and a file to the device's
// share function through the library, and reports how each share ended.
//
// The library is a small object model: reference-counted native objects reached through
// interfaces named by ids. Each wrapper below owns one reference to one interface and
// gives it up on Dispose (or when destroyed undisposed). `FenwaShare` is the component the
// photo screens use: it sets the kit up, starts shares, pumps the kit's event queue once a
// frame and publishes each finished share through its `ShareEvent`.
//
// Everything is called on the main thread; finished shares are delivered from within
// Dispatch, so listeners run there too. The finished-callback map has its own lock, so a
// completion arriving on another thread stays safe.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "game/kit/entries_sharing.h"
#include "game/kit/kit_frame.h"

namespace OvvoCorp::Fenwa::Sharing {

using Orvane::Text;

// The kit's environment, passed to the library as its number.
enum class Phase : int32_t { Sandbox = 0, Staging = 1, Release = 2 };

// Result codes; success or failure is always asked of the library.
enum class TResultCode : uint32_t {
    S_Success = 0x00000000,
    E_AccessPermission = 0x80000001,
    E_UserCancel = 0x80000002,
    E_InterfaceNotAvailable = 0x800003E8,
    E_MismatchedLibraryVersion = 0x800003E9,
    E_NotInitialized = 0x800007D1,
    E_AlreadyInitialized = 0x800007D2,
    E_NotSupportedMediaFormat = 0x800007DC,
    E_AlreadySharing = 0x80000BB8,
    E_UnreadableFile = 0x80000BB9,
    E_NoSharableApp = 0x80000BBA,
    E_SharingFailed = 0x80000BBB,
    E_NoInterface = 0x80007530,
    E_InvalidParameter = 0x80007532,
};
// The code's name, or its decimal number when it has none.
std::string TResultCodeName(uint32_t code);
// The code as 8 lower-case hexadecimal digits.
std::string Hex8(uint32_t code);

// The call layer: one operation per entry of the sharing library, bound by name on first use.
struct SharingPINVOKE {
    static constexpr const char* SharingPluginName = "fenwasharing_native";
    static Orvane::Module& module() { return Orvane::SharingModule(); }
    FENWA_SHARING_ENTRIES(ORVANE_DECLARE_SLOT)
    FENWA_SHARING_DESKTOP_ENTRIES(ORVANE_DECLARE_SLOT)
};

// One result. Two results are equal only when they are the same object.
class TResult {
public:
    explicit TResult(uint32_t code) : m_Code(code) {}
    uint32_t Code() const { return m_Code; }
    std::string ErrorMessage() const;
    bool Succeeded() const;
    bool operator==(const TResult& other) const { return this == &other; }

    uint32_t m_Code;
};
using TResultPtr = std::shared_ptr<const TResult>;

class TResultException : public std::exception {
public:
    explicit TResultException(TResultPtr result);
    uint32_t Code() const { return m_TResult->Code(); }
    const char* what() const noexcept override { return _message.c_str(); }

    TResultPtr m_TResult;

private:
    std::string _message;
};

namespace Internal {
// Owner of one native interface pointer.
class FenwaHandle {
public:
    FenwaHandle(void* handle, bool ownsHandle) : m_Handle(handle), m_OwnsHandle(ownsHandle) {}
    FenwaHandle(const FenwaHandle&) = delete;
    FenwaHandle& operator=(const FenwaHandle&) = delete;
    ~FenwaHandle() { Dispose(); }

    void* Handle() const { return m_Handle; }
    explicit operator bool() const { return m_Handle != nullptr; }
    // Releases the reference once when owned; a second call does nothing.
    void Dispose();

private:
    void* m_Handle;
    bool m_OwnsHandle;
    std::mutex m_ThisLock;
};
}  // namespace Internal

// Base of the interface wrappers: one owned reference, released on Dispose.
class InterfaceDisposable {
public:
    InterfaceDisposable(const InterfaceDisposable&) = delete;
    InterfaceDisposable& operator=(const InterfaceDisposable&) = delete;
    virtual ~InterfaceDisposable();

    void* CPtr() const;
    bool IsDisposed() const;
    // Another interface of the same object, as a new reference in `ret`.
    void QueryInterface(void* iid, void*& ret);
    virtual void Dispose();

protected:
    InterfaceDisposable(void* cPtr, bool owns = true);
    // Raises an object-disposed error naming `name` when disposed (the lock held).
    void ThrowIfDisposed(const char* name) const;
    // Wraps the target interface of `source`: the source keeps its own reference.
    static void* Convert(const InterfaceDisposable* source, const char* sourceName, void* iid);

    std::unique_ptr<Internal::FenwaHandle> m_Interface;
    mutable std::recursive_mutex m_ThisLock;
};

class OSRequest : public InterfaceDisposable {
public:
    OSRequest();
    void SetText(const Text& text);
    void SetUrl(const Text& url);
    void SetFilePath(const Text& path);

private:
    void Set(const Text& value, const char* param, uint32_t (*entry)(void*, const char*));
};

class OSEvent;
class OSEventDispatcher;

class OSService : public InterfaceDisposable {
public:
    explicit OSService(void* cPtr, bool owns = true) : InterfaceDisposable(cPtr, owns) {}
    void Share(const OSRequest* request);
    // The service's event source and event queue.
    static std::unique_ptr<OSEvent> ToEvent(const OSService* service);
    static std::unique_ptr<OSEventDispatcher> ToDispatcher(const OSService* service);
};

class ShareComponent : public InterfaceDisposable {
public:
    ShareComponent();
    ~ShareComponent() override;
    void Initialize(const Text& appId, Phase phase);
    // The component's share service.
    static std::unique_ptr<OSService> ToService(const ShareComponent* component);
    // Clears the finished callback of the service's event source, then releases.
    void Dispose() override;
};

class OSEvent : public InterfaceDisposable {
public:
    using IOSEventFinishedCallbackDelegate = std::function<void(TResultPtr tr, const Text& appName)>;

    explicit OSEvent(void* cPtr, bool owns = true) : InterfaceDisposable(cPtr, owns) {}
    // Sets (or with none clears) the finished callback of this event source.
    void SetIOSEventFinishedCallback(IOSEventFinishedCallbackDelegate callback);
    // The routine the library calls when a share has finished.
    static void IOSEventFinishedCallback(uint32_t tresultCode, const char* appNamePtr, intptr_t handle);
    static size_t CallbackCount();

private:
    static int32_t KeyOf(intptr_t pointer) { return static_cast<int32_t>(static_cast<uint32_t>(pointer)); }
    static inline std::mutex s_CallbacksLock;
    static inline std::map<int32_t, IOSEventFinishedCallbackDelegate> s_IOSEventFinishedCallbacks;
};

class OSEventDispatcher : public InterfaceDisposable {
public:
    explicit OSEventDispatcher(void* cPtr, bool owns = true) : InterfaceDisposable(cPtr, owns) {}
    bool IsEmpty();
    // Delivers waiting events; false when the library reports failure (or when disposed).
    bool Dispatch();
};

}  // namespace OvvoCorp::Fenwa::Sharing

namespace OvvoCorp::Fenwa::Share::Framework {

namespace S = OvvoCorp::Fenwa::Sharing;

// The finished-share event: (appName, result) to every listener, in order.
class ShareEvent {
public:
    using Listener = std::function<void(const S::Text& appName, S::TResultPtr result)>;
    void Add(Listener listener) { _listeners.push_back(std::move(listener)); }
    void Invoke(const S::Text& appName, const S::TResultPtr& result) const;
    size_t Count() const { return _listeners.size(); }

private:
    std::vector<Listener> _listeners;
};

class FenwaShare : public engine::Component {
public:
    static void Describe(engine::Type<FenwaShare>& type) { (void)type; }
    ~FenwaShare() override;

    void Setup(const std::string& appId, S::Phase phase);
    bool IsAvailable() const { return m_IsShareAvailable; }
    // True when the library took the request; the outcome comes through the share event.
    bool StartShare(const S::Text& text, const S::Text& url, const S::Text& filePath);
    void QueryEventDispatcherInterface();
    ShareEvent& shareEvent() {
        if (!m_Event) m_Event = std::make_unique<ShareEvent>();
        return *m_Event;
    }
    uint32_t resultCode() const { return m_resultCode; }

    // The kit's event queue, pumped once a frame.
    void Update() override;
    void OnDestroy() override;

private:
    void DisposeAll();

    std::unique_ptr<ShareEvent> m_Event;
    std::unique_ptr<S::ShareComponent> m_Component;
    std::unique_ptr<S::OSService> m_OSService;
    std::unique_ptr<S::OSEvent> m_OSEvent;
    std::unique_ptr<S::OSEventDispatcher> m_OSEventDispatcher;
    bool m_IsShareAvailable = true;
    uint32_t m_resultCode = 0;
};

// The desktop's share sheet: the stand-in library asks for it through this presenter,
// which shows the device panel and gives the player's answer back. Installed once.
void InstallDesktopShareSheet();

}  // namespace OvvoCorp::Fenwa::Share::Framework
