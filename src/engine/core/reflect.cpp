/*
 * Builds component type tables on demand and uses them to call methods by name, copy node trees
 * and parse field text. A lookup first indexes the entries linked since the last one, then fills
 * the table it was asked for, which may in turn look up the base. Copying goes in two passes: the
 * tree is built with freshly created components while a map records each original and its copy,
 * then the fields are copied through that map.
 */
#include "engine/core/reflect.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Every lookup runs under one lock, held again when describing a type names its base.
constinit std::recursive_mutex gTypesMutex;
// Entries as registered, newest first.
constinit TypeEntry* gEntries = nullptr;

struct Registry {
    std::unordered_map<std::type_index, TypeEntry*> byType;
    std::unordered_map<std::string_view, TypeEntry*> byName;
    // Every table made: described entries' and the bare slots of bases without an entry.
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> tables;
    // The newest entry indexed; the ones in front of it have registered since.
    TypeEntry* indexed = nullptr;
};

// The registry with every entry registered so far indexed; called under the lock. Kept to
// the process's end: components may be looked up while statics are destroyed.
Registry& Indexed() {
    static Registry& registry = *new Registry;
    // The list runs newest first, so this walk stops at the entry that headed it last time.
    // try_emplace keeps the first entry it meets for a key: of two with one name, the newer wins
    // within one walk, but an entry indexed earlier stays.
    for (TypeEntry* e = gEntries; e != registry.indexed; e = e->next) {
        registry.byType.try_emplace(*e->type, e);
        registry.byName.try_emplace(e->name, e);
    }
    registry.indexed = gEntries;
    return registry;
}

// Called under the lock. Fills the bare slot if a derived type already made one, so base pointers
// handed out before stay valid and gain the content. info is set only after describe returns, and
// marks the table as complete.
TypeInfo& Described(Registry& registry, TypeEntry& entry) {
    if (entry.info) return *entry.info;
    // describe may add bases to tables while this reference is in use; unordered_map keeps
    // references to its elements through a rehash.
    auto& table = registry.tables[*entry.type];
    if (!table) table = std::make_unique<TypeInfo>();
    table->name = entry.name;
    entry.describe(*table);
    entry.info = table.get();
    return *table;
}

TypeEntry* EntryOf(const Registry& registry, std::type_index type) {
    auto it = registry.byType.find(type);
    return it == registry.byType.end() ? nullptr : it->second;
}

}  // namespace

// ---- the registry ----------------------------------------------------------------------------

bool TypeRegistry::Enter(TypeEntry& entry) {
    // Runs during static initialisation of other source files; the mutex and the list head are
    // constinit, so they are ready whatever the order.
    std::lock_guard lock(gTypesMutex);
    entry.next = gEntries;
    gEntries = &entry;
    return true;
}

TypeInfo& TypeRegistry::Slot(std::type_index type) {
    std::lock_guard lock(gTypesMutex);
    Registry& registry = Indexed();
    if (TypeEntry* entry = EntryOf(registry, type)) return Described(registry, *entry);
    auto& table = registry.tables[type];
    if (!table) table = std::make_unique<TypeInfo>();
    return *table;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    std::lock_guard lock(gTypesMutex);
    Registry& registry = Indexed();
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : &Described(registry, *it->second);
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    std::lock_guard lock(gTypesMutex);
    Registry& registry = Indexed();
    if (TypeEntry* entry = EntryOf(registry, type)) return &Described(registry, *entry);
    auto it = registry.tables.find(type);  // a base's bare slot
    return it == registry.tables.end() ? nullptr : it->second.get();
}

