#pragma once
// The binding frame of the platform kit: how the game calls the kit's native libraries.
//
// Each library is one `Module` with its own entry table (see the tables' headers), its own
// pending errors and its own registered error and text routines. An entry is bound by name
// on its first call; the first call of any entry of a module registers the module's
// routines with its library. An error the library reports during a call waits in this
// thread's slot of that module until a testing caller raises it as a `KitException`.
//
// Wrappers (`Wrapper`) stand for one native object each: its address and whether the
// wrapper owns it. Views of a part of another object keep that object's wrapper alive.
// Asynchronous operations register the caller's callback in a `CallbackRegistry` under a
// context id; the library answers through a plain routine, which hands the answer to a
// dispatcher or calls the callback at once.

#include <any>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "game/kit/abi.h"

namespace Orvane {

// A text at the boundary: none and "" differ.
using Text = std::optional<std::string>;
inline const char* CText(const Text& text) { return text ? text->c_str() : nullptr; }
inline std::string OrEmpty(const Text& text) { return text.value_or(std::string()); }

// One text held as a plain NUL-terminated UTF-8 copy of its own (none: a null pointer), for
// entries that take the pointer and may keep it after they return. Freed by `Dispose`.
class SWIGStringMarshal {
public:
    explicit SWIGStringMarshal(const Text& text) : swigCPtr(text ? strdup(text->c_str()) : nullptr) {}
    SWIGStringMarshal(const SWIGStringMarshal&) = delete;
    SWIGStringMarshal& operator=(const SWIGStringMarshal&) = delete;
    ~SWIGStringMarshal() { Dispose(); }
    char* get() const { return swigCPtr; }
    void Dispose() {
        std::free(swigCPtr);
        swigCPtr = nullptr;
    }

private:
    char* swigCPtr;
};

// ---- errors -------------------------------------------------------------------------------------------
enum class ErrorKind {
    ORVANE_REPORTED_ERROR_KINDS(ORVANE_ERROR_KIND_ENUMERATOR)  // those a library reports
    // Those the call layer raises itself.
    LibraryNotFound,
    EntryPointNotFound,
    MethodAccess,
};
const char* ErrorKindName(ErrorKind kind);

class KitException : public std::exception {
public:
    KitException(ErrorKind kind, std::string message, Text paramName = std::nullopt,
                 std::shared_ptr<const KitException> inner = nullptr);
    ErrorKind kind() const { return _kind; }
    const std::string& message() const { return _message; }
    const Text& paramName() const { return _paramName; }
    const std::shared_ptr<const KitException>& inner() const { return _inner; }
    // "<Kind>: <message>[ (parameter <name>)][ ---> <inner>]".
    std::string ToString() const;
    const char* what() const noexcept override { return _message.c_str(); }

private:
    ErrorKind _kind;
    std::string _message;
    Text _paramName;
    std::shared_ptr<const KitException> _inner;
};

// ---- modules and their loader -----------------------------------------------------------------------------
enum class ModuleId { Core, Graph, Push, Metrova, Sharing, Count };

// The loader seam: which file serves a module ("" = the stand-in beside the program).
// Changing it lets every module load and bind again (the slots of the old library go).
class KitLoader {
public:
    static void SetResolver(std::function<std::string(const std::string& moduleName)> resolver);
    static std::string Resolve(const std::string& moduleName);
    static uint32_t Generation();
    // The library of a module, loaded once and kept; null when it cannot be loaded.
    static void* Open(const std::string& moduleName);
    // Starts loading the stand-in library, and the HTTP and TLS libraries it needs, on a
    // thread of their own, so that the first module's Open finds it loaded.
    static void OpenAhead();
};

struct Slot {
    std::atomic<void*> address{nullptr};
    std::atomic<uint32_t> generation{0};
};

// The pending error of one entry table: the error the library reported during the call
// running on each thread, and how many threads hold one.
class SWIGPendingException {
public:
    explicit SWIGPendingException(ModuleId id) : _id(id) {}
    // True when this thread holds an error; reading it changes nothing.
    bool Pending() const;
    // Takes this thread's error out, or none.
    std::optional<KitException> Retrieve();
    // Holds the error for this thread; one already held raises the fatal application error.
    void Set(KitException error);

private:
    ModuleId _id;      // which of a thread's slots belongs to this table
    std::mutex _lock;  // guards changes of the count
    std::atomic<int32_t> numExceptionsPending{0};
};

class Module {
public:
    Module(ModuleId id, const char* libraryName, const char* registrationSuffix);

    ModuleId id() const { return _id; }
    const char* libraryName() const { return _libraryName; }

    // The pending error of the calling thread.
    bool Pending() const { return _pending.Pending(); }
    std::optional<KitException> Retrieve() { return _pending.Retrieve(); }
    void Set(KitException error) { _pending.Set(std::move(error)); }
    // Raises the pending error of this thread, if any.
    void RaiseIfPending();

