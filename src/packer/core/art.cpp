// Art sheets -> one atlas: the SVG drawings a sheet names are drawn in each of their
// palettes, sizes and states with librsvg, packed into one PNG, and described by the atlas
// JSON (docs/formats/atlas.md).
//
// Palettes and states work through CSS: a palette colours the elements of a class
// (<path class="body"/> gets fill of the palette's "body"; an outline, fill="none", gets
// its stroke), and an element with class
// "state-<name>" shows only in that state; one with class "palette-<name>" is a part of that
// palette only (the bakery's loaf on a shop drawing that every shop shares). The packer adds
// one <style> element at the end of the drawing for each variant, so the SVG stays a valid
// picture on its own.

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <regex>

#include "engine/core/block_code.h"
#include "packer/core/steps.h"

namespace packer {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct Frame {
    std::string name;
    int width, height;
    double pivot[2];
    int border[4];
    cairo_surface_t* surface;
    int x = 0, y = 0;
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.replace(at, what.size(), with);
    return text;
}

std::string Folder(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

bool IsColour(const std::string& text) { return std::regex_match(text, std::regex("#[0-9a-fA-F]{3,8}|[a-z]+")); }

cairo_surface_t* Draw(const Source& svg, const std::string& style, int width, int height) {
    std::string text = svg.text;
    auto close = text.rfind("</svg>");
    text.insert(close, "<style>" + style + "</style>");
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
        std::string message = error ? error->message : "librsvg failure";
        if (error) g_error_free(error);
        throw PackError(svg.path, 0, "SVG not drawable: " + message);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        std::string message = error ? error->message : "librsvg failure";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        throw PackError(svg.path, 0, "SVG not drawable: " + message);
    }
    return surface;
}

// Places the frames on shelves of the given width; the size of the page they take, or
// {0, 0} when a frame is wider than the page. Heights and widths are cut to what the shelves
// use (a multiple of four), since pictures of any size are drawn alike.
std::pair<int, int> Shelve(std::vector<Frame>& frames, int padding, int width) {
    int x = padding, y = padding, shelf = 0, right = 0;
    for (Frame& frame : frames) {
        if (frame.width + 2 * padding > width) return {0, 0};
        if (x + frame.width + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        frame.x = x;
        frame.y = y;
        x += frame.width + padding;
        right = std::max(right, x);
        shelf = std::max(shelf, frame.height);
    }
    return {(right + 3) / 4 * 4, (y + shelf + padding + 3) / 4 * 4};
}

// Shelf packing into the page of least area (at most 4096 on a side) that the shelf widths
// from 64 to 4096 give: each sheet is resident in full while it is used, so every empty
// row or column is memory for nothing.
std::pair<int, int> Pack(std::vector<Frame>& frames, int padding) {
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
        return a.height != b.height ? a.height > b.height : a.name < b.name;
    });
    int bestWidth = 0;
    int64_t bestArea = 0;
    for (int width = 64; width <= 4096; width += 32) {
        auto [w, h] = Shelve(frames, padding, width);
        if (w == 0 || h > 4096) continue;
        const int64_t area = static_cast<int64_t>(w) * h;
        if (bestWidth == 0 || area < bestArea) bestWidth = width, bestArea = area;
    }
    if (bestWidth == 0) return {0, 0};
    return Shelve(frames, padding, bestWidth);
}

void DrawPage(const std::string& source, const std::string& atlas, std::vector<Frame> frames, int padding,
              const std::string& coding, const OrderedJson& names, const std::vector<std::string>& pages,
              Outputs& outputs);

// The red, green and blue of a drawing whose every pixel is one opaque colour, or none.
std::optional<std::array<int, 3>> FlatColour(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || width <= 0 || height <= 0) return std::nullopt;
    uint32_t first = 0;
    std::memcpy(&first, data, 4);
    if (first >> 24 != 0xFF) return std::nullopt;  // cairo's pixels are native words of A, R, G, B
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
            if (pixel != first) return std::nullopt;
        }
    return std::array<int, 3>{static_cast<int>(first >> 16 & 0xFF), static_cast<int>(first >> 8 & 0xFF),
                              static_cast<int>(first & 0xFF)};
}

}  // namespace

