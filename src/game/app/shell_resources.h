#pragma once
// Where the shell's screens find their templates and art sheets.
//
// Before the download only the built-in resources exist: the popups shown then (guest
// prompt, download question, errors, language choice, the notices' update popup and the
// device's panel their links open in), their styles, the gadget sheet and the title sheet ship
// there, as "prefabs_ui/<name>" and "atlas/<sheet>" (+ ".json"). Once the content bundles are
// loaded their copies win, and every other art sheet of the bundles is registered for the
// widgets.

#include <memory>
#include <string>
#include <string_view>

#include "engine/content/bundle.h"
#include "engine/render/atlas.h"

namespace shell {

// Points the template library and the screen manager at the built-in resources and the
// loaded bundles, and registers the built-in art sheets (idempotent).
void InstallResourceSources();
// Reads the art sheets of the loaded bundles ("<sheet>.png" beside "<sheet>.atlas.json") on
// threads of their own, and registers them for the widgets before anything next looks through
// the registered sheets (engine::UIResources::SetPendingAtlases); the pipeline calls it once
// the download is done, and FinishBundleAtlases before it moves to the town.
void ReadBundleAtlases();
void FinishBundleAtlases();
// Reads the art sheets of a cached bundle as it is opened ahead, on the thread that opens it
// (AssetBundleManager::s_workAhead), so that the next ReadBundleAtlases, and the sheets of the
// town registered before it, take them read once that very bundle is loaded; what none takes
// is let go then.
void ReadSheetsAhead(const std::shared_ptr<const engine::Bundle>& bundle);
// Both at once: the sheets are registered on return (the editors, which load the bundles
// themselves).
void RegisterBundleAtlases();
// Registers the sheets the town's first frame draws with its lobby, and starts decoding them
// (Texture::DecodeAhead) while the login goes on: the pipeline calls it as soon as the
// bundles are loaded, before registering the others. The pages the last start's first town
// showed (KeepFirstTownPages) go with them.
void DecodeTownSheetsAhead();
// Keeps the names of the town art's pages that the first town after the login shows, for the
// next start's DecodeTownSheetsAhead (in the preferences, written only when they change).
void KeepFirstTownPages(const std::vector<std::string>& pages);
// The sheet of that name that the last of those readings made from a bundle loaded now, once
// it is registered (the town takes its art from here instead of reading it again); null when
// none did: a sheet registered before the reading kept its place and was not read again.
engine::AtlasPtr BundleSheetRead(std::string_view name);

}  // namespace shell
