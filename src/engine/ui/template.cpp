/*
 * Turns XML text into a tree of nodes and keeps parsed trees as named prototypes that can be
 * cloned. Templates::Load looks the name up in a shared library, finds and parses the text on a
 * miss, and stores the result. Parsing runs a Builder that walks the elements in document order,
 * creating nodes and components and taking attributes as it goes. References and handlers are
 * queued during that walk and settled once the whole tree stands, so they may name nodes that come
 * later. Errors travel as TemplateError with file and line; Load logs them and returns null, while
 * Parse lets them reach its caller.
 */
#include "engine/ui/template.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"

namespace engine {

// The base class is initialised before the members, so the message is built from file before file
// is moved into _file.
TemplateError::TemplateError(std::string file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), _file(std::move(file)), _line(line) {}

namespace {

// The outermost include runs at depth 0, so sixteen nested includes pass and the seventeenth
// fails. Two templates that include each other stop here instead of recursing without end.
constexpr int kMaxIncludeDepth = 16;

// Lowercases byte by byte. The cast to unsigned char is needed because std::tolower has undefined
// behaviour for negative values, which bytes above 127 would give where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// What the Templates functions share between calls. The library owns the prototypes, keyed by
// lowercased name; callers of Load get plain pointers into this map's nodes.
struct LibraryState {
    Templates::Source source;
    std::vector<std::string> directories;
    std::map<std::string, std::unique_ptr<Node>> prototypes;
};

// A function-local static is built on first use, so it is ready even when another static's
// constructor registers a directory.
LibraryState& Library() {
    static LibraryState s;
    return s;
}

// Finds a template's text, or nullopt. The source callback is asked first, and a nullopt from it
// falls through to the directories in the order they were added. In each directory the name "Shop"
// is tried as Shop.xml, Shop.prefab, shop.xml and shop.prefab, and the first file that opens wins.
std::optional<std::string> FindText(std::string_view name) {
    auto& lib = Library();
    if (lib.source)
        if (auto text = lib.source(name)) return text;
    for (auto& dir : lib.directories)
        for (const std::string& stem : {std::string(name), Lower(name)})
            for (const char* ext : {".xml", ".prefab"}) {
                std::filesystem::path path = std::filesystem::path(dir) / (stem + ext);
                // Binary mode keeps the bytes as they are on disk, without newline translation.
                std::ifstream in(path, std::ios::binary);
                if (!in) continue;
                std::stringstream buffer;
                buffer << in.rdbuf();
                return buffer.str();
            }
    return std::nullopt;
}

// One XML document being read: its file name and text, for line numbers.
struct Doc {
    std::string file;
    // Kept unchanged beside the parsed tree: load_buffer parses a copy of its own, so offsets can
    // still be counted against this text.
    std::string text;
    pugi::xml_document xml;
    // Values for ${...}, filled from the attributes of the include that pulled this document in.
    // It stays empty for the outermost document, where a ${name} therefore needs a fallback.
    std::map<std::string, std::string> params;
    int LineOf(const pugi::xml_node& node) const {
        std::ptrdiff_t offset = std::max<std::ptrdiff_t>(0, node.offset_debug());
        return 1 +
               static_cast<int>(std::count(text.begin(), text.begin() + std::min<size_t>(offset, text.size()), '\n'));
    }
};

using Style = std::vector<std::pair<std::string, std::string>>;

// The attributes of one element: its style's first, its own over them.
class Attrs {
public:
    // Overwrites in place, so a repeated name keeps its first position and takes the last value.
    // Gather relies on this to let an element's own attributes win over those of its styles.
    void Set(std::string name, std::string value) {
        for (auto& [n, v] : _items)
            if (n == name) return void(v = std::move(value));
        _items.emplace_back(std::move(name), std::move(value));
    }
    // The value without taking it: its owner still takes it later.
    std::optional<std::string> Peek(std::string_view name) const {
        for (const auto& [n, v] : _items)
            if (n == name) return v;
        return std::nullopt;
    }
    std::optional<std::string> Take(std::string_view name) {
        // Each attribute is taken once: whoever takes it first owns it.
        for (auto& [n, v] : _items)
            if (n == name) {
                // The insert fails when the name was taken before, so a second Take gives nullopt
                // even though the attribute exists.
                if (!_used.insert(n).second) return std::nullopt;
                return v;
            }
        return std::nullopt;
    }
    // Tells whether the attribute was written, taken or not.
    bool Has(std::string_view name) const {
        for (auto& [n, v] : _items)
            if (n == name) return true;
        return false;
    }
    // What nobody took, in the order it was set. BuildNode treats these as fields of components,
    // so an attribute that a step handles must go through Take or it would be applied a second
    // time or refused as unknown.
    std::vector<std::pair<std::string, std::string>> Rest() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& item : _items)
            if (!_used.count(item.first)) out.push_back(item);
        return out;
    }
    void Use(const std::string& name) { _used.insert(name); }

private:
    std::vector<std::pair<std::string, std::string>> _items;
    std::set<std::string> _used;
};

// A reference field waiting for the finished tree. The line is worked out when it is queued, and
// doc is kept for the file name in errors, so the Doc has to outlive ResolveReferences.
struct PendingRef {
    Component* component;
    const FieldInfo* field;
    std::string value;
    const Doc* doc;
    int line;
};

// An event attribute waiting for the screen component. The component is the one that raises the
// event; the method is looked up on the screen.
struct PendingHandler {
    Component* component;
    std::string kind;  // click, change, submit
    std::string method;
    const Doc* doc;
    int line;
};

