/*
 * Builds the push that reports a found secret tool, copying one row into the message as collected;
 * the caller's type is used, not the row's, and an unknown ribbon value leaves that field unset.
 */
#include "local/server/handlers/secret_tools.h"

namespace local {

Velmor::Mission::SecretToolAcquisitionPush SecretToolPush(const SecretToolRow& row, Velmor::Enum::SecretToolType type) {
    Velmor::Mission::SecretToolAcquisitionPush push;
    auto* tool = push.mutable_secrettool();
    tool->set_uid(row.id);
    tool->set_tooltype(type);
    tool->set_toolid(row.toolId);
    tool->set_toolstrid(row.strId);
    if (Velmor::Enum::SecretToolRibbonType_IsValid(row.ribbonType))
        tool->set_ribbontype(static_cast<Velmor::Enum::SecretToolRibbonType>(row.ribbonType));
    tool->set_url(row.url);
    tool->set_iscollected(true);
    return push;
}

}  // namespace local
