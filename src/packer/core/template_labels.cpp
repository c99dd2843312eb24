// A button's or a switch's word is made only when the element names it (label=, text= or
// key=); the settings of that word (its size, ink, outline and place), whether the element
// or one of its styles gives them, are then left over, and the game's loader refuses the
// template for them. The packer refuses the same, at the element's line.

#include <array>
#include <map>
#include <sstream>

#include "packer/core/steps.h"

namespace packer {

namespace {

constexpr std::array<std::string_view, 3> kWordTags{"button", "switch", "toggle"};
constexpr std::array<std::string_view, 3> kWordNames{"label", "text", "key"};
constexpr std::array<std::string_view, 4> kWordSettings{"font-size", "label-color", "label-outline", "label-pos"};

using Style = std::map<std::string, std::string>;

// The styles one template sees: its own, and those of the styles files it includes (which
// may include others), by name.
class Styles {
public:
    explicit Styles(const std::vector<const Source*>& files) {
        for (const Source* file : files) {
            auto& doc = _files[engine::ToLower(Stem(file->path))];
            doc.load_buffer(file->text.data(), file->text.size());
        }
    }

    void Gather(const pugi::xml_node& root, int depth = 0) {
        if (depth > kMaxDepth) return;
        for (pugi::xml_node e : root.children()) {
            const std::string_view tag = e.name();
            if (tag == "style") Define(e);
            if (tag == "include") {
                auto file = _files.find(engine::ToLower(e.attribute("template").value()));
                if (file != _files.end() && std::string_view(file->second.document_element().name()) == "styles")
                    Gather(file->second.document_element(), depth + 1);
            }
            if (tag != "styles" && tag != "include") Gather(e, depth + 1);
        }
    }

    // The element's attributes over those of its styles; false when a style is unknown or
    // chosen by a parameter, which the loader settles.
    bool Resolve(const pugi::xml_node& e, Style& out) const {
        std::istringstream names(e.attribute("style").value());
        for (std::string name; names >> name;) {
            auto it = _styles.find(name);
            if (it == _styles.end()) return false;
            for (const auto& [k, v] : it->second) out[k] = v;
        }
        for (pugi::xml_attribute a : e.attributes())
            if (std::string_view(a.name()) != "style") out[a.name()] = a.value();
        return true;
    }

private:
    static constexpr int kMaxDepth = 64;

    static std::string Stem(std::string_view path) {
        std::string_view name = engine::FileNameOf(path);
        return std::string(name.substr(0, name.find('.')));
    }

    void Define(const pugi::xml_node& e) {
        Style style;
        if (auto base = _styles.find(e.attribute("extends").value()); base != _styles.end()) style = base->second;
        for (pugi::xml_attribute a : e.attributes()) {
            const std::string_view key = a.name();
            if (key != "name" && key != "extends") style[a.name()] = a.value();
        }
        _styles[e.attribute("name").value()] = std::move(style);
    }

    std::map<std::string, pugi::xml_document> _files;
    std::map<std::string, Style> _styles;
};

template <std::size_t N>
bool Among(std::string_view name, const std::array<std::string_view, N>& names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

void Check(const Source& xml, const Styles& styles, const pugi::xml_node& root) {
    for (pugi::xml_node e : root.children()) {
        if (e.type() != pugi::node_element) continue;
        Style attrs;
        if (Among(e.name(), kWordTags) && styles.Resolve(e, attrs)) {
            bool named = false;
            std::string setting;
            for (const auto& [k, v] : attrs) {
                named = named || Among(k, kWordNames);
                if (setting.empty() && Among(k, kWordSettings)) setting = k;
            }
            if (!named && !setting.empty())
                throw PackError(xml.path, LineOf(xml, e),
                                "<" + std::string(e.name()) + "> sets " + setting +
                                    " (itself or through its style) for a word it does not name: give it label=, "
                                    "text= or key=");
        }
        Check(xml, styles, e);
    }
}

}  // namespace

void CheckButtonWords(const Source& xml, const pugi::xml_document& doc, const std::vector<const Source*>& styleFiles) {
    Styles styles(styleFiles);
    styles.Gather(doc);
    Check(xml, styles, doc);
}

}  // namespace packer