// Holds the state of one parse. Included documents are built by the same Builder, so styles, depth
// numbers and pending references run on across them as if the text had been written in place.
class Builder {
public:
    // Builds the tree, then settles what was queued. _root must be set before ResolveReferences,
    // because "@" paths start from it. A root such as style or param makes no node and is refused.
    // If anything throws, the local root frees the partial tree.
    std::unique_ptr<Node> Build(Doc& doc) {
        pugi::xml_node rootElement = doc.xml.document_element();
        if (!rootElement) throw TemplateError(doc.file, 1, "empty template");
        std::unique_ptr<Node> root;
        BuildNode(doc, rootElement, nullptr, &root);
        if (!root) throw TemplateError(doc.file, doc.LineOf(rootElement), "the root element makes no node");
        _root = root.get();
        ResolveReferences();
        BindHandlers();
        return root;
    }

private:
    // Being noreturn lets callers use a pointer or iterator straight after their check, and lets
    // MakeShortForm end in a Fail without a return value.
    [[noreturn]] void Fail(const Doc& doc, const pugi::xml_node& at, const std::string& message) {
        throw TemplateError(doc.file, doc.LineOf(at), message);
    }

    // Replaces each ${key} or ${key|fallback} with the document's parameter. With n set to 42,
    // "x${n}y" becomes "x42y". The key ends at the first bar, so "${a|b|c}" falls back to "b|c",
    // and "${a|}" falls back to an empty string. The closing brace is the first one found, so a
    // fallback cannot contain one.
    std::string Substitute(const Doc& doc, const pugi::xml_node& at, std::string value) {
        for (size_t open = value.find("${"); open != std::string::npos; open = value.find("${", open)) {
            size_t close = value.find('}', open);
            if (close == std::string::npos) Fail(doc, at, "unclosed ${ in \"" + value + "\"");
            std::string key = value.substr(open + 2, close - open - 2);
            std::string fallback;
            bool hasFallback = false;
            if (size_t bar = key.find('|'); bar != std::string::npos) {
                fallback = key.substr(bar + 1), key = key.substr(0, bar), hasFallback = true;
            }
            auto it = doc.params.find(key);
            if (it == doc.params.end() && !hasFallback) Fail(doc, at, "no parameter \"" + key + "\"");
            std::string with = it != doc.params.end() ? it->second : fallback;
            value.replace(open, close - open + 1, with);
            // Continues behind the inserted text, which is not expanded again. A parameter whose
            // value itself contains ${ would otherwise be expanded over and over.
            open += with.size();
        }
        return value;
    }

    // Merges an element's attributes in rising priority: the named styles from left to right, then
    // its own. With style="a b", a value in b beats the same one in a. A style has to be defined
    // earlier in document order, since the lookup happens as the element is built.
    Attrs Gather(const Doc& doc, const pugi::xml_node& e) {
        Attrs attrs;
        if (auto style = e.attribute("style")) {
            for (std::string name : Split(Substitute(doc, e, style.value()))) {
                auto it = _styles.find(name);
                if (it == _styles.end()) Fail(doc, e, "unknown style \"" + name + "\"");
                for (auto& [k, v] : it->second) attrs.Set(k, v);
            }
        }
        for (auto a : e.attributes()) {
            // The style attribute has done its work and must not reach Rest, where it would be
            // taken for a component field.
            if (std::string_view(a.name()) == "style") continue;
            attrs.Set(a.name(), Substitute(doc, e, a.value()));
        }
        return attrs;
    }

    // Splits at whitespace; repeated blanks give no empty entries.
    static std::vector<std::string> Split(const std::string& s) {
        std::vector<std::string> out;
        std::istringstream in(s);
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    }

    // Throws on text that does not parse. Callers hand in uninitialised locals and rely on that:
    // past this call the value has been written.
    template <class T>
    void ParseOr(const Doc& doc, const pugi::xml_node& e, const std::string& name, const std::string& text, T& out) {
        if (!FieldText<T>::Parse(text, out)) Fail(doc, e, "bad value \"" + text + "\" for " + name);
    }

    // Sets one described field from text. A field that holds a reference is queued instead,
    // because its target may not be built yet; the reference test comes first, so such a field
    // does not go through setText here.
    void SetField(const Doc& doc, const pugi::xml_node& e, Component* c, const std::string& name,
                  const std::string& value) {
        const TypeInfo* type = c->GetTypeInfo();
        const FieldInfo* field = type ? type->FindField(name) : nullptr;
        if (!field) Fail(doc, e, "unknown field \"" + name + "\" of " + (type ? type->name : "component"));
        if (field->setRef || field->addRef) {
            // An empty value or "none" queues nothing, so the field keeps what the component was
            // created with.
            if (value.empty() || value == "none") return;
            _refs.push_back({c, field, value, &doc, doc.LineOf(e)});
            return;
        }
        if (!field->setText) Fail(doc, e, "field \"" + name + "\" cannot be set in a template");
        if (!field->setText(*c, value)) Fail(doc, e, "bad value \"" + value + "\" for field \"" + name + "\"");
    }

    // Turns one reference into a node. "template:name" gives the library's shared prototype, not a
    // copy, loading it if needed. "@path" is looked up in this tree, where "@" and "@/" both mean
    // the root.
    Node* Resolve(const PendingRef& r, const std::string& one) {
        if (one.rfind("template:", 0) == 0) {
            Node* proto = Templates::Load(one.substr(9));
            if (!proto) throw TemplateError(r.doc->file, r.line, "no template \"" + one.substr(9) + "\"");
            return proto;
        }
        if (one.empty() || one[0] != '@')
            throw TemplateError(r.doc->file, r.line, "a reference must be @path or template:name, not \"" + one + "\"");
        std::string path = one.substr(1);
        if (path.empty() || path == "/") return _root;
        // The path is tried from the root first, and the deep search runs when that finds nothing,
        // so a full path takes precedence over a match deeper down.
        Node* found = _root->Find(path);
        if (!found) found = _root->FindDeep(path, true);
        if (!found) throw TemplateError(r.doc->file, r.line, "no node \"" + path + "\" in the template");
        return found;
    }

