/*
 * Turns the stage sources of the assets folder into the files the editors read, and takes the
 * editors' changes back as sources. Both directions go through ExpandStages: expanding writes its
 * result into VXMapData, and adopting compares the tool folder with a fresh expansion, so that
 * only real differences reach the assets. The campaign list fixes which kinds and numbers adopting
 * looks at, and which grids it must leave alone. Adopting changes the assets stage by stage as it
 * goes, while the stage expansion is complete in memory before any of it is written. Each
 * direction ends by handing over to its town counterpart.
 */
#include "packer/core/tools_expand.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/file_util.h"
#include "packer/core/pack.h"
#include "packer/core/steps.h"
#include "packer/core/tools_towns.h"

namespace fs = std::filesystem;

namespace packer {

namespace {

// Binary mode keeps line ends as they are, which the byte comparison in AdoptFromTools relies on.
// A file that cannot be opened reads as an empty string, so a caller that must tell the two apart
// goes through ReadIfThere.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The count files' own spelling, from the campaign list's kind lines
// ("kind mapfile_normal_ MapInfo_Normal 2650"), by their lower-cased asset names.
std::map<std::string, std::string> CountFileNames(const Source& list) {
    // The example line gives "mapinfo_normal.bytes" -> "MapInfo_Normal.bytes". A kind line with
    // fewer than two words after "kind" adds nothing.
    std::map<std::string, std::string> names;
    std::istringstream lines(list.text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, prefix, countFile;
        if (words >> word && word == "kind" && words >> prefix >> countFile)
            names[engine::ToLower(countFile + ".bytes")] = countFile + ".bytes";
    }
    return names;
}

// A failed write ends the whole run with an exception; files written before it stay.
void Write(const fs::path& path, const Bytes& bytes) {
    if (!engine::WriteFileAtomically(path, bytes)) throw std::runtime_error("cannot write " + path.string());
}

// The stage sources of assets/, in path order.
std::vector<Source> StageSources(const fs::path& assets) {
    // A missing stages folder gives an empty list, not an error, because the iterator reports
    // through ec.
    std::vector<Source> sources;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(assets / "stages", ec))
        if (entry.is_regular_file())
            sources.push_back({"stages/" + entry.path().filename().string(), ReadAll(entry.path())});
    // Directory order is unspecified. The sort makes the result repeatable, also where two sources
    // make the same file: "a.grid" comes before "a.txt", so in ExpandStages the text source
    // overwrites the grid's result.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
    return sources;
}

// Every stage file and count file the stage sources make, under the editors' names.
std::map<std::string, Bytes> ExpandStages(const std::vector<Source>& sources) {
    std::map<std::string, Bytes> files;
    // These point into `sources`, which must not change while they are in use. The campaign
    // expansion gets them to know the stages that have a source of their own.
    std::vector<const Source*> own;
    std::vector<Diagnostic> failures;
    for (const Source& source : sources)
        if (source.path.ends_with(".grid") || source.path.ends_with(".txt") || source.path.ends_with(".json"))
            own.push_back(&source);
    for (const Source& source : sources) {
        const std::string name(engine::FileNameOf(source.path));
        const std::string stem = name.substr(0, name.find('.'));
        // Each source is tried on its own, so that one run reports every refused source together;
        // nothing is returned if there was even one.
        try {
            if (source.path.ends_with(".grid")) {
                files[stem + ".txt"] = ToBytes(ExpandStageGrid(source));
            } else if (source.path.ends_with(".txt") || source.path.ends_with(".json")) {
                CheckStageJson(source);
                files[stem + ".txt"] = ToBytes(source.text);
            } else if (source.path.ends_with(".list")) {
                const auto countNames = CountFileNames(source);
                for (auto& [asset, bytes] : ExpandCampaign(source, own)) {
                    auto it = countNames.find(asset);
                    // A count file takes the campaign list's spelling; an asset name the list does
                    // not spell keeps the name the expansion gave it.
                    files[it != countNames.end() ? it->second : asset] = std::move(bytes);
                }
            }
        } catch (const PackError& error) {
            failures.push_back(error.Where());
        }
    }
    if (!failures.empty()) throw PackFailure(std::move(failures));
    return files;
}

// One "kind" line: its stages are <prefix>1.txt to <prefix><count>.txt, and countFile is the name
// without ".bytes".
struct CampaignKind {
    std::string prefix, countFile;
    int count = 0;
};

// The kinds of the campaign list and the layout numbers its ranges are made from.
void ReadCampaign(const std::vector<Source>& sources, std::vector<CampaignKind>& kinds, std::set<int>& layouts) {
    for (const Source& source : sources) {
        if (!source.path.ends_with(".list")) continue;
        std::istringstream lines(source.text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string first, second;
            // The stream skips leading blanks, so `first` is never empty when first[0] is read.
            if (!(words >> first) || first[0] == '#') continue;
            if (first == "kind") {
                CampaignKind kind;
                if (words >> kind.prefix >> kind.countFile >> kind.count) kinds.push_back(kind);
                continue;
            }
            // Other lines count only when their second word is a range: "12-15" adds 12, 13, 14
            // and 15, while a plain "12" converts one number and is passed over. A range that runs
            // backwards adds nothing.
            int from = 0, to = 0;
            if (words >> second && std::sscanf(second.c_str(), "%d-%d", &from, &to) == 2)
                for (int n = from; n <= to; ++n) layouts.insert(n);
        }
    }
}

// Keeps a missing file (nullopt) apart from an empty one (an empty string).
std::optional<std::string> ReadIfThere(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return ReadAll(path);
}

}  // namespace