    // Binds an entry (after the module's one-time set-up); throws when it cannot.
    void* Bind(Slot& slot, const char* entry);
    // How many times the set-up registered the routines with a library (for tests).
    int registrations() const { return _registrations.load(); }

    // Called by the registered routines.
    void Report(ErrorKind kind, const char* message, const char* paramName);

private:
    void SetUp();
    void* Lookup(const char* entry);

    ModuleId _id;
    const char* _libraryName;
    const char* _suffix;
    SWIGPendingException _pending;
    std::mutex _lock;  // guards the set-up
    std::atomic<uint32_t> _setUpGeneration{0};
    std::atomic<int> _registrations{0};
};

Module& CoreModule();
Module& GraphModule();
Module& PushModule();
Module& MetrovaModule();
Module& SharingModule();

// What an entry's result becomes on the game's side: texts become `Text`.
template <class R>
struct ReturnedOf {
    using type = R;
};
template <>
struct ReturnedOf<char*> {
    using type = Text;
};
template <>
struct ReturnedOf<const char*> {
    using type = Text;
};
template <class R>
using Returned = typename ReturnedOf<R>::type;

// An entry whose result is an owned object asks for a reported error only once the result
// is wrapped: the wrapper is then left to its destruction step, which deletes the object,
// instead of the address being dropped. `Deferred` calls such an entry and leaves the error
// pending; `RaiseDeferred`, after the wrapping, raises it.
struct Deferral {
    static inline thread_local bool active = false;
    static inline thread_local Module* noted = nullptr;
    static void Check(Module& module) {
        if (active)
            noted = &module;
        else
            module.RaiseIfPending();
    }
};
template <class Call>
auto Deferred(Call&& call) {
    const bool outer = std::exchange(Deferral::active, true);
    struct Restore {
        bool outer;
        ~Restore() { Deferral::active = outer; }
    } restore{outer};
    return call();
}
inline void RaiseDeferred() {
    if (Module* module = std::exchange(Deferral::noted, nullptr)) module->RaiseIfPending();
}

template <class R, class Call>
Returned<R> Finish(Module& module, bool tests, Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        if (tests) Deferral::Check(module);
    } else if constexpr (std::is_same_v<R, char*>) {
        char* raw = call();
        Text text = raw ? Text(raw) : std::nullopt;
        std::free(raw);
        if (tests) Deferral::Check(module);
        return text;
    } else if constexpr (std::is_same_v<R, const char*>) {
        const char* raw = call();  // a constant of the library: copied, never released
        if (tests) Deferral::Check(module);
        return raw ? Text(raw) : std::nullopt;
    } else {
        R result = call();
        if (tests) Deferral::Check(module);
        return result;
    }
}

