#pragma once
// How the kit's records are wrapped, and the error record every answer carries.
//
// Records made by the game own their native object; records handed to a callback are views
// valid only during it, unless the answer went through a dispatcher, which hands over owned
// copies.

#include "game/kit/kit_lists.h"

namespace Orvane {

// The kit's error record: a code (negative for a failure) and a message.
class Error : public Wrapper, public std::enable_shared_from_this<Error> {
public:
    Error() : Error(OrvanePINVOKE::new_Error__SWIG_0(), true) {}
    Error(int32_t code, const Text& message)
        : Error(Deferred([&] { return OrvanePINVOKE::new_Error__SWIG_1(code, CText(message)); }), true) {
        RaiseDeferred();
    }
    explicit Error(const Error& other)
        : Error(Deferred([&] { return OrvanePINVOKE::new_Error__SWIG_2(other.swigCPtr); }), true) {
        RaiseDeferred();
    }
    Error(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    int32_t getCode() const { return OrvanePINVOKE::Error_getCode(swigCPtr); }
    Text getMessage() const { return OrvanePINVOKE::Error_getMessage(swigCPtr); }
    bool hasError() const { return OrvanePINVOKE::Error_hasError(swigCPtr) != 0; }
    void setCode(int32_t code) { OrvanePINVOKE::Error_setCode(swigCPtr, code); }
    void setMessage(const Text& message) { OrvanePINVOKE::Error_setMessage(swigCPtr, CText(message)); }
    // Copies rhs in; answers a view of this record.
    Ptr<Error> CopyData(const Error& rhs) {
        return WrapOrNone<Error>(OrvanePINVOKE::Error_CopyData(swigCPtr, rhs.swigCPtr), false,
                                 std::static_pointer_cast<const void>(weak_from_this().lock()));
    }
    static int32_t NoError() { return OrvanePINVOKE::Error_NoError_get(); }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_Error(p); }
};

// A record with plain getters and setters, owned when made by the game.
#define ORVANE_RECORD_CLASS_BEGIN(TABLE, C)                                                           \
    class C : public Wrapper {                                                                        \
    public:                                                                                           \
        C() : C(TABLE::new_##C##__SWIG_0(), true) {}                                                  \
        explicit C(const C& other)                                                                    \
            : C(::Orvane::Deferred([&] { return TABLE::new_##C##__SWIG_1(other.swigCPtr); }), true) { \
            ::Orvane::RaiseDeferred();                                                                \
        }                                                                                             \
        C(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)                      \
            : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}                                    \
                                                                                                      \
    protected:                                                                                        \
        C(void* cPtr, bool own, NativeDeleter deleter, std::shared_ptr<const void> keepAlive)         \
            : Wrapper(cPtr, own, deleter, std::move(keepAlive)) {}                                    \
                                                                                                      \
    private:                                                                                          \
        static void Delete(void* p) { TABLE::delete_##C(p); }                                         \
                                                                                                      \
    public:
#define ORVANE_TEXT_PROPERTY(TABLE, C, F)                       \
    Text get##F() const { return TABLE::C##_get##F(swigCPtr); } \
    void set##F(const Text& value) { TABLE::C##_set##F(swigCPtr, CText(value)); }
#define ORVANE_NUMBER_PROPERTY(TABLE, C, F, T)                               \
    T get##F() const { return static_cast<T>(TABLE::C##_get##F(swigCPtr)); } \
    void set##F(T value) { TABLE::C##_set##F(swigCPtr, value); }
#define ORVANE_BOOL_PROPERTY(TABLE, C, F)                            \
    bool get##F() const { return TABLE::C##_get##F(swigCPtr) != 0; } \
    void set##F(bool value) { TABLE::C##_set##F(swigCPtr, value ? 1 : 0); }

// Copies another record's values into this one; answers a view of the same record.
#define ORVANE_COPY_DATA_METHOD(TABLE, C) \
    Ptr<C> CopyData(const C& rhs) { return WrapOrNone<C>(TABLE::C##_CopyData(swigCPtr, rhs.swigCPtr), false); }

}  // namespace Orvane
