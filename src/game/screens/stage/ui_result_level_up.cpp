/*
 * Runs the overtake screen from data kept in static fields, so that data can be filled before any
 * instance exists. SetOvertakeInfo stores the two profiles and the stage and starts the photo
 * downloads; Open records the mode and creates the screen; InitUI then paints whatever is there. A
 * photo that lands later reaches the open screen through its setter. The close button, the back
 * key and a confirmed brag all end in MoveToLobby, which turns the mode into a trip to town or a
 * ready request through PlayLevel, with _going blocking a second departure.
 */
#include "game/screens/stage/ui_result_level_up.h"

#include "content/Game.pb.h"
#include "content/Social.pb.h"
#include "engine/core/log.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/user_profile_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
void Play(const char* sound) { Sound::Play(sound); }
}  // namespace

void UIResultLevelUp::Describe(engine::Type<UIResultLevelUp>& type) { type.Base<UIBase>(); }

std::shared_ptr<Velmor::Struct::UserProfile> UIResultLevelUp::FindFriendProfile(const std::string& userKey) {
    if (userKey.empty()) return nullptr;
    auto profile = UserProfileManager::instance().GetGameFriendsProfile(userKey);
    // Hands out a copy, so the screen's profile doesn't depend on how long the profile manager
    // keeps its own record.
    return profile ? std::make_shared<Velmor::Struct::UserProfile>(*profile) : nullptr;
}

// The mode is stored first and read only when the player leaves. The result is null if no screen
// was created or if it is of another type.
UIResultLevelUp* UIResultLevelUp::Open(E_RESULT_LEVELUP_MODE mode) {
    m_eLevelUpUIMode = mode;
    UIBase* ui =
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_ResultLevelUp", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    return dynamic_cast<UIResultLevelUp*>(ui);
}

void UIResultLevelUp::SetOvertakeInfo(int clearedStage, const std::string& overtakenUserKey) {
    if (auto* me = UserProfileManager::instance().GetMyProfile()) MyProfile = *me;
    // Assigned even when the lookup finds nobody, so the friend of an earlier clear can't show up
    // again.
    OverTakenUserProfile = FindFriendProfile(overtakenUserKey);
    stageNo = clearedStage;
    auto& download = UIHooks::Get().downloadTexture;
    if (!download) return;
    // Profiles with a photo decoration are skipped because InitUI takes their picture from the
    // decoration's thumbnail. The callback holds a plain static function instead of a screen, so a
    // download may finish before the screen opens or after it closes.
    auto fetch = [&download](Velmor::Struct::UserProfile* profile, void (*set)(std::shared_ptr<engine::Texture>)) {
        if (!profile || profile->profilephotodecoid() != 0) return;
        std::string url = UserProfileUtility::LargeImageUrl(profile);
        if (url.empty()) return;
        download(url, kPortraitSize, kPortraitSize, [set](std::shared_ptr<engine::Texture> tex) { set(tex); });
    };
    fetch(&MyProfile, &SetMyPortrait);
    if (!overtakenUserKey.empty() && OverTakenUserProfile) fetch(OverTakenUserProfile.get(), &SetOvertakenPortrait);
}

void UIResultLevelUp::ShowPortrait(const char* texture, const char* standIn,
                                   const std::shared_ptr<engine::Texture>& tex) {
    if (!instance || !tex) return;
    engine::Node* node = instance->GetControl(texture);
    auto* widget = node ? node->GetComponent<engine::UITexture>() : nullptr;
    if (!widget) return;
    widget->SetTexture(tex);
    node->SetActive(true);
    instance->SetActive(standIn, false);
}

void UIResultLevelUp::SetMyPortrait(std::shared_ptr<engine::Texture> tex) {
    texMyPortrait = tex;
    ShowPortrait("Texture_LvUpPortrait", "Sprite_LvUpPortrait", texMyPortrait);
}

void UIResultLevelUp::SetOvertakenPortrait(std::shared_ptr<engine::Texture> tex) {
    texOvertakenPortait = tex;
    ShowPortrait("Texture_LvDownPortrait", "Sprite_LvDownPortrait", texOvertakenPortait);
}

std::string UIResultLevelUp::FriendName() const {
    if (!OverTakenUserProfile) return {};
    return UserProfileUtility::DisplayName(OverTakenUserProfile.get()).value_or(std::string());
}

