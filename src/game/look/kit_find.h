#pragma once
// FindKit: the lookup behind the kit's parts (included by kit.h).
#include <string_view>

#include "engine/core/node.h"

namespace look {

template <class T>
T* FindKit(engine::Node* root, std::string_view name) {
    if (!root) return nullptr;
    engine::Node* node = root->FindDeep(name, true);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace look
