#pragma once
// The shell's scenes and its screens that show before any download: the logo scene, the
// login scene, the message popup and the language popup; and stand-ins for the town and
// puzzle scenes while those are not registered by their own libraries.

namespace shell {
// Registers the scenes (keeping any that another library registered) and the popup
// presenter. Called once by the program before the first scene loads.
void InstallShell();
// Opens "UI_SelectLanguagePopup" on the popup layer.
void OpenLanguagePopup();
}  // namespace shell
