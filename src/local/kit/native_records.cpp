// The registered routines of each module and the entries of the plain records, the
// lists and the map: these hold data only, so one template serves each family.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "local/kit/native.h"

#define ORVANE_PROTOTYPE(name, R, params, args, tests) extern "C" ORVANE_EXPORT R Orvane_##name params;
ORVANE_CORE_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_GRAPH_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_PUSH_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_METROVA_ENTRIES(ORVANE_PROTOTYPE)
#undef ORVANE_PROTOTYPE

namespace kit {
namespace {

struct Routines {
    std::atomic<OrvaneExceptionCallback> messages[11]{};
    std::atomic<OrvaneExceptionArgumentCallback> arguments[3]{};
    std::atomic<OrvaneStringCallback> strings{nullptr};
};

Routines& Of(Mod module) {
    static std::array<Routines, 5> routines;
    return routines[static_cast<size_t>(module)];
}

void RegisterMessages(Mod m, std::initializer_list<OrvaneExceptionCallback> list) {
    size_t i = 0;
    for (auto cb : list) Of(m).messages[i++] = cb;
}
void RegisterArguments(Mod m, OrvaneExceptionArgumentCallback a, OrvaneExceptionArgumentCallback n,
                       OrvaneExceptionArgumentCallback r) {
    Of(m).arguments[0] = a;
    Of(m).arguments[1] = n;
    Of(m).arguments[2] = r;
}

}  // namespace

void Report(Mod module, const Raised& error) {
    auto index = static_cast<size_t>(error.kind);
    if (index < 11) {
        if (auto cb = Of(module).messages[index].load()) cb(error.message.c_str());
    } else if (auto cb = Of(module).arguments[index - 11].load()) {
        cb(error.message.c_str(), error.paramName.c_str());
    }
}

char* MakeText(Mod module, const std::optional<std::string>& text) {
    if (!text) return nullptr;
    if (auto cb = Of(module).strings.load()) return cb(text->c_str());
    return strdup(text->c_str());  // no routine registered: the caller's allocator is ours
}

}  // namespace kit

using namespace kit;

// ---- registration, one triple per module --------------------------------------------------------------------
#define KIT_REGISTRATION(SUFFIX, M)                                                                                 \
    extern "C" ORVANE_EXPORT void SWIGRegisterExceptionCallbacks_##SUFFIX(                                          \
        OrvaneExceptionCallback a, OrvaneExceptionCallback b, OrvaneExceptionCallback c, OrvaneExceptionCallback d, \
        OrvaneExceptionCallback e, OrvaneExceptionCallback f, OrvaneExceptionCallback g, OrvaneExceptionCallback h, \
        OrvaneExceptionCallback i, OrvaneExceptionCallback j, OrvaneExceptionCallback k) {                          \
        RegisterMessages(M, {a, b, c, d, e, f, g, h, i, j, k});                                                     \
    }                                                                                                               \
    extern "C" ORVANE_EXPORT void SWIGRegisterExceptionArgumentCallbacks_##SUFFIX(                                  \
        OrvaneExceptionArgumentCallback a, OrvaneExceptionArgumentCallback n, OrvaneExceptionArgumentCallback r) {  \
        RegisterArguments(M, a, n, r);                                                                              \
    }                                                                                                               \
    extern "C" ORVANE_EXPORT void SWIGRegisterStringCallback_##SUFFIX(OrvaneStringCallback cb) { Of(M).strings = cb; }
namespace kit {
KIT_REGISTRATION(Orvane, Mod::Core)
KIT_REGISTRATION(OrvaneGraphPlugin, Mod::Graph)
KIT_REGISTRATION(OrvanePushPlugin, Mod::Push)
KIT_REGISTRATION(Metrova, Mod::Metrova)
KIT_REGISTRATION(Sharing, Mod::Sharing)
}  // namespace kit

