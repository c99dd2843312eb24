/*
 * Turns a folder of sources into the bundles of one version, the manifest that lists them and a
 * bundle of built-in resources. Pack reads the rules, groups the sources into units, and for each
 * unit either takes the outputs from the cache or has RunUnit make them. Outputs of all units meet
 * in one flat map from asset name to maker and bytes; movie units read atlases from it, so they
 * run after the art units. The bundle rules then share out the map by the source path that made
 * each asset. Faults are gathered as diagnostics and thrown together, so one run can report many.
 */
#include "packer/core/pack.h"

#include <zlib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/content/bundle.h"
#include "engine/content/manifest.h"
#include "packer/core/steps.h"

namespace packer {

namespace fs = std::filesystem;
using engine::Bundle;
using engine::BundleWriter;
using engine::ToLower;

namespace {

// Bump when a step's output changes for the same input: old cache entries are then unused.
constexpr std::string_view kToolVersion = "mabrel-pack 6";

// One step of the pack and its entry in the cache. Apart from the tables unit, the first input is
// the main source, and RunUnit relies on that place. The pointers lead into Pack's list of
// sources, so that list must neither grow nor be sorted again once units exist.
struct Unit {
    std::string kind;                   // template, rig, stage, stagejson, campaign, sound, art, tables, movie, copy
    std::string main;                   // the source that names it (path relative to assets/)
    std::vector<const Source*> inputs;  // every file it reads
};

// A file that cannot be read gives the same empty text as an empty file. For pack.json this ends
// in the parse error that Pack reports.
std::string ReadText(const fs::path& path) {
    auto bytes = engine::ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Cuts at the first dot, while Extension below looks for the last: "stages/Cave.old.grid" has the
// stem "cave" and the extension ".grid". Two sources that differ only between those dots therefore
// make the same asset name.
std::string Stem(const std::string& path) {
    std::string name(engine::FileNameOf(path));
    return ToLower(name.substr(0, name.find('.')));
}

std::string Extension(const std::string& path) {
    std::string name(engine::FileNameOf(path));
    auto dot = name.rfind('.');
    return dot == std::string::npos ? "" : ToLower(name.substr(dot));
}

// The slash after the folder must be there, so "tables2/a.csv" is not under "tables". The folder's
// own path is not under itself either.
bool Under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

using MadeAssets = std::map<std::string, std::pair<std::string, Bytes>>;

// A movie draws from the atlases the art units made before it.
Outputs MakeMovieUnit(const Unit& unit, const MadeAssets& made) {
    // Pack puts the recipe first and the rig second; the art sources that follow serve only the
    // cache key, since the drawing uses the finished atlases in the made assets.
    const Source& recipe = *unit.inputs.front();
    const Source& rig = *unit.inputs.at(1);
    std::map<std::string, PackedSheet> sheets;
    for (const std::string& sheet : MovieSheets(recipe)) {
        const std::string name = ToLower(sheet);
        auto png = made.find(name + ".png");
        auto json = made.find(name + ".atlas.json");
        // A sheet goes in only when both its picture and its atlas description were made;
        // otherwise it is left out of the map. The entries point at bytes owned by the made
        // assets, which must outlive the call to MakeMovie.
        if (png != made.end() && json != made.end()) sheets[sheet] = {&png->second.second, &json->second.second};
    }
    return {{Stem(recipe.path) + ".ogv", MakeMovie(recipe, rig, sheets)}};
}

// Chooses the work by the unit's kind and returns asset names, without folders, with their bytes.
// Faults leave as exceptions, which Pack turns into diagnostics. What a step reads must be among
// the unit's inputs, as the cache key is built from those; a new kind that reads something else
// would be served stale results.
Outputs RunUnit(const Unit& unit, const std::vector<Source>& all, const MadeAssets& made) {
    const Source& main = *unit.inputs.front();
    Outputs out;
    const std::vector<const Source*> others(unit.inputs.begin() + 1, unit.inputs.end());
    if (unit.kind == "template") {
        CheckTemplate(main, others);
        out[Stem(main.path) + ".prefab"] = ToBytes(main.text);
    } else if (unit.kind == "localized template") {
        // A language variant keeps its code in its name: localized/kr/ui_words.kr.xml ships
        // as ui_words.kr.prefab, beside the same template of the other languages.
        CheckTemplate(main, others);
        std::string name = ToLower(std::string(engine::FileNameOf(main.path)));
        // Stem would cut at the first dot and give "ui_words" for each language, so only the last
        // four characters are taken off. The name is in lower case by then, and Pack lets through
        // only files whose extension is .xml in any letter case.
        out[name.substr(0, name.size() - std::string_view(".xml").size()) + ".prefab"] = ToBytes(main.text);
    } else if (unit.kind == "rig" || unit.kind == "json") {
        CheckJson(main);
        out[ToLower(std::string(engine::FileNameOf(main.path)))] = ToBytes(main.text);
    } else if (unit.kind == "stage") {
        out[Stem(main.path) + ".txt"] = ToBytes(ExpandStageGrid(main));
    } else if (unit.kind == "campaign") {
        out = ExpandCampaign(main, std::vector<const Source*>(unit.inputs.begin() + 1, unit.inputs.end()));
    } else if (unit.kind == "stagejson") {
        CheckStageJson(main);
        out[Stem(main.path) + ".txt"] = ToBytes(main.text);
    } else if (unit.kind == "town") {
        out[Stem(main.path) + ".txt"] = ToBytes(ExpandTownLayout(main));
    } else if (unit.kind == "townjson") {
        // A layout the town editor wrote, taken as it is.
        CheckJson(main);
        out[Stem(main.path) + ".txt"] = ToBytes(main.text);
    } else if (unit.kind == "sound") {
        out[Stem(main.path) + ".wav"] = SynthesiseSound(main);
    } else if (unit.kind == "art") {
        std::map<std::string, Source> drawings;
        // The main source is the sheet itself, so it is kept out. Drawings are keyed by their path
        // under assets/, folder included, because a sheet may also use drawings from another
        // sheet's folder.
        for (const Source* input : unit.inputs)
            if (input != &main) drawings[input->path] = *input;
        out = PackAtlas(main, drawings);
    } else if (unit.kind == "movie") {
        out = MakeMovieUnit(unit, made);
    } else if (unit.kind == "tables") {
        // The inputs come in path order, since Pack sorted the sources before collecting them, so
        // the tables reach PackTables in the same order on each machine.
        std::vector<Source> tables;
        for (const Source* input : unit.inputs) tables.push_back(*input);
        out["doveziv.bytes"] = PackTables(tables);
    } else {
        out[ToLower(std::string(engine::FileNameOf(main.path)))] = ToBytes(main.text);
    }
    (void)all;
    return out;
}

// Goes by the root element, not by the file name. Text that does not parse as XML counts as no
// styles file; it still becomes a template unit of its own.
bool IsStylesFile(const Source& source) {
    pugi::xml_document doc;
    return doc.load_buffer(source.text.data(), source.text.size()) &&
           std::string_view(doc.document_element().name()) == "styles";
}

// A styles file under templates/ is also a template with its own unit, so it is skipped there to
// keep it from being listed twice.
Unit WithStyles(Unit unit, const std::vector<const Source*>& styleFiles) {
    for (const Source* file : styleFiles)
        if (file != unit.inputs.front()) unit.inputs.push_back(file);
    return unit;
}

// Writes `bytes` to `path` unless it already holds them; true when written.
bool Update(const fs::path& path, const Bytes& bytes) {
    // An unchanged file is not touched, so it keeps its time stamp and stays out of the report's
    // list of written bundles. Pack calls this outside its try blocks, so the PackError of a
    // failed write leaves Pack as it is and not as a PackFailure.
    auto old = engine::ReadFileBytes(path);
    if (old && *old == bytes) return false;
    fs::create_directories(path.parent_path());
    if (!engine::WriteFileAtomically(path, bytes)) throw PackError("", 0, "cannot write " + path.string());
    return true;
}

// Looks for atlas descriptions and pairs each with its picture by name: "blocks.atlas.json" goes
// with "blocks.png". A description without a picture is passed over. The sheets are written beside
// the pack's output and enter no bundle.
void WriteContactSheets(const MadeAssets& assets, const fs::path& folder) {
    fs::create_directories(folder);
    const std::string suffix = ".atlas.json";
    for (const auto& [name, made] : assets) {
        if (!name.ends_with(suffix)) continue;
        std::string atlas = name.substr(0, name.size() - suffix.size());
        auto png = assets.find(atlas + ".png");
        if (png == assets.end()) continue;
        engine::WriteFileAtomically(folder / (atlas + ".png"), ContactSheet(png->second.second, made.second, false));
        if (atlas == "blocks" || atlas == "gimmicks")
            engine::WriteFileAtomically(folder / (atlas + "_grey.png"),
                                        ContactSheet(png->second.second, made.second, true));
    }
}

}  // namespace

// The base class is initialised before the member, so the first diagnostic is read for the message
// before the list is moved away. The order of the two must stay so.
PackFailure::PackFailure(std::vector<Diagnostic> diagnostics)
    : std::runtime_error(diagnostics.empty() ? "pack failed" : diagnostics.front().Text()),
      _diagnostics(std::move(diagnostics)) {}

// Whether an asset is deflated in its bundle. Text is; a picture or a film, compressed already,
// is stored; a sound is deflated only where that takes an eighth off it at least: a synthesised
// tune barely shrinks (the town's keeps 94% of its size), yet the game inflates it on the main
// thread each time the music changes to it.
bool Compressible(const std::string& name, const engine::Bytes& bytes) {
    // Must match the level the bundle writer uses, or the size measured here is not the size the
    // bundle would get.
    constexpr int kLevel = 9;  // the bundle writer's
    if (name.ends_with(".png") || name.ends_with(".ogv")) return false;
    if (!name.ends_with(".wav") || bytes.empty()) return true;
    // On entry to compress2 this is the room in the buffer, on return the deflated length. The
    // bound covers the worst case, so data that does not shrink still fits.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<Bytef> deflated(size);
    if (compress2(deflated.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), kLevel) != Z_OK) return true;
    // For a sound of 1000 bytes the limit is 1000 - 125 = 875: one that deflates to 875 is
    // deflated, one that keeps 940 is stored.
    return size <= bytes.size() - bytes.size() / 8;
}

// Bad rules stop the pack at once, as nothing can be done without them. Later faults are collected
// and thrown at two points: before any bundle is built, and before the manifest and the built-in
// bundle are written.
PackReport Pack(const PackOptions& options) {
    std::vector<Diagnostic> failures;

    // Rules.
    Source rulesSource{"pack.json", ReadText(options.assets / "pack.json")};
    nlohmann::json rules;
    try {
        rules = nlohmann::json::parse(rulesSource.text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1 and gives 0 when it has no position, while LineOfOffset
        // is given an offset from 0.
        throw PackFailure({Diagnostic{"pack.json", LineOfOffset(rulesSource.text, e.byte ? e.byte - 1 : 0), e.what()}});
    }
    PackReport report;
    report.version = rules.value("version", "");
    // Finds the second dot, so "1.4.2" gives the main version "1.4". With no dot at all the inner
    // search gives npos, adding 1 wraps it to 0, and the outer search fails again; the main
    // version is then the whole text, which the check below refuses.
    auto dot = report.version.find('.', report.version.find('.') + 1);
    std::string mainVersion = report.version.substr(0, dot);
    if (mainVersion.find('.') == std::string::npos)
        throw PackFailure({Diagnostic{"pack.json", 0, "version must be major.minor.patch"}});

    // Sources: every file under assets/ but the rules and the documentation.
    std::vector<Source> sources;
    for (const auto& item : fs::recursive_directory_iterator(options.assets)) {
        if (!item.is_regular_file()) continue;
        // The generic form has forward slashes on every platform, which Under and the folder names
        // built below depend on.
        std::string path = fs::relative(item.path(), options.assets).generic_string();
        if (path == "pack.json" || path.ends_with(".md")) continue;
        sources.push_back({path, ReadText(item.path())});
    }
    // A directory is walked in no fixed order. Sorting makes the order of units, the cache keys
    // and the choice of which duplicate is reported the same from run to run. It must come before
    // the first pointer into the list is taken.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });

    // A file name used twice, in any folder and any letter case.
    std::map<std::string, const Source*> names;
    // Folders do not count here because assets have no folders in their names. The first path in
    // sorted order keeps the name and the later one is reported.
    for (const Source& source : sources) {
        auto [at, fresh] = names.emplace(ToLower(std::string(engine::FileNameOf(source.path))), &source);
        if (!fresh) failures.push_back({source.path, 0, "file name already used by assets/" + at->second->path});
    }

    // Units. A template is checked against the styles files it may include, so they are
    // among its inputs: a changed style checks every template again.
    std::vector<const Source*> styleFiles;
    for (const Source& source : sources)
        if (Under(source.path, "templates") && Extension(source.path) == ".xml" && IsStylesFile(source))
            styleFiles.push_back(&source);
    std::vector<Unit> units;
    std::vector<Unit> movies;  // after the art units, whose atlases they draw from
    Unit tables{"tables", "tables", {}};
    // Drawings that lie in the folder of some sheet. What is left over is reported after this
    // loop, since a drawing's sheet may come anywhere in the list.
    std::set<const Source*> claimed;
    for (const Source& source : sources) {
        std::string ext = Extension(source.path);
        if (ext == ".art") {
            // A sheet's drawings live in the folder named after it: art/blocks.art, art/blocks/*.svg.
            Unit unit{"art", source.path, {&source}};
            // The search for the dot starts after the last slash, so a dot in a folder's name cuts
            // nothing: "art/blocks.art" gives "art/blocks/". The closing slash keeps
            // "art/blocks2/a.svg" out of that sheet.
            std::string folder = source.path.substr(0, source.path.find('.', source.path.rfind('/') + 1)) + "/";
            for (const Source& other : sources)
                if (Extension(other.path) == ".svg" && other.path.starts_with(folder)) {
                    unit.inputs.push_back(&other);
                    claimed.insert(&other);
                }
            // A drawing may also be one of another sheet's folder, drawn in both sheets (one
            // town sheet's islands in the other's palettes); that sheet claims the file.
            const auto art = nlohmann::json::parse(source.text, nullptr, false);
            // Text that does not parse gives a discarded value here and no exception, so the unit
            // is still made from the sheet and its own folder.
            if (art.is_object() && art.contains("drawings") && art["drawings"].is_object()) {
                const std::string base = source.path.substr(0, source.path.rfind('/') + 1);
                for (const auto& drawing : art["drawings"]) {
                    if (!drawing.is_object() || !drawing.contains("svg") || !drawing["svg"].is_string()) continue;
                    // The path is taken from the sheet's folder: in "art/north.art",
                    // "south/isle.svg" means "art/south/isle.svg". Drawings in the sheet's own
                    // folder are inputs already. A borrowed one is added once, however many
                    // entries name it, so that a change to it remakes this sheet too. It is not
                    // marked as claimed, so it still needs a sheet of its own.
                    const std::string path = base + drawing["svg"].get<std::string>();
                    if (path.starts_with(folder)) continue;
                    for (const Source& other : sources)
                        if (other.path == path && Extension(path) == ".svg" &&
                            std::ranges::find(unit.inputs, &other) == unit.inputs.end())
                            unit.inputs.push_back(&other);
                }
            }
            units.push_back(unit);
        } else if (Under(source.path, "tables") && ext == ".csv") {
            // All tables go into one unit, as they are packed into a single asset; a change in one
            // of them remakes the whole.
            tables.inputs.push_back(&source);
        } else if (Under(source.path, "templates") && ext == ".xml") {
            units.push_back(WithStyles({"template", source.path, {&source}}, styleFiles));
        } else if (Under(source.path, "localized") && ext == ".xml") {
            units.push_back(WithStyles({"localized template", source.path, {&source}}, styleFiles));
        } else if (Under(source.path, "rigs") && ext == ".json") {
            units.push_back({"rig", source.path, {&source}});
        } else if (Under(source.path, "stages") && ext == ".grid") {
            units.push_back({"stage", source.path, {&source}});
        } else if (Under(source.path, "stages") && ext == ".list") {
            // Takes every stage file as input, so changing any stage expands the campaign again.
            // The stage files also become units of their own in the branches around this one.
            Unit unit{"campaign", source.path, {&source}};
            for (const Source& other : sources)
                if (Under(other.path, "stages") &&
                    (Extension(other.path) == ".grid" || Extension(other.path) == ".txt" ||
                     Extension(other.path) == ".json"))
                    unit.inputs.push_back(&other);
            units.push_back(unit);
        } else if (Under(source.path, "stages") && (ext == ".txt" || ext == ".json")) {
            units.push_back({"stagejson", source.path, {&source}});
        } else if (Under(source.path, "towns") && ext == ".town") {
            units.push_back({"town", source.path, {&source}});
        } else if (Under(source.path, "towns") && ext == ".txt") {
            units.push_back({"townjson", source.path, {&source}});
        } else if (Under(source.path, "sound") && ext == ".sfx") {
            units.push_back({"sound", source.path, {&source}});
        } else if (Under(source.path, "movies") && ext == ".movie") {
            // Remade when the recipe, its rig or a sheet it draws from (its skins' parts, the
            // land) changes.
            try {
                // The recipe is read already here because its rig and sheets must be among the
                // inputs before the cache key is made. The order matters: recipe, rig, then art,
                // as MakeMovieUnit takes the first two by place.
                Unit unit{"movie", source.path, {&source}};
                const std::string rig = "rigs/" + MovieRig(source) + ".json";
                auto found = std::find_if(sources.begin(), sources.end(),
                                          [&](const Source& other) { return other.path == rig; });
                if (found == sources.end()) throw PackError(source.path, 0, "no rig " + rig);
                unit.inputs.push_back(&*found);
                for (const std::string& sheet : MovieSheets(source)) {
                    const std::string art = "art/" + sheet + ".art", folder = "art/" + sheet + "/";
                    for (const Source& other : sources)
                        if (other.path == art || other.path.starts_with(folder)) unit.inputs.push_back(&other);
                }
                movies.push_back(unit);
            } catch (const PackError& e) {
                failures.push_back(e.Where());
            }
        } else if (ext == ".json") {
            // Must stay below the branches for rigs/ and stages/, which take their own .json files
            // first; only those of other folders get here.
            units.push_back({"json", source.path, {&source}});
        } else if (ext != ".svg") {
            // A .svg makes no unit of its own and passes silently here; the loop below judges it,
            // once all sheets have claimed theirs.
            failures.push_back({source.path, 0, "unknown kind of source file"});
        }
    }
    for (const Source& source : sources)
        if (Extension(source.path) == ".svg" && !claimed.contains(&source))
            failures.push_back(
                {source.path, 0, "drawing outside any art sheet's folder (art/<sheet>/ beside art/<sheet>.art)"});
    // RunUnit takes the first input of any unit, so a tables unit without tables must not be run.
    if (!tables.inputs.empty()) units.push_back(tables);
    units.insert(units.end(), movies.begin(), movies.end());

    // Run or reuse each unit.
    fs::path cacheDir = options.out / "cache";
    fs::create_directories(cacheDir);
    MadeAssets assets;  // asset -> (unit main source, bytes)
    std::set<fs::path> used;
    for (const Unit& unit : units) {
        // The key holds all that decides the output: tool version, kind, and the path and text of
        // each input in order. Paths belong in it because output names come from them. The zero
        // bytes keep the parts apart, so that "ab" and "c" do not read the same as "a" and "bc".
        std::string key(kToolVersion);
        key += '\0' + unit.kind;
        for (const Source* input : unit.inputs) key += '\0' + input->path + '\0' + input->text;
        fs::path cached = cacheDir / (engine::Sha256Hex(key) + ".unit");
        // Noted before the unit runs, so the clean-up below spares the entry whether it is reused
        // or written now.
        used.insert(cached);
        Outputs outputs;
        if (auto bytes = engine::ReadFileBytes(cached); bytes) {
            // An entry that does not open as a bundle leaves the outputs empty, and the unit is
            // then run as if nothing were cached.
            if (auto bundle = Bundle::FromBytes("unit", *bytes)) {
                for (const std::string& name : bundle->AssetNames()) outputs[name] = *bundle->Asset(name);
                ++report.unitsReused;
            }
        }
        if (outputs.empty()) {
            try {
                outputs = RunUnit(unit, sources, assets);
            } catch (const PackError& e) {
                // The other units still run, so that their faults are reported as well. Nothing is
                // cached for the failed one, so the next pack tries it again.
                failures.push_back(e.Where());
                continue;
            } catch (const std::exception& e) {
                failures.push_back({unit.main, 0, e.what()});
                continue;
            }
            BundleWriter writer;
            for (const auto& [name, bytes] : outputs) writer.Add(name, bytes, Compressible(name, bytes));
            // The result of the write is not looked at: without a cache entry the unit is simply
            // run again next time.
            if (auto archive = writer.Finish()) engine::WriteFileAtomically(cached, *archive);
            ++report.unitsBuilt;
        }
        for (auto& [name, bytes] : outputs) {
            if (!engine::IsSafeContentName(name)) {
                failures.push_back({unit.main, 0, "asset name \"" + name + "\" is not a lower-case file name"});
                continue;
            }
            // The first unit to make a name keeps it. The bytes of a second one are moved away and
            // lost, which does not matter, as the failure recorded here stops the pack before any
            // bundle is built.
            auto [at, fresh] = assets.emplace(name, std::make_pair(unit.main, std::move(bytes)));
            if (!fresh)
                failures.push_back({unit.main, 0, "asset " + name + " is also made by assets/" + at->second.first});
        }
    }
    // The towns and their stories, checked across the files that tell them.
    {
        // This check is not a unit and has no cache entry: it runs on each pack, over tables,
        // towns and stage lists together, because a fault may lie between two files that are each
        // correct alone.
        std::vector<const Source*> story;
        for (const Source& source : sources)
            if ((Under(source.path, "tables") && Extension(source.path) == ".csv") || Under(source.path, "towns") ||
                (Under(source.path, "stages") && Extension(source.path) == ".list"))
                story.push_back(&source);
        for (Diagnostic& fault : CheckStory(story)) failures.push_back(std::move(fault));
    }
    // Units no source makes any more leave the cache.
    for (const auto& item : fs::directory_iterator(cacheDir))
        if (!used.contains(item.path())) fs::remove(item.path());
    // Nothing has been written to the served folder up to here, so a fault in the sources leaves
    // the last good bundles in place. Units that succeeded are in the cache, and the next run
    // repeats only the others.
    if (!failures.empty()) throw PackFailure(failures);
    if (!options.contact.empty()) WriteContactSheets(assets, options.contact);

    // Bundles.
    engine::Manifest manifest;
    manifest.version = report.version;
    // Assets that have found a place, in a bundle or among the built-in resources. It serves both
    // to give each asset to one bundle only and to find those left over at the end.
    std::set<std::string> bundled;
    // The folder has only the first two numbers, so 1.4.2 and 1.4.3 share "1.4" and the later pack
    // updates the bundles of the earlier.
    fs::path cdn = options.out / "cdn" / mainVersion / "AOS";
    const nlohmann::json bundleRules = rules.value("bundles", nlohmann::json::array());
    for (const auto& rule : bundleRules) {
        std::string name = rule.value("name", "");
        if (!engine::IsSafeContentName(name)) failures.push_back({"pack.json", 0, "bad bundle name \"" + name + "\""});
        std::vector<std::string> folders = rule.value("folders", std::vector<std::string>{});
        BundleWriter writer;
        engine::ManifestEntry entry{name, "", 0, {}};
        for (auto& [asset, made] : assets) {
            // Compares the source that made the asset, not the asset's name. The equality lets a
            // rule name a single source file; it also matches "tables", since the unit of all
            // tables has that word as its main source and not a path below it.
            bool inside = std::any_of(folders.begin(), folders.end(),
                                      [&](const std::string& f) { return Under(made.first, f) || made.first == f; });
            if (!inside) continue;
            // The first rule that matches takes the asset, so a rule for a single file must stand
            // before the rule for its folder.
            if (!bundled.insert(asset).second) continue;
            writer.Add(asset, made.second, Compressible(asset, made.second));
            entry.assets.push_back(asset);
        }
        auto archive = writer.Finish();
        if (!archive) {
            failures.push_back({"pack.json", 0, "cannot build bundle " + name});
            continue;
        }
        // Hash and size are those of the finished archive, so the manifest can be written only
        // after the bundles.
        entry.hash = engine::Sha256Hex(*archive);
        entry.size = archive->size();
        if (Update(cdn / name, *archive)) report.bundlesWritten.push_back(name);
        manifest.bundles.push_back(std::move(entry));
    }

    // Built-in resources: "<name>": "<asset>" pairs; "version" is made here, with the numbers
    // of the version and the build's revision ("revision" of the rules, 1 without one) in the
    // form the application reads.
    BundleWriter builtIn;
    // The ordered kind keeps the keys as they are added; the plain one would sort them by name.
    nlohmann::ordered_json version;
    version["version"] = report.version;
    {
        std::array<int, 3> parts{0, 0, 0};
        std::istringstream numbers(report.version);
        // Reads a number, then skips one character, the dot: "1.4.2" gives 1, 4 and 2. A part that
        // is missing stays 0.
        for (int& part : parts) {
            numbers >> part;
            numbers.ignore(1);
        }
        version["android"] = {{"majorVersion", parts[0]},
                              {"minorVersion", parts[1]},
                              {"subVersion", parts[2]},
                              {"revision", rules.value("revision", std::string("1"))}};
    }
    builtIn.Add("version", ToBytes(version.dump() + "\n"), true, true);
    const nlohmann::json builtInRules = rules.value("builtin", nlohmann::json::object());
    for (const auto& [name, asset] : builtInRules.items()) {
        std::string target = asset.is_string() ? ToLower(asset.get<std::string>()) : "";
        auto found = assets.find(target);
        if (found == assets.end()) {
            failures.push_back({"pack.json", 0, "built-in \"" + name + "\" names no packed asset \"" + target + "\""});
            continue;
        }
        // Being built in counts as a place, so such an asset needs no bundle. It may be in one all
        // the same, as this insert does not ask whether the asset was there before.
        bundled.insert(target);
        if (!builtIn.Add(ToLower(name), found->second.second, Compressible(target, found->second.second), true))
            failures.push_back({"pack.json", 0, "bad built-in name \"" + name + "\""});
    }
    // Without this check a new folder of sources that no rule names would be packed and then
    // silently left out of the game.
    for (const auto& [asset, made] : assets)
        if (!bundled.contains(asset)) failures.push_back({made.first, 0, "asset " + asset + " belongs to no bundle"});
    if (!failures.empty()) throw PackFailure(failures);

    BundleWriter manifestBundle;
    manifestBundle.Add(engine::Manifest::kAssetName, ToBytes(manifest.ToJson()));
    if (Update(cdn / std::string(engine::Manifest::kBundleName), *manifestBundle.Finish()))
        report.bundlesWritten.push_back(std::string(engine::Manifest::kBundleName));
    // Lies beside the served folder, not in it, and has no entry in the manifest.
    if (Update(options.out / "builtin.bundle", *builtIn.Finish())) report.bundlesWritten.push_back("builtin");

    // Bundles dropped from the rules leave the served folder.
    for (const auto& item : fs::directory_iterator(cdn)) {
        // Runs last, when the new manifest is in place, so a bundle is removed only after the
        // manifest has stopped naming it. Folders of other main versions are not visited.
        std::string file = item.path().filename().string();
        if (file != engine::Manifest::kBundleName && !manifest.Find(file)) fs::remove(item.path());
    }
    return report;
}

}  // namespace packer
