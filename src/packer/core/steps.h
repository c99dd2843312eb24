#pragma once
// The packer's steps: each turns one kind of text source into the assets the game loads.
// A step reads only what it is given and throws PackError with file and line on bad input.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/content/file_util.h"
#include "packer/core/diagnostics.h"

namespace packer {

using engine::Bytes;

// One source file: its path relative to assets/ ("tables/item_data.csv") and its bytes.
struct Source {
    std::string path;
    std::string text;
};

// Produced assets by name (lower-case file name with extension).
using Outputs = std::map<std::string, Bytes>;

Bytes ToBytes(std::string_view text);

// tables/*.csv -> "doveziv.bytes": one SQLite image. Files "<table>.csv" and
// "<table>.<topic>.csv" fill one table; they must share the header.
Bytes PackTables(const std::vector<Source>& tables);

// stages/<name>.grid -> "<name>.txt" (the stage JSON); stages/<name>.txt or .json are
// checked and passed on as "<name>.txt".
std::string ExpandStageGrid(const Source& grid);
void CheckStageJson(const Source& json);
// stages/<name>.list (the campaign list) plus the stage grids it reuses -> the stage files
// it fills ("mapfile_<kind>_<n>.txt") and each kind's count file ("<CountFile>.bytes",
// a little-endian int32). A number that has a source of its own (a grid, or a stage JSON
// among `grids`) is left to it; only grids serve as layouts.
Outputs ExpandCampaign(const Source& list, const std::vector<const Source*>& grids);

// towns/<name>.town -> "<name>.txt" (the town layout JSON); see docs/formats/town.md.
std::string ExpandTownLayout(const Source& town);

// One object line of a town source as the checks see it: its place relative to the
// town's `origin` (y up), its box as drawn and the town it stands in (the origin's order,
// 0 before the first).
struct TownObject {
    int id = 0, line = 0, town = 0;
    double x = 0, y = 0, width = 0, height = 0;
    bool centred = false;     // the box is centred on the point, not standing on it
    bool depthGiven = false;  // a layer of the ground (the source sets its depth)
    double scale = 1;         // the drawing's scale round its point ("scale=")
    std::string section;
    // The box's edges (y up).
    double Left() const { return x - width / 2; }
    double Right() const { return x + width / 2; }
    double Bottom() const { return centred ? y - height / 2 : y; }
    double Top() const { return Bottom() + height; }
};
std::vector<TownObject> ReadTownObjects(const Source& town);

// A CSV file's records with their 1-based lines, the header first, as the table step reads them.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};
std::vector<CsvRecord> ReadCsv(const Source& source);

// The towns and their stories checked together (towns/*.town with tables/*.csv and the
// campaign list): a building that overlaps another, leaves its town's grass or the town's
// default view or stands behind something upright, and a quest chain that cannot be
// finished (a missing row, an unreachable group, a cost the campaign's bells cannot pay).
// Every fault is one diagnostic naming the file, the line and the object.
std::vector<Diagnostic> CheckStory(const std::vector<const Source*>& sources);

// sound/<name>.sfx -> "<name>.wav" (16-bit mono PCM).
Bytes SynthesiseSound(const Source& recipe);

// art/<atlas>.art plus the SVG drawings it names -> "<atlas>.png" and "<atlas>.atlas.json".
// `drawings` maps paths relative to assets/ to their sources.
Outputs PackAtlas(const Source& sheet, const std::map<std::string, Source>& drawings);
// A contact sheet of a packed atlas: every sprite on a grid with its name beneath, on a
// checker that shows transparency; `grey` turns the sheet to luminance only, to see
// whether pictures that mean different things still differ without colour.
Bytes ContactSheet(const Bytes& atlasPng, const Bytes& atlasJson, bool grey);
// Parses an SVG for its line-numbered faults (well-formed, <svg> root).
void CheckSvg(const Source& svg);

// movies/<name>.movie (a recipe, docs/formats/movie.md) plus the rig it names and the packed
// sheets it draws from -> "<name>.ogv": the friend's rig played through the recipe's clips over
// its home land, encoded as Ogg Theora. `sheets` maps a sheet's name to its packed picture and
// atlas description.
struct PackedSheet {
    const Bytes* png = nullptr;
    const Bytes* json = nullptr;
};
Bytes MakeMovie(const Source& recipe, const Source& rig, const std::map<std::string, PackedSheet>& sheets);
// The rig and the sheets a recipe names (what its movie is made from).
std::string MovieRig(const Source& recipe);
std::vector<std::string> MovieSheets(const Source& recipe);

// templates/<name>.xml -> "<name>.prefab", checked: well-formed, a root element whose
// name attribute (when given) matches the file name, buttons and switches whose word is
// set but not named (see CheckButtonWords), then every registered validator. `styleFiles`
// are the templates whose root is <styles>, which a template includes for its styles.
void CheckTemplate(const Source& xml, const std::vector<const Source*>& styleFiles = {});
// A <button>, <switch> or <toggle> that sets its word's size, ink, outline or place, itself
// or through a style, must name the word (label=, text= or key=): the loader refuses the
// settings left over otherwise.
void CheckButtonWords(const Source& xml, const pugi::xml_document& doc, const std::vector<const Source*>& styleFiles);
// rigs/<name>.json: well-formed JSON object.
void CheckJson(const Source& json);

// The template loader registers a validator here (component and field checks). It throws
// PackError; `LineOf` gives a node's line.
using TemplateValidator = std::function<void(const Source&, const pugi::xml_document&)>;
void RegisterTemplateValidator(TemplateValidator validator);
int LineOf(const Source& source, const pugi::xml_node& node);

}  // namespace packer