namespace {

// ---- element and field conversions --------------------------------------------------------------------------------
template <class T>
struct Elem;
template <>
struct Elem<int32_t> {
    static int32_t In(Mod, int32_t v) { return v; }
    static int32_t Out(Mod, const int32_t& v, bool) { return v; }
};
template <>
struct Elem<std::string> {
    static std::string In(Mod, const char* v) {
        if (!v) throw Raised{Kind::ArgumentNull, "null string", "x"};
        return v;
    }
    static char* Out(Mod m, const std::string& v, bool) { return MakeText(m, v); }
};
template <class R>
struct RecordElem {
    static R In(Mod, void* v) { return *Obj<R>(v, "x"); }
    static void* Out(Mod, R& v, bool copy) { return copy ? new R(v) : &v; }
};
template <>
struct Elem<NotificationInfo> : RecordElem<NotificationInfo> {};
template <>
struct Elem<NotificationBannerInfo> : RecordElem<NotificationBannerInfo> {};
template <>
struct Elem<BillingProductInfo> : RecordElem<BillingProductInfo> {};
template <>
struct Elem<UserProfile> : RecordElem<UserProfile> {};

void CheckIndex(size_t size, int32_t index, bool end = false) {
    if (index < 0 || static_cast<size_t>(index) > size || (!end && static_cast<size_t>(index) == size))
        throw Raised{Kind::ArgumentOutOfRange, "index out of range", "index"};
}
void CheckRange(size_t size, int32_t index, int32_t count) {
    if (index < 0) throw Raised{Kind::ArgumentOutOfRange, "index out of range", "index"};
    if (count < 0) throw Raised{Kind::ArgumentOutOfRange, "count out of range", "count"};
    if (static_cast<size_t>(index) + static_cast<size_t>(count) > size)
        throw Raised{Kind::Argument, "invalid range", "index"};
}

// Field getters and setters of the plain records.
char* FieldOut(Mod m, Text& v) { return MakeText(m, v); }
int32_t FieldOut(Mod, int32_t v) { return v; }
int64_t FieldOut(Mod, int64_t v) { return v; }
int32_t FieldOut(Mod, bool v) { return v ? 1 : 0; }
template <class P>
void* FieldOut(Mod, P& part) {
    return &part;
}
void FieldIn(Text& field, const char* v) { field = v ? Text(v) : std::nullopt; }
void FieldIn(int32_t& field, int32_t v) { field = v; }
void FieldIn(int64_t& field, int64_t v) { field = v; }
void FieldIn(bool& field, int32_t v) { field = v != 0; }
template <class P>
void FieldIn(P& part, void* v) {
    part = *Obj<P>(v, "value");
}

}  // namespace