    // Runs after the whole tree is built, so a reference can point forward to a later element. By
    // then includes have renamed their nodes too, and paths must use the new names.
    void ResolveReferences() {
        for (auto& r : _refs) {
            std::vector<std::string> parts;
            std::string value = r.value;
            // Splits at commas and trims spaces. "@a, @b," gives "@a", then "@b", then an empty
            // piece after the last comma, which is dropped. A piece made of spaces alone is erased
            // whole, since find_first_not_of returns npos.
            for (size_t start = 0; start <= value.size();) {
                size_t comma = value.find(',', start);
                std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                part.erase(0, part.find_first_not_of(' '));
                part.erase(part.find_last_not_of(' ') + 1);
                if (!part.empty()) parts.push_back(part);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            // A single reference field needs exactly one piece, so a value of commas and spaces
            // fails here. For a list field the same value adds nothing.
            if (r.field->setRef && parts.size() != 1)
                throw TemplateError(r.doc->file, r.line, "field \"" + r.field->name + "\" takes one reference");
            for (auto& part : parts) {
                Node* target = Resolve(r, part);
                bool ok =
                    r.field->setRef ? r.field->setRef(*r.component, target) : r.field->addRef(*r.component, target);
                if (!ok)
                    throw TemplateError(r.doc->file, r.line,
                                        "\"" + part + "\" has no component that field \"" + r.field->name + "\" takes");
            }
        }
    }

    // Connects queued events to methods of the screen component, which is why a handler without a
    // screen is an error. It waits for the end of the build because the screen may be created
    // after the handler was queued.
    void BindHandlers() {
        for (auto& h : _handlers) {
            if (!_screen)
                throw TemplateError(h.doc->file, h.line,
                                    "handler \"" + h.method + "\" needs a screen component on the root (screen=...)");
            // A method without a description is only warned about and is still bound by name
            // below. A screen without type information skips the check.
            if (const TypeInfo* type = _screen->GetTypeInfo(); type && !type->FindMethod(h.method))
                Log::Warning("{}:{}: {} has no method {} described", h.doc->file, h.line, type->name, h.method);
            if (auto* b = dynamic_cast<UIButton*>(h.component)) b->BindMethod(_screen, h.method);
            if (auto* t = dynamic_cast<UIToggle*>(h.component)) t->BindNotify(_screen, h.method);
            if (auto* i = dynamic_cast<UIInput*>(h.component)) {
                if (h.kind == "submit")
                    i->BindSubmit(_screen, h.method);
                else
                    i->BindChange(_screen, h.method);
            }
        }
    }

    // ---- elements ---------------------------------------------------------------------------

    void BuildNode(Doc& doc, const pugi::xml_node& e, Node* parent, std::unique_ptr<Node>* rootOut) {
        // Builds one element and what lies inside it. The order matters: the short form creates
        // the components, the common attributes follow, what remains goes to component fields, and
        // the children come last. Text and comment nodes are skipped. For the root, parent is null
        // and the node goes to rootOut; children pass a null rootOut.
        if (e.type() != pugi::node_element) return;
        std::string tag = e.name();
        if (tag == "style") return DefineStyle(doc, e);
        if (tag == "param") return;
        if (tag == "include") return Include(doc, e, parent, rootOut);
        // A capital first letter marks a component to attach to the surrounding node; it makes no
        // node of its own, so it cannot stand as the root.
        if (std::isupper(static_cast<unsigned char>(tag[0]))) {
            if (!parent) Fail(doc, e, "a component element <" + tag + "> needs a node around it");
            return AddComponentElement(doc, e, parent);
        }
        Attrs attrs = Gather(doc, e);
        std::string name = attrs.Take("name").value_or(tag);
        auto owned = std::make_unique<Node>(name);
        Node* n = owned.get();
        // Ownership moves into the tree before anything is attached, so an exception further down
        // frees this node with the rest. The raw pointer stays valid because the node itself does
        // not move.
        if (parent)
            parent->AdoptChild(std::move(owned));
        else
            *rootOut = std::move(owned);
        _barToFit = nullptr;
        Component* primary = MakeShortForm(doc, e, tag, n, attrs);
        ApplyNodeAttributes(doc, e, n, primary, attrs);
        // Has to follow ApplyNodeAttributes, which may resize the track, and to precede the
        // children, which reuse _barToFit for bars of their own.
        if (UIProgressBar* bar = std::exchange(_barToFit, nullptr)) FitBarFill(*bar);
        for (auto& [key, value] : attrs.Rest()) {
            // A key of the form Type.field addresses another component on this node. It is cut at
            // the first dot and the type must match exactly, so naming a base type does not find a
            // derived one. Components added by child elements do not exist yet at this point.
            if (size_t dot = key.find('.'); dot != std::string::npos) {
                const TypeInfo* type = TypeRegistry::Find(key.substr(0, dot));
                Component* target = nullptr;
                for (auto& c : n->Components())
                    if (type && c->GetTypeInfo() == type) target = c.get();
                if (!target) Fail(doc, e, "no component " + key.substr(0, dot) + " on <" + tag + ">");
                SetField(doc, e, target, key.substr(dot + 1), value);
                continue;
            }
            if (!primary) Fail(doc, e, "unknown attribute \"" + key + "\" on <" + tag + ">");
            const TypeInfo* type = primary->GetTypeInfo();
            if (!type || !type->FindField(key)) Fail(doc, e, "unknown attribute \"" + key + "\" on <" + tag + ">");
            SetField(doc, e, primary, key, value);
        }
        for (auto child : e.children()) BuildNode(doc, child, n, nullptr);
        // A sprite or texture without a size attribute takes its size from its image. This comes
        // after the loop above, because a field set there can decide which image it has; a
        // texture's short form sets none.
        if (auto* sprite = dynamic_cast<UISprite*>(primary); sprite && !_sized.count(sprite))
            sprite->MakePixelPerfect();
        if (auto* texture = dynamic_cast<UITexture*>(primary); texture && !_sized.count(texture))
            texture->MakePixelPerfect();
    }

    // The fill of a bar made from the short form covers the track's well, not its rim: the
    // track's size less an inset that follows its height (five pixels at its drawn height),
    // so that the fill neither pokes past the rounded ends nor keeps the default width of a
    // track sized otherwise.
    static void FitBarFill(UIProgressBar& bar) {
        UIWidget* bg = bar.Background();
        UIWidget* fg = bar.Foreground();
        if (!bg || !fg) return;
        const Vec2 track = bg->Size();
        // At the short form's default of 300 by 28 the inset is 28 * 5 / 32 = 4.375, so the fill
        // becomes 291.25 by 19.25. From a height of 32 upwards the inset stays at 5. The lower
        // bound of 1 keeps a tiny track from giving a zero or negative fill.
        const float inset = std::min(kBarRim, track.y * kBarRim / kBarDrawnHeight);
        fg->SetSize(Vec2(std::max(1.0f, track.x - 2 * inset), std::max(1.0f, track.y - 2 * inset)));
        bar.SetForeground(fg);
    }
    static constexpr float kBarRim = 5, kBarDrawnHeight = 32;

    // Records a style for the elements that follow; it makes no node. A base named in extends is
    // copied now, so redefining the base later does not change this style. With a base of color
    // and size, a style that gives only color keeps the base's size.
    void DefineStyle(Doc& doc, const pugi::xml_node& e) {
        auto name = e.attribute("name");
        if (!name) Fail(doc, e, "a style needs a name");
        Style style;
        if (auto base = e.attribute("extends")) {
            auto it = _styles.find(base.value());
            if (it == _styles.end()) Fail(doc, e, std::string("unknown style \"") + base.value() + "\"");
            style = it->second;
        }
        for (auto a : e.attributes()) {
            std::string key = a.name();
            if (key == "name" || key == "extends") continue;
            bool replaced = false;
            for (auto& [k, v] : style)
                if (k == key) v = a.value(), replaced = true;
            if (!replaced) style.emplace_back(key, a.value());
        }
        _styles[name.value()] = std::move(style);
    }

    // Builds another template's root in place. The text is parsed afresh instead of cloning a
    // prototype, because its parameters may differ with each include. The include's own attributes
    // are expanded with the outer document's parameters before they are handed inward.
    void Include(Doc& doc, const pugi::xml_node& e, Node* parent, std::unique_ptr<Node>* rootOut) {
        Attrs attrs = Gather(doc, e);
        auto name = attrs.Take("template");
        if (!name) Fail(doc, e, "an include needs template=\"name\"");
        if (_includeDepth >= kMaxIncludeDepth) Fail(doc, e, "includes nest too deep (a cycle?)");
        auto text = FindText(*name);
        if (!text) Fail(doc, e, "no template \"" + *name + "\" to include");
        auto inner = std::make_unique<Doc>();
        inner->file = *name + ".xml";
        inner->text = std::move(*text);
        auto result = inner->xml.load_buffer(inner->text.data(), inner->text.size());
        if (!result) {
            int line = 1 + static_cast<int>(std::count(
                               inner->text.begin(),
                               inner->text.begin() + std::min<size_t>(result.offset, inner->text.size()), '\n'));
            throw TemplateError(inner->file, line, std::string("malformed template: ") + result.description());
        }
        // These three belong to the node that results and are taken out first. The remaining
        // attributes become the parameters of the inner document, which does not see the outer
        // document's parameters unless they are passed on.
        std::optional<std::string> rename = attrs.Take("name");
        std::optional<std::string> pos = attrs.Take("pos");
        std::optional<std::string> active = attrs.Take("active");
        for (auto& [k, v] : attrs.Rest()) inner->params[k] = v;
        Doc& innerDoc = *inner;
        // Queued references and handlers keep a pointer to this document until Build ends, so the
        // Builder owns it. Holding it by unique_ptr keeps its address stable while the vector
        // grows.
        _docs.push_back(std::move(inner));
        pugi::xml_node root = innerDoc.xml.document_element();
        ++_includeDepth;
        // A root called styles only adds to the shared style table, possibly through further
        // includes, and makes no node. It returns early, so name, pos and active have nothing to
        // act on.
        if (std::string_view(root.name()) == "styles") {
            for (auto child : root.children())
                if (std::string_view(child.name()) == "style")
                    DefineStyle(innerDoc, child);
                else if (std::string_view(child.name()) == "include")
                    Include(innerDoc, child, parent, rootOut);
                else if (child.type() == pugi::node_element)
                    Fail(innerDoc, child, "a styles file holds only <style>");
            --_includeDepth;
            return;
        }
        // With no parent and the root slot still empty, the include stands as the root element
        // itself, so the inner root becomes the root of the whole tree.
        if (!parent && rootOut && *rootOut == nullptr) {
            BuildNode(innerDoc, root, nullptr, rootOut);
        } else {
            if (!parent) Fail(doc, e, "an include needs a node around it");
            BuildNode(innerDoc, root, parent, nullptr);
        }
        --_includeDepth;
        Node* made = parent ? parent->Child(parent->ChildCount() - 1) : rootOut->get();
        if (!made) return;
        // Applied after the inner root has been built, so these values win over the ones it gives
        // itself.
        if (rename) made->SetName(*rename);
        if (pos) {
            Vec3 p;
            ParseOr(doc, e, "pos", *pos, p);
            made->SetLocalPosition(p);
        }
        if (active) {
            bool a;
            ParseOr(doc, e, "active", *active, a);
            made->SetActive(a);
        }
    }

    // Attaches a component by its registered type name. It is attached before its fields are set,
    // and its attributes go straight to fields, apart from enabled.
    void AddComponentElement(Doc& doc, const pugi::xml_node& e, Node* n) {
        const TypeInfo* type = TypeRegistry::Find(e.name());
        if (!type) Fail(doc, e, std::string("unknown component \"") + e.name() + "\"");
        if (!type->create) Fail(doc, e, std::string("component \"") + e.name() + "\" cannot be created");
        Component* c = n->AttachComponent(type->create());
        Attrs attrs = Gather(doc, e);
        if (auto enabled = attrs.Take("enabled")) {
            bool on;
            ParseOr(doc, e, "enabled", *enabled, on);
            c->SetEnabled(on);
        }
        for (auto& [key, value] : attrs.Rest()) SetField(doc, e, c, key, value);
        // A widget without a depth of its own takes the next number, as the short forms do, which
        // keeps depths rising in document order.
        if (auto* w = dynamic_cast<UIWidget*>(c); w && !attrs.Has("depth")) w->SetDepth(_nextDepth++);
    }

    template <class T>
    T* Add(Node* n) {
        return n->AddComponent<T>();
    }

    // The depth counter rises with each widget made, so a later widget gets a higher depth than an
    // earlier one unless a depth attribute replaces it. Such an attribute does not move the
    // counter.
    UISprite* MakeSprite(Node* n, const std::string& sprite, UISpriteType type) {
        auto* s = Add<UISprite>(n);
        s->SetSpriteName(sprite);
        s->SetType(type);
        s->SetDepth(_nextDepth++);
        return s;
    }

    UILabel* MakeLabel(Node* n) {
        auto* l = Add<UILabel>(n);
        l->SetDepth(_nextDepth++);
        return l;
    }

    // A child label named `name` with the text or key given by the element.
    UILabel* ChildLabel(const Doc& doc, const pugi::xml_node& e, Node* n, Attrs& attrs,
                        const std::string& fallbackName) {
        auto labelName = attrs.Take("label");
        auto text = attrs.Take("text");
        auto key = attrs.Take("key");
        // Without a name, text or key there is no label. The other label attributes then stay
        // untaken and are refused as unknown, unless the primary component has a field by that
        // name.
        if (!labelName && !text && !key) return nullptr;
        Node* child = n->AddChild(labelName.value_or(fallbackName));
        UILabel* label = MakeLabel(child);
        label->SetOverflow(TextOverflow::ShrinkContent);
        if (text) label->SetText(*text);
        if (key) label->SetKey(*key);
        if (auto size = attrs.Take("font-size")) {
            int px;
            ParseOr(doc, e, "font-size", *size, px);
            label->SetFontSize(px);
        }
        if (auto color = attrs.Take("label-color")) {
            Color c;
            ParseOr(doc, e, "label-color", *color, c);
            label->SetColor(c);
        }
        if (auto outline = attrs.Take("label-outline")) {
            Color c;
            ParseOr(doc, e, "label-outline", *outline, c);
            label->SetEffect(TextEffect::Outline);
            label->SetEffectColor(c);
        }
        // A button that shows more than its word (a price under it) lifts the word aside.
        if (auto pos = attrs.Take("label-pos")) {
            Vec3 p;
            ParseOr(doc, e, "label-pos", *pos, p);
            child->SetLocalPosition(p);
        }
        return label;
    }

    // Queues the method named by the attribute called kind, if present. The same word is the
    // attribute's name and the event kind that BindHandlers tests later.
    void Handler(const Doc& doc, const pugi::xml_node& e, Attrs& attrs, Component* c, const char* kind) {
        if (auto method = attrs.Take(kind)) _handlers.push_back({c, kind, *method, &doc, doc.LineOf(e)});
    }

    // Creates the components a lowercase tag stands for and returns the primary one, which
    // receives the leftover attributes; a plain node has none. Where the primary is not the widget
    // that is drawn, as with a button, _primarySprite tells ApplyNodeAttributes which sprite gets
    // size, color and the like. It must therefore be called right before ApplyNodeAttributes.
    Component* MakeShortForm(Doc& doc, const pugi::xml_node& e, const std::string& tag, Node* n, Attrs& attrs) {
        auto sprite = [&](const char* fallback) { return attrs.Take("sprite").value_or(fallback); };
        if (tag == "node") return nullptr;
        if (tag == "widget") {
            auto* w = Add<UIWidgetContainer>(n);
            w->SetDepth(_nextDepth++);
            return w;
        }
        if (tag == "panel" || tag == "popup") {
            auto* panel = Add<UIPanel>(n);
            if (auto screen = attrs.Take("screen")) {
                const TypeInfo* type = TypeRegistry::Find(*screen);
                if (!type || !type->create) Fail(doc, e, "unknown component \"" + *screen + "\"");
                // This component receives the handlers of the whole tree. A later panel or popup
                // with a screen attribute replaces it, and since binding waits for the end, the
                // last one gets them all.
                _screen = n->AttachComponent(type->create());
            }
            if (tag == "popup") {
                Node* bg = n->AddChild("Background");
                UISprite* frame = MakeSprite(bg, sprite("popup_frame"), UISpriteType::Sliced);
                // Taken here for the frame, so ApplyNodeAttributes finds no size and does not turn
                // on clipping for the popup's panel.
                if (auto size = attrs.Take("size")) {
                    Vec2 s;
                    ParseOr(doc, e, "size", *size, s);
                    frame->SetSize(s);
                }
                // The frame blocks clicks to what lies behind it.
                bg->AddComponent<BoxCollider>();
                frame->SetAutoResizeCollider(true);
                if (auto title = attrs.Take("title")) {
                    Node* t = n->AddChild("Label_Title");
                    UILabel* l = MakeLabel(t);
                    l->SetKey(*title);
                    l->SetFontSize(30);
                    l->SetOverflow(TextOverflow::ResizeFreely);
                    // Puts the title 36 units below the frame's top edge: a frame 400 high gives
                    // 200 - 36 = 164. It has to follow the frame's sizing above.
                    t->SetLocalPosition(Vec2(0, frame->Height() * 0.5f - 36));
                }
            }
            return panel;
        }
        if (tag == "sprite") {
            auto* s = MakeSprite(n, sprite(""), UISpriteType::Simple);
            return s;
        }
        if (tag == "texture") {
            auto* t = Add<UITexture>(n);
            t->SetDepth(_nextDepth++);
            return t;
        }
        if (tag == "label") {
            auto* l = MakeLabel(n);
            // Asks with Has and leaves the attribute in place, because ApplyNodeAttributes still
            // has to take the size. With a size the text shrinks to fit it; without one the label
            // grows with its text.
            l->SetOverflow(attrs.Has("size") ? TextOverflow::ShrinkContent : TextOverflow::ResizeFreely);
            return l;
        }
        if (tag == "button") {
            UISprite* s = MakeSprite(n, sprite("button"), UISpriteType::Sliced);
            s->SetSize({220, 72});
            _sized.insert(s);
            n->AddComponent<BoxCollider>();
            s->SetAutoResizeCollider(true);
            auto* b = Add<UIButton>(n);
            // The label is 20 narrower and 16 lower than the default face of 220 by 72. A size
            // attribute recomputes it in ApplyNodeAttributes.
            if (UILabel* l = ChildLabel(doc, e, n, attrs, "Label")) l->SetSize({200, 56});
            Handler(doc, e, attrs, b, "click");
            if (auto slot = attrs.Take("slot")) {
                int v;
                ParseOr(doc, e, "slot", *slot, v);
                b->SetSlot(v);
            }
            _primarySprite = s;
            return b;
        }
        if (tag == "switch" || tag == "toggle") {
            UISprite* track =
                MakeSprite(n, sprite(tag == "switch" ? "switch_track" : "checkbox"), UISpriteType::Sliced);
            track->SetSize(tag == "switch" ? Vec2(96, 48) : Vec2(48, 48));
            _sized.insert(track);
            n->AddComponent<BoxCollider>();
            track->SetAutoResizeCollider(true);
            auto* toggle = Add<UIToggle>(n);
            Node* mark = n->AddChild("Checkmark");
            UISprite* on = MakeSprite(mark, attrs.Take("mark").value_or(tag == "switch" ? "switch_on" : "checkmark"),
                                      UISpriteType::Sliced);
            on->SetSize(track->Size());
            _sized.insert(on);
            toggle->SetActiveSprite(on);
            if (UILabel* l = ChildLabel(doc, e, n, attrs, "Label")) {
                l->SetOverflow(TextOverflow::ResizeFreely);
                l->SetPivot(UIPivot::Right);
                // With a right pivot the text ends 12 units left of the track. For a switch 96
                // wide that is -48 - 12 = -60, for a toggle 48 wide -36.
                l->GetNode()->SetLocalPosition(Vec2(-track->Width() * 0.5f - 12, 0));
            }
            Handler(doc, e, attrs, toggle, "change");
            _primarySprite = track;
            return toggle;
        }
        if (tag == "progress" || tag == "slider" || tag == "scrollbar") {
            bool scrollbar = tag == "scrollbar";
            UISprite* bg = MakeSprite(n, sprite("bar_back"), UISpriteType::Sliced);
            bg->SetSize({300, 28});
            _sized.insert(bg);
            Node* fgNode = n->AddChild(scrollbar ? "Thumb" : "Foreground");
            // A scroll bar's thumb is a sliced sprite sized along the track, not a fill.
            UISprite* fg = MakeSprite(fgNode, attrs.Take("fill").value_or("bar_fill"),
                                      scrollbar ? UISpriteType::Sliced : UISpriteType::Filled);
            fg->SetSize(bg->Size());
            _sized.insert(fg);
            UIProgressBar* bar = scrollbar         ? Add<UIScrollBar>(n)
                                 : tag == "slider" ? Add<UISlider>(n)
                                                   : Add<UIProgressBar>(n);
            bar->SetBackground(bg);
            bar->SetForeground(fg);
            // Only marks the bar: its size attribute has not been read yet, so BuildNode fits the
            // fill afterwards. A scroll bar is left out because its thumb is not a fill.
            if (!scrollbar) _barToFit = bar;
            // A plain progress bar gets no collider; the slider and the scroll bar do.
            if (tag != "progress") {
                n->AddComponent<BoxCollider>();
                bg->SetAutoResizeCollider(true);
            }
            _primarySprite = bg;
            return bar;
        }
        if (tag == "input") {
            UISprite* bg = MakeSprite(n, sprite("input_back"), UISpriteType::Sliced);
            bg->SetSize({320, 56});
            _sized.insert(bg);
            n->AddComponent<BoxCollider>();
            bg->SetAutoResizeCollider(true);
            auto* input = Add<UIInput>(n);
            Node* ln = n->AddChild("Label");
            UILabel* l = MakeLabel(ln);
            l->SetSize({300, 44});
            input->SetLabel(l);
            // The typed text's colour, to read on a light field.
            if (auto color = attrs.Take("label-color")) {
                Color c;
                ParseOr(doc, e, "label-color", *color, c);
                l->SetColor(c);
            }
            // The typed text's size; its line grows with it and spans the field.
            if (auto size = attrs.Take("font-size")) {
                int px;
                ParseOr(doc, e, "font-size", *size, px);
                l->SetFontSize(px);
                Vec2 field{320, 56};
                // Peeks because the size still has to reach the background in ApplyNodeAttributes.
                // For a field 400 wide with font-size 40 the label becomes 380 by 48; a font of 36
                // or less keeps the height at 44. Without font-size the label stays at 300 by 44.
                if (auto given = attrs.Peek("size")) ParseOr(doc, e, "size", *given, field);
                l->SetSize({std::max(20.0f, field.x - 20), static_cast<float>(std::max(44, px + 8))});
            }
            if (auto def = attrs.Take("placeholder")) input->SetDefaultText(*def);
            Handler(doc, e, attrs, input, "submit");
            Handler(doc, e, attrs, input, "change");
            _primarySprite = bg;
            return input;
        }
        if (tag == "popuplist") {
            UISprite* bg = MakeSprite(n, sprite("input_back"), UISpriteType::Sliced);
            bg->SetSize({260, 56});
            _sized.insert(bg);
            n->AddComponent<BoxCollider>();
            bg->SetAutoResizeCollider(true);
            auto* list = Add<UIPopupList>(n);
            Node* ln = n->AddChild("Label");
            UILabel* l = MakeLabel(ln);
            l->SetSize({240, 44});
            list->SetLabel(l);
            if (auto color = attrs.Take("label-color")) {
                Color c;
                ParseOr(doc, e, "label-color", *color, c);
                l->SetColor(c);
            }
            // Without list-sprite the background's sprite name is reused, so a sprite given on the
            // element carries over to the list.
            list->SetSprites(attrs.Take("list-sprite").value_or(bg->SpriteName()),
                             attrs.Take("highlight").value_or(""));
            _primarySprite = bg;
            return list;
        }
        if (tag == "row" || tag == "column") {
            auto* layout = Add<UILayout>(n);
            layout->arrangement = tag == "row" ? UIArrangement::Horizontal : UIArrangement::Vertical;
            return layout;
        }
        if (tag == "grid") return Add<UIGrid>(n);
        if (tag == "table") return Add<UITable>(n);
        if (tag == "list") return Add<UIRecycleList>(n);
        if (tag == "scroll") {
            auto* panel = Add<UIPanel>(n);
            panel->SetClipping(UIClipping::SoftClip);
            // Size and depth are taken here because the primary returned is the scroll view, while
            // both values are meant for the panel beside it.
            if (auto size = attrs.Take("size")) {
                Vec2 s;
                ParseOr(doc, e, "size", *size, s);
                panel->SetBaseClipRegion({0, 0, s.x, s.y});
            }
            if (auto depth = attrs.Take("depth")) {
                int d;
                ParseOr(doc, e, "depth", *depth, d);
                panel->SetDepth(d);
            }
            return Add<UIScrollView>(n);
        }
        Fail(doc, e, "unknown element <" + tag + ">");
    }

    // Applies the attributes that short forms have in common. What does not fit the element is
    // left untaken, so BuildNode then sets it as a field of the primary component or reports it as
    // unknown.
    void ApplyNodeAttributes(const Doc& doc, const pugi::xml_node& e, Node* n, Component* primary, Attrs& attrs) {
        if (auto v = attrs.Take("pos")) {
            Vec3 p;
            ParseOr(doc, e, "pos", *v, p);
            n->SetLocalPosition(p);
        }
        if (auto v = attrs.Take("scale")) {
            Vec3 s;
            float f;
            // One number scales the node evenly. If the text is not a single float it is read as a
            // vector, of which x and y are used and z is held at 1.
            if (FieldText<float>::Parse(*v, f))
                n->SetLocalScale(f);
            else
                ParseOr(doc, e, "scale", *v, s), n->SetLocalScale(Vec3(s.x, s.y, 1));
        }
        if (auto v = attrs.Take("rotation")) {
            float r;
            ParseOr(doc, e, "rotation", *v, r);
            n->SetLocalRotation(r);
        }
        if (auto v = attrs.Take("active")) {
            bool a;
            ParseOr(doc, e, "active", *v, a);
            n->SetActive(a);
        }
        if (auto v = attrs.Take("layer")) {
            int layer = Layers::NameToLayer(*v);
            // The text is tried as a layer name first and as a number second, so a layer whose
            // name is a number is found by name.
            if (layer < 0 && !FieldText<int>::Parse(*v, layer)) Fail(doc, e, "unknown layer \"" + *v + "\"");
            n->SetLayer(layer);
        }
        // Widget attributes go to the primary widget, or the short form's own sprite.
        UIWidget* widget = dynamic_cast<UIWidget*>(primary);
        if (!widget) widget = _primarySprite;
        if (!widget)
            if (auto* panel = dynamic_cast<UIPanel*>(primary)) {
                if (auto v = attrs.Take("depth")) {
                    int d;
                    ParseOr(doc, e, "depth", *v, d);
                    panel->SetDepth(d);
                }
                // A size on a panel means a clip area centred on its node, so it also switches
                // soft clipping on.
                if (auto v = attrs.Take("size")) {
                    Vec2 s;
                    ParseOr(doc, e, "size", *v, s);
                    panel->SetClipping(UIClipping::SoftClip);
                    panel->SetBaseClipRegion({0, 0, s.x, s.y});
                }
            }
        if (widget) {
            if (auto v = attrs.Take("size")) {
                Vec2 s;
                ParseOr(doc, e, "size", *v, s);
                widget->SetSize(s);
                _sized.insert(widget);
                // The word keeps a margin inside the face; a small button (a row's "+") keeps at
                // least three fifths of its width and four fifths of its height for it, or the word shrinks out of
                // sight.
                if (auto* b = dynamic_cast<UIButton*>(primary))
                    if (auto* l = n->GetComponentInChildren<UILabel>(true))
                        l->SetSize(Vec2(std::max(s.x - 20, s.x * 0.6f), std::max(s.y - 16, s.y * 0.8f))), (void)b;
            }
            if (auto v = attrs.Take("pivot")) {
                UIPivot p;
                ParseOr(doc, e, "pivot", *v, p);
                widget->SetPivot(p);
            }
            if (auto v = attrs.Take("depth")) {
                int d;
                ParseOr(doc, e, "depth", *v, d);
                widget->SetDepth(d);
            }
            if (auto v = attrs.Take("color")) {
                Color c;
                ParseOr(doc, e, "color", *v, c);
                widget->SetColor(c);
            }
            if (auto v = attrs.Take("alpha")) {
                float a;
                ParseOr(doc, e, "alpha", *v, a);
                widget->SetAlpha(a);
            }
        }
        // Cleared before the children are built. A plain node inside a button would otherwise pass
        // its own size or color to the button's sprite.
        _primarySprite = nullptr;
        auto anchor = attrs.Take("anchor");
        auto offset = attrs.Take("anchor-offset");
        auto relative = attrs.Take("anchor-relative");
        auto safe = attrs.Take("safe-area");
        auto fill = attrs.Take("anchor-fill");
        // The anchor component is added when at least one of its attributes is present; those not
        // given keep the component's defaults.
        if (anchor || offset || relative || safe || fill) {
            auto* a = n->AddComponent<UIAnchor>();
            if (anchor) ParseOr(doc, e, "anchor", *anchor, a->side);
            if (offset) ParseOr(doc, e, "anchor-offset", *offset, a->pixelOffset);
            if (relative) ParseOr(doc, e, "anchor-relative", *relative, a->relativeOffset);
            if (safe) ParseOr(doc, e, "safe-area", *safe, a->useSafeArea);
            if (fill) {
                if (*fill != "width" && *fill != "height" && *fill != "both")
                    Fail(doc, e, "anchor-fill is width, height or both, not \"" + *fill + "\"");
                // Each axis is on unless the other one was named alone, so "both" turns on the two
                // of them.
                a->fillWidth = *fill != "height";
                a->fillHeight = *fill != "width";
            }
        }
        if (auto v = attrs.Take("gap")) {
            auto* layout = dynamic_cast<UILayout*>(primary);
            if (!layout) Fail(doc, e, "gap belongs to <row> and <column>");
            ParseOr(doc, e, "gap", *v, layout->gap);
        }
    }

    std::map<std::string, Style> _styles;
    std::vector<PendingRef> _refs;
    std::vector<PendingHandler> _handlers;
    std::vector<std::unique_ptr<Doc>> _docs;
    // Widgets whose size was set by an attribute or a short form. BuildNode leaves these alone
    // when it sizes sprites and textures from their images.
    std::set<const UIWidget*> _sized;
    UIWidget* _primarySprite = nullptr;
    // A bar's fill waits for the bar's size, then sits inside the track's rim.
    UIProgressBar* _barToFit = nullptr;
    Component* _screen = nullptr;
    Node* _root = nullptr;
    int _nextDepth = 0;
    // Raised around the building of an included document and lowered on its normal exits. An
    // exception skips the lowering, but it also ends the Builder's use.
    int _includeDepth = 0;
};

}  // namespace

