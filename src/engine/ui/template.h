#pragma once
// Templates: screens and widgets written as short XML (see docs/formats/template.md),
// read into node trees whose components have their fields set through the reflection
// table.
//
// A loaded template is a prototype: a detached tree, in no scene, whose components get no
// callbacks. Instantiating deep-copies it (engine::Instantiate): the whole tree is built,
// references inside it are remapped to the copies, and the creation and enable hooks run
// before the call returns; Start comes before the copy's first update.
//
// A malformed template is refused with its file and line (TemplateError), as is an unknown
// element, component, field or style, or a value a field cannot take. Loading a template
// that does not exist returns null without an error, since callers probe for optional
// ones. Prototypes are cached by lower-cased name.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Node;

class TemplateError : public std::runtime_error {
public:
    TemplateError(std::string file, int line, const std::string& message);
    const std::string& File() const { return _file; }
    int Line() const { return _line; }

private:
    std::string _file;
    int _line;
};

class Templates {
public:
    // Where template text comes from: by name, the XML or nothing when there is none.
    using Source = std::function<std::optional<std::string>(std::string_view name)>;
    static void SetSource(Source source);
    // Adds a folder searched for "<name>.xml" and "<name>.prefab" (after the source).
    static void AddDirectory(std::string directory);

    // The prototype of a template, loading it on first use; null when missing or refused
    // (a refused template is logged with file and line).
    static Node* Load(std::string_view name);
    // Reads XML into a detached prototype; throws TemplateError.
    static std::unique_ptr<Node> Parse(std::string_view xml, const std::string& file);

    // A live copy of a template under `parent` (null: a root of the active scene); null
    // when the template is missing. With cloneSuffix the copy is named name + "(Clone)".
    static Node* Instantiate(std::string_view name, Node* parent, bool cloneSuffix = false);

    // Forgets prototypes, sources and folders (tests).
    static void Clear();
    // Forgets cached prototypes only (a repack).
    static void Reload();
};

}  // namespace engine
