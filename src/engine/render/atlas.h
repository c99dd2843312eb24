#pragma once
// An atlas: one texture and its named frames. Made by the packer (see docs/formats/atlas.md)
// or in code; shared by every sprite and widget that shows one of its frames.
//
// Frame rectangles are in pixels of the texture, y from the top. A frame may be trimmed:
// `size` is its untrimmed size and `offset` where the trimmed rectangle sits inside it
// (from the untrimmed top left). `pivot` is 0..1 of the untrimmed size, (0, 0) bottom left.
// `border` is the 9-slice border in pixels: left, bottom, right, top.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

struct AtlasFrame {
    std::string name;
    Rect rect;                // pixels in the texture, y from the top
    Vec2 size{0, 0};          // untrimmed size in pixels
    Vec2 offset{0, 0};        // trimmed rectangle inside the untrimmed one, from its top left
    Vec2 pivot{0.5f, 0.5f};   // 0..1 of the untrimmed size, from the bottom left
    Vec4 border{0, 0, 0, 0};  // 9-slice: left, bottom, right, top, pixels
    // The frame's one colour when every pixel of it is that colour and opaque (a sky tile):
    // what draws it may fill instead of reading the texture.
    std::optional<Color> flat;

    // Texture coordinates of the rectangle: (u0, v0) top left, (u1, v1) bottom right.
    Vec4 uv{0, 0, 1, 1};
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

class Atlas {
public:
    Atlas(std::string name, TexturePtr texture);

    // Loads "<name>.atlas.json" and its picture (named in the file, relative to it).
    // Null, with an error logged naming the file, when either is missing or malformed.
    static std::shared_ptr<Atlas> Load(const std::string& path);
    // Parses the JSON text; `texture` is used when given, else the file's "image" is loaded
    // from `directory`. Throws std::runtime_error with the reason on malformed input.
    static std::shared_ptr<Atlas> Parse(std::string_view json, const std::string& directory,
                                        TexturePtr texture = nullptr);

    const std::string& Name() const { return _name; }
    const TexturePtr& GetTexture() const { return _texture; }

    // The frame by name or alias, or null (not logged: callers that need it log a missing sprite).
    const AtlasFrame* Find(std::string_view frame) const;
    // Another name for a frame (many sprite names may share one drawing); false if no such frame.
    bool AddAlias(std::string alias, std::string_view frame);
    // Adds or replaces a frame; its uv is computed from the rect and the texture size.
    const AtlasFrame& AddFrame(AtlasFrame frame);
    // One frame covering the whole texture, named as the texture.
    static std::shared_ptr<Atlas> Single(std::string name, TexturePtr texture);
    const std::map<std::string, AtlasFrame, std::less<>>& Frames() const { return _frames; }
    // The other names, each with the frame it names.
    const std::map<std::string, std::string, std::less<>>& Aliases() const { return _aliases; }
    // The sheets that the file names as the pages of this one (its "pages"), in its order.
    const std::vector<std::string>& Pages() const { return _pages; }
    void SetPages(std::vector<std::string> pages) { _pages = std::move(pages); }
    // The asset beside the picture that holds it coded in blocks ahead ("coded"), or empty:
    // whoever reads the picture from a bundle hands it to the texture (SetCodedSource).
    const std::string& Coded() const { return _coded; }
    void SetCoded(std::string coded) { _coded = std::move(coded); }

private:
    std::string _name;
    TexturePtr _texture;
    std::map<std::string, AtlasFrame, std::less<>> _frames;
    std::map<std::string, std::string, std::less<>> _aliases;
    std::vector<std::string> _pages;
    std::string _coded;
};

using AtlasPtr = std::shared_ptr<Atlas>;

}  // namespace engine
