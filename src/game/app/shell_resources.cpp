#include "game/app/shell_resources.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/core/log.h"
#include "engine/render/atlas.h"
#include "engine/render/texture.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "game/app/shell_widgets.h"
#include "game/content/resource_manager.h"
#include "game/core/preferences.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_templates.h"

namespace {
constexpr std::string_view kAtlasSuffix = ".atlas.json";
// At most this many threads read the bundles' sheets at once.
constexpr unsigned kSheetReaders = 2;
// The sheets every screen before the download draws with: the widgets' sheet with the pages of
// the few widgets a board draws and of the lobby's buttons, and the title's.
constexpr const char* kBuiltInSheets[] = {"gadget", "gadget_board", "gadget_lobby", "title"};
// The sheets the town's first frame draws: the town art's page of what every town sets out, the
// page of its lobby's icons, the page of the widgets it shares with a board and that of its
// lobby's buttons; the biggest first.
constexpr const char* kFirstTownSheets[] = {"townkit_street", "icons_lobby", "gadget_board", "gadget_lobby"};
// The preference naming the pages of the town art that the last first town showed, with a
// comma between two.
constexpr std::string_view kFirstTownPagesKey = "FirstTownPages";

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

std::string_view AsText(const engine::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What the last reading of the bundles' sheets made, by name, with the bundle each came
// from: the town takes its sheets from here rather than reading them again.
struct ReadSheetRecord {
    std::weak_ptr<const engine::Bundle> bundle;
    std::weak_ptr<engine::Atlas> atlas;
};
std::map<std::string, ReadSheetRecord, std::less<>>& ReadSheets() {
    static std::map<std::string, ReadSheetRecord, std::less<>> sheets;
    return sheets;
}

// The sheet's atlas over its picture, which `source` gives again each time the picture must be
// decoded: a bundle keeps the bytes of its pictures in its file, not in memory.
engine::AtlasPtr MakeAtlas(const std::string& sheet, const std::shared_ptr<const engine::Bytes>& png,
                           const std::shared_ptr<const engine::Bytes>& json, engine::PictureSource source) {
    if (!png || !json) return nullptr;
    try {
        return engine::Atlas::Parse(AsText(*json), "", engine::Texture::FromSource(*png, std::move(source)));
    } catch (const std::exception& e) {
        engine::Log::Error("art sheet {}: {}", sheet, e.what());
        return nullptr;
    }
}

// The bundle's sheet, its picture not decoded and measured by its header alone (it is read
// whole when it is decoded); null (logged) when it cannot be read.
engine::AtlasPtr ReadSheet(const std::shared_ptr<const engine::Bundle>& bundle, const std::string& sheet) {
    constexpr size_t kPngHeader = 33;  // the signature and the IHDR chunk
    std::string picture = sheet + ".png";
    uint64_t length = 0;
    auto head = bundle->Head(picture, kPngHeader, &length);
    auto json = bundle->Asset(sheet + std::string(kAtlasSuffix));
    if (!head || !json) return nullptr;
    auto texture = engine::Texture::FromMeasured(*head, static_cast<size_t>(length),
                                                 [bundle, picture] { return bundle->Asset(picture); });
    if (!texture) {
        engine::Log::Error("art sheet {}: its picture is no PNG", sheet);
        return nullptr;
    }
    try {
        auto atlas = engine::Atlas::Parse(AsText(*json), "", texture);
        if (const std::string& coded = atlas->Coded(); !coded.empty())
            texture->SetCodedSource([bundle, coded] { return bundle->Asset(coded); });
        return atlas;
    } catch (const std::exception& e) {
        engine::Log::Error("art sheet {}: {}", sheet, e.what());
        return nullptr;
    }
}

// The sheets of one bundle read as it opened (shell::ReadSheetsAhead), in its order, a name's
// first: each is claimed by whichever thread comes to it first, the one that opened the bundle
// or one that registers the loaded bundles' sheets, so that none is read twice.
struct BundleReading {
    std::weak_ptr<const engine::Bundle> bundle;
    std::vector<std::string> sheets;
    std::unique_ptr<std::atomic<bool>[]> claimed;
    std::vector<std::promise<engine::AtlasPtr>> read;
    std::vector<std::shared_future<engine::AtlasPtr>> done;

    BundleReading(const std::shared_ptr<const engine::Bundle>& from, std::vector<std::string> names)
        : bundle(from), sheets(std::move(names)), claimed(new std::atomic<bool>[sheets.size()]()), read(sheets.size()) {
        for (auto& promise : read) done.push_back(promise.get_future().share());
    }
    // Reads sheet `i` unless another thread claimed it; `from` is the bundle itself.
    void ReadOne(const std::shared_ptr<const engine::Bundle>& from, size_t i) {
        if (claimed[i].exchange(true)) return;
        try {
            read[i].set_value(ReadSheet(from, sheets[i]));
        } catch (...) {
            read[i].set_exception(std::current_exception());
        }
    }
    void ReadAll(const std::shared_ptr<const engine::Bundle>& from) {
        for (size_t i = 0; i < sheets.size(); ++i) ReadOne(from, i);
    }
    // The place of `sheet`, or the count of sheets when it is not one of them.
    size_t Find(std::string_view sheet) const {
        return static_cast<size_t>(std::ranges::find(sheets, sheet) - sheets.begin());
    }
};

// The bundles being read as they opened, until the next reading of the loaded bundles' sheets
// takes what it wants of them and lets the rest go.
struct ReadingsAhead {
    std::mutex lock;
    std::map<const engine::Bundle*, std::shared_ptr<BundleReading>> readings;
};
ReadingsAhead& Ahead() {
    static ReadingsAhead ahead;
    return ahead;
}

// The reading begun as this very bundle opened, if one was.
std::shared_ptr<BundleReading> ReadingAhead(const std::shared_ptr<const engine::Bundle>& bundle) {
    auto& ahead = Ahead();
    std::lock_guard lock(ahead.lock);
    auto found = ahead.readings.find(bundle.get());
    // A bundle at the address of one read ahead and gone since is another bundle.
    if (found == ahead.readings.end() || found->second->bundle.lock() != bundle) return nullptr;
    return found->second;
}

// Reads a sheet of the bundle, or takes it as it was read ahead (waiting for the thread that
// is reading it).
engine::AtlasPtr ReadSheetOnce(const std::shared_ptr<const engine::Bundle>& bundle, const std::string& sheet) {
    if (auto reading = ReadingAhead(bundle)) {
        if (const size_t i = reading->Find(sheet); i < reading->sheets.size()) {
            reading->ReadOne(bundle, i);
            return reading->done[i].get();
        }
    }
    return ReadSheet(bundle, sheet);
}

// Registers the bundle's sheet for the widgets; false when one of that name is registered
// already (built in, or from a bundle before) and keeps its texture, as widgets hold it.
bool RegisterBundleSheet(const std::shared_ptr<const engine::Bundle>& bundle, const std::string& sheet) {
    if (engine::UIResources::FindAtlas(sheet)) return false;
    auto atlas = ReadSheetOnce(bundle, sheet);
    if (!atlas) return false;
    engine::UIResources::AddAtlas(sheet, atlas);
    ReadSheets()[sheet] = {bundle, atlas};
    return true;
}

// Template text by name: the loaded bundles first, then the built-in resources.
std::optional<std::string> TemplateText(std::string_view name) {
    std::string key = Lower(name);
    constexpr std::string_view kFolder = "prefabs_ui/";
    if (key.starts_with(kFolder)) key.erase(0, kFolder.size());
    auto& library = engine::AssetLibrary::Main();
    auto bytes = library.Load(key + ".prefab");
    if (!bytes) bytes = library.BuiltIn(std::string(kFolder) + key);
    if (!bytes) return std::nullopt;
    return std::string(AsText(*bytes));
}
}  // namespace

namespace shell {

void InstallResourceSources() {
    engine::Templates::SetSource(TemplateText);
    UITemplates::InstallDecoder();
    auto& library = engine::AssetLibrary::Main();
    for (const char* sheet : kBuiltInSheets) {
        std::string base = std::string("atlas/") + sheet;
        if (auto atlas = MakeAtlas(sheet, library.BuiltIn(base), library.BuiltIn(base + ".json"),
                                   [base] { return engine::AssetLibrary::Main().BuiltIn(base); }))
            engine::UIResources::AddAtlas(sheet, atlas);
        else
            engine::Log::Missing("atlas", sheet);
    }
    // The boot sheet draws the common root's overlay and busy icon.
    if (auto boot = shell::BootAtlas()) engine::UIResources::AddAtlas("boot", boot);
}

void ReadBundleAtlases() {
    auto& library = engine::AssetLibrary::Main();
    // Every sheet of the bundles in their order. The first of each name not registered yet is
    // read (its picture's bytes, its description parsed) on a few threads of their own, while
    // the login goes on; they are registered in the order they come, a name by the first of
    // its sheets that reads (a later one is read only when the first did not), before anything
    // next looks through the registered sheets or at the pipeline's FinishBundleAtlases.
    struct Candidate {
        std::shared_ptr<const engine::Bundle> bundle;
        std::string sheet;
        std::optional<std::shared_future<engine::AtlasPtr>> ahead;
    };
    struct Reading {
        std::vector<Candidate> candidates;
        std::vector<std::pair<size_t, std::promise<engine::AtlasPtr>>> jobs;
        // The readings begun as the bundles opened, which the readers help through.
        std::vector<std::pair<std::shared_ptr<const engine::Bundle>, std::shared_ptr<BundleReading>>> begun;
        std::atomic<size_t> next{0};
        std::vector<std::thread> readers;
        void Read() {
            for (size_t job = next++; job < jobs.size(); job = next++) {
                const Candidate& candidate = candidates[jobs[job].first];
                try {
                    jobs[job].second.set_value(ReadSheet(candidate.bundle, candidate.sheet));
                } catch (...) {
                    jobs[job].second.set_exception(std::current_exception());
                }
            }
            for (const auto& [bundle, reading] : begun) reading->ReadAll(bundle);
        }
        // Reads what no reader has taken yet, then waits for the readers.
        void Join() {
            Read();
            for (auto& reader : readers) reader.join();
            readers.clear();
        }
        ~Reading() {
            next = jobs.size();
            for (auto& reader : readers) reader.join();
        }
    };
    auto reading = std::make_shared<Reading>();
    for (const auto& bundle : library.Bundles())
        for (const auto& asset : bundle->AssetNames())
            if (asset.ends_with(kAtlasSuffix))
                reading->candidates.push_back(
                    {bundle, asset.substr(0, asset.size() - kAtlasSuffix.size()), std::nullopt});
    std::set<std::string, std::less<>> first;
    for (size_t i = 0; i < reading->candidates.size(); ++i) {
        Candidate& candidate = reading->candidates[i];
        if (engine::UIResources::FindAtlas(candidate.sheet) || !first.insert(candidate.sheet).second) continue;
        // One of a reading begun as its bundle opened is that reading's.
        if (auto begun = ReadingAhead(candidate.bundle)) {
            if (const size_t at = begun->Find(candidate.sheet); at < begun->sheets.size()) {
                candidate.ahead = begun->done[at];
                if (std::ranges::find(reading->begun, begun, [](const auto& pair) { return pair.second; }) ==
                    reading->begun.end())
                    reading->begun.emplace_back(candidate.bundle, begun);
                continue;
            }
        }
        reading->jobs.emplace_back(i, std::promise<engine::AtlasPtr>());
        candidate.ahead = reading->jobs.back().second.get_future().share();
    }
    {
        auto& ahead = Ahead();
        std::lock_guard lock(ahead.lock);
        ahead.readings.clear();
    }
    const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kSheetReaders);
    for (unsigned i = 0; i < threads && (i < reading->jobs.size() || !reading->begun.empty()); ++i) {
        try {
            reading->readers.emplace_back([raw = reading.get()] { raw->Read(); });
        } catch (const std::system_error&) {
            break;  // the rest are read when the sheets are registered
        }
    }
    engine::UIResources::SetPendingAtlases([reading] {
        reading->Join();
        for (Candidate& candidate : reading->candidates) {
            if (engine::UIResources::FindAtlas(candidate.sheet)) continue;
            auto atlas = candidate.ahead ? candidate.ahead->get() : ReadSheetOnce(candidate.bundle, candidate.sheet);
            if (!atlas) continue;
            engine::UIResources::AddAtlas(candidate.sheet, atlas);
            ReadSheets()[candidate.sheet] = {candidate.bundle, atlas};
        }
    });
    // Templates decoded before the download came from the built-in copies; the bundle's
    // copies are read afresh.
    engine::Templates::Reload();
}

void FinishBundleAtlases() { engine::UIResources::FinishPendingAtlases(); }

void ReadSheetsAhead(const std::shared_ptr<const engine::Bundle>& bundle) {
    std::vector<std::string> sheets;
    for (const auto& asset : bundle->AssetNames()) {
        if (!asset.ends_with(kAtlasSuffix)) continue;
        std::string sheet = asset.substr(0, asset.size() - kAtlasSuffix.size());
        // The built-in sheets are registered before any bundle's; a name's first sheet is the one read.
        if (std::ranges::count(kBuiltInSheets, sheet) || std::ranges::count(sheets, sheet)) continue;
        sheets.push_back(std::move(sheet));
    }
    if (sheets.empty()) return;
    auto reading = std::make_shared<BundleReading>(bundle, std::move(sheets));
    {
        auto& ahead = Ahead();
        std::lock_guard lock(ahead.lock);
        ahead.readings[bundle.get()] = reading;
    }
    reading->ReadAll(bundle);
}

engine::AtlasPtr BundleSheetRead(std::string_view name) {
    auto found = ReadSheets().find(name);
    if (found == ReadSheets().end()) return nullptr;
    auto bundle = found->second.bundle.lock();
    auto atlas = found->second.atlas.lock();
    // Only a sheet of the bundle that the content's loader reads its description and its
    // picture from now: one of the content before a new download stands for pictures that may
    // have changed, and where two loaded bundles hold the sheet the loader takes the later one,
    // while the reading took the first.
    const auto& library = engine::AssetLibrary::Main();
    const std::string sheet(name);
    if (!bundle || !atlas || library.BundleOf(sheet + std::string(kAtlasSuffix)) != bundle ||
        library.BundleOf(sheet + ".png") != bundle)
        return nullptr;
    return atlas;
}

void RegisterBundleAtlases() {
    ReadBundleAtlases();
    FinishBundleAtlases();
}

void KeepFirstTownPages(const std::vector<std::string>& pages) {
    std::string names;
    for (const std::string& page : pages) {
        if (page.empty() || page.find(',') != std::string::npos) continue;
        if (!names.empty()) names += ',';
        names += page;
    }
    if (Preferences::GetString(kFirstTownPagesKey) == names) return;
    Preferences::SetString(kFirstTownPagesKey, names);
    Preferences::Save();
}

void DecodeTownSheetsAhead() {
    auto& library = engine::AssetLibrary::Main();
    std::vector<std::string> sheets(std::begin(kFirstTownSheets), std::end(kFirstTownSheets));
    // The town in view is built only after the masters' reload, and its own pages would then be
    // decoded in the few frames before its first: the last start's first town is most likely
    // this one's, and its pages are decoded now, beside the rest of the login.
    const std::string kept = Preferences::GetString(kFirstTownPagesKey);
    for (size_t at = 0; at < kept.size();) {
        const size_t end = std::min(kept.find(',', at), kept.size());
        std::string page = kept.substr(at, end - at);
        if (!page.empty() && std::find(sheets.begin(), sheets.end(), page) == sheets.end())
            sheets.push_back(std::move(page));
        at = end + 1;
    }
    std::vector<std::shared_ptr<engine::Texture>> pages;
    for (const std::string& sheet : sheets) {
        for (const auto& bundle : library.Bundles())
            if (bundle->Contains(sheet + std::string(kAtlasSuffix))) {
                RegisterBundleSheet(bundle, sheet);
                break;
            }
        if (auto atlas = engine::UIResources::FindAtlas(sheet); atlas && atlas->GetTexture())
            pages.push_back(atlas->GetTexture());
    }
    // The largest first: one worker takes the town's own large page at once while the other
    // does the small sheets, and the page is in sooner after the town's build begins.
    std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
        return int64_t{a->Width()} * a->Height() > int64_t{b->Width()} * b->Height();
    });
    for (const auto& page : pages) page->DecodeAhead();
}

}  // namespace shell
