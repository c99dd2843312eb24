/*
 * Builds the scenario's picture notices and the SVG images that go with them. AddNotices turns the
 * scenario's list into a single push, giving a notice without a picture of its own a URL that
 * carries its seq. NoticePicture takes such a seq, finds the notice again and draws its image from
 * nothing but the checked colour and the number. GachaEventPicture stands apart: it takes no input
 * and yields the same poster at every call. Nothing is cached, so each call draws afresh.
 */
#include "local/server/handlers/notices.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "content/System.pb.h"
#include "local/server/scenario.h"

namespace local {
namespace {

// A colour of the form "#rrggbb"; anything else falls back to the default pink, so that no
// outside text reaches the picture.
std::string SafeColour(const Json& notice) {
    std::string colour = notice.value("color", std::string());
    // The size is tested first, so an empty string is never indexed and the loop below is skipped
    // for a wrong length.
    bool ok = colour.size() == 7 && colour[0] == '#';
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (size_t i = 1; ok && i < colour.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(colour[i])) != 0;
    return ok ? colour : "#ff7eb6";
}

// The first notice with the number wins when two share it. An entry without a seq counts as number
// 0, just as AddNotices sends it.
const Json* FindNotice(const Scenario& scenario, int64_t seq) {
    for (const Json& notice : scenario.Notices())
        if (notice.is_object() && notice.value("seq", int64_t{0}) == seq) return &notice;
    return nullptr;
}

}  // namespace

void AddNotices(HandlerContext& ctx) {
    const Json& notices = ctx.scenario.Notices();
    // An empty list sends no push at all, rather than a push with no notices in it.
    if (notices.empty()) return;
    Velmor::System::NoticePush push;
    for (const Json& notice : notices) {
        if (!notice.is_object()) continue;
        auto* n = push.add_notices();
        n->set_seq(notice.value("seq", int64_t{0}));
        // A notice may name its own picture; otherwise the server draws one.
        std::string image = notice.value("image", std::string());
        // A notice with noImage set and no image keeps an empty URL. Otherwise a notice with seq 7
        // gets baseUrl followed by /notice/7.svg, the same number NoticePicture searches for.
        if (image.empty() && !notice.value("noImage", false))
            image = fmt::format("{}/notice/{}.svg", ctx.baseUrl, n->seq());
        n->set_imgurl(image);
        n->set_linkurl(notice.value("link", std::string()));
    }
    ctx.AddPush(push);
}

std::optional<std::string> NoticePicture(const Scenario& scenario, int64_t seq) {
    const Json* notice = FindNotice(scenario, seq);
    if (!notice) return std::nullopt;
    std::string colour = SafeColour(*notice);
    // A festival banner at the notice size: a sky in the notice's colour, bunting, a ribbon,
    // hearts and stars, and as many dots on the ribbon as the notice's number (up to 9), so
    // that two notices never look alike.
    std::string dots;
    // Numbers below 1 still give one dot and numbers above 9 give nine, so the row stays within
    // the ribbon's panel.
    const int64_t count = std::clamp<int64_t>(seq, 1, 9);
    // The row is centred on x = 321, half the width, with 40 between dots. Three dots start at 321
    // - 40 = 281 and follow at 321 and 361.
    for (int64_t i = 0; i < count; ++i)
        dots += fmt::format(R"(<circle cx="{}" cy="262" r="9" fill="#fff"/>)", 321 - 20 * (count - 1) + 40 * i);
    std::string flags;
    // Flags are 27 wide and start every 54 units, so the first begins at x = 12 and the last at
    // 606, ending at 633 inside the 642 width.
    for (int i = 0; i < 12; ++i)
        flags += fmt::format(R"(<path d="M{} 40 l27 0 l-13.5 34 z" fill="{}"/>)", 12 + 54 * i,
                             i % 3 == 0   ? "#ffc93c"
                             : i % 3 == 1 ? "#5ab4ff"
                                          : "#5ccf5a");
    // The raw strings join into one format string, and later shapes paint over earlier ones, so
    // the dots in {2} must follow the ribbon. A literal brace added here would have to be doubled
    // for fmt.
    return fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="642" height="466" viewBox="0 0 642 466">)"
        R"(<rect width="642" height="466" rx="28" fill="{0}"/>)"
        R"(<rect width="642" height="466" rx="28" fill="#fff" opacity="0.18"/>)"
        R"(<path d="M0 40 Q321 80 642 40" stroke="#fff" stroke-width="4" fill="none"/>{1})"
        R"(<ellipse cx="321" cy="420" rx="360" ry="90" fill="#5ccf5a"/>)"
        R"(<ellipse cx="321" cy="430" rx="360" ry="70" fill="#2a8a3a" opacity="0.35"/>)"
        R"(<path d="M90 210 h462 l-30 52 l30 52 h-462 l30 -52 z" fill="#c23a7a"/>)"
        R"(<rect x="130" y="200" width="382" height="124" rx="18" fill="#ff7eb6"/>)"
        R"(<rect x="150" y="214" width="342" height="20" rx="10" fill="#fff" opacity="0.5"/>{2})"
        R"(<path d="M120 150 c-14 -22 -48 -8 -34 16 l34 30 l34 -30 c14 -24 -20 -38 -34 -16 z" fill="#ff5a4f"/>)"
        R"(<path d="M522 150 c-14 -22 -48 -8 -34 16 l34 30 l34 -30 c14 -24 -20 -38 -34 -16 z" fill="#ff5a4f"/>)"
        R"(<path d="M321 96 l14 30 l32 4 l-24 22 l7 32 l-29 -16 l-29 16 l7 -32 l-24 -22 l32 -4 z" fill="#ffc93c"/>)"
        R"(</svg>)",
        colour, flags, dots);
}

