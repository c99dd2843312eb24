#pragma once
// The secret-tool banner ("UI_AlertSecretTool") for screens below the quests that queue it
// themselves: the quests install the step that fills a made banner with its tool.

#include <functional>

class UIBase;
namespace Velmor::Struct {
class SecretTool;
}

struct SecretToolAlert {
    static inline std::function<void(UIBase*, const Velmor::Struct::SecretTool&)> fill;
};