Outputs PackAtlas(const Source& sheet, const std::map<std::string, Source>& drawings) {
    Json json;
    try {
        json = Json::parse(sheet.text);
    } catch (const Json::parse_error& e) {
        throw PackError(sheet.path, LineOfOffset(sheet.text, e.byte > 0 ? e.byte - 1 : 0), e.what());
    }
    auto fail = [&](const std::string& why) { throw PackError(sheet.path, 0, why); };
    if (!json.is_object() || !json.contains("drawings") || !json.contains("sprites"))
        fail("a sheet needs \"drawings\" and \"sprites\"");
    std::string atlas(engine::FileNameOf(sheet.path));
    atlas = engine::ToLower(atlas.substr(0, atlas.find('.')));
    int padding = json.value("padding", 2);
    const std::string coding = json.value("coding", "pixels");
    if (coding != "pixels" && coding != "blocks" && coding != "opaque16")
        fail("\"coding\" is \"pixels\", \"blocks\" or \"opaque16\"");
    Json palettes = json.value("palettes", Json::object());

    std::vector<Frame> frames;
    auto cleanup = [&] {
        for (Frame& f : frames) cairo_surface_destroy(f.surface);
    };
    try {
        for (const auto& sprite : json["sprites"]) {
            std::string pattern = sprite.value("name", "");
            std::string drawingName = sprite.value("drawing", "");
            if (pattern.empty() || !json["drawings"].contains(drawingName))
                fail("sprite \"" + pattern + "\" names no known drawing");
            const Json& drawing = json["drawings"][drawingName];
            std::string svgPath = Folder(sheet.path) + drawing.value("svg", "");
            auto svg = drawings.find(svgPath);
            if (svg == drawings.end()) fail("drawing \"" + drawingName + "\": no file " + svgPath);
            CheckSvg(svg->second);

            std::vector<std::string> paletteNames = sprite.value("palettes", std::vector<std::string>{""});
            std::vector<std::string> states = sprite.value("states", std::vector<std::string>{""});
            std::vector<std::string> allStates = drawing.value("states", std::vector<std::string>{});
            auto baseSize = drawing.value("size", std::vector<int>{});
            if (baseSize.size() != 2 || baseSize[0] <= 0 || baseSize[1] <= 0)
                fail("drawing \"" + drawingName + "\" needs a size");
            std::vector<double> scales = sprite.value("scales", std::vector<double>{1.0});
            auto pivot = drawing.value("pivot", std::vector<double>{0.5, 0.5});
            auto border = drawing.value("border", std::vector<int>{0, 0, 0, 0});
            if (pivot.size() != 2 || border.size() != 4)
                fail("drawing \"" + drawingName + "\": pivot [x,y], border [l,t,r,b]");

            for (const std::string& paletteName : paletteNames) {
                std::string style;
                if (!paletteName.empty()) {
                    if (!palettes.contains(paletteName)) fail("unknown palette \"" + paletteName + "\"");
                    for (const auto& [slot, colour] : palettes[paletteName].items()) {
                        if (!colour.is_string() || !IsColour(colour.get<std::string>()))
                            fail("palette \"" + paletteName + "\": bad colour for " + slot);
                        // An outline (fill="none") keeps its empty inside: the palette colours its line.
                        const std::string c = colour.get<std::string>();
                        style +=
                            "." + slot + ":not([fill=none]){fill:" + c + "}." + slot + "[fill=none]{stroke:" + c + "}";
                    }
                }
                for (const auto& [other, colours] : palettes.items())
                    if (other != paletteName) style += ".palette-" + other + "{display:none}";
                for (const std::string& state : states) {
                    std::string stateStyle;
                    if (!state.empty() && std::find(allStates.begin(), allStates.end(), state) == allStates.end())
                        fail("drawing \"" + drawingName + "\" has no state \"" + state + "\"");
                    for (const std::string& other : allStates)
                        if (other != state) stateStyle += ".state-" + other + "{display:none}";
                    for (double scale : scales) {
                        int w = static_cast<int>(std::lround(baseSize[0] * scale));
                        int h = static_cast<int>(std::lround(baseSize[1] * scale));
                        std::string name =
                            Replace(Replace(Replace(pattern, "{palette}", paletteName), "{state}", state), "{size}",
                                    std::to_string(w));
                        for (const Frame& f : frames)
                            if (f.name == name) fail("sprite name \"" + name + "\" made twice");
                        Frame frame{name, w, h, {pivot[0], pivot[1]}, {}, nullptr};
                        for (int i = 0; i < 4; ++i) frame.border[i] = static_cast<int>(std::lround(border[i] * scale));
                        frame.surface = Draw(svg->second, style + stateStyle, w, h);
                        frames.push_back(frame);
                    }
                }
            }
        }
        if (frames.empty()) fail("sheet makes no sprite");

        // The pages: sprites a sheet names under "pages" go on an atlas of that name, each
        // packed and drawn on its own, the rest on the sheet's own atlas, which names the pages.
        std::map<std::string, std::string> pageOf;  // sprite -> page
        std::vector<std::string> pages;
        const Json pageRules = json.value("pages", Json::object());
        if (!pageRules.is_object()) fail("\"pages\" maps each page to the sprites on it");
        for (const auto& [page, names] : pageRules.items()) {
            if (page == atlas || !names.is_array() || page != engine::ToLower(page))
                fail("page \"" + page + "\" needs a name of its own in lower case and a list of sprites");
            pages.push_back(page);
            for (const auto& name : names) {
                const std::string sprite = name.is_string() ? name.get<std::string>() : "";
                if (std::ranges::none_of(frames, [&](const Frame& f) { return f.name == sprite; }))
                    fail("page \"" + page + "\" names no sprite \"" + sprite + "\"");
                if (!pageOf.emplace(sprite, page).second) fail("sprite \"" + sprite + "\" is on two pages");
            }
        }
        const Json aliases = json.value("names", Json::object());
        for (const auto& [alias, target] : aliases.items())
            if (!target.is_string() ||
                std::ranges::none_of(frames, [&](const Frame& f) { return f.name == target.get<std::string>(); }))
                fail("name \"" + alias + "\" points at no sprite");

        Outputs outputs;
        // A sheet whose every sprite is on a page of its own (the dialog's portraits, each read
        // as one picture by its name) writes no atlas of its own.
        const bool allOnPages = std::ranges::all_of(frames, [&](const Frame& f) { return pageOf.contains(f.name); });
        if (!allOnPages) pages.insert(pages.begin(), atlas);
        for (const std::string& pageName : pages) {
            std::vector<Frame> onPage;
            for (const Frame& f : frames) {
                auto it = pageOf.find(f.name);
                if ((it == pageOf.end() ? atlas : it->second) == pageName) onPage.push_back(f);
            }
            OrderedJson names = OrderedJson::object();
            for (const auto& [alias, target] : aliases.items()) {
                auto it = pageOf.find(target.get<std::string>());
                if ((it == pageOf.end() ? atlas : it->second) == pageName) names[alias] = target;
            }
            DrawPage(sheet.path, pageName, onPage, padding, coding, names,
                     pageName == atlas ? std::vector<std::string>(pages.begin() + 1, pages.end())
                                       : std::vector<std::string>{},
                     outputs);
        }
        cleanup();
        return outputs;
    } catch (...) {
        cleanup();
        throw;
    }
}

