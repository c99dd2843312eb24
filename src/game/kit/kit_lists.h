#pragma once
// The kit's lists and its text map. One template serves every list family: the value
// lists (`IntList`, `StringList`) and the record lists, whose elements read by index are
// views that keep the list alive, while `getitemcopy` gives owned copies.

#include <vector>

#include "game/kit/kit_tables.h"

namespace Orvane {

// How a family's elements cross: In is what the game passes, Out what it gets back.
template <class T>
struct ValueElement {
    using Value = T;
    static T In(const T& v) { return v; }
    static T Out(T v, bool, const std::shared_ptr<const void>&) { return v; }
};
struct TextElement {
    using Value = Text;
    static const char* In(const Text& v) { return CText(v); }
    static Text Out(Text v, bool, const std::shared_ptr<const void>&) { return v; }
};
template <class R>
struct RecordElement {
    using Value = Ptr<R>;
    static void* In(const Ptr<R>& v) { return Wrapper::getCPtr(v); }
    static Ptr<R> Out(void* address, bool copy, const std::shared_ptr<const void>& owner) {
        if (!address) return nullptr;
        return copy ? std::make_shared<R>(address, true) : std::make_shared<R>(address, false, owner);
    }
};

// The entries of one family, by their table names.
#define ORVANE_LIST_ENTRIES_OF(TABLE, L) ORVANE_LIST_ENTRIES_NAMED(TABLE, L, L##Entries)
#define ORVANE_LIST_ENTRIES_NAMED(TABLE, L, NAME)                     \
    struct NAME {                                                     \
        static constexpr auto New0 = &TABLE::new_##L##__SWIG_0;       \
        static constexpr auto New1 = &TABLE::new_##L##__SWIG_1;       \
        static constexpr auto New2 = &TABLE::new_##L##__SWIG_2;       \
        static void Delete(void* p) { TABLE::delete_##L(p); }         \
        static constexpr auto Clear = &TABLE::L##_Clear;              \
        static constexpr auto Add = &TABLE::L##_Add;                  \
        static constexpr auto Size = &TABLE::L##_size;                \
        static constexpr auto Capacity = &TABLE::L##_capacity;        \
        static constexpr auto Reserve = &TABLE::L##_reserve;          \
        static constexpr auto GetItemCopy = &TABLE::L##_getitemcopy;  \
        static constexpr auto GetItem = &TABLE::L##_getitem;          \
        static constexpr auto SetItem = &TABLE::L##_setitem;          \
        static constexpr auto AddRange = &TABLE::L##_AddRange;        \
        static constexpr auto GetRange = &TABLE::L##_GetRange;        \
        static constexpr auto Insert = &TABLE::L##_Insert;            \
        static constexpr auto InsertRange = &TABLE::L##_InsertRange;  \
        static constexpr auto RemoveAt = &TABLE::L##_RemoveAt;        \
        static constexpr auto RemoveRange = &TABLE::L##_RemoveRange;  \
        static constexpr auto Repeat = &TABLE::L##_Repeat;            \
        static constexpr auto Reverse0 = &TABLE::L##_Reverse__SWIG_0; \
        static constexpr auto Reverse1 = &TABLE::L##_Reverse__SWIG_1; \
        static constexpr auto SetRange = &TABLE::L##_SetRange;        \
    };
#define ORVANE_VALUE_LIST_ENTRIES_OF(TABLE, L)                       \
    ORVANE_LIST_ENTRIES_NAMED(TABLE, L, L##BaseEntries)              \
    struct L##Entries : L##BaseEntries {                             \
        static constexpr auto Contains = &TABLE::L##_Contains;       \
        static constexpr auto IndexOf = &TABLE::L##_IndexOf;         \
        static constexpr auto LastIndexOf = &TABLE::L##_LastIndexOf; \
        static constexpr auto Remove = &TABLE::L##_Remove;           \
    };

template <class E, class Element>
class KitList : public Wrapper, public std::enable_shared_from_this<KitList<E, Element>> {
public:
    using Value = typename Element::Value;

    KitList() : KitList(E::New0(), true) {}
    // A failed call still made its list: this wrapper, already made, deletes it.
    explicit KitList(int32_t capacity) : KitList(Deferred([&] { return E::New2(capacity); }), true) { RaiseDeferred(); }
    // An owned native copy.
    explicit KitList(const KitList& other) : KitList(Deferred([&] { return E::New1(other.swigCPtr); }), true) {
        RaiseDeferred();
    }
    explicit KitList(const std::vector<Value>& values) : KitList() {
        for (const auto& v : values) Add(v);
    }
    KitList(void* cPtr, bool cMemoryOwn, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, cMemoryOwn, &E::Delete, std::move(keepAlive)) {}

