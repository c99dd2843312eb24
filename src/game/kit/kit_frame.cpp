// Loading the kit's libraries, binding their entries, their pending errors and the
// routines registered with each of them.
#include "game/kit/kit_frame.h"

#include <dlfcn.h>
#include <utility>

#include <array>
#include <cstring>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/system_library.h"
#include "game/kit/kit_tables.h"

namespace Orvane {
namespace {

constexpr size_t kModules = static_cast<size_t>(ModuleId::Count);
constexpr const char* kFatalPrefix =
    "FATAL: An earlier pending exception from unmanaged code was missed and thus not thrown (";

// Each thread's held error, one slot per entry table.
thread_local std::array<std::optional<KitException>, kModules> pendingException;

struct LoaderState {
    std::mutex mutex;
    std::function<std::string(const std::string&)> resolver;
    std::map<std::string, void*> libraries;  // by file
    std::atomic<uint32_t> generation{1};
};

LoaderState& Loader() {
    static LoaderState state;
    return state;
}

std::string StandInPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "liblocal_kit.so";
    return (exe.parent_path().parent_path() / "lib" / "liblocal_kit.so").string();
}

Text TextOf(const char* raw) { return raw ? Text(raw) : std::nullopt; }

// The registered routines of module M: each reports one error kind to that module.
template <ModuleId M>
Module& ModuleOf();
template <>
Module& ModuleOf<ModuleId::Core>() {
    return CoreModule();
}
template <>
Module& ModuleOf<ModuleId::Graph>() {
    return GraphModule();
}
template <>
Module& ModuleOf<ModuleId::Push>() {
    return PushModule();
}
template <>
Module& ModuleOf<ModuleId::Metrova>() {
    return MetrovaModule();
}
template <>
Module& ModuleOf<ModuleId::Sharing>() {
    return SharingModule();
}

using RegisterMessages = void (*)(OrvaneExceptionCallback, OrvaneExceptionCallback, OrvaneExceptionCallback,
                                  OrvaneExceptionCallback, OrvaneExceptionCallback, OrvaneExceptionCallback,
                                  OrvaneExceptionCallback, OrvaneExceptionCallback, OrvaneExceptionCallback,
                                  OrvaneExceptionCallback, OrvaneExceptionCallback);
using RegisterArguments = void (*)(OrvaneExceptionArgumentCallback, OrvaneExceptionArgumentCallback,
                                   OrvaneExceptionArgumentCallback);
using RegisterString = void (*)(OrvaneStringCallback);

// The fourteen routines through which module M's library reports an error during a call.
// Each makes an error of its kind in the calling thread's slot; nothing crosses back.
template <ModuleId M>
struct SWIGExceptionHelper {
    using ExceptionDelegate = OrvaneExceptionCallback;
    using ExceptionArgumentDelegate = OrvaneExceptionArgumentCallback;

    template <ErrorKind K>
    static void SetPending(const char* message, const char* paramName = nullptr) {
        try {
            ModuleOf<M>().Report(K, message, paramName);
        } catch (...) {  // nothing may cross back into the library
        }
    }
    static void SetPendingApplicationException(const char* m) { SetPending<ErrorKind::Application>(m); }
    static void SetPendingArithmeticException(const char* m) { SetPending<ErrorKind::Arithmetic>(m); }
    static void SetPendingDivideByZeroException(const char* m) { SetPending<ErrorKind::DivideByZero>(m); }
    static void SetPendingIndexOutOfRangeException(const char* m) { SetPending<ErrorKind::IndexOutOfRange>(m); }
    static void SetPendingInvalidCastException(const char* m) { SetPending<ErrorKind::InvalidCast>(m); }
    static void SetPendingInvalidOperationException(const char* m) { SetPending<ErrorKind::InvalidOperation>(m); }
    static void SetPendingIOException(const char* m) { SetPending<ErrorKind::IO>(m); }
    static void SetPendingNullReferenceException(const char* m) { SetPending<ErrorKind::NullReference>(m); }
    static void SetPendingOutOfMemoryException(const char* m) { SetPending<ErrorKind::OutOfMemory>(m); }
    static void SetPendingOverflowException(const char* m) { SetPending<ErrorKind::Overflow>(m); }
    static void SetPendingSystemException(const char* m) { SetPending<ErrorKind::System>(m); }
    static void SetPendingArgumentException(const char* m, const char* p) { SetPending<ErrorKind::Argument>(m, p); }
    static void SetPendingArgumentNullException(const char* m, const char* p) {
        SetPending<ErrorKind::ArgumentNull>(m, p);
    }
    static void SetPendingArgumentOutOfRangeException(const char* m, const char* p) {
        SetPending<ErrorKind::ArgumentOutOfRange>(m, p);
    }

