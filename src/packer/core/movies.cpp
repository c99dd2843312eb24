// Movie recipes -> Ogg Theora clips: a friend's own rig, posed by its own clips with the
// engine's skeleton code and drawn part by part from the packed atlases as the game draws a
// skeleton (each part a quad of its size on its bone), over a sky and the friend's home land.
// The pictures are encoded with libtheora into an Ogg stream (docs/formats/movie.md).

#include <cairo.h>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/skeleton.h"
#include "packer/core/steps.h"

namespace packer {

namespace {

using Json = nlohmann::json;

// Bounds on a movie's total length, both ends allowed. The refusal in ReadRecipe spells out 6 and
// 10 in its message, so the two must change together.
constexpr double kMinSeconds = 6, kMaxSeconds = 10;
constexpr int kMaxSide = 1280;

// One frame of a packed sheet. The picture is borrowed: Atlases owns the surface, so a part must
// not be used after its Atlases is gone.
struct AtlasPart {
    cairo_surface_t* picture = nullptr;
    double x = 0, y = 0, width = 0, height = 0;  // the rectangle in the picture
    double fullWidth = 0, fullHeight = 0;        // untrimmed size
    double offsetX = 0, offsetY = 0;             // trimmed rectangle inside the untrimmed one
    double pivotX = 0.5, pivotY = 0.5;
};

// One stretch of the scene: a clip played for some seconds while the figure moves evenly from
// fromX to toX. Both are pixels from the middle of the picture, right positive; equal values make
// it stand still.
struct Step {
    std::string clip;
    double seconds = 0;
    double fromX = 0, toX = 0;
    bool mirrored = false;
};

// A recipe with its defaults; ReadRecipe keeps the default of each optional key that is absent.
// The values ground and landY are shares of the picture's height, so 0.8 of 270 puts the
// skeleton's origin at row 216. The sky holds the top colour first, then the bottom one, with
// channels from 0 to 1.
struct Recipe {
    std::string name, rig, skin = "default", land;
    std::vector<std::string> sheets;
    int width = 480, height = 270, fps = 20, quality = 48;
    double scale = 1, ground = 0.8, landScale = 1, landY = 0.62;
    double sky[2][3] = {{0.56, 0.82, 0.96}, {0.92, 0.97, 1.0}};
    std::vector<Step> steps;
    double Seconds() const {
        double total = 0;
        for (const Step& step : steps) total += step.seconds;
        return total;
    }
};

// Reads "#rrggbb" into channels from 0 to 1: "#ff8000" gives 1, 0.502 and 0. On false the earlier
// channels may already be written, so the caller must not go on with them.
bool ReadColour(const Json& value, double (&out)[3]) {
    if (!value.is_string()) return false;
    const std::string text = value.get<std::string>();
    if (text.size() != 7 || text[0] != '#') return false;
    for (int i = 0; i < 3; ++i) {
        const std::string pair = text.substr(1 + 2 * i, 2);
        // Tested before std::stoi, which would take a sign or a space in the pair and throw its
        // own exception on other letters.
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        out[i] = std::stoi(pair, nullptr, 16) / 255.0;
    }
    return true;
}

Recipe ReadRecipe(const Source& source) {
    auto fail = [&](const std::string& why) -> void { throw PackError(source.path, 0, why); };
    Json json;
    try {
        json = Json::parse(source.text);
    } catch (const Json::parse_error& e) {
        throw PackError(source.path, LineOfOffset(source.text, e.byte > 0 ? e.byte - 1 : 0), e.what());
    }
    if (!json.is_object()) fail("a movie recipe is a JSON object");
    Recipe recipe;
    std::string name(engine::FileNameOf(source.path));
    recipe.name = engine::ToLower(name.substr(0, name.find('.')));
    // A PackError thrown by fail() in this block is no Json::exception, so it passes the handler
    // below with its own message. The handler turns only the library's errors, such as a missing
    // "rig" or a text where a number belongs, into a PackError.
    try {
        recipe.rig = json.at("rig").get<std::string>();
        recipe.skin = json.value("skin", recipe.skin);
        recipe.land = json.at("land").get<std::string>();
        recipe.sheets = json.at("sheets").get<std::vector<std::string>>();
        const auto size = json.value("size", std::vector<int>{recipe.width, recipe.height});
        if (size.size() != 2) fail("\"size\" is [width, height]");
        recipe.width = size[0];
        recipe.height = size[1];
        recipe.fps = json.value("fps", recipe.fps);
        recipe.quality = json.value("quality", recipe.quality);
        recipe.scale = json.value("scale", recipe.scale);
        recipe.ground = json.value("ground", recipe.ground);
        recipe.landScale = json.value("land_scale", recipe.landScale);
        recipe.landY = json.value("land_y", recipe.landY);
        if (json.contains("sky")) {
            const Json& sky = json["sky"];
            if (!sky.is_array() || sky.size() != 2 || !ReadColour(sky[0], recipe.sky[0]) ||
                !ReadColour(sky[1], recipe.sky[1]))
                fail("\"sky\" is two colours \"#rrggbb\", top and bottom");
        }
        for (const Json& entry : json.at("scene")) {
            Step step;
            step.clip = entry.at("clip").get<std::string>();
            step.seconds = entry.at("seconds").get<double>();
            if (entry.contains("x")) {
                const Json& x = entry["x"];
                if (x.is_number()) {
                    step.fromX = step.toX = x.get<double>();
                } else {
                    const auto span = x.get<std::vector<double>>();
                    if (span.size() != 2) fail("a step's \"x\" is a number or [from, to]");
                    step.fromX = span[0];
                    step.toX = span[1];
                }
            }
            step.mirrored = entry.value("mirrored", false);
            if (step.seconds <= 0) fail("step \"" + step.clip + "\" lasts no time");
            recipe.steps.push_back(step);
        }
    } catch (const Json::exception& e) {
        fail(e.what());
    }
    // Even sides let each chroma sample of ToPlanes cover a full square of 2 x 2 pixels.
    if (recipe.width < 16 || recipe.height < 16 || recipe.width > kMaxSide || recipe.height > kMaxSide ||
        recipe.width % 2 || recipe.height % 2)
        fail("\"size\" must be even and between 16 and " + std::to_string(kMaxSide));
    if (recipe.fps < 1 || recipe.fps > 60) fail("\"fps\" must be 1 to 60");
    if (recipe.quality < 0 || recipe.quality > 63) fail("\"quality\" must be 0 to 63");
    if (recipe.steps.empty()) fail("a movie needs a \"scene\" of steps");
    // Tested after each step was found to last longer than zero, so a negative step cannot offset
    // a long one in the sum.
    if (recipe.Seconds() < kMinSeconds || recipe.Seconds() > kMaxSeconds)
        fail("a movie lasts 6 to 10 seconds, this one " + std::to_string(recipe.Seconds()));
    return recipe;
}

// The packed atlases the recipe draws from, their frames by sprite name (aliases included).
class Atlases {
public:
    ~Atlases() {
        for (cairo_surface_t* picture : _pictures) cairo_surface_destroy(picture);
    }
    // Decodes one sheet's PNG and enters its frames. Sheets share one table and emplace never
    // replaces an entry, so when two sheets hold the same name, the one added first wins.
    void Add(const std::string& sheet, const Bytes& png, const Bytes& json) {
        struct Reader {
            const Bytes* bytes;
            size_t at = 0;
        } reader{&png};
        cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* data, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                // The reader keeps its place between cairo's calls; asking for more than is left
                // fails the read, which the status test below reports.
                if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
                std::memcpy(data, r->bytes->data() + r->at, length);
                r->at += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader);
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(picture);
            throw PackError("art/" + sheet + ".art", 0, "its packed picture cannot be read");
        }
        // Stored before the description is parsed, so that the destructor releases the surface
        // even if the parsing throws.
        _pictures.push_back(picture);
        const Json description = Json::parse(json.begin(), json.end());
        for (const auto& [name, frame] : description.at("frames").items()) {
            AtlasPart part;
            part.picture = picture;
            const auto rect = frame.at("rect").get<std::vector<double>>();
            part.x = rect.at(0), part.y = rect.at(1), part.width = rect.at(2), part.height = rect.at(3);
            // A frame without "size" and "offset" counts as untrimmed: its full size is its
            // rectangle and its offset is zero.
            const auto size = frame.value("size", std::vector<double>{part.width, part.height});
            part.fullWidth = size.at(0), part.fullHeight = size.at(1);
            const auto offset = frame.value("offset", std::vector<double>{0, 0});
            part.offsetX = offset.at(0), part.offsetY = offset.at(1);
            const auto pivot = frame.value("pivot", std::vector<double>{0.5, 0.5});
            part.pivotX = pivot.at(0), part.pivotY = pivot.at(1);
            _parts.emplace(name, part);
        }
        // Aliases come after the frames because they are looked up among them. An alias copies the
        // part it points at, a target not in the table is passed over, and an alias equal to an
        // existing name changes nothing.
        if (description.contains("names"))
            for (const auto& [alias, target] : description["names"].items())
                if (auto it = _parts.find(target.get<std::string>()); it != _parts.end())
                    _parts.emplace(alias, it->second);
    }
    // Null when no sheet has the name. The pointer stays valid while the Atlases lives, even
    // across later Add calls, since map entries do not move.
    const AtlasPart* Find(const std::string& name) const {
        auto it = _parts.find(name);
        return it == _parts.end() ? nullptr : &it->second;
    }

private:
    std::vector<cairo_surface_t*> _pictures;
    std::map<std::string, AtlasPart> _parts;
};