    uint32_t size() const { return E::Size(swigCPtr); }
    int32_t Count() const { return static_cast<int32_t>(size()); }
    uint32_t capacity() const { return E::Capacity(swigCPtr); }
    void reserve(uint32_t n) { E::Reserve(swigCPtr, n); }
    void SetCapacity(int32_t value) {
        if (value < Count()) throw KitException(ErrorKind::ArgumentOutOfRange, "capacity below count", "Capacity");
        reserve(static_cast<uint32_t>(value));
    }
    bool IsFixedSize() const { return false; }
    bool IsReadOnly() const { return false; }
    bool IsSynchronized() const { return false; }

    Value getitem(int32_t index) { return Element::Out(E::GetItem(swigCPtr, index), false, Owner()); }
    Value getitemcopy(int32_t index) {
        Value copy = Element::Out(Deferred([&] { return E::GetItemCopy(swigCPtr, index); }), true, nullptr);
        RaiseDeferred();
        return copy;
    }
    void setitem(int32_t index, const Value& value) { E::SetItem(swigCPtr, index, Element::In(value)); }
    void Add(const Value& x) { E::Add(swigCPtr, Element::In(x)); }
    void Clear() { E::Clear(swigCPtr); }
    void AddRange(const KitList& values) { E::AddRange(swigCPtr, values.swigCPtr); }
    Ptr<KitList> GetRange(int32_t index, int32_t count) {
        auto range = WrapOrNone<KitList>(Deferred([&] { return E::GetRange(swigCPtr, index, count); }), true);
        RaiseDeferred();
        return range;
    }
    void Insert(int32_t index, const Value& x) { E::Insert(swigCPtr, index, Element::In(x)); }
    void InsertRange(int32_t index, const KitList& values) { E::InsertRange(swigCPtr, index, values.swigCPtr); }
    void RemoveAt(int32_t index) { E::RemoveAt(swigCPtr, index); }
    void RemoveRange(int32_t index, int32_t count) { E::RemoveRange(swigCPtr, index, count); }
    static Ptr<KitList> Repeat(const Value& value, int32_t count) {
        auto list = WrapOrNone<KitList>(Deferred([&] { return E::Repeat(Element::In(value), count); }), true);
        RaiseDeferred();
        return list;
    }
    void Reverse() { E::Reverse0(swigCPtr); }
    void Reverse(int32_t index, int32_t count) { E::Reverse1(swigCPtr, index, count); }
    void SetRange(int32_t index, const KitList& values) { E::SetRange(swigCPtr, index, values.swigCPtr); }

    // The value lists' equality operations.
    bool Contains(const Value& v)
        requires requires { E::Contains; }
    {
        return E::Contains(swigCPtr, Element::In(v)) != 0;
    }
    int32_t IndexOf(const Value& v)
        requires requires { E::IndexOf; }
    {
        return E::IndexOf(swigCPtr, Element::In(v));
    }
    int32_t LastIndexOf(const Value& v)
        requires requires { E::LastIndexOf; }
    {
        return E::LastIndexOf(swigCPtr, Element::In(v));
    }
    bool Remove(const Value& v)
        requires requires { E::Remove; }
    {
        return E::Remove(swigCPtr, Element::In(v)) != 0;
    }

    // Copies count owned elements from index into out from arrayIndex.
    void CopyTo(int32_t index, std::vector<Value>* out, int32_t arrayIndex, int32_t count) {
        if (!out) throw KitException(ErrorKind::ArgumentNull, "", "array");
        if (index < 0) throw KitException(ErrorKind::ArgumentOutOfRange, "Value is less than zero", "index");
        if (arrayIndex < 0) throw KitException(ErrorKind::ArgumentOutOfRange, "Value is less than zero", "arrayIndex");
        if (count < 0) throw KitException(ErrorKind::ArgumentOutOfRange, "Value is less than zero", "count");
        // Summed wide: two counts near the 32-bit bound must not wrap past the check.
        if (int64_t{index} + count > Count() || int64_t{arrayIndex} + count > static_cast<int64_t>(out->size()))
            throw KitException(ErrorKind::Argument, "Number of elements to copy is too large.", "array");
        for (int32_t i = 0; i < count; ++i) (*out)[static_cast<size_t>(arrayIndex + i)] = getitemcopy(index + i);
    }
    void CopyTo(std::vector<Value>* out) { CopyTo(0, out, 0, Count()); }
    void CopyTo(std::vector<Value>* out, int32_t arrayIndex) { CopyTo(0, out, arrayIndex, Count()); }

