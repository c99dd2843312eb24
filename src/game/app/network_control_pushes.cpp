// The push handlers that apply a push to the player state or to other services. A short
// parallel list throws at the first missing entry: what was applied before stays, and the
// client logs the failure and goes on with the next message.
#include <stdexcept>

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "content/World.pb.h"
#include "engine/core/log.h"
#include "game/app/network_control.h"
#include "game/app/ui_notice.h"
#include "game/app/user_profile_manager.h"
#include "game/app/vx_common.h"
#include "game/characters/character_timers.h"
#include "game/core/extension.h"
#include "game/core/player_changes.h"
#include "game/core/user_data_manager.h"
#include "game/platform/notification_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// The instance is looked up on every call, and a missing one is thrown as an error, so a handler
// stops at its first User() call and skips what stands after it.
UserDataManager& User() {
    if (auto* user = UserDataManager::instance()) return *user;
    throw std::runtime_error("no player state");
}
void RefreshStatus() { PlayerChanges::Get().statusChanged(); }
// The entry at `i` of a list that must be as long as its partner.
template <class List>
auto At(const List& list, int i, const char* what) {
    // The length is tested index by index, so a shortage shows only when it is reached: three ids
    // with two counts pass at 0 and 1 and throw at 2. A partner longer than the id list raises
    // nothing.
    if (i < 0 || i >= list.size()) throw std::out_of_range(std::string(what) + " is shorter than its id list");
    return list.Get(i);
}
// Thirty minutes for one heart. The 64-bit type makes the product in OnHPInventorySyncPush a
// 64-bit one.
constexpr int64_t kHeartChargeMillis = 1800000;
}  // namespace

void NetworkControl::LogFailedPush(const std::string& name, const char* what) {
    engine::Log::Error("[response] dispatch failed - name: {}, error: {}", name, what);
}

// Each MABREL_PUSH entry in the .inc file turns into one RegisterApply call that binds a message
// type to a method. The handler is an argument of its own, so the names may differ, as with
// EventIconSyncPush and OnEventIcomSyncPush. A new handler needs its entry there, or this method
// won't register it.
void NetworkControl::RegistAppliedPushes() {
#define MABREL_PUSH(ns, name, handler) RegisterApply<Velmor::ns::name>(&NetworkControl::handler);
#include "game/app/network_control_applied.inc"
#undef MABREL_PUSH
}