void UIResultLevelUp::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Level", engine::Format("STAGE {0}", stageNo));
    SetLabelText("Label_ShowOff", YUUtils::GetText("TEXT_RESULT_LEVEL_UP_2"));
    SetLabelText("Label_Close", YUUtils::GetText("TEXT_RESULT_LEVEL_UP_3"));
    SetLabelText("Label_LvUpName", UserProfileUtility::DisplayName(&MyProfile).value_or(std::string()));
    // A profile-photo decoration shows its thumbnail in place of the photo; one without its
    // master row shows no portrait.
    if (MyProfile.profilephotodecoid() != 0)
        ShowPortrait("Texture_LvUpPortrait", "Sprite_LvUpPortrait",
                     StageFlow::ProfileDecoThumbnail(MyProfile.profilephotodecoid()));
    else
        ShowPortrait("Texture_LvUpPortrait", "Sprite_LvUpPortrait", texMyPortrait);
    // With no friend profile, the description and the friend's name and portrait stay as the
    // template has them.
    if (OverTakenUserProfile) {
        SetLabelText("Label_Desc", YUUtils::GetTextFormat("TEXT_RESULT_LEVEL_UP_1", FriendName()));
        SetLabelText("Label_LvDownName", FriendName());
        if (OverTakenUserProfile->profilephotodecoid() != 0)
            ShowPortrait("Texture_LvDownPortrait", "Sprite_LvDownPortrait",
                         StageFlow::ProfileDecoThumbnail(OverTakenUserProfile->profilephotodecoid()));
        else
            ShowPortrait("Texture_LvDownPortrait", "Sprite_LvDownPortrait", texOvertakenPortait);
    }
    Play("sfx_clear_04");
}

void UIResultLevelUp::OnDestroy() {
    UIBaseOf<UIResultLevelUp>::OnDestroy();
    // The portraits are static and would otherwise hold their textures after the screen is gone.
    texOvertakenPortait.reset();
    texMyPortrait.reset();
}

void UIResultLevelUp::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") MoveToLobby();
    // Once the screen is on its way out, no new brag can be started.
    if (name == "Button_ShowOff" && !_going) {
        engine::Ref<UIResultLevelUp> self(this);
        MessagePopupManager::instance()->PushMessage(
            YUUtils::GetTextFormat("text_result_level_up_4", FriendName()), UIAction([self] {
                Velmor::Social::BoastOverTakeStageReq req;
                auto* user = UserDataManager::instance();
                req.set_stageno(user ? user->GetSelectStage() : 0);
                req.set_stageuid(StageFlow::Data().StageUniqueID);
                req.set_overtakenuserkey(StageFlow::Data().OvertakenUserKey);
                Velmor::NetworkManager::Instance().Request<Velmor::Social::BoastOverTakeStageRes>(
                    req, {self.Get(), [self](const Velmor::Social::BoastOverTakeStageRes&) {
                              // The brag leaves the screen only after the server's reply and this
                              // message, by the same road as the close button. The reference is
                              // tested again because the screen may be gone by the time the
                              // message is answered.
                              auto goOn = UIAction([self] {
                                  if (self) self->MoveToLobby();
                              });
                              MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_ovvo_msg"), goOn,
                                                                           goOn);
                          }});
            }));
    }
}

void UIResultLevelUp::MoveToLobby() {
    if (_going) return;
    switch (m_eLevelUpUIMode) {
        case E_RESULT_LEVELUP_MODE_GO_TO_LOBBY:
            // Never reset on this road, so further taps can't start a second trip to town.
            _going = true;
            // The town's bar comes back once the town is loaded.
            StageFlow::GotoLobby([] { UIManager::instance()->SetVisibleUI(E_UI_LAYER_COMMON, 0, true); });
            break;
        case E_RESULT_LEVELUP_MODE_NEXT_STAGE:
        case E_RESULT_LEVELUP_MODE_RETRY_STAGE:
            // The status bar is switched on before the request goes out, whatever the answer turns
            // out to be.
            if (UIBase* status = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus"))
                status->GetNode()->SetActive(true);
            PlayLevel(m_eLevelUpUIMode == E_RESULT_LEVELUP_MODE_NEXT_STAGE);
            break;
    }
}

void UIResultLevelUp::PlayLevel(bool bNext) {
    engine::Log::Info("PlayNextLevel");
    _going = true;
    auto* user = UserDataManager::instance();
    if (user) user->ClearLobbyItemDiscountInfo();
    // With stage 41 selected, next asks for 42 and retry for 41.
    int stage = (user ? user->GetSelectStage() : 0) + (bNext ? 1 : 0);
    // A retry from here is reported as coming from the clear, as the next stage is.
    engine::Ref<UIResultLevelUp> self(this);
    StageFlow::RequestReadyMain(stage, Velmor::Game::ReadyMainStageReq::CLEAR_STAGE,
                                {this,
                                 [self](int result) {
                                     // Comes before the test of self, so that input is restored
                                     // even if the screen was destroyed while the request was
                                     // under way.
                                     StageFlow::SetPacketInputEnable(true);
                                     if (!self) return;
                                     if (result == Velmor::Game::ReadyMainStageRes::OK) {
                                         StageFlow::AddChristmasVariant();
                                         // _going stays true here, so a tap during closing can't
                                         // send another request.
                                         self->OnCloseUINow();
                                         return;
                                     }
                                     // A refused or lost answer leaves the buttons usable (the
                                     // leading quest's message offers the town).
                                     self->_going = false;
                                 }},
                                StageFlow::ReadyOpener::PlayTransparent);
}

// Goes to town directly: unlike MoveToLobby, it ignores the mode, leaves _going alone and passes
// no callback for the common layer.
void UIResultLevelUp::GotoLobby() { StageFlow::GotoLobby(); }

MABREL_COMPONENT(UIResultLevelUp)