// Paints the part's rectangle of its picture through `toScreen` (picture pixels -> frame pixels).
void PaintPart(cairo_t* cr, const AtlasPart& part, const cairo_matrix_t& toScreen, double alpha) {
    // The clip and the transform last only until the restore. Without the clip, the whole atlas
    // would be painted, the part's neighbours included. The source is set after the transform, so
    // the picture's own pixel coordinates pass through toScreen.
    cairo_save(cr);
    cairo_transform(cr, &toScreen);
    cairo_rectangle(cr, part.x, part.y, part.width, part.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, part.picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The skeleton as the skeleton renderer draws it: each shown part spans its size in skeleton
// units around the part's transform, the trimmed frame keeping its share; skeleton units
// become pixels at `scale` around `origin`, y up.
void DrawSkeleton(cairo_t* cr, const engine::Skeleton& skeleton, const Atlases& atlases, double originX, double originY,
                  double scale, bool mirrored, const std::string& where) {
    // Slots are painted in the order of the list, so a later part covers an earlier one.
    const auto& slots = skeleton.SlotPoses();
    for (size_t i = 0; i < slots.size(); ++i) {
        const engine::AttachmentData* attachment = skeleton.Attachment(static_cast<int>(i));
        // Empty and fully transparent slots are skipped before the lookup, so their pictures need
        // not be in the recipe's sheets.
        if (!attachment || slots[i].color.a <= 0) continue;
        const AtlasPart* part = atlases.Find(attachment->image);
        if (!part) throw PackError(where, 0, "the rig's part \"" + attachment->image + "\" is in none of the sheets");
        const double fullW = part->fullWidth > 0 ? part->fullWidth : part->width;
        const double fullH = part->fullHeight > 0 ? part->fullHeight : part->height;
        // Skeleton units per picture pixel, taken from the untrimmed size so that trimming does
        // not stretch a part. A part 40 units wide with a full width of 80 pixels has unitX 0.5;
        // trimmed by 10 pixels on the left, it starts at -20 + 5 = -15.
        const double unitX = attachment->size.x / fullW, unitY = attachment->size.y / fullH;
        const double left = -attachment->size.x * 0.5 + part->offsetX * unitX;
        const double top = attachment->size.y * 0.5 - part->offsetY * unitY;
        // picture (u, v) -> part local: (left + (u - x) unitX, top - (v - y) unitY)
        cairo_matrix_t local;
        cairo_matrix_init(&local, unitX, 0, 0, -unitY, left - part->x * unitX, top + part->y * unitY);
        const engine::Affine2D m = skeleton.AttachmentTransform(static_cast<int>(i));
        cairo_matrix_t world;
        // Cairo takes a matrix column by column: the x axis, the y axis, then the origin.
        cairo_matrix_init(&world, m.x.x, m.x.y, m.y.x, m.y.y, m.origin.x, m.origin.y);
        // Mirroring negates x alone, so the figure turns about originX and its feet stay in place.
        // The y scale is negative in both cases, as skeleton units count upwards and pixels
        // downwards.
        const double flip = mirrored ? -scale : scale;
        cairo_matrix_t screen;
        cairo_matrix_init(&screen, flip, 0, 0, -scale, originX, originY);
        cairo_matrix_t toScreen;
        // cairo_matrix_multiply applies its first matrix first: picture to part, part to skeleton,
        // skeleton to screen. Swapping the operands would scale and turn parts about the wrong
        // point.
        cairo_matrix_multiply(&toScreen, &local, &world);
        cairo_matrix_multiply(&toScreen, &toScreen, &screen);
        PaintPart(cr, *part, toScreen, std::clamp(static_cast<double>(slots[i].color.a), 0.0, 1.0));
    }
}

// Paints over the whole surface, which also wipes the picture before it, so it must come first.
// The time is that of the movie and not of the step, so clouds drift on through a change of clip.
void DrawSky(cairo_t* cr, const Recipe& recipe, double seconds) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, recipe.height);
    cairo_pattern_add_color_stop_rgb(sky, 0, recipe.sky[0][0], recipe.sky[0][1], recipe.sky[0][2]);
    cairo_pattern_add_color_stop_rgb(sky, 1, recipe.sky[1][0], recipe.sky[1][1], recipe.sky[1][2]);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Three soft clouds drift across, each a cluster of circles.
    const double w = recipe.width, h = recipe.height;
    for (int c = 0; c < 3; ++c) {
        const double speed = w * (0.03 + 0.015 * c);
        const double span = w * 1.4;
        // Wraps over 1.4 widths, from 0.2 left of the picture to 0.2 right of it. At a width of
        // 480 the first cloud starts at 72 - 96 = -24, moves 14.4 pixels a second and jumps back
        // after reaching 576.
        const double x = std::fmod(w * (0.15 + 0.37 * c) + seconds * speed, span) - w * 0.2;
        const double y = h * (0.14 + 0.09 * c);
        const double r = h * (0.05 + 0.015 * (2 - c));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        // The circles form one path filled once, so the translucent white does not get denser
        // where they overlap.
        cairo_new_path(cr);
        for (const auto [dx, dy, k] :
             {std::tuple{0.0, 0.0, 1.0}, {1.1, 0.25, 0.8}, {-1.1, 0.3, 0.75}, {0.4, -0.5, 0.8}})
            cairo_arc(cr, x + dx * r, y + dy * r, r * k, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// Premultiplied BGRA (cairo) over an opaque sky -> Theora's 4:2:0 planes, BT.601 studio range.
void ToPlanes(cairo_surface_t* surface, int frameWidth, int frameHeight, std::vector<uint8_t> (&planes)[3]) {
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // Filled with black first (luma 16, neutral chroma 128), which is what the rows and columns
    // between the picture and the padded frame keep.
    planes[0].assign(static_cast<size_t>(frameWidth) * frameHeight, 16);
    planes[1].assign(static_cast<size_t>(frameWidth / 2) * (frameHeight / 2), 128);
    planes[2].assign(planes[1].size(), 128);
    auto rgb = [&](int x, int y, int& r, int& g, int& b) {
        const uint8_t* p = data + static_cast<ptrdiff_t>(y) * stride + x * 4;
        b = p[0], g = p[1], r = p[2];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            rgb(x, y, r, g, b);
            // White gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235, and black gives 16: the
            // ends of the studio range.
            planes[0][static_cast<size_t>(y) * frameWidth + x] =
                static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        }
    for (int y = 0; y + 1 < height + 1 && y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            // One chroma sample stands for up to four pixels. The sum is divided by the pixels
            // really inside the picture, so an edge does not pull in values from beyond it.
            int sr = 0, sg = 0, sb = 0, n = 0;
            for (int dy = 0; dy < 2 && y + dy < height; ++dy)
                for (int dx = 0; dx < 2 && x + dx < width; ++dx) {
                    int r, g, b;
                    rgb(x + dx, y + dy, r, g, b);
                    sr += r, sg += g, sb += b, ++n;
                }
            sr /= n, sg /= n, sb /= n;
            const size_t at = static_cast<size_t>(y / 2) * (frameWidth / 2) + x / 2;
            // The weights of each chroma row add up to zero, so any grey comes out as exactly 128.
            planes[1][at] = static_cast<uint8_t>(((-38 * sr - 74 * sg + 112 * sb + 128) >> 8) + 128);
            planes[2][at] = static_cast<uint8_t>(((112 * sr - 94 * sg - 18 * sb + 128) >> 8) + 128);
        }
}

// Collects packets into Ogg pages and the pages into one byte buffer. Packets go in with Packet,
// finished pages are drawn off with Pages, and a last Pages(true) must come before Take, or the
// packets still waiting are lost.
class OggWriter {
public:
    explicit OggWriter(int serial) { ogg_stream_init(&_stream, serial); }
    ~OggWriter() { ogg_stream_clear(&_stream); }
    // libogg copies the packet's data, so the encoder may reuse its buffer for the next one.
    void Packet(ogg_packet& packet) { ogg_stream_packetin(&_stream, &packet); }
    // Pages that are full; all of them (a page boundary) when `flush`.
    void Pages(bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(&_stream, &page) : ogg_stream_pageout(&_stream, &page)) {
            // The page points into the stream's own memory, which the next libogg call may change,
            // so header and body are copied at once.
            _bytes.insert(_bytes.end(), page.header, page.header + page.header_len);
            _bytes.insert(_bytes.end(), page.body, page.body + page.body_len);
        }
    }
    Bytes Take() { return std::move(_bytes); }

private:
    ogg_stream_state _stream{};
    Bytes _bytes;
};

// An FNV-1a hash of the name serves as the stream's serial number, so the same recipe gives the
// same bytes on each run. The mask keeps the result from being negative.
int Serial(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return static_cast<int>(hash & 0x7fffffff);
}

}  // namespace

// Reads and checks the whole recipe for one field, so a faulty recipe already throws its PackError
// here.
std::string MovieRig(const Source& recipe) { return ReadRecipe(recipe).rig; }
std::vector<std::string> MovieSheets(const Source& recipe) { return ReadRecipe(recipe).sheets; }

// Renders the movie in one pass: check the inputs, write the Theora headers, then pose, paint,
// convert and encode picture by picture. The sheets map must hold each sheet the recipe names,
// with both its picture and its description.
Bytes MakeMovie(const Source& recipeSource, const Source& rig, const std::map<std::string, PackedSheet>& sheets) {
    const Recipe recipe = ReadRecipe(recipeSource);
    auto fail = [&](const std::string& why) { throw PackError(recipeSource.path, 0, why); };
    std::shared_ptr<const engine::SkeletonData> data;
    try {
        data = engine::SkeletonData::Parse(rig.text);
    } catch (const std::exception& e) {
        throw PackError(rig.path, 0, e.what());
    }
    Atlases atlases;
    for (const std::string& sheet : recipe.sheets) {
        auto it = sheets.find(sheet);
        if (it == sheets.end() || !it->second.png || !it->second.json) fail("no packed sheet \"" + sheet + "\"");
        atlases.Add(sheet, *it->second.png, *it->second.json);
    }
    const AtlasPart* land = atlases.Find(recipe.land);
    if (!land) fail("the land \"" + recipe.land + "\" is in none of the sheets");
    // Clips are looked up before anything is drawn, so a misspelt one in the last step is refused
    // at once.
    for (const Step& step : recipe.steps)
        if (!data->FindClip(step.clip)) fail("the rig " + recipe.rig + " has no clip \"" + step.clip + "\"");

    engine::Skeleton skeleton(data);
    if (!skeleton.SetSkin(recipe.skin)) fail("the rig " + recipe.rig + " has no skin \"" + recipe.skin + "\"");
    engine::AnimationState state(data);

    // Theora codes whole 16-pixel blocks; the picture is the recipe's size at the top left.
    th_info info;
    th_info_init(&info);
    // Rounds up to a multiple of 16: a height of 270 becomes 272, while 480 stays.
    info.frame_width = static_cast<ogg_uint32_t>((recipe.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((recipe.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(recipe.width);
    info.pic_height = static_cast<ogg_uint32_t>(recipe.height);
    info.pic_x = info.pic_y = 0;
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.pixel_fmt = TH_PF_420;
    // With no target bitrate, libtheora encodes at the constant quality set below.
    info.target_bitrate = 0;
    info.quality = recipe.quality;
    info.fps_numerator = static_cast<ogg_uint32_t>(recipe.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // The encoder keeps its own copy of the settings, so they can be cleared whether or not it was
    // made.
    th_info_clear(&info);
    if (!encoder) fail("the video encoder refused the recipe's size");
    OggWriter ogg(Serial(recipe.name));
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg.Packet(packet);
        // The first header alone on the first page, as readers expect.
        if (first) ogg.Pages(true);
        first = false;
    }
    // Ends the header pages here, so that the first video packet begins on a fresh page, as Theora
    // in Ogg requires.
    ogg.Pages(true);
    th_comment_clear(&comment);

    // Must round as the encoder's frame size above does, because the planes are handed over at
    // this size.
    const int frameWidth = static_cast<int>((recipe.width + 15) & ~15);
    const int frameHeight = static_cast<int>((recipe.height + 15) & ~15);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, recipe.width, recipe.height);
    cairo_t* cr = cairo_create(surface);
    const int frames = static_cast<int>(std::lround(recipe.Seconds() * recipe.fps));
    const double dt = 1.0 / recipe.fps;
    size_t stepIndex = 0;
    double stepStart = 0;
    bool started = false;
    std::vector<uint8_t> planes[3];
    for (int frame = 0; frame < frames; ++frame) {
        const double now = frame * dt;
        // The start moves by the step's planned length, not to the current picture's time, so
        // rounding to pictures does not add up. A loop is needed since a step shorter than one
        // picture may be passed over whole. The last step has no successor and runs to the end.
        while (stepIndex + 1 < recipe.steps.size() && now >= stepStart + recipe.steps[stepIndex].seconds) {
            stepStart += recipe.steps[stepIndex].seconds;
            ++stepIndex;
            started = false;
        }
        const Step& step = recipe.steps[stepIndex];
        if (!started) {
            state.SetAnimation(0, step.clip, true);
            started = true;
            // A step's first picture adds no time; later ones advance the clip by one picture's
            // length.
            state.Update(0);
        } else {
            state.Update(static_cast<float>(dt));
        }
        // The order matters: back to the setup pose, so that nothing is left over from the
        // previous picture, then the clip, then the world transforms that DrawSkeleton reads.
        skeleton.SetToSetupPose();
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();

        DrawSky(cr, recipe, now);
        const double landScale = recipe.landScale;
        cairo_matrix_t landAt;
        const double landW = land->width * landScale, landH = land->height * landScale;
        // Centres the land across the picture and on landY down it. Subtracting the part's own
        // place in the atlas is what brings it there: at x 2, 400 wide and scale 1 in a picture of
        // 480, the shift is 240 - 200 - 2 = 38, so it spans columns 40 to 440.
        cairo_matrix_init(&landAt, landScale, 0, 0, landScale, recipe.width * 0.5 - landW * 0.5 - land->x * landScale,
                          recipe.height * recipe.landY - landH * 0.5 - land->y * landScale);
        PaintPart(cr, *land, landAt, 1);
        // Halfway through a step from -100 to 100 the figure stands at 0, the middle of the
        // picture.
        const double progress = std::clamp((now - stepStart) / step.seconds, 0.0, 1.0);
        const double x = step.fromX + (step.toX - step.fromX) * progress;
        DrawSkeleton(cr, skeleton, atlases, recipe.width * 0.5 + x, recipe.height * recipe.ground, recipe.scale,
                     step.mirrored, rig.path);
        // Cairo must finish its drawing before ToPlanes reads the pixels directly.
        cairo_surface_flush(surface);

        ToPlanes(surface, frameWidth, frameHeight, planes);
        th_ycbcr_buffer buffer;
        // The planes have the padded frame's size, with chroma halved both ways for 4:2:0.
        for (int p = 0; p < 3; ++p) {
            buffer[p].width = p == 0 ? frameWidth : frameWidth / 2;
            buffer[p].height = p == 0 ? frameHeight : frameHeight / 2;
            buffer[p].stride = buffer[p].width;
            buffer[p].data = planes[p].data();
        }
        if (th_encode_ycbcr_in(encoder, buffer) != 0) {
            // These handles have no destructors, so they are released before fail() throws.
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            th_encode_free(encoder);
            fail("the video encoder refused a picture");
        }
        // Marks the final picture, so that the encoder sets the end of the stream on its last
        // packet.
        const int last = frame + 1 == frames ? 1 : 0;
        // Drained before the next picture goes in; only full pages are written here, and the flush
        // after the loop writes the rest.
        while (th_encode_packetout(encoder, last, &packet) > 0) {
            ogg.Packet(packet);
            ogg.Pages(false);
        }
    }
    ogg.Pages(true);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    th_encode_free(encoder);
    return ogg.Take();
}

}  // namespace packer
