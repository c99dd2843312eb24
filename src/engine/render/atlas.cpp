/*
 * Turns the JSON description of an atlas into an Atlas with its picture, frames and aliases. Parse
 * first tries FastReader, whose Fields go to Build; if either gives up, nlohmann parses the text
 * again and Read builds the atlas or throws the reason. The two routes have to agree: a key added
 * to Read alone would be skipped by FastReader without an error. Load wraps Parse for files and
 * turns exceptions into a logged null. Both routes add frames before aliases, since AddAlias
 * refuses a name with no frame behind it.
 */
#include "engine/render/atlas.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/log.h"

namespace engine {
namespace {

// Reads exactly N numbers from an array; one too many or too few throws, and the message names the
// frame and the field.
template <size_t N>
std::array<float, N> Numbers(const nlohmann::json& value, std::string_view what, std::string_view frame) {
    if (!value.is_array() || value.size() != N)
        throw std::runtime_error(fmt::format("frame \"{}\": \"{}\" needs {} numbers", frame, what, N));
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        if (!value[i].is_number())
            throw std::runtime_error(fmt::format("frame \"{}\": \"{}\" needs numbers", frame, what));
        // A number beyond a float's range has no float to become.
        const double number = value[i].get<double>();
        // Converting a double that no float can hold is undefined, so 1e39 has to stop here.
        // Written as a negated <=, the test would refuse a NaN as well.
        if (!(std::abs(number) <= std::numeric_limits<float>::max()))
            throw std::runtime_error(fmt::format("frame \"{}\": \"{}\" holds a number out of range", frame, what));
        out[i] = static_cast<float>(number);
    }
    return out;
}

// The name of a file the atlas names beside itself (its "image", its "coded" blocks).
std::string Beside(std::string name, const char* key) {
    // The test for ".." looks at the text alone, so "a..b.png" is refused too, while
    // "sheets/a.png" and an empty name pass.
    if (name.find("..") != std::string::npos || (!name.empty() && name[0] == '/'))
        throw std::runtime_error(fmt::format("{} \"{}\" must lie beside the atlas", key, name));
    return name;
}

// The packer's atlases, read without building a document: a reader of the JSON the packer
// writes, which the start reads some eighty of. It takes strings without escapes, the keys
// `Read` knows with the kinds it expects, and skips any other key's value; on anything else
// (an escape, a byte beyond ASCII, a frame or one of its fields given twice, a wrong kind, a
// malformed text) it gives up, and the document is read whole by `Read`, which tells what is
// wrong.
class FastReader {
public:
    // The text is not copied and has to outlive the reader. The position is never rewound, so a
    // reader serves for one Document call.
    explicit FastReader(std::string_view text) : _text(text) {}

    // What Document collected, in copies that no longer need the text. The defaults of `filter`
    // and `coding` match those in Read and have to stay equal to them; the has-flags tell a
    // missing key from an empty one.
    struct Fields {
        std::string name, image, coded, filter = "linear", coding = "pixels";
        bool hasImage = false, hasCoded = false, hasFrames = false, hasPages = false;
        std::vector<std::string> pages;
        std::vector<AtlasFrame> frames;
        std::vector<std::pair<std::string, std::string>> names;
    };

    // False means only that this reader gave up, not that the text is wrong; `out` may then be
    // half filled and is to be dropped.
    bool Document(Fields& out) {
        if (!Object([&](std::string_view key) { return TopField(key, out); })) return false;
        Space();
        // Anything but whitespace after the closing brace fails, as does a document with no
        // "frames".
        return _at == _text.size() && out.hasFrames;
    }

private:
    std::string_view _text;
    size_t _at = 0;