std::string GachaEventPicture() {
    // A draw event's poster at the notice size: a pink sky with rays, the capsule machine with
    // its capsules, sparkles about it and a ribbon below. It carries no words, so that it reads
    // in every language.
    std::string rays;
    // Twelve steps of 0.5236 radians make a full turn, and each wedge is 0.22 wide. The length of
    // 600 reaches beyond every corner from the centre at 321, 210. The first wedge runs to 921,
    // 210 and 906, 340.
    for (int i = 0; i < 12; ++i)
        rays += fmt::format(R"(<path d="M321 210 L{} {} L{} {} z" fill="#fff" opacity="0.16"/>)",
                            321 + static_cast<int>(600 * std::cos(i * 0.5236)),
                            210 + static_cast<int>(600 * std::sin(i * 0.5236)),
                            321 + static_cast<int>(600 * std::cos(i * 0.5236 + 0.22)),
                            210 + static_cast<int>(600 * std::sin(i * 0.5236 + 0.22)));
    std::string sparkles;
    // Each entry is the centre x, the centre y and the arm length of one sparkle.
    const int spots[][3] = {{96, 92, 18},   {548, 110, 22}, {140, 300, 14},
                            {506, 286, 16}, {60, 210, 10},  {586, 210, 12}};
    // The path starts at the top tip and goes round in steps of a quarter and three quarters of
    // the arm. For 586, 210, 12 it starts at 586, 198 and passes 589, 207 to the right tip at 598,
    // 210. Lengths that are not multiples of 4 are rounded down, and they must be positive because
    // the path writes its own minus signs.
    for (const auto& s : spots)
        sparkles += fmt::format(
            R"(<path d="M{0} {1} l{2} {3} l{3} {2} l-{3} {2} l-{2} {3} l-{2} -{3} l-{3} -{2} l{3} -{2} z" fill="#fff6a8"/>)",
            s[0], s[1] - s[2], s[2] / 4, s[2] * 3 / 4);
    // The background rectangle uses the svg delimiter because its url(#sky) is followed by a
    // quote, which would end a plain raw string early. Rays go in right after the sky so that the
    // machine covers their centre.
    return fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="642" height="466" viewBox="0 0 642 466">)"
        R"(<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">)"
        R"(<stop offset="0" stop-color="#ffd3e6"/><stop offset="1" stop-color="#ff8fc0"/></linearGradient></defs>)"
        R"svg(<rect width="642" height="466" rx="28" fill="url(#sky)"/>{0})svg"
        R"(<ellipse cx="321" cy="430" rx="330" ry="70" fill="#c23a7a" opacity="0.35"/>)"
        R"(<circle cx="321" cy="176" r="104" fill="#e9f6ff" stroke="#c23a7a" stroke-width="10"/>)"
        R"(<circle cx="280" cy="206" r="34" fill="#8fe08a"/><circle cx="360" cy="210" r="34" fill="#c9a8ff"/>)"
        R"(<circle cx="318" cy="150" r="34" fill="#ffb65c"/><circle cx="262" cy="146" r="22" fill="#7fd0ff"/>)"
        R"(<path d="M250 126 q20 -34 58 -40" stroke="#fff" stroke-width="12" stroke-linecap="round" fill="none" opacity="0.8"/>)"
        R"(<rect x="205" y="250" width="232" height="150" rx="26" fill="#ff6fa8" stroke="#c23a7a" stroke-width="10"/>)"
        R"(<rect x="225" y="268" width="192" height="22" rx="11" fill="#ffd84d"/>)"
        R"(<circle cx="321" cy="344" r="38" fill="#ffd84d" stroke="#c23a7a" stroke-width="8"/>)"
        R"(<rect x="290" y="336" width="62" height="16" rx="8" fill="#fff"/>)"
        R"(<path d="M118 404 h406 l-24 26 l24 26 h-406 l24 -26 z" fill="#c23a7a"/>)"
        R"(<rect x="150" y="396" width="342" height="52" rx="14" fill="#ff7eb6"/>)"
        R"(<rect x="166" y="404" width="310" height="12" rx="6" fill="#fff" opacity="0.5"/>{1})"
        R"(</svg>)",
        rays, sparkles);
}

}  // namespace local
