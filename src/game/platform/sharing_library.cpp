// The sharing library's call layer, wrappers and component.
#include "game/platform/sharing_library.h"

#include <fmt/format.h>

#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/platform/device.h"

namespace OvvoCorp::Fenwa::Sharing {

using Orvane::ErrorKind;
using Orvane::KitException;

// The parameter list both declares the method and forms the function pointer's type, so an entry
// with a wrong list would call the library with a mismatched signature. The function-local static
// gives each entry its own slot that lives across calls, and the lambda delays the native call
// until Finish runs it.
#define FENWA_SHARING_SLOT(name, R, params, args, tests)                                                             \
    ::Orvane::Returned<R> SharingPINVOKE::name params {                                                              \
        static ::Orvane::Slot slot;                                                                                  \
        auto fn = reinterpret_cast<R(*) params>(Orvane::SharingModule().Bind(slot, FENWA_SHARING_ENTRY_NAME(name))); \
        return ::Orvane::Finish<R>(Orvane::SharingModule(), tests, [&] { return fn args; });                         \
    }
// The header declares the operations from these same two lists, so an entry added to a list gets
// its declaration and its definition together.
FENWA_SHARING_ENTRIES(FENWA_SHARING_SLOT)
FENWA_SHARING_DESKTOP_ENTRIES(FENWA_SHARING_SLOT)
#undef FENWA_SHARING_SLOT

namespace {

KitException Disposed(const char* name) {
    return KitException(ErrorKind::InvalidOperation, "Cannot access a disposed object.", Text(name));
}
KitException NullArgument(const char* name) {
    return KitException(ErrorKind::ArgumentNull, "Value cannot be null.", Text(name));
}
// Asking the library is itself a call into it, and a failure makes a second one, because
// TResultException fetches the message while it is built.
void ThrowIfFailed(uint32_t code) {
    if (SharingPINVOKE::Failed(code)) throw TResultException(std::make_shared<TResult>(code));
}

}  // namespace

// The switch has no default, so an unlisted code drops to the last line: 0x80000002 gives
// "E_UserCancel", while 0x80000004 gives "2147483652".
std::string TResultCodeName(uint32_t code) {
    switch (static_cast<TResultCode>(code)) {
        case TResultCode::S_Success: return "S_Success";
        case TResultCode::E_AccessPermission: return "E_AccessPermission";
        case TResultCode::E_UserCancel: return "E_UserCancel";
        case TResultCode::E_InterfaceNotAvailable: return "E_InterfaceNotAvailable";
        case TResultCode::E_MismatchedLibraryVersion: return "E_MismatchedLibraryVersion";
        case TResultCode::E_NotInitialized: return "E_NotInitialized";
        case TResultCode::E_AlreadyInitialized: return "E_AlreadyInitialized";
        case TResultCode::E_NotSupportedMediaFormat: return "E_NotSupportedMediaFormat";
        case TResultCode::E_AlreadySharing: return "E_AlreadySharing";
        case TResultCode::E_UnreadableFile: return "E_UnreadableFile";
        case TResultCode::E_NoSharableApp: return "E_NoSharableApp";
        case TResultCode::E_SharingFailed: return "E_SharingFailed";
        case TResultCode::E_NoInterface: return "E_NoInterface";
        case TResultCode::E_InvalidParameter: return "E_InvalidParameter";
    }
    return std::to_string(code);
}

// Zero padding keeps the width fixed: 2 gives "00000002" and 0x80000BB9 gives "80000bb9".
std::string Hex8(uint32_t code) { return fmt::format("{:08x}", code); }

// ---- results ------------------------------------------------------------------------------------

std::string TResult::ErrorMessage() const {
    // When the library gives no text the message is empty rather than an error.
    return SharingPINVOKE::OvvocorpFenwaSharingErrorMessage(m_Code).value_or(std::string());
}

bool TResult::Succeeded() const { return SharingPINVOKE::Succeeded(m_Code) != 0; }

// The message is fetched here and kept, because what() may not throw and returns a pointer that
// must live as long as the exception. The result must not be null: Code() reads through it.
TResultException::TResultException(TResultPtr result) : m_TResult(std::move(result)) {
    try {
        _message = m_TResult->ErrorMessage();
    } catch (const std::exception& e) {  // the library's text is a courtesy
        // The failed lookup's own text stands in for the message; the original code stays readable
        // through Code().
        _message = e.what();
    }
}

// ---- handles and wrappers ---------------------------------------------------------------------------

void Internal::FenwaHandle::Dispose() {
    // The lock covers the test, the release and the clearing, so two callers cannot both release
    // the same reference.
    std::lock_guard lock(m_ThisLock);
    // A handle that does not own its pointer skips the release and merely forgets it.
    if (m_OwnsHandle && m_Handle) {
        try {
            SharingPINVOKE::IUnknown_Release(m_Handle);
        } catch (const std::exception& e) {
            // The destructor also comes through here, and an exception leaving a destructor would
            // end the program, so a failed release is only logged.
            engine::Log::Error("sharing library reference not released: {}", e.what());
        }
    }
    // Cleared even after a failed release, so the release is not tried a second time.
    m_OwnsHandle = false;
    m_Handle = nullptr;
}

// With `owns` set, the wrapper takes over the caller's reference and adds none. A null pointer is
// accepted and makes the wrapper read as disposed from the start.
InterfaceDisposable::InterfaceDisposable(void* cPtr, bool owns)
    : m_Interface(std::make_unique<Internal::FenwaHandle>(cPtr, owns)) {}

// A base destructor cannot reach a derived override, so a wrapper with extra clean-up has to run
// it from its own destructor, as ShareComponent does.
InterfaceDisposable::~InterfaceDisposable() { InterfaceDisposable::Dispose(); }

// The pointer is lent without a new reference: it is good only while this wrapper stays
// undisposed.
void* InterfaceDisposable::CPtr() const {
    std::lock_guard lock(m_ThisLock);
    return m_Interface ? m_Interface->Handle() : nullptr;
}

// There are two disposed states: no handle object, after Dispose, and a handle holding null, after
// a creation that gave nothing.
bool InterfaceDisposable::IsDisposed() const {
    std::lock_guard lock(m_ThisLock);
    return !m_Interface || !*m_Interface;
}

// Callers already hold m_ThisLock and IsDisposed takes it again, which works only because the
// mutex is recursive.
void InterfaceDisposable::ThrowIfDisposed(const char* name) const {
    if (IsDisposed()) throw Disposed(name);
}

// A second call finds no handle and does nothing, so owners may dispose early and still let the
// destructor run.
void InterfaceDisposable::Dispose() {
    std::lock_guard lock(m_ThisLock);
    if (m_Interface && *m_Interface) m_Interface->Dispose();
    m_Interface.reset();
}

// On success `ret` carries a raw reference that the caller must wrap or release; this wrapper
// keeps its own.
void InterfaceDisposable::QueryInterface(void* iid, void*& ret) {
    std::lock_guard lock(m_ThisLock);
    ThrowIfDisposed("this");
    if (!iid) throw NullArgument("iid");
    // Cleared first, so that a success code with nothing written is caught by the null check below
    // instead of passing on a stale pointer.
    ret = nullptr;
    ThrowIfFailed(SharingPINVOKE::IUnknown_QueryInterface(m_Interface->Handle(), iid, &ret));
    if (!ret) throw KitException(ErrorKind::InvalidCast, "The object does not offer the requested interface.");
}

// `sourceName` is the caller's parameter name, so the error names what the caller passed. The
// source's lock is held from the check through the query, so another thread cannot dispose it in
// between. The returned reference belongs to the caller.
void* InterfaceDisposable::Convert(const InterfaceDisposable* source, const char* sourceName, void* iid) {
    if (!source) throw NullArgument(sourceName);
    std::lock_guard lock(source->m_ThisLock);
    if (source->IsDisposed()) throw Disposed(sourceName);
    void* ret = nullptr;
    const_cast<InterfaceDisposable*>(source)->QueryInterface(iid, ret);
    return ret;
}

// ---- requests and services ---------------------------------------------------------------------------

// A request the library could not make holds no pointer: it reads as disposed, so filling it raises.
OSRequest::OSRequest()
    : InterfaceDisposable(
          SharingPINVOKE::OvvocorpFenwaSharingCreateInstance__SWIG_1(SharingPINVOKE::IID_OSRequest_get())) {}

// Shared body of the three setters, which differ in the native entry and the name used in errors.
// A missing value raises, but an empty string is passed on; StartShare filters those out
// beforehand.
void OSRequest::Set(const Text& value, const char* param, uint32_t (*entry)(void*, const char*)) {
    uint32_t code = 0;
    {
        std::lock_guard lock(m_ThisLock);
        ThrowIfDisposed("this");
        if (!value) throw NullArgument(param);
        // The slot raises a pending error of the library right after the call.
        code = entry(m_Interface->Handle(), value->c_str());
    }
    // The code is examined after the lock is given up, so the further library calls that build an
    // error do not run under it.
    ThrowIfFailed(code);
}

void OSRequest::SetText(const Text& text) { Set(text, "text", &SharingPINVOKE::IOSRequest_SetText); }
void OSRequest::SetUrl(const Text& url) { Set(url, "url", &SharingPINVOKE::IOSRequest_SetUrl); }
void OSRequest::SetFilePath(const Text& path) { Set(path, "path", &SharingPINVOKE::IOSRequest_SetFilePath); }

void OSService::Share(const OSRequest* request) {
    if (!request) throw NullArgument("request");
    uint32_t code = 0;
    {
        std::lock_guard lock(m_ThisLock);
        // The request is tested before the service, so if both are disposed the error names
        // "request".
        if (request->IsDisposed()) throw Disposed("request");
        ThrowIfDisposed("service");
        code = SharingPINVOKE::IOSService_Share(m_Interface->Handle(), request->CPtr());
    }
    ThrowIfFailed(code);
}

// The event holds a reference of its own, so disposing the service wrapper does not release it.
std::unique_ptr<OSEvent> OSService::ToEvent(const OSService* service) {
    void* iid = SharingPINVOKE::IID_OSEvent_get();
    return std::make_unique<OSEvent>(Convert(service, "service", iid));
}

std::unique_ptr<OSEventDispatcher> OSService::ToDispatcher(const OSService* service) {
    void* iid = SharingPINVOKE::IID_OSEventDispatcher_get();
    return std::make_unique<OSEventDispatcher>(Convert(service, "service", iid));
}

// If creation yields null the constructor does not raise; the first use, Initialize, does.
ShareComponent::ShareComponent() : InterfaceDisposable(SharingPINVOKE::OvvocorpFenwaSharingCreateInstance__SWIG_0()) {}

// Runs the override while the object is still a ShareComponent; the base destructor would release
// the reference without clearing the callback.
ShareComponent::~ShareComponent() { ShareComponent::Dispose(); }

// Setup calls this before it asks for the service. The phase crosses as its number, so Release is
// sent as 2 and the enum's values must not be renumbered.
void ShareComponent::Initialize(const Text& appId, Phase phase) {
    uint32_t code = 0;
    {
        std::lock_guard lock(m_ThisLock);
        ThrowIfDisposed("this");
        if (!appId) throw NullArgument("appId");
        code =
            SharingPINVOKE::IComponent_Initialize(m_Interface->Handle(), appId->c_str(), static_cast<int32_t>(phase));
    }
    ThrowIfFailed(code);
}

std::unique_ptr<OSService> ShareComponent::ToService(const ShareComponent* component) {
    void* iid = SharingPINVOKE::IID_OSService_get();
    return std::make_unique<OSService>(Convert(component, "component", iid));
}

void ShareComponent::Dispose() {
    {
        std::lock_guard lock(m_ThisLock);
        try {
            // On a repeated Dispose CPtr is null and the walk is skipped.
            if (CPtr() && SharingPINVOKE::IID_OSService_get()) {
                // The component keeps no wrapper of its service or event, so both are fetched
                // again. Callbacks are stored by the event's native pointer, not by wrapper, which
                // lets a fresh wrapper clear one set through another.
                auto service = ToService(this);
                auto event = OSService::ToEvent(service.get());
                event->SetIOSEventFinishedCallback(nullptr);
                event->Dispose();
                service->Dispose();
            }
        } catch (...) {  // the callback is only tidied; the release below still runs
        }
    }
    InterfaceDisposable::Dispose();
}

// ---- finished events ------------------------------------------------------------------------------------

void OSEvent::SetIOSEventFinishedCallback(IOSEventFinishedCallbackDelegate callback) {
    // The static callback applies the same KeyOf to the handle it receives, so the two conversions
    // must stay in step or the lookup misses.
    int32_t key = KeyOf(reinterpret_cast<intptr_t>(CPtr()));
    uint32_t code = 0;
    {
        std::lock_guard lock(m_ThisLock);
        ThrowIfDisposed("this");
        // Clearing makes no library call. The native registration stays, and a later finish finds
        // no entry and is dropped.
        if (!callback) {
            std::lock_guard map(s_CallbacksLock);
            s_IOSEventFinishedCallbacks.erase(key);
            return;
        }
        void* event = m_Interface->Handle();
        // A std::function cannot cross into the library, so a static routine is registered and the
        // event pointer travels along as the value handed back in `handle`.
        code = SharingPINVOKE::IOSEvent_SetFinishedCallback(event, &OSEvent::IOSEventFinishedCallback,
                                                            reinterpret_cast<intptr_t>(event));
    }
    // Raising here comes before the map is touched, so a refused registration leaves any earlier
    // callback in place.
    ThrowIfFailed(code);
    std::lock_guard map(s_CallbacksLock);
    s_IOSEventFinishedCallbacks[key] = std::move(callback);
}

void OSEvent::IOSEventFinishedCallback(uint32_t tresultCode, const char* appNamePtr, intptr_t handle) {
    try {
        auto result = std::make_shared<TResult>(tresultCode);
        Text appName = appNamePtr ? Text(appNamePtr) : std::nullopt;
        // The callback is copied out under the lock and called after it is released. This mutex is
        // not recursive, so a listener that sets or clears a callback would otherwise deadlock.
        IOSEventFinishedCallbackDelegate callback;
        {
            std::lock_guard lock(s_CallbacksLock);
            auto it = s_IOSEventFinishedCallbacks.find(KeyOf(handle));
            if (it != s_IOSEventFinishedCallbacks.end()) callback = it->second;
        }
        if (callback) callback(result, appName);
    } catch (const std::exception& e) {  // nothing may reach the library
        engine::Log::Error("{}", e.what());
    } catch (...) {
        engine::Log::Error("share listener failed");
    }
}

size_t OSEvent::CallbackCount() {
    std::lock_guard lock(s_CallbacksLock);
    return s_IOSEventFinishedCallbacks.size();
}

// Raises on a disposed queue, whereas Dispatch just returns false; Update therefore tests
// IsDisposed first.
bool OSEventDispatcher::IsEmpty() {
    std::lock_guard lock(m_ThisLock);
    ThrowIfDisposed("this");
    return SharingPINVOKE::IOSEventDispatcher_IsEmpty(m_Interface->Handle()) != 0;
}

bool OSEventDispatcher::Dispatch() {
    uint32_t code = 0;
    {
        // Finished callbacks run inside the native call, on this thread, with the lock held. Being
        // recursive, it lets a listener use this dispatcher again.
        std::lock_guard lock(m_ThisLock);
        if (IsDisposed()) return false;
        code = SharingPINVOKE::IOSEventDispatcher_Dispatch(m_Interface->Handle());
    }
    return !SharingPINVOKE::Failed(code);
}

}  // namespace OvvoCorp::Fenwa::Sharing