ExpandReport ExpandForTools(const fs::path& assets, const fs::path& root) {
    const fs::path data = root / "VXMapData";
    fs::create_directories(data);
    ExpandReport report;
    // The expansion finishes before the loop starts, so a refused stage source throws before any
    // stage file in the tool folder is touched.
    for (const auto& [name, bytes] : ExpandStages(StageSources(assets))) {
        Write(data / name, bytes);
        ++(name.ends_with(".bytes") ? report.countFiles : report.stageFiles);
    }
    // The town layouts beside the stages.
    ExpandTownsForTools(assets, root);
    return report;
}

// Works kind by kind. The count is checked first, since it says which stage files to expect; then
// each stage passes from the cheapest comparison to the dearest before anything is written.
// Refusals are collected and do not stop the other stages.
AdoptReport AdoptFromTools(const fs::path& assets, const fs::path& root) {
    const std::vector<Source> sources = StageSources(assets);
    const std::map<std::string, Bytes> expanded = ExpandStages(sources);
    std::vector<CampaignKind> kinds;
    std::set<int> layouts;
    ReadCampaign(sources, kinds, layouts);
    AdoptReport report;
    const fs::path data = root / "VXMapData";
    for (const CampaignKind& kind : kinds) {
        auto count = ReadIfThere(data / (kind.countFile + ".bytes"));
        if (!count) continue;  // the editor never wrote this kind
        int32_t stored = 0;
        // The count is stored as four bytes, lowest first: 5A 0A 00 00 is 0x0A5A, 2650. The loop
        // stops at the end of a short file, and the size test below then refuses it.
        for (size_t i = 0; i < 4 && i < count->size(); ++i)
            stored |= static_cast<int32_t>(static_cast<unsigned char>((*count)[i]) << (8 * i));
        if (count->size() != 4 || stored != kind.count) {
            report.refused.push_back(fmt::format("{}: the count {} differs from the campaign list's {}", kind.countFile,
                                                 stored, kind.count));
            continue;
        }
        // Only the numbers 1 to count are visited; a file in the tool folder with a higher number
        // is not looked at.
        for (int n = 1; n <= kind.count; ++n) {
            const std::string file = kind.prefix + std::to_string(n) + ".txt";
            auto text = ReadIfThere(data / file);
            if (!text) {
                report.refused.push_back(file + " is missing from the tool folder");
                continue;
            }
            auto source = expanded.find(file);
            if (source != expanded.end() && std::string(source->second.begin(), source->second.end()) == *text)
                continue;
            // Key order and spacing aside, the same stage is no change.
            const nlohmann::json mine = nlohmann::json::parse(*text, nullptr, false);
            // Parsing runs with exceptions off, so broken JSON arrives as a discarded value and is
            // refused here instead of ending the run.
            if (mine.is_discarded() || !mine.is_object() || !mine.contains("Stage")) {
                report.refused.push_back(file + " is not a stage file");
                continue;
            }
            if (source != expanded.end() &&
                nlohmann::json::parse(source->second.begin(), source->second.end(), nullptr, false) == mine)
                continue;
            const std::string stem = kind.prefix + std::to_string(n);
            const fs::path grid = assets / "stages" / (stem + ".grid");
            // This must come before the write: a text source of the same number would otherwise
            // take the grid's place, and the stages made from that layout would change with it.
            if (kind.prefix == "mapfile_normal_" && layouts.contains(n) && fs::exists(grid)) {
                report.refused.push_back(stem + ".grid is a layout of the campaign's ranges: edit the grid itself");
                continue;
            }
            // The editor's text is stored as it stands, not formatted anew. It is written before
            // the grid is removed, so a failed write leaves the old source in place.
            Write(assets / "stages" / (stem + ".txt"), ToBytes(*text));
            report.written.push_back("stages/" + stem + ".txt");
            if (fs::exists(grid)) {
                fs::remove(grid);
                report.removed.push_back("stages/" + stem + ".grid");
            }
        }
    }
    AdoptTownsFromTools(assets, root, report);
    return report;
}

}  // namespace packer
