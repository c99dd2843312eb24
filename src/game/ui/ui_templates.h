#pragma once
// Where screen templates come from: the one lookup every screen and every part template
// goes through. It asks, in order: the content bundles (through the resource manager, whose
// template decoder is installed here), the built-in resources (the template library's own
// folders: the XML under assets/templates in a development run), then templates registered
// in code (the framework's own input blocker, tests). Every XML template is read by the
// toolkit's template loader.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/file_util.h"
#include "engine/core/node.h"

class UITemplates {
public:
    using Builder = std::function<std::unique_ptr<engine::Node>()>;
    // Registers (or replaces) a builder under a name, any letter case.
    static void Register(const std::string& name, Builder builder);
    static void Unregister(const std::string& name);
    // The built template, made once and kept; null when none is registered.
    static std::shared_ptr<const engine::Node> Find(const std::string& name);
    // Registers the framework's own templates and clips (idempotent).
    static void RegisterBuiltIns();

    // The built-in resources the framework needs before any download: the blocker and
    // veil template, the black sheet both draw with, and the shared popup clips (found
    // in the animation library under these names).
    static constexpr const char* kInputBlocker = "Prefabs_UI/InputBlocker";
    static constexpr const char* kBlackScreen = "BlackScreen";
    static constexpr const char* kPopupOpenClip = "Prefabs_UI/Animations/main_popup_open";
    static constexpr const char* kPopupCloseClip = "Prefabs_UI/Animations/main_popup_close";

    // The template of a screen or part by name ("UI_HeartShop"), null when no source holds
    // it. A path names the same template as its bare file name ("Prefabs/Popup/X",
    // "Assets/AssetBundles/UI_Prefabs/X.prefab" and "X" are one). The bundles are asked for
    // "x.prefab" only once a loaded bundle holds that file, so that a popup before the
    // download quietly takes its built-in copy. `fromBuiltIn`, when given, tells whether the
    // bundles had none.
    static std::shared_ptr<const engine::Node> Lookup(std::string_view name, bool* fromBuiltIn = nullptr);
    // The bare template name of a path: its file name without ".prefab".
    static std::string BareName(std::string_view path);

    // Installs the resource manager's template decoder (the manager does, when it wakes).
    static void InstallDecoder();
    // Reads template bytes into a prototype kept until ClearDecoded; null when refused
    // (logged with file and line).
    static engine::Node* Decode(std::string_view name, const engine::Bytes& bytes);
    static void ClearDecoded();
    // A template of the toolkit's library by name ("Prefabs_UI/" dropped); null when none.
    static std::shared_ptr<const engine::Node> FromLibrary(const std::string& name);
};