    // An enumerator that notices a list changed in size under it.
    class Enumerator {
    public:
        explicit Enumerator(KitList& list) : collectionRef(list), currentSize(list.Count()) {}
        bool MoveNext() {
            int32_t size = collectionRef.Count();
            if (currentIndex + 1 < size && size == currentSize) {
                ++currentIndex;
                currentObject = collectionRef.getitem(currentIndex);
                return true;
            }
            currentObject.reset();
            return false;
        }
        const Value& Current() const {
            if (currentIndex == -1) throw KitException(ErrorKind::InvalidOperation, "Enumeration not started.");
            if (!currentObject) throw KitException(ErrorKind::InvalidOperation, "Collection modified.");
            return *currentObject;
        }
        void Reset() {
            currentIndex = -1;
            currentObject.reset();
            if (collectionRef.Count() != currentSize)
                throw KitException(ErrorKind::InvalidOperation, "Collection modified.");
        }
        void Dispose() {
            currentIndex = -1;
            currentObject.reset();
        }

    private:
        KitList& collectionRef;
        int32_t currentIndex = -1;
        std::optional<Value> currentObject;
        int32_t currentSize;
    };
    Enumerator GetEnumerator() { return Enumerator(*this); }

    // Every element, read through the enumerator (views for record lists).
    std::vector<Value> ToVector() {
        std::vector<Value> out;
        Enumerator e(*this);
        while (e.MoveNext()) out.push_back(e.Current());
        return out;
    }

private:
    std::shared_ptr<const void> Owner() {
        if (auto self = this->weak_from_this().lock()) return self;
        return nullptr;
    }
};

ORVANE_VALUE_LIST_ENTRIES_OF(OrvanePINVOKE, IntList)
ORVANE_VALUE_LIST_ENTRIES_OF(OrvanePINVOKE, StringList)
using IntList = KitList<IntListEntries, ValueElement<int32_t>>;
using IntListEnumerator = IntList::Enumerator;
using StringList = KitList<StringListEntries, TextElement>;

// The kit's text-to-text map.
class StringStringMap : public Wrapper {
public:
    StringStringMap() : StringStringMap(OrvanePINVOKE::new_StringStringMap__SWIG_0(), true) {}
    explicit StringStringMap(const StringStringMap& other)
        : StringStringMap(Deferred([&] { return OrvanePINVOKE::new_StringStringMap__SWIG_1(other.swigCPtr); }), true) {
        RaiseDeferred();
    }
    StringStringMap(void* cPtr, bool cMemoryOwn, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, cMemoryOwn, &Delete, std::move(keepAlive)) {}

    uint32_t size() const { return OrvanePINVOKE::StringStringMap_size(swigCPtr); }
    bool empty() const { return OrvanePINVOKE::StringStringMap_empty(swigCPtr) != 0; }
    void Clear() { OrvanePINVOKE::StringStringMap_Clear(swigCPtr); }
    Text getitem(const std::string& key) { return OrvanePINVOKE::StringStringMap_getitem(swigCPtr, key.c_str()); }
    void setitem(const std::string& key, const Text& value) {
        OrvanePINVOKE::StringStringMap_setitem(swigCPtr, key.c_str(), CText(value));
    }
    void Add(const std::string& key, const Text& value) {
        OrvanePINVOKE::StringStringMap_Add(swigCPtr, key.c_str(), CText(value));
    }
    // Whether the map holds the key: asked before a read, it spares the missing key's error.
    bool ContainsKey(const std::string& key) {
        return OrvanePINVOKE::StringStringMap_ContainsKey(swigCPtr, key.c_str()) != 0;
    }
    bool Remove(const std::string& key) { return OrvanePINVOKE::StringStringMap_Remove(swigCPtr, key.c_str()) != 0; }
    // The keys in the order the map gives them; an empty map makes no iterator.
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        uint32_t count = size();
        if (count == 0) return keys;
        void* it = OrvanePINVOKE::StringStringMap_create_iterator_begin(swigCPtr);
        for (uint32_t i = 0; i < count; ++i)
            keys.push_back(OrEmpty(OrvanePINVOKE::StringStringMap_get_next_key(swigCPtr, it)));
        OrvanePINVOKE::StringStringMap_destroy_iterator(swigCPtr, it);
        return keys;
    }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_StringStringMap(p); }
};

}  // namespace Orvane
