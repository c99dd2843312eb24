/*
 * Fills the review popup's labels and handles its three buttons. Review and service store the
 * player's choice before they act on it, while close leaves the preference alone. Review does not
 * close the popup at once: it sets a flag, and the popup closes when the app resumes after the
 * store page.
 */
#include "game/quest/ui_review_event.h"

#include "engine/core/log.h"
#include "game/app/setting_services.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/platform/app_identity.h"
#include "game/platform/device.h"

void UIReviewEvent::InitUI() {
    UIBase::InitUI();
    SetLabelText("Button_Label_Service", GetText("text_store_btn_1"));
    SetLabelText("Button_Label_Close", GetText("text_store_btn_2"));
    SetLabelText("Button_Label_Review", GetText("text_store_btn_3"));
    SetLabelText("Label_Title", GetText("text_store_review_1"));
    UserDataManager* user = UserDataManager::instance();
    // Without a user data manager only the episode number decides which description is shown.
    const bool played =
        (user && user->GetClearedHouse(E_FRIENDS_TOWN_TYPE_TOWN1)) || UserDataManager::GetCurrentEpisode() != 0;
    SetLabelText("Label_Desc", GetText(played ? "text_store_review_3" : "text_store_review_2"));
}

void UIReviewEvent::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Review") {
        Preferences::SetInt(kPreference, 1);
        Preferences::Save();
        if (auto* activity = device::Get().activity.get())
            activity->OpenURL(app_identity::StorePage());
        else
            engine::Log::Warning("store review: no device activity to open the store");
        m_bWaitForUnPause = true;
    } else if (name == "Button_Service") {
        Preferences::SetInt(kPreference, 1);
        Preferences::Save();
        SettingServices::ShowBoardWindow(MZNoticeBoardHelp, "", "");
        OnCloseUI();
    } else if (name == "Button_Close") {
        OnCloseUI();
    }
}

void UIReviewEvent::OnApplicationPause(bool paused) {
    // The pause itself is ignored and only the resume counts. Clearing the flag first keeps a
    // later resume from closing the popup twice.
    if (!paused && m_bWaitForUnPause) {
        m_bWaitForUnPause = false;
        OnCloseUI();
    }
}

MABREL_COMPONENT(UIReviewEvent)
