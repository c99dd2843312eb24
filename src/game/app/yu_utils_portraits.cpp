// The text and UI helpers' live character portrait: it needs the screens' portrait
// component, which the core does not link.
#include "game/core/yu_utils.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_character_render_texture.h"

UICharacterRenderTexture* YUUtils::SetSkeletonCharacterRenderTexture(engine::Node* FindObj, std::string_view strObjName,
                                                                     const std::string& strCharName, float fScale,
                                                                     bool bEnableAni, engine::Vec3 vecCameraOffset,
                                                                     engine::Vec3 vecOffset) {
    return UIBase::SetSpineCharacterRenderTexture(FindObj, strObjName, strCharName, fScale, bEnableAni, vecCameraOffset,
                                                  vecOffset);
}