    void Space() {
        while (_at < _text.size() &&
               (_text[_at] == ' ' || _text[_at] == '\n' || _text[_at] == '\r' || _text[_at] == '\t'))
            ++_at;
    }
    // Steps over the character only if it comes next. On a miss just whitespace is consumed, so
    // the caller can try another character.
    bool Take(char c) {
        Space();
        if (_at >= _text.size() || _text[_at] != c) return false;
        ++_at;
        return true;
    }
    bool Peek(char c) {
        Space();
        return _at < _text.size() && _text[_at] == c;
    }
    // A string without escapes or control characters.
    bool String(std::string_view& out) {
        if (!Take('"')) return false;
        const size_t start = _at;
        for (; _at < _text.size(); ++_at) {
            const char c = _text[_at];
            if (c == '"') {
                // A slice of the text between the quotes, valid as long as the text is.
                out = _text.substr(start, _at - start);
                ++_at;
                return true;
            }
            // An escape, a control character or a byte of UTF-8 beyond ASCII: read whole instead.
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)
                return false;
        }
        return false;
    }
    // A number as JSON writes them, within a float's range.
    bool Number(double& out) {
        Space();
        const size_t start = _at;
        // The grammar is walked by hand first because from_chars is looser than JSON: it would
        // take "inf" or "5.".
        auto digits = [&] {
            const size_t from = _at;
            while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9') ++_at;
            return _at > from;
        };
        if (_at < _text.size() && _text[_at] == '-') ++_at;
        // After a leading 0 no more digits are read: in "012" the number ends at the 0, and the
        // caller then finds a 1 where it wants a comma or a bracket.
        if (_at < _text.size() && _text[_at] == '0')
            ++_at;
        else if (!digits())
            return false;
        // The comma operator steps past the point before asking for digits, so "1." fails.
        if (_at < _text.size() && _text[_at] == '.' && (++_at, !digits())) return false;
        if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
            ++_at;
            if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-')) ++_at;
            if (!digits()) return false;
        }
        const char* end = _text.data() + _at;
        const auto [ptr, ec] = std::from_chars(_text.data() + start, end, out);
        // 1e400 is reported as out of range through `ec`; 1e39 fits a double and is caught by the
        // float limit.
        return ec == std::errc() && ptr == end && std::abs(out) <= std::numeric_limits<float>::max();
    }
    // Walks an object and hands each key to `field`, which must consume exactly that key's value,
    // or return false to give up. A trailing comma fails, because another key has to follow it.
    template <typename Field>
    bool Object(Field&& field) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        do {
            std::string_view key;
            if (!String(key) || !Take(':') || !field(key)) return false;
        } while (Take(','));
        return Take('}');
    }
    // Calls `item` at each element, which it has to consume whole; an empty array succeeds without
    // a call.
    template <typename Item>
    bool Array(Item&& item) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        do {
            if (!item()) return false;
        } while (Take(','));
        return Take(']');
    }
    // Needs exactly N elements. `n` is tested before each write, so a longer array stops before it
    // runs over `out`; a shorter one, `[]` included, fails on the count afterwards.
    template <size_t N>
    bool Numbers(std::array<float, N>& out) {
        size_t n = 0;
        return Array([&] {
                   double d = 0;
                   if (n >= N || !Number(d)) return false;
                   out[n++] = static_cast<float>(d);
                   return true;
               }) &&
               n == N;
    }
    // Checks no word boundary: after "truex" the caller stops at the x, where it wants a comma or
    // a closing bracket.
    bool Literal(std::string_view word) {
        Space();
        if (_text.substr(_at, word.size()) != word) return false;
        _at += word.size();
        return true;
    }
    // Any value, passed over.
    bool Skip(int depth = 0) {
        // Bounds the recursion; a value nested deeper is left to the full parser.
        if (depth > 64) return false;
        if (Peek('{')) return Object([&](std::string_view) { return Skip(depth + 1); });
        if (Peek('[')) return Array([&] { return Skip(depth + 1); });
        if (Peek('"')) {
            std::string_view ignored;
            return String(ignored);
        }
        double ignored = 0;
        return Number(ignored) || Literal("true") || Literal("false") || Literal("null");
    }
    bool Text(std::string& out) {
        std::string_view view;
        if (!String(view)) return false;
        out = view;
        return true;
    }

    // Handles one key of the top object. A known key with the wrong kind of value returns false,
    // which leaves the verdict on the whole text to Read.
    bool TopField(std::string_view key, Fields& out) {
        if (key == "frames") {
            // A second "frames" would add to the first one's list here, where the full parser
            // keeps just the last, so the reader gives up.
            if (out.hasFrames) return false;
            out.hasFrames = true;
            return Object([&](std::string_view name) { return Frame(name, out); });
        }
        if (key == "names") {
            if (!out.names.empty()) return false;
            return Object([&](std::string_view alias) {
                std::string_view target;
                if (!String(target)) return false;
                // The target is not checked yet, since "frames" may come later in the text; Build
                // does that.
                out.names.emplace_back(alias, target);
                return true;
            });
        }
        if (key == "pages") {
            if (out.hasPages) return false;
            out.hasPages = true;
            // An entry that is no string fails here, while Read merely leaves it out.
            return Array([&] {
                std::string_view page;
                if (!String(page)) return false;
                out.pages.emplace_back(page);
                return true;
            });
        }
        // A key given twice is read as the document reads it: the last one holds.
        if (key == "image") return (out.hasImage = true, Text(out.image));
        if (key == "coded") return (out.hasCoded = true, Text(out.coded));
        if (key == "name") return Text(out.name);
        if (key == "filter") return Text(out.filter);
        if (key == "coding") return Text(out.coding);
        return Skip();
    }

    bool Frame(std::string_view name, Fields& out) {
        AtlasFrame frame;
        frame.name = name;
        bool rect = false;
        // One bit for each known field already read: 1 rect, 2 size, 4 offset, 8 pivot, 16 border,
        // 32 flat. A new field needs the next power of two.
        unsigned seen = 0;
        auto once = [&seen](unsigned bit) {
            if (seen & bit) return false;
            seen |= bit;
            return true;
        };
        const bool read = Object([&](std::string_view key) {
            if (key == "rect") {
                std::array<float, 4> r{};
                if (!once(1) || !Numbers(r)) return false;
                frame.rect = {r[0], r[1], r[2], r[3]};
                return rect = true;
            }
            if (key == "size" || key == "offset" || key == "pivot") {
                std::array<float, 2> v{};
                // The three fields share one shape, so the key picks both the bit here and the
                // member that takes the pair below.
                if (!once(key == "size" ? 2 : key == "offset" ? 4 : 8) || !Numbers(v)) return false;
                (key == "size" ? frame.size : key == "offset" ? frame.offset : frame.pivot) = {v[0], v[1]};
                return true;
            }
            if (key == "border") {
                std::array<float, 4> b{};
                if (!once(16) || !Numbers(b)) return false;
                frame.border = {b[0], b[1], b[2], b[3]};
                return true;
            }
            if (key == "flat") {
                std::array<float, 3> c{};
                if (!once(32) || !Numbers(c)) return false;
                // Channels come as 0 to 255 and leave as 0 to 1: [255, 51, 0] becomes (1, 0.2, 0)
                // with alpha 1.
                frame.flat = Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
                return true;
            }
            return Skip();
        });
        // Without "rect" the frame has no place in the picture; giving up lets Read name the frame
        // in its error.
        if (!read || !rect) return false;
        out.frames.push_back(std::move(frame));
        return true;
    }
};