namespace OvvoCorp::Fenwa::Share::Framework {

MABREL_COMPONENT(FenwaShare)

using S::TResultException;

void ShareEvent::Invoke(const S::Text& appName, const S::TResultPtr& result) const {
    // Adding to the vector while looping over it could invalidate the loop. With the copy, a third
    // listener added by the first is not called this time but hears the next share.
    auto listeners = _listeners;  // a listener may add another
    for (auto& listener : listeners)
        if (listener) listener(appName, result);
}

FenwaShare::~FenwaShare() { DisposeAll(); }

void FenwaShare::OnDestroy() { DisposeAll(); }

// Reached from both OnDestroy and the destructor; the second pass finds everything disposed. Any
// pointer may be null when Setup stopped halfway. The wrappers are disposed but not reset, so
// users must test IsDisposed as well as null.
void FenwaShare::DisposeAll() {
    // The component first: its disposal clears the finished callback.
    if (m_Component) m_Component->Dispose();
    if (m_OSService) m_OSService->Dispose();
    if (m_OSEvent) m_OSEvent->Dispose();
    if (m_OSEventDispatcher) m_OSEventDispatcher->Dispose();
}

void FenwaShare::Setup(const std::string& appId, S::Phase phase) {
    // Listeners may have been added through shareEvent() before Setup, so an existing event is
    // kept.
    if (!m_Event) m_Event = std::make_unique<ShareEvent>();
    InstallDesktopShareSheet();
    try {
        // Each step needs the object made by the one before. A failure leaves the later pointers
        // null, and the handlers below mark sharing unavailable instead of passing the error on.
        m_Component = std::make_unique<S::ShareComponent>();
        m_Component->Initialize(appId, phase);
        m_OSService = S::ShareComponent::ToService(m_Component.get());
        m_OSEvent = S::OSService::ToEvent(m_OSService.get());
        // The callback outlives this call, so it tests `self` before use. It also swaps the
        // arguments: the kit gives result then name, the event takes name then result.
        engine::Ref<FenwaShare> self(this);
        m_OSEvent->SetIOSEventFinishedCallback([self](S::TResultPtr result, const S::Text& appName) {
            if (self && self->m_Event) self->m_Event->Invoke(appName, result);
        });
        QueryEventDispatcherInterface();
    } catch (const TResultException& e) {
        m_resultCode = e.Code();
        m_IsShareAvailable = false;
        engine::Log::Error("{}", e.what());
    } catch (const std::exception&) {
        // These errors carry no result code, so resultCode() keeps its former value.
        m_IsShareAvailable = false;
    }
}

// Without a service ToDispatcher raises. Setup turns that into unavailability, but any other
// caller has to catch it.
void FenwaShare::QueryEventDispatcherInterface() {
    m_OSEventDispatcher = S::OSService::ToDispatcher(m_OSService.get());
}

bool FenwaShare::StartShare(const S::Text& text, const S::Text& url, const S::Text& filePath) {
    // Missing and empty count alike: with text "", no URL and a file path, only SetFilePath is
    // called.
    auto given = [](const S::Text& value) { return value && !value->empty(); };
    if (!given(text) && !given(url) && !given(filePath)) {
        engine::Log::Info("Share:InvalidParameterError: All parameter are not inputed.");
        return false;
    }
    try {
        S::OSRequest request;
        if (given(text)) request.SetText(text);
        if (given(url)) request.SetUrl(url);
        if (given(filePath)) request.SetFilePath(filePath);
        // After a failed Setup there is no service; raising here lets the general handler log it
        // and return false.
        if (!m_OSService) throw Orvane::KitException(Orvane::ErrorKind::NullReference, "The share service is missing.");
        m_OSService->Share(&request);
        return true;
    } catch (const TResultException& e) {
        // TResultException is itself a std::exception, so its handler must come first. For
        // 0x80000BB8 the log shows 80000bb8, then E_AlreadySharing.
        engine::Log::Info("Share: TResultException. code : {}, Message:{}", S::Hex8(e.Code()), e.what());
        engine::Log::Info("Share: TResultException : {}", S::TResultCodeName(e.Code()));
        return false;
    } catch (const std::exception& e) {
        engine::Log::Info("Share:Exception. Message:{}", e.what());
        return false;
    }
}

void FenwaShare::Update() {
    // A failing dispatch leaves its events queued: stop for this frame rather than spin.
    try {
        // The tests go from null to disposed to empty, since each later one needs the earlier.
        // They are repeated every turn because a listener run by Dispatch may dispose the queue.
        while (m_OSEventDispatcher && !m_OSEventDispatcher->IsDisposed() && !m_OSEventDispatcher->IsEmpty())
            if (!m_OSEventDispatcher->Dispatch()) break;
    } catch (const std::exception& e) {
        engine::Log::Error("share events not delivered: {}", e.what());
    }
}

// ---- the desktop's share sheet ----------------------------------------------------------------------------

namespace {
void PresentShareSheet(intptr_t request, const char* text, const char* url, const char* filePath) {
    // The file wins over the URL and the URL over the text. The choice is copied into a string
    // because the posted lambda runs after this call has returned, when the library's pointers may
    // no longer hold.
    std::string shown = filePath ? filePath : url ? url : text ? text : "";
    // Called on the kit's thread: the panel opens on the main thread.
    engine::Engine::Post([request, shown] {
        device::Present({"share", "text_share_desktop_title", shown, [request](bool shared) {
                             try {
                                 // The request number goes back unchanged with the answer, which
                                 // is how the library can tell which share it settles.
                                 S::SharingPINVOKE::Desktop_answerShare(request, shared ? 1 : 0, "Pictures");
                             } catch (const std::exception& e) {
                                 engine::Log::Error("share answer lost: {}", e.what());
                             }
                         }});
    });
}
}  // namespace

void InstallDesktopShareSheet() {
    static std::atomic<bool> installed{false};
    // exchange returns the former value, so of several callers only the first goes on.
    if (installed.exchange(true)) return;
    try {
        S::SharingPINVOKE::Desktop_setSharePresenter(&PresentShareSheet);
    } catch (const std::exception& e) {  // a phone's library shows its own sheet
        engine::Log::Info("share sheet of the library itself: {}", e.what());
        // Reset after a failure, so the next Setup tries again.
        installed = false;
    }
}

}  // namespace OvvoCorp::Fenwa::Share::Framework