// ---- the vector family --------------------------------------------------------------------------------------------
#define KIT_VECTOR_IMPL(M, L, T, IN, OUT)                                                                         \
    void* Orvane_new_##L##__SWIG_0() { return new Vector<T>(); }                                                  \
    void* Orvane_new_##L##__SWIG_1(void* other) {                                                                 \
        return Guard<void*>(M, [&] { return new Vector<T>(*Obj<Vector<T>>(other, "other")); });                   \
    }                                                                                                             \
    void* Orvane_new_##L##__SWIG_2(int32_t capacity) {                                                            \
        return Guard<void*>(M, [&]() -> void* {                                                                   \
            if (capacity < 0) throw Raised{Kind::ArgumentOutOfRange, "capacity", "capacity"};                     \
            auto* v = new Vector<T>();                                                                            \
            v->items.reserve(static_cast<size_t>(capacity));                                                      \
            return v;                                                                                             \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_delete_##L(void* self) { delete static_cast<Vector<T>*>(self); }                                  \
    void Orvane_##L##_Clear(void* self) {                                                                         \
        Guard<void>(M, [&] { Obj<Vector<T>>(self)->items.clear(); });                                             \
    }                                                                                                             \
    void Orvane_##L##_Add(void* self, IN x) {                                                                     \
        Guard<void>(M, [&] { Obj<Vector<T>>(self)->items.push_back(Elem<T>::In(M, x)); });                        \
    }                                                                                                             \
    uint32_t Orvane_##L##_size(void* self) {                                                                      \
        return Guard<uint32_t>(M, [&] { return static_cast<uint32_t>(Obj<Vector<T>>(self)->items.size()); });     \
    }                                                                                                             \
    uint32_t Orvane_##L##_capacity(void* self) {                                                                  \
        return Guard<uint32_t>(M, [&] { return static_cast<uint32_t>(Obj<Vector<T>>(self)->items.capacity()); }); \
    }                                                                                                             \
    void Orvane_##L##_reserve(void* self, uint32_t n) {                                                           \
        Guard<void>(M, [&] { Obj<Vector<T>>(self)->items.reserve(n); });                                          \
    }                                                                                                             \
    OUT Orvane_##L##_getitemcopy(void* self, int32_t index) {                                                     \
        return Guard<OUT>(M, [&] {                                                                                \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckIndex(items.size(), index);                                                                      \
            return Elem<T>::Out(M, items[static_cast<size_t>(index)], true);                                      \
        });                                                                                                       \
    }                                                                                                             \
    OUT Orvane_##L##_getitem(void* self, int32_t index) {                                                         \
        return Guard<OUT>(M, [&] {                                                                                \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckIndex(items.size(), index);                                                                      \
            return Elem<T>::Out(M, items[static_cast<size_t>(index)], false);                                     \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_setitem(void* self, int32_t index, IN val) {                                                \
        Guard<void>(M, [&] {                                                                                      \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckIndex(items.size(), index);                                                                      \
            items[static_cast<size_t>(index)] = Elem<T>::In(M, val);                                              \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_AddRange(void* self, void* values) {                                                        \
        Guard<void>(M, [&] {                                                                                      \
            auto copy = Obj<Vector<T>>(values, "values")->items;                                                  \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            items.insert(items.end(), copy.begin(), copy.end());                                                  \
        });                                                                                                       \
    }                                                                                                             \
    void* Orvane_##L##_GetRange(void* self, int32_t index, int32_t count) {                                       \
        return Guard<void*>(M, [&]() -> void* {                                                                   \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckRange(items.size(), index, count);                                                               \
            auto* out = new Vector<T>();                                                                          \
            out->items.assign(items.begin() + index, items.begin() + index + count);                              \
            return out;                                                                                           \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_Insert(void* self, int32_t index, IN x) {                                                   \
        Guard<void>(M, [&] {                                                                                      \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckIndex(items.size(), index, true);                                                                \
            items.insert(items.begin() + index, Elem<T>::In(M, x));                                               \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_InsertRange(void* self, int32_t index, void* values) {                                      \
        Guard<void>(M, [&] {                                                                                      \
            auto copy = Obj<Vector<T>>(values, "values")->items;                                                  \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckIndex(items.size(), index, true);                                                                \
            items.insert(items.begin() + index, copy.begin(), copy.end());                                        \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_RemoveAt(void* self, int32_t index) {                                                       \
        Guard<void>(M, [&] {                                                                                      \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckIndex(items.size(), index);                                                                      \
            items.erase(items.begin() + index);                                                                   \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_RemoveRange(void* self, int32_t index, int32_t count) {                                     \
        Guard<void>(M, [&] {                                                                                      \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckRange(items.size(), index, count);                                                               \
            items.erase(items.begin() + index, items.begin() + index + count);                                    \
        });                                                                                                       \
    }                                                                                                             \
    void* Orvane_##L##_Repeat(IN value, int32_t count) {                                                          \
        return Guard<void*>(M, [&]() -> void* {                                                                   \
            if (count < 0) throw Raised{Kind::ArgumentOutOfRange, "count", "count"};                              \
            auto* out = new Vector<T>();                                                                          \
            out->items.assign(static_cast<size_t>(count), Elem<T>::In(M, value));                                 \
            return out;                                                                                           \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_Reverse__SWIG_0(void* self) {                                                               \
        Guard<void>(M, [&] {                                                                                      \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            std::reverse(items.begin(), items.end());                                                             \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_Reverse__SWIG_1(void* self, int32_t index, int32_t count) {                                 \
        Guard<void>(M, [&] {                                                                                      \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckRange(items.size(), index, count);                                                               \
            std::reverse(items.begin() + index, items.begin() + index + count);                                   \
        });                                                                                                       \
    }                                                                                                             \
    void Orvane_##L##_SetRange(void* self, int32_t index, void* values) {                                         \
        Guard<void>(M, [&] {                                                                                      \
            auto copy = Obj<Vector<T>>(values, "values")->items;                                                  \
            auto& items = Obj<Vector<T>>(self)->items;                                                            \
            CheckRange(items.size(), index, static_cast<int32_t>(copy.size()));                                   \
            std::copy(copy.begin(), copy.end(), items.begin() + index);                                           \
        });                                                                                                       \
    }

#define KIT_VALUE_LIST_IMPL(M, L, T, IN, OUT)                                                           \
    KIT_VECTOR_IMPL(M, L, T, IN, OUT)                                                                   \
    int32_t Orvane_##L##_Contains(void* self, IN value) {                                               \
        return Guard<int32_t>(M, [&] {                                                                  \
            auto& items = Obj<Vector<T>>(self)->items;                                                  \
            return std::find(items.begin(), items.end(), Elem<T>::In(M, value)) != items.end() ? 1 : 0; \
        });                                                                                             \
    }                                                                                                   \
    int32_t Orvane_##L##_IndexOf(void* self, IN value) {                                                \
        return Guard<int32_t>(M, [&] {                                                                  \
            auto& items = Obj<Vector<T>>(self)->items;                                                  \
            auto it = std::find(items.begin(), items.end(), Elem<T>::In(M, value));                     \
            return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());                   \
        });                                                                                             \
    }                                                                                                   \
    int32_t Orvane_##L##_LastIndexOf(void* self, IN value) {                                            \
        return Guard<int32_t>(M, [&] {                                                                  \
            auto& items = Obj<Vector<T>>(self)->items;                                                  \
            auto it = std::find(items.rbegin(), items.rend(), Elem<T>::In(M, value));                   \
            return it == items.rend() ? -1 : static_cast<int32_t>(items.rend() - it - 1);               \
        });                                                                                             \
    }                                                                                                   \
    int32_t Orvane_##L##_Remove(void* self, IN value) {                                                 \
        return Guard<int32_t>(M, [&] {                                                                  \
            auto& items = Obj<Vector<T>>(self)->items;                                                  \
            auto it = std::find(items.begin(), items.end(), Elem<T>::In(M, value));                     \
            if (it == items.end()) return 0;                                                            \
            items.erase(it);                                                                            \
            return 1;                                                                                   \
        });                                                                                             \
    }

// ---- record families ---------------------------------------------------------------------------------------------
#define KIT_RECORD_IMPL(M, C)                                                   \
    void* Orvane_new_##C##__SWIG_0() { return new C(); }                        \
    void* Orvane_new_##C##__SWIG_1(void* other) {                               \
        return Guard<void*>(M, [&] { return new C(*Obj<C>(other, "other")); }); \
    }                                                                           \
    void Orvane_delete_##C(void* self) { delete static_cast<C*>(self); }
#define KIT_COPY_DATA_IMPL(M, C)                         \
    void* Orvane_##C##_CopyData(void* self, void* rhs) { \
        return Guard<void*>(M, [&] {                     \
            *Obj<C>(self) = *Obj<C>(rhs, "rhs");         \
            return self;                                 \
        });                                              \
    }
#define KIT_EQUALITY_IMPL(M, C)                                                                 \
    int32_t Orvane_##C##_Equals(void* self, void* rhs) {                                        \
        return Guard<int32_t>(M, [&] { return *Obj<C>(self) == *Obj<C>(rhs, "rhs") ? 1 : 0; }); \
    }                                                                                           \
    int32_t Orvane_##C##_OpNotEqual(void* self, void* rhs) {                                    \
        return Guard<int32_t>(M, [&] { return *Obj<C>(self) == *Obj<C>(rhs, "rhs") ? 0 : 1; }); \
    }
#define KIT_FIELD_IMPL(M, C, F, K, P)                                                                                \
    ORVANE_OUT_##K Orvane_##C##_get##F(void* self) {                                                                 \
        return Guard<ORVANE_OUT_##K>(M,                                                                              \
                                     [&] { return static_cast<ORVANE_OUT_##K>(FieldOut(M, Obj<C>(self)->f_##F)); }); \
    }                                                                                                                \
    void Orvane_##C##_set##F(void* self, ORVANE_IN_##K value) {                                                      \
        Guard<void>(M, [&] { FieldIn(Obj<C>(self)->f_##F, value); });                                                \
    }
#define KIT_INNER_FIELD_IMPL(M, C, F, K, P)                                                                          \
    ORVANE_OUT_##K Orvane_##C##__get##F(void* self) {                                                                \
        return Guard<ORVANE_OUT_##K>(M,                                                                              \
                                     [&] { return static_cast<ORVANE_OUT_##K>(FieldOut(M, Obj<C>(self)->f_##F)); }); \
    }                                                                                                                \
    void Orvane_##C##__set##F(void* self, ORVANE_IN_##K value) {                                                     \
        Guard<void>(M, [&] { FieldIn(Obj<C>(self)->f_##F, value); });                                                \
    }
#define KIT_PART_ACCESSOR(M, C, name, member)                                              \
    void* Orvane_##C##_##name(void* self) {                                                \
        return Guard<void*>(M, [&] { return static_cast<void*>(&Obj<C>(self)->member); }); \
    }

extern "C" {
KIT_VALUE_LIST_IMPL(Mod::Core, IntList, int32_t, int32_t, int32_t)
KIT_VALUE_LIST_IMPL(Mod::Core, StringList, std::string, const char*, char*)
KIT_VECTOR_IMPL(Mod::Core, BillingProductInfoVector, BillingProductInfo, void*, void*)
KIT_VECTOR_IMPL(Mod::Core, NotificationInfoList, NotificationInfo, void*, void*)
KIT_VECTOR_IMPL(Mod::Core, NotificationBannerInfoList, NotificationBannerInfo, void*, void*)
KIT_VECTOR_IMPL(Mod::Graph, UserProfileList, UserProfile, void*, void*)

// The map, with one iterator kind: a copy of the keys and a position.
struct MapIterator {
    std::vector<std::string> keys;
    size_t next = 0;
};
KIT_RECORD_IMPL(Mod::Core, StringStringMap)
uint32_t Orvane_StringStringMap_size(void* self) {
    return Guard<uint32_t>(Mod::Core, [&] { return static_cast<uint32_t>(Obj<StringStringMap>(self)->items.size()); });
}
int32_t Orvane_StringStringMap_empty(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return Obj<StringStringMap>(self)->items.empty() ? 1 : 0; });
}
void Orvane_StringStringMap_Clear(void* self) {
    Guard<void>(Mod::Core, [&] { Obj<StringStringMap>(self)->items.clear(); });
}
static std::string Key(const char* key) {
    if (!key) throw Raised{Kind::ArgumentNull, "key is null", "key"};
    return key;
}
char* Orvane_StringStringMap_getitem(void* self, const char* key) {
    return Guard<char*>(Mod::Core, [&]() -> char* {
        auto& items = Obj<StringStringMap>(self)->items;
        auto it = items.find(Key(key));
        if (it == items.end()) throw Raised{Kind::IndexOutOfRange, "key not found", "key"};
        return MakeText(Mod::Core, it->second);
    });
}
void Orvane_StringStringMap_setitem(void* self, const char* key, const char* value) {
    Guard<void>(Mod::Core, [&] { Obj<StringStringMap>(self)->items[Key(key)] = value ? value : ""; });
}
int32_t Orvane_StringStringMap_ContainsKey(void* self, const char* key) {
    return Guard<int32_t>(Mod::Core, [&] { return Obj<StringStringMap>(self)->items.contains(Key(key)) ? 1 : 0; });
}
void Orvane_StringStringMap_Add(void* self, const char* key, const char* value) {
    Guard<void>(Mod::Core, [&] {
        if (!Obj<StringStringMap>(self)->items.emplace(Key(key), value ? value : "").second)
            throw Raised{Kind::Argument, "key already exists", "key"};
    });
}
int32_t Orvane_StringStringMap_Remove(void* self, const char* key) {
    return Guard<int32_t>(Mod::Core, [&] { return Obj<StringStringMap>(self)->items.erase(Key(key)) ? 1 : 0; });
}
void* Orvane_StringStringMap_create_iterator_begin(void* self) {
    return Guard<void*>(Mod::Core, [&] {
        auto* it = new MapIterator();
        for (const auto& [k, v] : Obj<StringStringMap>(self)->items) it->keys.push_back(k);
        return static_cast<void*>(it);
    });
}
char* Orvane_StringStringMap_get_next_key(void* self, void* iterator) {
    (void)self;
    return Guard<char*>(Mod::Core, [&]() -> char* {
        auto* it = Obj<MapIterator>(iterator, "iterator");
        if (it->next >= it->keys.size()) throw Raised{Kind::InvalidOperation, "iterator at end", ""};
        return MakeText(Mod::Core, it->keys[it->next++]);
    });
}
void Orvane_StringStringMap_destroy_iterator(void* self, void* iterator) {
    (void)self;
    delete static_cast<MapIterator*>(iterator);
}

// Errors.
int32_t Orvane_Error_NoError_get() { return 0; }
void* Orvane_new_Error__SWIG_0() { return new Error(); }
void* Orvane_new_Error__SWIG_1(int32_t code, const char* message) {
    return new Error{code, message ? Text(message) : std::nullopt};
}
void* Orvane_new_Error__SWIG_2(void* rhs) {
    return Guard<void*>(Mod::Core, [&] { return new Error(*Obj<Error>(rhs, "rhs")); });
}
KIT_COPY_DATA_IMPL(Mod::Core, Error)
int32_t Orvane_Error_getCode(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return Obj<Error>(self)->code; });
}
void Orvane_Error_setCode(void* self, int32_t code) {
    Guard<void>(Mod::Core, [&] { Obj<Error>(self)->code = code; });
}
char* Orvane_Error_getMessage(void* self) {
    return Guard<char*>(Mod::Core, [&] { return MakeText(Mod::Core, Obj<Error>(self)->message); });
}
void Orvane_Error_setMessage(void* self, const char* message) {
    Guard<void>(Mod::Core, [&] { FieldIn(Obj<Error>(self)->message, message); });
}
int32_t Orvane_Error_hasError(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return Obj<Error>(self)->code != 0 ? 1 : 0; });
}
void Orvane_delete_Error(void* self) { delete static_cast<Error*>(self); }

// Products.
KIT_RECORD_IMPL(Mod::Core, BillingProductInfo)
KIT_COPY_DATA_IMPL(Mod::Core, BillingProductInfo)
ORVANE_BILLING_PRODUCT_INFO_FIELDS(KIT_FIELD_IMPL, Mod::Core)
KIT_RECORD_IMPL(Mod::Core, BillingProductInfoList)
KIT_COPY_DATA_IMPL(Mod::Core, BillingProductInfoList)
KIT_PART_ACCESSOR(Mod::Core, BillingProductInfoList, productList, productList)
KIT_PART_ACCESSOR(Mod::Core, BillingProductInfoList, getProductList, productList)
void Orvane_BillingProductInfoList_setProductList(void* self, void* vector) {
    Guard<void>(Mod::Core, [&] {
        Obj<BillingProductInfoList>(self)->productList = *Obj<BillingProductInfoVector>(vector, "vector");
    });
}

// Notices.
KIT_RECORD_IMPL(Mod::Core, NotificationInfo)
KIT_COPY_DATA_IMPL(Mod::Core, NotificationInfo)
ORVANE_NOTIFICATION_INFO_FIELDS(KIT_FIELD_IMPL, Mod::Core)
KIT_PART_ACCESSOR(Mod::Core, NotificationInfo, extras, f_Extras)
ORVANE_NOTIFICATION_INFO_INNER_FIELDS(KIT_INNER_FIELD_IMPL, Mod::Core)
KIT_RECORD_IMPL(Mod::Core, NotificationAppInfo)
KIT_COPY_DATA_IMPL(Mod::Core, NotificationAppInfo)
ORVANE_NOTIFICATION_APP_INFO_FIELDS(KIT_FIELD_IMPL, Mod::Core)
KIT_PART_ACCESSOR(Mod::Core, NotificationAppInfo, extras, f_Extras)
KIT_RECORD_IMPL(Mod::Core, NotificationPayload)
KIT_COPY_DATA_IMPL(Mod::Core, NotificationPayload)
ORVANE_NOTIFICATION_PAYLOAD_FIELDS(KIT_FIELD_IMPL, Mod::Core)
KIT_PART_ACCESSOR(Mod::Core, NotificationPayload, notificationInfoList, f_NotificationInfoList)
KIT_PART_ACCESSOR(Mod::Core, NotificationPayload, appInfo, f_AppInfo)
KIT_RECORD_IMPL(Mod::Core, NotificationBannerInfo)
void* Orvane_NotificationBannerInfo_SWIGUpcast(void* banner) {
    return static_cast<NotificationInfo*>(static_cast<NotificationBannerInfo*>(banner));
}
ORVANE_NOTIFICATION_BANNER_INFO_FIELDS(KIT_FIELD_IMPL, Mod::Core)
KIT_RECORD_IMPL(Mod::Core, NotificationBannerButtonInfo)
ORVANE_NOTIFICATION_BANNER_BUTTON_INFO_FIELDS(KIT_FIELD_IMPL, Mod::Core)
void* Orvane_new_RGBA_8888__SWIG_0() { return new RGBA_8888(); }
void* Orvane_new_RGBA_8888__SWIG_1(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return new RGBA_8888{r, g, b, a}; }
char* Orvane_RGBA_8888_toJson(void* self) {
    return Guard<char*>(Mod::Core, [&] {
        auto* c = Obj<RGBA_8888>(self);
        return MakeText(Mod::Core, "{\"r\":" + std::to_string(c->r) + ",\"g\":" + std::to_string(c->g) +
                                       ",\"b\":" + std::to_string(c->b) + ",\"a\":" + std::to_string(c->a) + "}");
    });
}
#define KIT_COLOUR_IMPL(U, m)                                                      \
    void Orvane_RGBA_8888_##U##_set(void* self, uint8_t value) {                   \
        Guard<void>(Mod::Core, [&] { Obj<RGBA_8888>(self)->m = value; });          \
    }                                                                              \
    uint8_t Orvane_RGBA_8888_##U##_get(void* self) {                               \
        return Guard<uint8_t>(Mod::Core, [&] { return Obj<RGBA_8888>(self)->m; }); \
    }
KIT_COLOUR_IMPL(R, r)
KIT_COLOUR_IMPL(G, g)
KIT_COLOUR_IMPL(B, b)
KIT_COLOUR_IMPL(A, a)
void Orvane_delete_RGBA_8888(void* self) { delete static_cast<RGBA_8888*>(self); }

// Graph records.
KIT_RECORD_IMPL(Mod::Graph, UserProfile)
KIT_COPY_DATA_IMPL(Mod::Graph, UserProfile)
KIT_EQUALITY_IMPL(Mod::Graph, UserProfile)
ORVANE_USER_PROFILE_FIELDS(KIT_FIELD_IMPL, Mod::Graph)
#define KIT_RESPONSE_IMPL(C, L, LT)                                                            \
    KIT_RECORD_IMPL(Mod::Graph, C)                                                             \
    KIT_RESPONSE_NUMBER(C, offset)                                                             \
    KIT_RESPONSE_NUMBER(C, limit)                                                              \
    KIT_RESPONSE_NUMBER(C, count)                                                              \
    KIT_RESPONSE_NUMBER(C, total)                                                              \
    void* Orvane_##C##_##L##_get(void* self) {                                                 \
        return Guard<void*>(Mod::Graph, [&] { return static_cast<void*>(&Obj<C>(self)->L); }); \
    }                                                                                          \
    void Orvane_##C##_##L##_set(void* self, void* value) {                                     \
        Guard<void>(Mod::Graph, [&] { Obj<C>(self)->L = *Obj<LT>(value, "value"); });          \
    }
#define KIT_RESPONSE_NUMBER(C, F)                                           \
    int32_t Orvane_##C##_##F##_get(void* self) {                            \
        return Guard<int32_t>(Mod::Graph, [&] { return Obj<C>(self)->F; }); \
    }                                                                       \
    void Orvane_##C##_##F##_set(void* self, int32_t value) {                \
        Guard<void>(Mod::Graph, [&] { Obj<C>(self)->F = value; });          \
    }
KIT_RESPONSE_IMPL(GraphProfileResponse, userProfiles, UserProfileList)
KIT_RESPONSE_IMPL(GraphKeyResponse, userKeys, StringList)

// Push extras: at most TEXT_SIZE texts and VALUE_SIZE numbers.
constexpr int32_t kExtraTexts = 8, kExtraValues = 8;
void* Orvane_new_DeviceTokenExtra__SWIG_0() { return new DeviceTokenExtra(); }
void* Orvane_new_DeviceTokenExtra__SWIG_1(void* other) {
    return Guard<void*>(Mod::Push, [&] { return new DeviceTokenExtra(*Obj<DeviceTokenExtra>(other, "other")); });
}
void Orvane_delete_DeviceTokenExtra(void* self) {
    auto* extra = static_cast<DeviceTokenExtra*>(self);
    if (extra && !extra->null) delete extra;
}
KIT_COPY_DATA_IMPL(Mod::Push, DeviceTokenExtra)
KIT_EQUALITY_IMPL(Mod::Push, DeviceTokenExtra)
void* Orvane_DeviceTokenExtra_Null() {
    static DeviceTokenExtra none{{}, {}, true};
    return &none;
}
int32_t Orvane_DeviceTokenExtra_isNull(void* self) {
    return Guard<int32_t>(Mod::Push, [&] { return Obj<DeviceTokenExtra>(self)->null ? 1 : 0; });
}
int32_t Orvane_DeviceTokenExtra_TEXT_SIZE_get() { return kExtraTexts; }
int32_t Orvane_DeviceTokenExtra_VALUE_SIZE_get() { return kExtraValues; }
void* Orvane_DeviceTokenExtra_texts(void* self) {
    return Guard<void*>(Mod::Push, [&] { return static_cast<void*>(&Obj<DeviceTokenExtra>(self)->texts); });
}
void* Orvane_DeviceTokenExtra_values(void* self) {
    return Guard<void*>(Mod::Push, [&] { return static_cast<void*>(&Obj<DeviceTokenExtra>(self)->values); });
}
int32_t Orvane_DeviceTokenExtra_setText(void* self, const char* value) {
    return Guard<int32_t>(Mod::Push, [&] {
        auto* extra = Obj<DeviceTokenExtra>(self);
        if (!value) throw Raised{Kind::ArgumentNull, "value is null", "value"};
        if (extra->null || extra->texts.items.size() >= kExtraTexts) return 0;
        extra->texts.items.emplace_back(value);
        return 1;
    });
}
int32_t Orvane_DeviceTokenExtra_setValue(void* self, int32_t value) {
    return Guard<int32_t>(Mod::Push, [&] {
        auto* extra = Obj<DeviceTokenExtra>(self);
        if (extra->null || extra->values.items.size() >= kExtraValues) return 0;
        extra->values.items.push_back(value);
        return 1;
    });
}

}  // extern "C"
