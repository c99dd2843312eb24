// mabrel-pack: turns assets/ into the built-in resources, the bundles and the manifest.
// Run by the build after any change under assets/; prints each refusal as
// "assets/<file>:<line>: error: ..." and exits 1.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>

#include "packer/core/pack.h"

int main(int argc, char** argv) {
    CLI::App app{"Packs the game's text sources into bundles."};
    packer::PackOptions options;
    std::string stamp;
    bool quiet = false;
    app.add_option("--assets", options.assets, "the assets folder")->required();
    app.add_option("--out", options.out, "the output folder")->required();
    app.add_option("--contact", options.contact, "also write a contact sheet of every atlas to this folder");
    app.add_option("--stamp", stamp, "file touched after a successful pack");
    app.add_flag("--quiet", quiet, "print only errors");
    CLI11_PARSE(app, argc, argv);

    auto start = std::chrono::steady_clock::now();
    try {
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