    // Held for the life of the process, so the addresses given to the library stay valid.
    static constexpr ExceptionDelegate applicationDelegate = &SetPendingApplicationException;
    static constexpr ExceptionDelegate arithmeticDelegate = &SetPendingArithmeticException;
    static constexpr ExceptionDelegate divideByZeroDelegate = &SetPendingDivideByZeroException;
    static constexpr ExceptionDelegate indexOutOfRangeDelegate = &SetPendingIndexOutOfRangeException;
    static constexpr ExceptionDelegate invalidCastDelegate = &SetPendingInvalidCastException;
    static constexpr ExceptionDelegate invalidOperationDelegate = &SetPendingInvalidOperationException;
    static constexpr ExceptionDelegate ioDelegate = &SetPendingIOException;
    static constexpr ExceptionDelegate nullReferenceDelegate = &SetPendingNullReferenceException;
    static constexpr ExceptionDelegate outOfMemoryDelegate = &SetPendingOutOfMemoryException;
    static constexpr ExceptionDelegate overflowDelegate = &SetPendingOverflowException;
    static constexpr ExceptionDelegate systemDelegate = &SetPendingSystemException;
    static constexpr ExceptionArgumentDelegate argumentDelegate = &SetPendingArgumentException;
    static constexpr ExceptionArgumentDelegate argumentNullDelegate = &SetPendingArgumentNullException;
    static constexpr ExceptionArgumentDelegate argumentOutOfRangeDelegate = &SetPendingArgumentOutOfRangeException;

    // The eleven message routines, then the three argument routines, each in slot order.
    static void Register(RegisterMessages messages, RegisterArguments arguments) {
        messages(applicationDelegate, arithmeticDelegate, divideByZeroDelegate, indexOutOfRangeDelegate,
                 invalidCastDelegate, invalidOperationDelegate, ioDelegate, nullReferenceDelegate, outOfMemoryDelegate,
                 overflowDelegate, systemDelegate);
        arguments(argumentDelegate, argumentNullDelegate, argumentOutOfRangeDelegate);
    }
};

// The text routine: a library's text becomes a new buffer of the binding's allocator, which
// the library returns from its entry and the binding releases with free().
struct SWIGStringHelper {
    using SWIGStringDelegate = OrvaneStringCallback;
    static char* CreateString(const char* cString) { return cString ? strdup(cString) : nullptr; }
    static constexpr SWIGStringDelegate stringDelegate = &CreateString;
    static void Register(RegisterString strings) { strings(stringDelegate); }
};

void RegisterExceptionHelper(ModuleId id, RegisterMessages messages, RegisterArguments arguments) {
    switch (id) {
        case ModuleId::Core: return SWIGExceptionHelper<ModuleId::Core>::Register(messages, arguments);
        case ModuleId::Graph: return SWIGExceptionHelper<ModuleId::Graph>::Register(messages, arguments);
        case ModuleId::Push: return SWIGExceptionHelper<ModuleId::Push>::Register(messages, arguments);
        case ModuleId::Sharing: return SWIGExceptionHelper<ModuleId::Sharing>::Register(messages, arguments);
        default: return SWIGExceptionHelper<ModuleId::Metrova>::Register(messages, arguments);
    }
}

}  // namespace

// ---- errors --------------------------------------------------------------------------------------------

const char* ErrorKindName(ErrorKind kind) {
    static constexpr const char* names[] = {
        "ApplicationException",  "ArithmeticException",         "DivideByZeroException", "IndexOutOfRangeException",
        "InvalidCastException",  "InvalidOperationException",   "IOException",           "NullReferenceException",
        "OutOfMemoryException",  "OverflowException",           "SystemException",       "ArgumentException",
        "ArgumentNullException", "ArgumentOutOfRangeException", "DllNotFoundException",  "EntryPointNotFoundException",
        "MethodAccessException"};
    return names[static_cast<size_t>(kind)];
}