// The atlas's picture, `image` beside it in `directory`, with its blocks coded ahead in
// `coded` when it names them.
TexturePtr LoadPicture(const std::string& image, const std::string& coded, const std::string& directory,
                       TextureFilter filter) {
    // With no directory, a slash put in front would make the path start at the root.
    std::string path = directory.empty() ? image : directory + "/" + image;
    TexturePtr texture = Texture::Load(path, filter);
    if (!texture) throw std::runtime_error(fmt::format("image \"{}\" cannot be read", path));
    // The coded file is not opened here: the lambda keeps its own copy of the path and reads the
    // file when called. A missing or empty file then gives null, whereas a picture that fails to
    // load throws.
    if (!coded.empty())
        texture->SetCodedSource([path = directory.empty() ? coded : directory + "/" + coded] {
            std::ifstream in(path, std::ios::binary);
            auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
            return in.bad() || bytes->empty() ? nullptr : std::shared_ptr<const std::vector<uint8_t>>(bytes);
        });
    return texture;
}

// Any other word, "pixels" among them, leaves the texture's coding as it was.
void SetCoding(Texture& texture, std::string_view coding) {
    if (coding == "blocks")
        texture.SetCoding(TextureCoding::Blocks);
    else if (coding == "opaque16")
        texture.SetCoding(TextureCoding::Opaque16);
}