// The count is stored before the signal goes out, so a listener that reads the player state from
// statusChanged finds the new number. The other currency handlers below keep the same order.
void NetworkControl::OnBellInventorySyncPush(const Velmor::Item::BellInventorySyncPush& push) {
    engine::Log::Debug("bell {}", push.bellqty());
    User().SetBellCount(push.bellqty());
    RefreshStatus();
}
void NetworkControl::OnDecoBellInventorySyncPush(const Velmor::Item::DecoBellInventorySyncPush& push) {
    engine::Log::Debug("deco bell {}", push.decobellqty());
    User().SetDecoBellCount(push.decobellqty());
    RefreshStatus();
}
void NetworkControl::OnSilverBellInventorySyncPush(const Velmor::Item::SilverBellInventorySyncPush& push) {
    engine::Log::Debug("silver bell {}", push.silverbellqty());
    User().SetSilverBellCount(push.silverbellqty());
    RefreshStatus();
}
void NetworkControl::OnPankoroMedalInventorySyncPush(const Velmor::Item::PankoroMedalInventorySyncPush& push) {
    engine::Log::Debug("snack medals {}", push.pankoromedalqty());
    User().SetPankoroMedalCount(push.pankoromedalqty());
    RefreshStatus();
}
void NetworkControl::OnGemInventorySyncPush(const Velmor::Item::GemInventorySyncPush& push) {
    engine::Log::Debug("gems {}", push.gemqty());
    User().SetGemInfo(push.gemqty(), push.paidqty(), push.freeqty());
    RefreshStatus();
}
void NetworkControl::OnHPInventorySyncPush(const Velmor::Item::HPInventorySyncPush& push) {
    engine::Log::Debug("hearts {}", push.hpqty());
    User().SetHeartInfo(push.hpqty(), push.istimepass(), push.remainmills(), push.unlimitedevent());
    // Cancelled before the test below, so a reminder set for an older heart count also goes when
    // this push calls for none, as with a time pass or five hearts.
    NotificationManager::instance().CancelNotification(NotificationManager::kHeartNotificationId);
    if (!push.istimepass() && push.hpqty() <= 4 && push.remainmills() >= 1) {
        // remainmills covers the heart now charging, and each further one up to five adds a full
        // charge. With 2 hearts and 600000 ms left: 600000 + (4 - 2) * 1800000 = 4200000 ms, or 70
        // minutes. With 4 hearts the second term is 0.
        int64_t fullIn = push.remainmills() + (4 - push.hpqty()) * kHeartChargeMillis;
        NotificationManager::instance().AddHeartNotification(static_cast<double>(fullIn));
    }
    RefreshStatus();
}
void NetworkControl::OnMiniCharacterTicketInventorySyncPush(
    const Velmor::Item::MiniCharacterTicketInventorySyncPush& push) {
    engine::Log::Debug("mini character tickets {}", push.ticketqty());
    User().SetMiniKobTicketCount(static_cast<int>(push.ticketqty()));
}
void NetworkControl::OnStageBuffItemInventorySyncPush(const Velmor::Item::StageBuffItemInventorySyncPush& push) {
    // At runs before the setter is called, so the index that throws stores nothing, while the
    // lower ones are already stored. The cast to the enum doesn't check the number: an unknown id
    // goes through as it is.
    for (int i = 0; i < push.stagebuffitemsids_size(); ++i)
        User().SetStageBuffItemCount(static_cast<Velmor::Enum::StageBuffItemSId>(push.stagebuffitemsids(i)),
                                     At(push.stagebuffitemqtys(), i, "stageBuffItemQtys"));
}
// Ids and counts pair by index, as for the buff items. stageItemsChanged goes out once after the
// loop, so listeners see all the counts of the push together instead of one signal per item.
void NetworkControl::OnStageGameItemInventorySyncPush(const Velmor::Item::StageGameItemInventorySyncPush& push) {
    for (int i = 0; i < push.stagegameitemsids_size(); ++i)
        User().SetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(push.stagegameitemsids(i)),
                                     At(push.stagegameitemqtys(), i, "stageGameItemQtys"));
    // While a puzzle runs its board redraws the item counts (GameUIControl.UpdateItemInfo,
    // which checks the item events as well).
    PlayerChanges::Get().stageItemsChanged();
}
void NetworkControl::OnStageBuffTimePassNotiPush(const Velmor::Item::StageBuffTimePassNotiPush& push) {
    std::vector<Velmor::Enum::StageBuffItemSId> ids;
    for (int id : push.stagebuffitemsids()) ids.push_back(static_cast<Velmor::Enum::StageBuffItemSId>(id));
    std::vector<int64_t> remain(push.remainmillis().begin(), push.remainmillis().end());
    User().SetStageBuffTimePassItemInfo(ids, remain);
}
// Both stage numbers are stored before stageOpened, so listeners that read them get the new pair.
// isnew isn't stored here, only passed with the signal.
void NetworkControl::OnMainStageSyncPush(const Velmor::Game::MainStageSyncPush& push) {
    User().SetCurStage(push.stageno());
    User().SetLastStage(push.lasstageno());
    PlayerChanges::Get().stageOpened(push.isnew());
}
void NetworkControl::OnCharacterInventorySyncPush(const Velmor::Character::CharacterInventorySyncPush& push) {
    User().UpdateCardDeck(push);
}
void NetworkControl::OnCharacterSkillValueSyncPush(const Velmor::Character::CharacterSkillValueSyncPush& push) {
    User().UpdateEquippedCharacterSkillValue(push);
}
void NetworkControl::OnCharacterChangePush(const Velmor::Character::CharacterChangePush& push) {
    User().UpdateChangeCharacter(push);
}
void NetworkControl::OnCharacterIncreasePush(const Velmor::Character::CharacterIncreasePush& push) {
    User().IncreaseCharacter(push);
}
void NetworkControl::OnCharacterDecreasePush(const Velmor::Character::CharacterDecreasePush& push) {
    User().DecreaseCharacter(push);
}
void NetworkControl::OnWorldChangePush(const Velmor::World::WorldChangePush& push) { User().OnWorldChangePush(push); }
void NetworkControl::OnQuestSyncPush(const Velmor::Mission::QuestSyncPush& push) { User().OnQuestSync(push); }
void NetworkControl::OnQuestComplatePush(const Velmor::Mission::QuestComplatePush& push) {
    User().OnQuestComplatePush(push);
}
// The player state comes first: without one, User() throws and SetCache isn't reached.
// OnEventIconRefreshPush follows the same order.
void NetworkControl::OnEventIcomSyncPush(const Velmor::Event::EventIconSyncPush& push) {
    User().SetEventIcons(push);
    SetCache(push);
}
void NetworkControl::OnEventIconRefreshPush(const Velmor::Event::EventIconRefreshPush& push) {
    User().UpdateEventIcons(push);
    SetCache(push);
}
void NetworkControl::OnHeartTreeGiftTypeSyncPush(const Velmor::Social::HeartTreeGiftTypeSyncPush& push) {
    // Tests the instance instead of calling User(), because a throw would skip SetCache: that call
    // is made even when there is no player state to write the gift type to.
    if (VXCommon::Existing() && UserDataManager::instance())
        UserDataManager::instance()->heartTreeGiftType = push.hearttreegifttype();
    SetCache(push);
}
void NetworkControl::OnFriendUserProfileSyncPush(const Velmor::Social::FriendUserProfileSyncPush& push) {
    UserProfileManager::instance().InitFenwaProfile(push);
}
void NetworkControl::OnMyProfileSyncPush(const Velmor::Social::MyProfileSyncPush& push) {
    UserProfileManager::instance().InitFenwaProfile(push);
}
void NetworkControl::OnMyBadgeSyncPush(const Velmor::Social::MyBadgeSyncPush& push) {
    UserProfileManager::instance().MyBadgeSync(push.badgeid(), push.badgedecoitemuid());
}
void NetworkControl::OnMyProfilePhotoDecoSyncPush(const Velmor::Social::MyProfilePhotoDecoSyncPush& push) {
    UserProfileManager::instance().MyProfileDecoSync(push.decoid());
}
void NetworkControl::OnMyTitleTagSyncPush(const Velmor::Social::MyTitleTagSyncPush& push) {
    UserProfileManager::instance().MyTitleTagSync(push.titletagid());
}
void NetworkControl::OnEndOfBillingPush(const Velmor::Store::EndOfBillingPush& push) {
    PlatformManager::instance().SetEndEpochMills(push);
}
// With no listener set the push is dropped, since nothing here keeps it for later. The squad
// handler below works the same way.
void NetworkControl::OnHeartTreeDecoPush(const Velmor::World::HeartTreeDecoPush& push) {
    if (s_onHeartTreeDecoPush) s_onHeartTreeDecoPush(push);  // BonusDecoManager.UpdatePush, in the town
}
void NetworkControl::OnChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush(
    const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush& push) {
    if (s_onSuccessiveVictoriesSquadPush) s_onSuccessiveVictoriesSquadPush(push);  // the challenge's squad
}
// Each push replaces the list: a repeated one doesn't double the entries, and one without notices
// leaves the list empty.
void NetworkControl::OnNoticePush(const Velmor::System::NoticePush& push) {
    // The notice screen's list is the one copy of the notices.
    UINotice::ClearNoticeInfoList();
    for (const auto& notice : push.notices()) UINotice::AddNoticeInfo(notice.seq(), notice.imgurl(), notice.linkurl());
}
void NetworkControl::OnSecretToolAcquisitionPush(const Velmor::Mission::SecretToolAcquisitionPush& push) {
    // A character tool waits for the gacha's reveal; a deco tool shows at the next frame.
    float wait = push.secrettool().tooltype() == Velmor::Enum::CHARACTER_TOOL ? 2.5f : 0.0f;
    Extension::DelayInvoke(
        this,
        [tool = push.secrettool()] {
            // The tool is a copy held by the lambda, because the push may be gone when the wait
            // ends. The listener is looked up only at that time, so one set during the wait is
            // called and one removed is not.
            if (s_onSecretToolAcquired) s_onSecretToolAcquired(tool);
        },
        wait);
}
void NetworkControl::OnOvvoStickerStageStampEvent_FinishPopupNotiPush(
    const Velmor::Event::OvvoStickerStageStampEvent_FinishPopupNotiPush&) {
    MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_stamp_4"));
}
// equippedskillvalue is the time left and orgskillvalue the full length. Both timers are set
// before the signal, which carries the same two numbers, so a listener may use either source.
void NetworkControl::OnMiniCharacterSkillValueSyncPush(const Velmor::Character::MiniCharacterSkillValueSyncPush& push) {
    engine::Log::Error("mini skill ready in {} ms", push.equippedskillvalue());
    CharacterManageTimers::remainTimeActivateSkill(push.equippedskillvalue());
    CharacterManageTimers::totalTimeActiveSkill = push.orgskillvalue();
    PlayerChanges::Get().miniSkillCooldownChanged(push.equippedskillvalue(), push.orgskillvalue());
}
void NetworkControl::OnMiniCharacterGoldenTicketInventorySyncPush(
    const Velmor::Item::MiniCharacterGoldenTicketInventorySyncPush& push) {
    engine::Log::Error("golden ticket {} ms", push.remainmills());
    // The signal below carries no value, so a listener has to read the timer itself; that is why
    // it is set first.
    CharacterManageTimers::remainTimeGoldTicket(static_cast<double>(push.remainmills()));
    PlayerChanges::Get().goldenTicketChanged();
}