namespace {

// The PNG `png` of `width` x `height` coded in blocks (engine/core/block_code.h) from its
// straight RGBA8 pixels, the reading of it the game codes; empty when it cannot be read.
Bytes CodedBlocks(const Bytes& png, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    if (image.width != static_cast<png_uint_32>(width) || image.height != static_cast<png_uint_32>(height)) {
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    Bytes coded(engine::block_code::CodedSize(width, height));
    engine::block_code::Code(rgba.data(), width, height, static_cast<size_t>(width) * 4, coded.data());
    return coded;
}

// Packs one atlas of `frames` and draws it: "<atlas>.png" and "<atlas>.atlas.json" into
// `outputs`; the sheet's own atlas names its `pages`.
void DrawPage(const std::string& source, const std::string& atlas, std::vector<Frame> frames, int padding,
              const std::string& coding, const OrderedJson& names, const std::vector<std::string>& pages,
              Outputs& outputs) {
    auto fail = [&](const std::string& why) { throw PackError(source, 0, atlas + ": " + why); };
    if (frames.empty()) fail("the page holds no sprite");
    auto [width, height] = Pack(frames, padding);
    if (width == 0) fail("sprites do not fit a 4096 x 4096 atlas");

    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(page);
    OrderedJson out;
    out["format"] = 1;
    out["image"] = atlas + ".png";
    out["width"] = width;
    out["height"] = height;
    if (!pages.empty()) out["pages"] = pages;
    if (coding != "pixels") out["coding"] = coding;
    OrderedJson frameList = OrderedJson::object();
    std::vector<const Frame*> byName;
    for (const Frame& f : frames) byName.push_back(&f);
    std::sort(byName.begin(), byName.end(), [](const Frame* a, const Frame* b) { return a->name < b->name; });
    for (const Frame* f : byName) {
        // The edge pixels run on into the padding, so that filtering at a sprite's border
        // (a sliced frame's pieces, tiles laid edge to edge) never blends in its neighbours
        // or the empty page: no seams where pieces meet.
        cairo_set_source_surface(cr, f->surface, f->x, f->y);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        int bleed = std::min(padding / 2, 1);
        cairo_rectangle(cr, f->x - bleed, f->y - bleed, f->width + 2 * bleed, f->height + 2 * bleed);
        cairo_fill(cr);
        OrderedJson item;
        item["rect"] = {f->x, f->y, f->width, f->height};
        item["uv"] = {static_cast<double>(f->x) / width, static_cast<double>(f->y) / height,
                      static_cast<double>(f->x + f->width) / width, static_cast<double>(f->y + f->height) / height};
        // The atlas counts pivots from the bottom left and borders as left, bottom, right, top;
        // drawings give them from the top left and as left, top, right, bottom.
        item["pivot"] = {f->pivot[0], 1.0 - f->pivot[1]};
        item["border"] = {f->border[0], f->border[3], f->border[2], f->border[1]};
        if (auto colour = FlatColour(f->surface)) item["flat"] = *colour;
        frameList[f->name] = item;
    }
    cairo_destroy(cr);
    out["frames"] = frameList;
    out["names"] = names;

    Bytes png;
    cairo_surface_write_to_png_stream(
        page,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<Bytes*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(page);
    if (coding == "blocks") {
        // The blocks go in the bundle beside the picture, coded from the picture's own pixels
        // as the game would code them, so that it uploads them as they are read.
        Bytes coded = CodedBlocks(png, width, height);
        if (coded.empty()) fail("its picture cannot be read back to be coded");
        out["coded"] = atlas + ".blocks";
        outputs[atlas + ".blocks"] = std::move(coded);
    }
    outputs[atlas + ".png"] = std::move(png);
    outputs[atlas + ".atlas.json"] = ToBytes(out.dump() + "\n");
}

}  // namespace

Bytes ContactSheet(const Bytes& atlasPng, const Bytes& atlasJson, bool grey) {
    struct Reader {
        const Bytes* bytes;
        std::size_t at = 0;
    } reader{&atlasPng};
    cairo_surface_t* atlas = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->bytes->data() + r->at, length, data);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    Json json = Json::parse(std::string(atlasJson.begin(), atlasJson.end()));
    const Json& frames = json["frames"];

    constexpr int kCell = 150, kPicture = 128, kLabel = 22, kColumns = 8;
    int count = static_cast<int>(frames.size());
    int columns = std::max(1, std::min(kColumns, count));
    int rows = (count + columns - 1) / columns;
    int width = columns * kCell, height = std::max(1, rows) * (kCell + kLabel);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.96, 0.95, 0.92);
    cairo_paint(cr);
    int index = 0;
    for (const auto& [frameName, frame] : frames.items()) {
        int cx = (index % columns) * kCell, cy = (index / columns) * (kCell + kLabel);
        ++index;
        // A checker under each picture, so white and transparent parts read apart.
        for (int y = 0; y < kPicture; y += 16)
            for (int x = 0; x < kPicture; x += 16) {
                bool dark = ((x + y) / 16) % 2 == 0;
                cairo_set_source_rgb(cr, dark ? 0.82 : 0.90, dark ? 0.82 : 0.90, dark ? 0.84 : 0.92);
                cairo_rectangle(cr, cx + 11 + x, cy + 8 + y, 16, 16);
                cairo_fill(cr);
            }
        const auto& rect = frame["rect"];
        double fw = rect[2].get<double>(), fh = rect[3].get<double>();
        double scale = std::min(1.0, kPicture / std::max(fw, fh));
        cairo_save(cr);
        cairo_rectangle(cr, cx + 11, cy + 8, kPicture, kPicture);
        cairo_clip(cr);
        cairo_translate(cr, cx + 11 + (kPicture - fw * scale) / 2, cy + 8 + (kPicture - fh * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, atlas, -rect[0].get<double>(), -rect[1].get<double>());
        cairo_rectangle(cr, 0, 0, fw, fh);
        cairo_fill(cr);
        cairo_restore(cr);
        // The name, shortened from the front until it fits the cell.
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        std::string label = frameName;
        cairo_text_extents_t extents;
        for (cairo_text_extents(cr, label.c_str(), &extents); extents.width > kCell - 6 && label.size() > 4;
             cairo_text_extents(cr, label.c_str(), &extents))
            label = ".." + label.substr(std::min<std::size_t>(label.size(), label.starts_with("..") ? 3 : 1));
        cairo_set_source_rgb(cr, 0.2, 0.18, 0.16);
        cairo_move_to(cr, cx + (kCell - extents.width) / 2, cy + 8 + kPicture + 18);
        cairo_show_text(cr, label.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(atlas);
    cairo_surface_flush(sheet);
    if (grey) {
        unsigned char* data = cairo_image_surface_get_data(sheet);
        int stride = cairo_image_surface_get_stride(sheet);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* p = data + y * stride + x * 4;  // B, G, R, A
                auto l = static_cast<unsigned char>(std::lround(0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]));
                p[0] = p[1] = p[2] = l;
            }
        cairo_surface_mark_dirty(sheet);
    }
    Bytes png;
    cairo_surface_write_to_png_stream(
        sheet,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<Bytes*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(sheet);
    return png;
}

}  // namespace packer
