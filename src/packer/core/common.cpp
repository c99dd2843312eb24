/*
 * Checks source files before they are packed and turns each fault into a PackError naming the file
 * and, where it can be told, the line. The XML, JSON and SVG checks share one pattern: parse the
 * text, map the parser's offset to a line, then test the root. Template checks also run validators
 * from a process-wide list, so a validator takes part only in checks made after its registration.
 */
#include <nlohmann/json.hpp>

#include "packer/core/steps.h"

namespace packer {

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

namespace {

// Built on the first call, so a validator may be registered while other static objects are still
// being set up.
std::vector<TemplateValidator>& Validators() {
    static std::vector<TemplateValidator> validators;
    return validators;
}

std::string Stem(std::string_view path) {
    std::string_view name = engine::FileNameOf(path);
    return std::string(name.substr(0, name.find('.')));
}

}  // namespace

void RegisterTemplateValidator(TemplateValidator validator) { Validators().push_back(std::move(validator)); }

int LineOf(const Source& source, const pugi::xml_node& node) {
    return LineOfOffset(source.text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, node.offset_debug())));
}

void CheckTemplate(const Source& xml, const std::vector<const Source*>& styleFiles) {
    pugi::xml_document doc;
    pugi::xml_parse_result result =
        doc.load_buffer(xml.text.data(), xml.text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw PackError(xml.path, LineOfOffset(xml.text, static_cast<std::size_t>(result.offset)),
                        std::string("malformed template: ") + result.description());
    pugi::xml_node root = doc.document_element();
    if (auto name = root.attribute("name"); name && engine::ToLower(name.value()) != engine::ToLower(Stem(xml.path)))
        throw PackError(xml.path, LineOf(xml, root),
                        "template name \"" + std::string(name.value()) + "\" differs from its file name");
    // Validators run in the order of registration, and the first one to throw ends the check.
    CheckButtonWords(xml, doc, styleFiles);
    for (const TemplateValidator& validator : Validators()) validator(xml, doc);
}

void CheckJson(const Source& json) {
    try {
        auto parsed = nlohmann::json::parse(json.text);
        if (!parsed.is_object()) throw PackError(json.path, 1, "expected a JSON object");
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1, LineOfOffset from 0.
        throw PackError(json.path, LineOfOffset(json.text, e.byte > 0 ? e.byte - 1 : 0), e.what());
    }
}

void CheckSvg(const Source& svg) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(svg.text.data(), svg.text.size());
    if (!result)
        throw PackError(svg.path, LineOfOffset(svg.text, static_cast<std::size_t>(result.offset)),
                        std::string("malformed SVG: ") + result.description());
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "svg")
        throw PackError(svg.path, LineOf(svg, root), "root element is not <svg>");
    if (!root.attribute("viewBox") && !(root.attribute("width") && root.attribute("height")))
        throw PackError(svg.path, LineOf(svg, root), "<svg> needs a viewBox or a width and height");
}

}  // namespace packer