// The atlas of what the fast reader took; null when its names point at frames it lacks, for
// the document read whole to tell which.
std::shared_ptr<Atlas> Build(FastReader::Fields& fields, const std::string& directory, TexturePtr texture) {
    // These are views into the names held by `fields`, good only until the frames are moved into
    // the atlas below.
    std::unordered_set<std::string_view> frames;
    for (const AtlasFrame& frame : fields.frames) frames.insert(frame.name);
    // Checked before a picture is loaded or a given texture is touched, so that giving up here
    // leaves nothing half done for Read.
    for (const auto& [alias, target] : fields.names)
        if (!frames.contains(target)) return nullptr;
    // Used only when the picture is loaded here; it is not applied to a texture passed in.
    const TextureFilter filter = fields.filter == "point" ? TextureFilter::Point : TextureFilter::Linear;
    // Beside throws instead of returning null, so a bad name ends Parse at once, without a second
    // reading.
    std::string coded = fields.hasCoded ? Beside(fields.coded, "coded") : std::string();
    if (!texture) {
        if (!fields.hasImage) return nullptr;
        texture = LoadPicture(Beside(fields.image, "image"), coded, directory, filter);
    }
    SetCoding(*texture, fields.coding);
    auto atlas = std::make_shared<Atlas>(std::move(fields.name), texture);
    atlas->SetCoded(std::move(coded));
    if (fields.hasPages) atlas->SetPages(std::move(fields.pages));
    for (AtlasFrame& frame : fields.frames) atlas->AddFrame(std::move(frame));
    for (auto& [alias, target] : fields.names) atlas->AddAlias(std::move(alias), target);
    return atlas;
}

// The atlas of a parsed document; throws std::runtime_error, or the JSON library's error
// for a field of the wrong kind.

std::shared_ptr<Atlas> Read(const nlohmann::json& doc, const std::string& directory, TexturePtr texture) {
    if (!doc.is_object()) throw std::runtime_error("the atlas must be an object");
    // `value` gives the default for a missing key and throws the library's error for a wrong kind,
    // which Parse rewords.
    TextureFilter filter = doc.value("filter", "linear") == "point" ? TextureFilter::Point : TextureFilter::Linear;
    std::string coded;
    if (auto found = doc.find("coded"); found != doc.end()) {
        if (!found->is_string()) throw std::runtime_error("\"coded\" names a file");
        coded = Beside(found->get<std::string>(), "coded");
    }
    if (!texture) {
        // Asked for only when no texture was passed in, so an atlas whose picture is already at
        // hand may leave "image" out.
        if (!doc.contains("image") || !doc["image"].is_string()) throw std::runtime_error("\"image\" is missing");
        texture = LoadPicture(Beside(doc["image"].get<std::string>(), "image"), coded, directory, filter);
    }
    if (!doc.contains("frames") || !doc["frames"].is_object()) throw std::runtime_error("\"frames\" is missing");
    SetCoding(*texture, doc.value("coding", "pixels"));
    auto atlas = std::make_shared<Atlas>(doc.value("name", std::string()), texture);
    atlas->SetCoded(std::move(coded));
    // A "pages" that is no array is ignored, and entries that are not strings are left out, with
    // no error.
    if (auto pages = doc.find("pages"); pages != doc.end() && pages->is_array()) {
        std::vector<std::string> names;
        for (const auto& page : *pages)
            if (page.is_string()) names.push_back(page.get<std::string>());
        atlas->SetPages(std::move(names));
    }
    for (auto& [name, value] : doc["frames"].items()) {
        if (!value.is_object() || !value.contains("rect"))
            throw std::runtime_error(fmt::format("frame \"{}\" has no \"rect\"", name));
        AtlasFrame frame;
        frame.name = name;
        auto r = Numbers<4>(value["rect"], "rect", name);
        frame.rect = {r[0], r[1], r[2], r[3]};
        // A missing "size" stays (0, 0), which AddFrame fills from the rect.
        if (value.contains("size")) {
            auto s = Numbers<2>(value["size"], "size", name);
            frame.size = {s[0], s[1]};
        }
        if (value.contains("offset")) {
            auto o = Numbers<2>(value["offset"], "offset", name);
            frame.offset = {o[0], o[1]};
        }
        if (value.contains("pivot")) {
            auto p = Numbers<2>(value["pivot"], "pivot", name);
            frame.pivot = {p[0], p[1]};
        }
        if (value.contains("border")) {
            auto b = Numbers<4>(value["border"], "border", name);
            frame.border = {b[0], b[1], b[2], b[3]};
        }
        if (value.contains("flat")) {
            auto c = Numbers<3>(value["flat"], "flat", name);
            frame.flat = Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
        }
        atlas->AddFrame(std::move(frame));
    }
    // Sprite names that point at frames: several names may share one drawing.
    if (doc.contains("names")) {
        if (!doc["names"].is_object()) throw std::runtime_error("\"names\" must map names to frames");
        // An alias must point at a frame, not at another alias: with "a" to "b" and "b" to frame
        // "f", "a" throws unless a frame is itself called "b".
        for (auto& [alias, target] : doc["names"].items())
            if (!target.is_string() || !atlas->AddAlias(alias, target.get<std::string>()))
                throw std::runtime_error(fmt::format("name \"{}\" points at no frame", alias));
    }
    return atlas;
}

}  // namespace

