#pragma once
// Screen templates built in code: the framework's own (input blocker, message popup) that
// must exist before any download, and those of tests. The manager looks here after the
// content bundles and the built-in resources.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

class UITemplates {
public:
    using Builder = std::function<std::unique_ptr<engine::Node>()>;
    // Registers (or replaces) a builder under a name, any letter case.
    static void Register(const std::string& name, Builder builder);
    static void Unregister(const std::string& name);
    // The built template, made once and kept; null when none is registered.
    static std::shared_ptr<const engine::Node> Find(const std::string& name);
    // Registers the framework's own templates (idempotent).
    static void RegisterBuiltIns();
};