// Builds a tree the caller owns, without putting it in the library. The Doc is local, which works
// because Build settles the queued references that point to it before it returns.
std::unique_ptr<Node> Templates::Parse(std::string_view xml, const std::string& file) {
    Doc doc;
    doc.file = file;
    doc.text = std::string(xml);
    auto result = doc.xml.load_buffer(doc.text.data(), doc.text.size());
    if (!result) {
        int line =
            1 + static_cast<int>(std::count(doc.text.begin(),
                                            doc.text.begin() + std::min<size_t>(result.offset, doc.text.size()), '\n'));
        throw TemplateError(file, line, std::string("malformed template: ") + result.description());
    }
    Builder builder;
    return builder.Build(doc);
}

void Templates::SetSource(Source source) { Library().source = std::move(source); }
// Directories are searched in the order they are added, so an earlier one wins when both hold the
// same template.
void Templates::AddDirectory(std::string directory) { Library().directories.push_back(std::move(directory)); }

// Returns the shared prototype, or null if it is missing or refused. The library keeps ownership,
// and the pointer is valid until Clear or Reload drops the prototypes. The key is lowercased, so
// "Shop" and "shop" share one entry, made from whichever spelling was loaded first.
Node* Templates::Load(std::string_view name) {
    auto& lib = Library();
    std::string key = Lower(name);
    if (auto it = lib.prototypes.find(key); it != lib.prototypes.end()) return it->second.get();
    auto text = FindText(name);
    if (!text) return nullptr;
    try {
        auto proto = Parse(*text, std::string(name) + ".xml");
        Node* raw = proto.get();
        lib.prototypes[key] = std::move(proto);
        return raw;
    } catch (const TemplateError& e) {
        // Nothing is stored on failure, so the next Load reads and parses the text again. Other
        // kinds of exception pass through to the caller.
        Log::Error("template refused: {}", e.what());
        return nullptr;
    }
}