KitException::KitException(ErrorKind kind, std::string message, Text paramName,
                           std::shared_ptr<const KitException> inner)
    : _kind(kind), _message(std::move(message)), _paramName(std::move(paramName)), _inner(std::move(inner)) {}

std::string KitException::ToString() const {
    std::string text = std::string(ErrorKindName(_kind)) + ": " + _message;
    if (_paramName) text += " (parameter " + *_paramName + ")";
    if (_inner) text += " ---> " + _inner->ToString();
    return text;
}

// ---- the loader seam ----------------------------------------------------------------------------------------

void KitLoader::SetResolver(std::function<std::string(const std::string&)> resolver) {
    std::lock_guard lock(Loader().mutex);
    Loader().resolver = std::move(resolver);
    Loader().generation.fetch_add(1);
}

std::string KitLoader::Resolve(const std::string& moduleName) {
    std::function<std::string(const std::string&)> resolver;
    {
        std::lock_guard lock(Loader().mutex);
        resolver = Loader().resolver;
    }
    std::string file = resolver ? resolver(moduleName) : std::string();
    return file.empty() ? StandInPath() : file;
}

uint32_t KitLoader::Generation() { return Loader().generation.load(std::memory_order_acquire); }

void KitLoader::OpenAhead() {
    // Bound as Open binds it; Open then finds it loaded and keeps its handle.
    static engine::SystemLibrary standIn(StandInPath(), true);
    standIn.OpenAhead();
}

void* KitLoader::Open(const std::string& moduleName) {
    std::string file = Resolve(moduleName);
    std::lock_guard lock(Loader().mutex);
    if (auto it = Loader().libraries.find(file); it != Loader().libraries.end()) return it->second;
    // A library once loaded stays loaded: its routines may still be running.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) Loader().libraries.emplace(file, handle);
    return handle;
}

// ---- modules -------------------------------------------------------------------------------------------------

Module::Module(ModuleId id, const char* libraryName, const char* registrationSuffix)
    : _id(id), _libraryName(libraryName), _suffix(registrationSuffix), _pending(id) {}

Module& CoreModule() {
    static Module module(ModuleId::Core, OrvanePINVOKE::OrvanePluginName, "Orvane");
    return module;
}
Module& GraphModule() {
    static Module module(ModuleId::Graph, OrvaneGraphPluginPINVOKE::OrvaneGraphPluginName, "OrvaneGraphPlugin");
    return module;
}
Module& PushModule() {
    static Module module(ModuleId::Push, OrvanePushPluginPINVOKE::OrvanePushPluginName, "OrvanePushPlugin");
    return module;
}
Module& MetrovaModule() {
    static Module module(ModuleId::Metrova, MetrovaPINVOKE::MetrovaPluginName, "Metrova");
    return module;
}
Module& SharingModule() {
    static Module module(ModuleId::Sharing, "fenwasharing_native", "Sharing");
    return module;
}

bool SWIGPendingException::Pending() const {
    // The count first: no thread slot is touched while nothing is held anywhere.
    return numExceptionsPending.load() > 0 && pendingException[static_cast<size_t>(_id)].has_value();
}

std::optional<KitException> SWIGPendingException::Retrieve() {
    if (numExceptionsPending.load() <= 0) return std::nullopt;
    auto& slot = pendingException[static_cast<size_t>(_id)];
    if (!slot) return std::nullopt;
    std::optional<KitException> error = std::exchange(slot, std::nullopt);
    std::lock_guard lock(_lock);
    --numExceptionsPending;
    return error;
}

void SWIGPendingException::Set(KitException error) {
    auto& slot = pendingException[static_cast<size_t>(_id)];
    if (slot)
        throw KitException(ErrorKind::Application, std::string(kFatalPrefix) + slot->ToString() + ")", std::nullopt,
                           std::make_shared<KitException>(std::move(error)));
    slot = std::move(error);
    std::lock_guard lock(_lock);
    ++numExceptionsPending;
}

void Module::RaiseIfPending() {
    if (!Pending()) return;
    if (auto error = Retrieve()) throw *error;
}

