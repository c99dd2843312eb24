#pragma once
// FindGadget: the lookup behind the gadgets (included by gadgets.h).
#include <string_view>

#include "engine/core/node.h"

namespace look {

template <class T>
T* FindGadget(engine::Node* root, std::string_view name) {
    if (!root) return nullptr;
    engine::Node* node = root->FindDeep(name, true);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace look