Atlas::Atlas(std::string name, TexturePtr texture) : _name(std::move(name)), _texture(std::move(texture)) {}

// A frame's own name wins over an alias spelled the same. The pointer stays valid as long as the
// atlas lives, since map entries do not move and none is removed; adding a frame of the same name
// changes what it points at.
const AtlasFrame* Atlas::Find(std::string_view frame) const {
    if (auto it = _frames.find(frame); it != _frames.end()) return &it->second;
    // The alias holds the frame's name, not its address, hence the second lookup.
    if (auto alias = _aliases.find(frame); alias != _aliases.end())
        if (auto it = _frames.find(alias->second); it != _frames.end()) return &it->second;
    return nullptr;
}

bool Atlas::AddAlias(std::string alias, std::string_view frame) {
    if (!_frames.contains(frame)) return false;
    // An alias given again is pointed at the new frame.
    _aliases[std::move(alias)] = std::string(frame);
    return true;
}

const AtlasFrame& Atlas::AddFrame(AtlasFrame frame) {
    // A size left at zero means the frame was not trimmed.
    if (frame.size == Vec2(0, 0)) frame.size = {frame.rect.width, frame.rect.height};
    // In a 256 by 128 texture, a rect at (64, 32) of 64 by 32 gets uv (0.25, 0.25, 0.5, 0.5).
    // Without a texture that has a size there is nothing to divide by, and the frame keeps the uv
    // it came with.
    if (_texture && _texture->Width() > 0 && _texture->Height() > 0) {
        float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
        frame.uv = {frame.rect.x / w, frame.rect.y / h, (frame.rect.x + frame.rect.width) / w,
                    (frame.rect.y + frame.rect.height) / h};
    }
    std::string key = frame.name;
    return _frames[key] = std::move(frame);
}

std::shared_ptr<Atlas> Atlas::Single(std::string name, TexturePtr texture) {
    // `name` is copied here and moved from only below, so this has to come first.
    auto atlas = std::make_shared<Atlas>(name, texture);
    AtlasFrame frame;
    frame.name = std::move(name);
    // With no texture the rect is empty, and the frame keeps its default uv.
    frame.rect = {0, 0, texture ? texture->Size().x : 0, texture ? texture->Size().y : 0};
    atlas->AddFrame(std::move(frame));
    return atlas;
}

std::shared_ptr<Atlas> Atlas::Parse(std::string_view text, const std::string& directory, TexturePtr texture) {
    // `texture` goes to Build as a copy, because Read still needs it if Build returns null.
    if (FastReader::Fields fields; FastReader(text).Document(fields))
        if (auto atlas = Build(fields, directory, texture)) return atlas;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond any double
        throw std::runtime_error(fmt::format("not JSON: {}", e.what()));
    }
    try {
        // Read's own runtime_error passes through as it is: the library's exceptions derive from
        // std::exception by another branch, and only those get the prefix.
        return Read(doc, directory, std::move(texture));
    } catch (const nlohmann::json::exception& e) {  // a field of the wrong kind
        throw std::runtime_error(fmt::format("atlas: {}", e.what()));
    }
}

std::shared_ptr<Atlas> Atlas::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("atlas {}: cannot be opened", path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // For "art/ui.atlas.json" the directory becomes "art" and the name "ui": the name is cut at
    // its first dot, so both endings go.
    auto slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
    try {
        auto atlas = Parse(text.str(), directory);
        // Parse returns an atlas or throws, so no null test is needed. A name given in the text
        // wins over the one taken from the path.
        if (atlas->_name.empty()) atlas->_name = name;
        return atlas;
    } catch (const std::exception& e) {
        Log::Error("atlas {}: {}", path, e.what());
        return nullptr;
    }
}

}  // namespace engine