void Module::Report(ErrorKind kind, const char* message, const char* paramName) {
    Text text = TextOf(message);
    Text param = TextOf(paramName);
    std::optional<KitException> earlier = Retrieve();
    // The null-argument and out-of-range kinds fold an earlier report into their message.
    if (kind == ErrorKind::ArgumentNull || kind == ErrorKind::ArgumentOutOfRange) {
        std::string folded = OrEmpty(text);
        if (earlier) folded += " Inner Exception: " + earlier->message();
        Set(KitException(kind, std::move(folded), std::move(param)));
        return;
    }
    Set(KitException(kind, OrEmpty(text), std::move(param),
                     earlier ? std::make_shared<KitException>(std::move(*earlier)) : nullptr));
}

void* Module::Lookup(const char* entry) {
    void* library = KitLoader::Open(_libraryName);
    if (!library)
        throw KitException(ErrorKind::LibraryNotFound, std::string("Unable to load DLL '") + _libraryName +
                                                           "': " + KitLoader::Resolve(_libraryName));
    void* address = dlsym(library, entry);
    if (!address)
        throw KitException(ErrorKind::EntryPointNotFound, std::string("Unable to find an entry point named '") + entry +
                                                              "' in DLL '" + _libraryName + "'.");
    return address;
}

// Registration entries are looked up directly, never through Bind: binding them through
// the set-up would wait on itself.
void Module::SetUp() {
    uint32_t generation = KitLoader::Generation();
    if (_setUpGeneration.load(std::memory_order_acquire) == generation) return;
    std::lock_guard lock(_lock);
    if (_setUpGeneration.load() == generation) return;
    std::string suffix = _suffix;
    auto messages = reinterpret_cast<RegisterMessages>(Lookup(("SWIGRegisterExceptionCallbacks_" + suffix).c_str()));
    auto arguments =
        reinterpret_cast<RegisterArguments>(Lookup(("SWIGRegisterExceptionArgumentCallbacks_" + suffix).c_str()));
    auto strings = reinterpret_cast<RegisterString>(Lookup(("SWIGRegisterStringCallback_" + suffix).c_str()));
    // The exception helper first, then the string helper.
    RegisterExceptionHelper(_id, messages, arguments);
    SWIGStringHelper::Register(strings);
    ++_registrations;
    _setUpGeneration.store(generation, std::memory_order_release);
}

void* Module::Bind(Slot& slot, const char* entry) {
    SetUp();
    uint32_t generation = KitLoader::Generation();
    // Lock-free: two threads binding at once store the same address.
    if (slot.generation.load(std::memory_order_acquire) == generation)
        if (void* address = slot.address.load(std::memory_order_relaxed)) return address;
    void* address = Lookup(entry);
    slot.address.store(address, std::memory_order_relaxed);
    slot.generation.store(generation, std::memory_order_release);
    return address;
}

// ---- dispatchers and registries ----------------------------------------------------------------------------------

MainThreadDispatcher* MainThreadDispatcher::Dispatcher() {
    std::lock_guard lock(_lock);
    // Lives as long as the process.
    if (!_mainDispatcher) _mainDispatcher = new MainThreadDispatcher(&engine::Engine::Post);
    return _mainDispatcher;
}

void MainThreadDispatcher::Dispatch(std::function<void()> action) { _dispatcher(std::move(action)); }

void CallbackRegistry::LogCallbackFailure(const char* message) {
    engine::Log::Error("platform kit callback failed: {}", message);
}

// ---- wrappers
// ---------------------------------------------------------------------------------------------------------

Wrapper::Wrapper(void* cPtr, bool cMemoryOwn, NativeDeleter deleter, std::shared_ptr<const void> keepAlive)
    : swigCPtr(cPtr), swigCMemOwn(cMemoryOwn), _deleter(deleter), _keepAlive(std::move(keepAlive)) {}

Wrapper::~Wrapper() {
    if (!_deleter) return;  // services are simply dropped: the library keeps them
    try {
        Dispose();
    } catch (const std::exception& e) {
        engine::Log::Error("platform kit record not released: {}", e.what());
    }
}

void Wrapper::Dispose() {
    std::lock_guard lock(_disposeLock);
    if (swigCPtr) {
        if (swigCMemOwn) {
            swigCMemOwn = false;
            if (!_deleter) throw KitException(ErrorKind::MethodAccess, "C++ destructor does not have public access");
            _deleter(swigCPtr);
        }
        swigCPtr = nullptr;
    }
    _disposed = true;
    _keepAlive.reset();
}

}  // namespace Orvane