// Makes a copy of the prototype and leaves the prototype unchanged. Null means Load failed, which
// has already been logged if the template was malformed.
Node* Templates::Instantiate(std::string_view name, Node* parent, bool cloneSuffix) {
    Node* proto = Load(name);
    if (!proto) return nullptr;
    if (cloneSuffix) {
        // Named before it is attached, so its creation hooks already see the new name.
        auto copy = CloneDetached(*proto);
        copy->SetName(proto->Name() + "(Clone)");
        // Taken before the move empties copy. Without a parent the copy becomes a root of the
        // active scene, or of the persistent one when no scene is active.
        Node* raw = copy.get();
        if (parent) {
            parent->AdoptChild(std::move(copy));
        } else if (Scene* scene = Scenes::Active()) {
            scene->AdoptRoot(std::move(copy));
        } else {
            Scenes::Persistent().AdoptRoot(std::move(copy));
        }
        return raw;
    }
    // The qualifier picks the free function of the engine namespace; the bare name would find
    // Templates::Instantiate first.
    return engine::Instantiate(*proto, parent);
}

// Drops the source and the directories along with the prototypes, so both must be registered again
// before the next Load can find anything.
void Templates::Clear() { Library() = LibraryState{}; }
// Drops the prototypes alone; the next Load of a name reads its text again from the same places.
// Nodes handed out by earlier Load calls are destroyed here, while copies belong to their own
// parent or scene.
void Templates::Reload() { Library().prototypes.clear(); }

}  // namespace engine