namespace {

// Splits at runs of spaces, commas and tabs, so "1, 2" gives "1" and "2". The words are views into
// s and last no longer than its text.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != ',' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Needs exactly n numbers. A failure midway leaves the earlier ones in out, so callers parse into
// a local array first.
bool ParseFloats(std::string_view s, float* out, size_t n) {
    auto words = Words(s);
    if (words.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!FieldText<float>::Parse(words[i], out[i])) return false;
    return true;
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->methods.find(method);
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

const TypeInfo* Component::GetTypeInfo() const { return TypeRegistry::Of(*this); }

// True means the method was found, not that it succeeded: a std::exception it throws is logged
// here and goes no further.
bool CallMethod(Component& component, std::string_view method, const CallArg& arg) {
    const TypeInfo* type = component.GetTypeInfo();
    const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
    if (!info) return false;
    try {
        info->call(component, arg);
    } catch (const std::exception& e) {
        Log::Exception(std::string("call ") + std::string(method), e.what());
    }
    return true;
}

int SendMessage(Node& node, std::string_view method, const CallArg& arg) {
    int calls = 0;
    // Called methods may add or destroy components, so the loop runs over weak references taken
    // beforehand: a destroyed one tests false and is passed over, an added one is not called.
    std::vector<Ref<Component>> targets;
    for (auto& c : node.Components()) targets.emplace_back(c.get());
    for (auto& c : targets)
        if (c && c->IsActiveAndEnabled() && CallMethod(*c, method, arg)) ++calls;
    return calls;
}

// ---- calls by name after a delay -----------------------------------------------------------

namespace {
// The name is taken by value so that it lives in the coroutine frame; a reference would dangle
// once Invoke has returned.
Routine InvokeLater(Component* self, std::string method, float delay) {
    if (delay <= 0)
        co_await NextFrame();
    else
        co_await Seconds(delay);
    CallMethod(*self, method);
}
}  // namespace

void Component::Invoke(std::string method, float delaySeconds) {
    std::string name = "invoke:" + method;
    StartRoutine(std::move(name), InvokeLater(this, std::move(method), delaySeconds));
}

// ---- deep copies ------------------------------------------------------------------------------

namespace {

// The C++ name of a component's type, for the log.
std::string TypeName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// Builds nodes and components depth first and fills map and pairs; field values wait for
// CloneDetached, because a reference may point to a part of the tree not copied yet.
std::unique_ptr<Node> CloneTree(const Node& source, CopyMap& map,
                                std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto copy = std::make_unique<Node>(source.Name());
    copy->SetActive(source.ActiveSelf());
    copy->SetLayer(source.Layer());
    copy->SetLocalPosition(source.LocalPosition());
    copy->SetLocalRotation(source.LocalRotation());
    copy->SetLocalScale(source.LocalScale());
    map[&source] = copy.get();
    for (auto& component : source.Components()) {
        // Skipped components and children get no map entry, so copied references to them are not
        // remapped.
        if (component->IsDestroyed()) continue;
        const TypeInfo* type = component->GetTypeInfo();
        if (!type || !type->create) {
            Log::Error("cannot copy a component of an undescribed type ({}) on {}", TypeName(*component),
                       source.Path());
            continue;
        }
        std::unique_ptr<Component> c = type->create();
        c->SetEnabled(component->Enabled());
        Component* raw = copy->AttachComponent(std::move(c));  // detached: no hooks run
        map[component.get()] = raw;
        pairs.emplace_back(component.get(), raw);
    }
    for (auto& child : source.Children()) {
        if (child->IsDestroyed() || child->IsDestroying()) continue;
        copy->AdoptChild(CloneTree(*child, map, pairs));
    }
    return copy;
}

}  // namespace

std::unique_ptr<Node> CloneDetached(const Node& source, CopyMap* outMap) {
    CopyMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto copy = CloneTree(source, map, pairs);
    // Each table holds only its own type's fields, so the whole base chain is walked. References
    // found in map go to the copy; those leading out of the tree keep their target.
    for (auto& [from, to] : pairs) {
        for (const TypeInfo* t = from->GetTypeInfo(); t; t = t->base)
            for (auto& field : t->fields)
                if (field.copy) field.copy(*from, *to, map);
    }
    if (outMap) *outMap = std::move(map);
    return copy;
}

Node* Instantiate(const Node& source, Node* parent, bool keepWorld) {
    auto copy = CloneDetached(source);
    Node* raw = copy.get();
    if (parent) {
        parent->AdoptChild(std::move(copy));
    } else if (Scene* scene = Scenes::Active()) {
        scene->AdoptRoot(std::move(copy));
    } else {
        Log::Error("instantiate {} with no parent and no active scene", source.Name());
        Scenes::Persistent().AdoptRoot(std::move(copy));
    }
    // Set after attachment, since the world position depends on the new parent. Only position is
    // carried over: rotation and scale stay the copied local values.
    if (keepWorld) raw->SetPosition(source.Position());
    return raw;
}

// ---- text forms ---------------------------------------------------------------------------------

bool FieldText<int>::Parse(std::string_view s, int& v) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used: "12px" returns false, though v then already holds 12. Empty or
    // overflowing text fails and leaves v alone.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool FieldText<float>::Parse(std::string_view s, float& v) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (!s.empty() && s.back() == 'f') s.remove_suffix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Matches exactly, with no trimming or case folding: "True" is refused and v keeps its value.
bool FieldText<bool>::Parse(std::string_view s, bool& v) {
    if (s == "true" || s == "1" || s == "yes") return v = true, true;
    if (s == "false" || s == "0" || s == "no") return v = false, true;
    return false;
}

bool FieldText<Vec2>::Parse(std::string_view s, Vec2& v) {
    float f[2];
    if (!ParseFloats(s, f, 2)) return false;
    v = {f[0], f[1]};
    return true;
}

bool FieldText<Vec3>::Parse(std::string_view s, Vec3& v) {
    float f[3];
    if (ParseFloats(s, f, 3)) return v = {f[0], f[1], f[2]}, true;
    if (ParseFloats(s, f, 2)) return v = {f[0], f[1], 0}, true;
    return false;
}

bool FieldText<Vec4>::Parse(std::string_view s, Vec4& v) {
    if (!s.empty() && s.front() == '#') {
        std::string hex(s.substr(1));
        if (hex.size() != 6 && hex.size() != 8) return false;
        // strtoul alone would accept a sign or leading spaces, so each character is checked first.
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
        // Six digits gain an opaque alpha byte: "#FF8000" becomes 0xFF8000FF, giving 1, 128/255,
        // 0, 1.
        if (hex.size() == 6) value = (value << 8) | 0xFF;
        v = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
             (value & 0xFF) / 255.0f};
        return true;
    }
    float f[4];
    if (ParseFloats(s, f, 4)) return v = {f[0], f[1], f[2], f[3]}, true;
    if (ParseFloats(s, f, 3)) return v = {f[0], f[1], f[2], 1}, true;
    return false;
}

// Trims spaces around each part, keeps those inside and drops empty parts: "red fox, ,owl" gives
// "red fox" and "owl". Empty text clears the list and still succeeds.
bool FieldText<std::vector<std::string>>::Parse(std::string_view s, std::vector<std::string>& v) {
    v.clear();
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        std::string_view part =
            s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) v.emplace_back(part);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

// Splits with Words, so both "1,2" and "1 2" work. On a bad word it returns false with the numbers
// before it left in v: "1 x 3" leaves 1.
bool FieldText<std::vector<int>>::Parse(std::string_view s, std::vector<int>& v) {
    v.clear();
    for (auto word : Words(s)) {
        int x;
        if (!FieldText<int>::Parse(word, x)) return false;
        v.push_back(x);
    }
    return true;
}

}  // namespace engine
