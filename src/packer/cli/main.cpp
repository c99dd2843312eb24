// mabrel-pack: turns assets/ into the built-in resources, the bundles and the manifest.
// Run by the build after any change under assets/; prints each refusal as
// "assets/<file>:<line>: error: ..." and exits 1.
// mabrel-pack --assets assets --expand-tools DIR writes the files the content editors read
// into their tool folder instead; --adopt-tools DIR writes what they changed there back into
// the assets (see packer/core/tools_expand.h) and exits 1 when a change was refused.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>

#include "packer/core/pack.h"
#include "packer/core/tools_expand.h"

int main(int argc, char** argv) {
    CLI::App app{"Packs the game's text sources into bundles."};
    packer::PackOptions options;
    std::string stamp;
    bool quiet = false;
    app.add_option("--assets", options.assets, "the assets folder")->required();
    std::string expand, adopt;
    app.add_option("--out", options.out, "the output folder");
    app.add_option("--expand-tools", expand, "write the editors' files into this tool folder instead of packing");
    app.add_option("--adopt-tools", adopt, "write what the editors changed in this tool folder back into the assets");
    app.add_option("--contact", options.contact, "also write a contact sheet of every atlas to this folder");
    app.add_option("--stamp", stamp, "file touched after a successful pack");
    app.add_flag("--quiet", quiet, "print only errors");
    CLI11_PARSE(app, argc, argv);

    auto start = std::chrono::steady_clock::now();
    try {
        if (!expand.empty()) {
            packer::ExpandReport report = packer::ExpandForTools(options.assets, expand);
            if (!quiet)
                fmt::print("mabrel-pack: {} stage files and {} count files expanded into {}\n", report.stageFiles,
                           report.countFiles, expand);
            return 0;
        }
        if (!adopt.empty()) {
            packer::AdoptReport report = packer::AdoptFromTools(options.assets, adopt);
            for (const std::string& file : report.written) fmt::print("adopted {}\n", file);
            for (const std::string& file : report.removed) fmt::print("removed {}\n", file);
            for (const std::string& why : report.refused) fmt::print(stderr, "mabrel-pack: not adopted: {}\n", why);
            return report.refused.empty() ? 0 : 1;
        }
        if (options.out.empty()) {
            fmt::print(stderr, "mabrel-pack: --out is required\n");
            return 1;
        }
        packer::PackReport report = packer::Pack(options);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!quiet)
            fmt::print("mabrel-pack: {} units packed, {} reused, {} files written, {:.0f} ms\n", report.unitsBuilt,
                       report.unitsReused, report.bundlesWritten.size(), ms);
        if (!stamp.empty()) {
            std::FILE* f = std::fopen(stamp.c_str(), "w");
            if (f) std::fclose(f);
        }
        return 0;
    } catch (const packer::PackFailure& failure) {
        for (const packer::Diagnostic& d : failure.Diagnostics()) fmt::print(stderr, "{}\n", d.Text());
    } catch (const std::exception& e) {
        fmt::print(stderr, "mabrel-pack: {}\n", e.what());
    }
    return 1;
}
