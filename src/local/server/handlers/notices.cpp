#include "local/server/handlers/notices.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "content/System.pb.h"
#include "local/server/scenario.h"

namespace local {
namespace {

// A colour of the form "#rrggbb"; anything else falls back to the default pink, so that no
// outside text reaches the picture.
std::string SafeColour(const Json& notice) {
    std::string colour = notice.value("color", std::string());
    bool ok = colour.size() == 7 && colour[0] == '#';
    for (size_t i = 1; ok && i < colour.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(colour[i])) != 0;
    return ok ? colour : "#ff7eb6";
}

const Json* FindNotice(const Scenario& scenario, int64_t seq) {
    for (const Json& notice : scenario.Notices())
        if (notice.is_object() && notice.value("seq", int64_t{0}) == seq) return &notice;
    return nullptr;
}

}  // namespace

void AddNotices(HandlerContext& ctx) {
    const Json& notices = ctx.scenario.Notices();
    if (notices.empty()) return;
    Velmor::System::NoticePush push;
    for (const Json& notice : notices) {
        if (!notice.is_object()) continue;
        auto* n = push.add_notices();
        n->set_seq(notice.value("seq", int64_t{0}));
        // A notice may name its own picture; otherwise the server draws one.
        std::string image = notice.value("image", std::string());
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
    const int64_t count = std::clamp<int64_t>(seq, 1, 9);
    for (int64_t i = 0; i < count; ++i)
        dots += fmt::format(R"(<circle cx="{}" cy="262" r="9" fill="#fff"/>)", 321 - 20 * (count - 1) + 40 * i);
    std::string flags;
    for (int i = 0; i < 12; ++i)
        flags += fmt::format(R"(<path d="M{} 40 l27 0 l-13.5 34 z" fill="{}"/>)", 12 + 54 * i,
                             i % 3 == 0   ? "#ffc93c"
                             : i % 3 == 1 ? "#5ab4ff"
                                          : "#5ccf5a");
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

}  // namespace local