#define ORVANE_DECLARE_SLOT(name, R, params, args, tests) static ::Orvane::Returned<R> name params;
#define ORVANE_DEFINE_SLOT(TABLE, MODULE, name, R, params, args, tests)                \
    ::Orvane::Returned<R> TABLE::name params {                                         \
        static ::Orvane::Slot slot;                                                    \
        auto fn = reinterpret_cast<R(*) params>(MODULE().Bind(slot, "Orvane_" #name)); \
        return ::Orvane::Finish<R>(MODULE(), tests, [&] { return fn args; });          \
    }

// ---- dispatchers ---------------------------------------------------------------------------------------------
class IThreadDispatcher {
public:
    virtual ~IThreadDispatcher() = default;
    // Runs the action later on the dispatcher's thread; any thread may call it.
    virtual void Dispatch(std::function<void()> action) = 0;
};

// The engine's main-thread queue: run once per frame, in queue order.
class MainThreadDispatcher : public IThreadDispatcher {
public:
    using TaskQueue = void (*)(std::function<void()> action);

    static MainThreadDispatcher* Dispatcher();
    void Dispatch(std::function<void()> action) override;

private:
    explicit MainThreadDispatcher(TaskQueue queue) : _dispatcher(queue) {}
    TaskQueue _dispatcher;  // the engine's main-thread queue, taken when the instance is made

    static inline std::mutex _lock;
    static inline MainThreadDispatcher* _mainDispatcher = nullptr;
};

struct ThreadDispatcherHelper {
    static IThreadDispatcher* Dispatcher() { return MainThreadDispatcher::Dispatcher(); }
};

// ---- callback registry -------------------------------------------------------------------------------------------
// One per kit class with asynchronous operations. Context ids are signed 32-bit and wrap;
// the library receives an id widened with its sign.
class CallbackRegistry {
public:
    CallbackRegistry() = default;
    // A registry whose next id is `nextContextId` (the kit's own start at 0).
    explicit CallbackRegistry(int32_t nextContextId) : _callbackContextId(static_cast<uint32_t>(nextContextId)) {}

    template <class Callback>
    intptr_t Add(Callback callback, IThreadDispatcher* dispatcher) {
        std::lock_guard lock(_callbacksLock);
        uint32_t id = _callbackContextId++;
        _pendingCallbacks[id] = std::move(callback);
        if (dispatcher) _dispatchers[id] = dispatcher;
        return static_cast<intptr_t>(static_cast<int32_t>(id));
    }

    // Answers the operation of `context` once: with a dispatcher, `copied()` makes an
    // invoker over owned copies that runs on the dispatcher's thread; without one,
    // `direct` runs at once with views valid only during the call. Unknown ids are dropped.
    template <class Callback>
    void Complete(intptr_t context, const std::function<void(Callback&)>& direct,
                  const std::function<std::function<void(Callback&)>()>& copied) {
        uint32_t id = static_cast<uint32_t>(static_cast<uintptr_t>(context) & 0xffffffffu);
        Callback callback;
        IThreadDispatcher* dispatcher = nullptr;
        {
            std::lock_guard lock(_callbacksLock);
            auto it = _pendingCallbacks.find(id);
            if (it == _pendingCallbacks.end()) return;
            if (auto* stored = std::any_cast<Callback>(&it->second)) callback = *stored;
            if (auto d = _dispatchers.find(id); d != _dispatchers.end()) dispatcher = d->second;
        }
        try {
            // A callback stored as another shape than this answer's is a failure of the call.
            if (!callback) throw KitException(ErrorKind::NullReference, "no callback of this answer's kind");
            if (dispatcher) {
                auto invoke = copied();
                dispatcher->Dispatch([callback, invoke]() mutable { invoke(callback); });
            } else {
                direct(callback);
            }
        } catch (const std::exception& e) {
            LogCallbackFailure(e.what());
        } catch (...) {
            LogCallbackFailure("unknown failure");
        }
        std::lock_guard lock(_callbacksLock);
        _pendingCallbacks.erase(id);
        _dispatchers.erase(id);
    }

    size_t PendingCount() {
        std::lock_guard lock(_callbacksLock);
        return _pendingCallbacks.size();
    }

private:
    static void LogCallbackFailure(const char* message);

    std::mutex _callbacksLock;
    uint32_t _callbackContextId = 0;
    std::map<uint32_t, std::any> _pendingCallbacks;
    std::map<uint32_t, IThreadDispatcher*> _dispatchers;
};

// The dispatcher that the flag form of an asynchronous operation picks.
inline IThreadDispatcher* DispatcherFor(bool dispatchCallbackOnMainThread) {
    return dispatchCallbackOnMainThread ? ThreadDispatcherHelper::Dispatcher() : nullptr;
}

// The last argument of an asynchronous operation: the flag `dispatchCallbackOnMainThread`
// or a dispatcher of the caller's own (none: the callback runs on the kit's thread).
// Only a true bool or a dispatcher converts: a number never passes for the flag.
struct Via {
    Via(bool dispatchCallbackOnMainThread) : dispatcher(DispatcherFor(dispatchCallbackOnMainThread)) {}
    Via(IThreadDispatcher* dispatcher) : dispatcher(dispatcher) {}
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    Via(T) = delete;
    IThreadDispatcher* dispatcher;
};

// ---- wrappers ------------------------------------------------------------------------------------------------------
using NativeDeleter = void (*)(void*);

class Wrapper {
public:
    Wrapper(const Wrapper&) = delete;
    Wrapper& operator=(const Wrapper&) = delete;
    virtual ~Wrapper();

    // The native address, or null for none.
    static void* getCPtr(const Wrapper* wrapper) { return wrapper ? wrapper->swigCPtr : nullptr; }
    template <class T>
    static void* getCPtr(const std::shared_ptr<T>& wrapper) {
        return getCPtr(static_cast<const Wrapper*>(wrapper.get()));
    }
    void* handle() const { return swigCPtr; }
    bool ownsNative() const { return swigCMemOwn; }

    // Releases the native object once when owned (records); an owned service refuses.
    virtual void Dispose();
    // What the destructor runs for an undisposed record; callable by hand like Dispose.
    void Finalize() { Dispose(); }

protected:
    // A record wrapper (deleter given) or a service wrapper (none). `keepAlive` holds the
    // owner of a part this wrapper only views.
    Wrapper(void* cPtr, bool cMemoryOwn, NativeDeleter deleter, std::shared_ptr<const void> keepAlive = nullptr);

    void* swigCPtr;
    bool swigCMemOwn;

private:
    NativeDeleter _deleter;
    std::shared_ptr<const void> _keepAlive;
    std::mutex _disposeLock;
    bool _disposed = false;
};

template <class T>
using Ptr = std::shared_ptr<T>;

// A wrapper of a returned address: none for zero.
template <class T, class... A>
Ptr<T> WrapOrNone(void* address, bool owned, A&&... extra) {
    if (!address) return nullptr;
    return std::make_shared<T>(address, owned, std::forward<A>(extra)...);
}

}  // namespace Orvane
