#include "game/store/purchase/purchase_terms.h"

#include "game/app/setting_services.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/yu_utils.h"

namespace PurchaseTerms {

bool Open(std::string_view button, std::string_view funds, std::string_view trade) {
    const char* document = button == funds ? "QZMVTA_sikin" : button == trade ? "RUVUR_ebiz_rules" : nullptr;
    if (!document) return false;
    // The settings' boards take the same road, so the desktop tells the player where the
    // document opens as it does for the notices.
    SettingServices::ShowBoardWindow(MZNoticeBoardTerms, document,
                                     YUUtils::GetText(button == funds ? "text_gem_shop_12" : "text_gem_shop_13"));
    return true;
}

void ShowButtons(UIBase& screen, std::string_view funds, std::string_view trade) {
    auto* user = UserDataManager::instance();
    const bool japanese = user && user->GetLocalization() == "JP";
    screen.SetActive(funds, japanese);
    screen.SetActive(trade, japanese);
}

}  // namespace PurchaseTerms
