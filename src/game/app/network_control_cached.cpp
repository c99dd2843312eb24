// The pushes that are only kept for the feature that reads them later.
// Generated once from the protocol files; one line per push type.
#include "game/app/network_control.h"

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "content/World.pb.h"

// Binds a long list of protobuf push types to the client, so that an arriving push is copied into
// PushCache and then announced to its observers. Awake gets here through RegistPushHandler, after
// the error and delay callbacks and after RegistAppliedPushes. Each line instantiates
// RegisterCache, which adds one to _registered and hands NetworkManager a dispatcher that captures
// this component and calls SetCache. Nothing is stored while the list runs; it only sets up what
// happens on arrival. Readers later fetch the copy with GetCachedMessage or wait for it with
// AddMessageObserver.
void NetworkControl::RegistCachedPushes() {
    // Each type needs its complete protobuf class here, because SetCache copies the message with
    // make_shared and asks T::descriptor() for its name. A forward declaration is not enough, so a
    // type from another protocol file needs that file's .pb.h include too.
    RegisterCache<Velmor::System::AbuserSanctionPush>();
    RegisterCache<Velmor::System::AbuserWarningPush>();
    // Protobuf's C++ generator also joins a nested message to its outer one with an underscore, so
    // the full name used as the observer key may have a dot where the class name has the
    // underscore. The typed AddMessageObserver<T> takes the name from the descriptor and avoids
    // the question.
    RegisterCache<Velmor::Event::AchieveStagePackageEvent_NotiPush>();
    RegisterCache<Velmor::System::AdEventStageContinueNotiPush>();
    RegisterCache<Velmor::System::AdGiftBoxNotiPush>();
    RegisterCache<Velmor::System::AdHPStoreNotiPush>();
    RegisterCache<Velmor::System::AdMailBoxNotiPush>();
    RegisterCache<Velmor::System::AdQuestBoardNotiPush>();
    RegisterCache<Velmor::Event::AnniversaryAttendance_NotiPush>();
    RegisterCache<Velmor::Event::Attendance_NotiPush>();
    RegisterCache<Velmor::Event::BeginnerPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::BingoEvent_RewardNotiPush>();
    RegisterCache<Velmor::Event::CartoonStageEvent_StageRewardPush>();
    // The spelling has to match the generated class exactly, as it comes from the protocol
    // definition. Changing it here alone would not compile, and an observer registered by string
    // must use the definition's spelling as well.
    RegisterCache<Velmor::Event::CharacterGachaAcitveSkillRatioUpEvent_NotiPush>();
    RegisterCache<Velmor::Event::CharacterGachaBonusEvent_NotiPush>();
    RegisterCache<Velmor::Event::CharacterGachaDiscount_NotiPush>();
    RegisterCache<Velmor::Event::CharacterGachaEvent_BannerPush>();
    RegisterCache<Velmor::Event::CharacterGachaProductionSkillRatioUpEvent_NotiPush>();
    RegisterCache<Velmor::Event::CharacterGachaRatioUpEvent_NotiPush>();
    RegisterCache<Velmor::Event::CharacterGachaSecretToolRatioUpEvent_NotiPush>();
    RegisterCache<Velmor::Event::CharacterGachaSetRatioUpEvent_NotiPush>();
    RegisterCache<Velmor::Game::ClearManyStageCareNotiPush>();
    RegisterCache<Velmor::Event::ComebackRewardEvent_BoxNotiPush>();
    RegisterCache<Velmor::Event::ComebackRewardEvent_BoxRewardPush>();
    RegisterCache<Velmor::Event::ComebackRewardEvent_NotiPush>();
    RegisterCache<Velmor::Event::ConceptStageEvent_StageRewardPush>();
    RegisterCache<Velmor::System::DailyPopupPush>();
    RegisterCache<Velmor::Event::DailyStampAttendanceThemeEvent_NotiPush>();
    RegisterCache<Velmor::Event::DailyStampAttendance_NotiPush>();
    // The count and the event's own push on the next line are separate types with separate
    // observer lists. A count that arrives alone wakes only the observers of the count, so a view
    // that shows both has to observe both types.
    RegisterCache<Velmor::Event::EventBlockCollectAccumulateEvent_CollectedCntNotiPush>();
    RegisterCache<Velmor::Event::EventBlockCollectAccumulateEvent_NotiPush>();
    RegisterCache<Velmor::Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>();
    RegisterCache<Velmor::Event::EventBlockCollectNExchangeEvent_NotiPush>();
    RegisterCache<Velmor::Event::EventBlockCollectNRoyalPassRewardEvent_CollectedCntNotiPush>();
    RegisterCache<Velmor::Event::EventBlockCollectNRoyalPassRewardEvent_NotiPush>();
    RegisterCache<Velmor::Event::ExamplePackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::FizzmoPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::FriendInvite_CurCountSyncPush>();
    RegisterCache<Velmor::Event::FriendInvite_NotiPush>();
    RegisterCache<Velmor::Event::FriendInvite_RewardNotiPush>();
    RegisterCache<Velmor::Event::GachaTicketDiscountCouponEvent_NotiPush>();
    RegisterCache<Velmor::Event::GachaTicketDiscountCouponEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::GameOpeningPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::GemBonusEvent_NotiPush>();
    RegisterCache<Velmor::Store::GemStorePush>();
    // The lines are sorted by message name without its namespace, in byte order with capitals
    // before small letters. That is why HPTimePass comes before HeartTree, and HpBonus after
    // HighPrice.
    RegisterCache<Velmor::Event::HPTimePassDailySaleEvent_NotiPush>();
    RegisterCache<Velmor::Event::HPTimePassDiscountCouponEvent_NotiPush>();
    RegisterCache<Velmor::Event::HPTimePassDiscountCouponEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::HPTimePassSaleEvent_NotiPush>();
    // SetCache stores the copy before it calls DispathObserver, so an observer of this type can
    // call GetCachedMessage at once and find the push that woke it. With the two steps swapped it
    // would see the earlier state, or null on the first push.
    RegisterCache<Velmor::World::HeartTreeSyncPush>();
    RegisterCache<Velmor::Event::HighPricePackageEvent_NotiPush>();
    RegisterCache<Velmor::Event::HpBonusEvent_NotiPush>();
    RegisterCache<Velmor::Event::IntroduceCartoonEvent_NotiPush>();
    RegisterCache<Velmor::Event::ItemStampEvent_NotiPush>();
    RegisterCache<Velmor::Event::LimitedMiniCharacterSaleEvent_NotiPush>();
    RegisterCache<Velmor::Event::LimitedStageBuffItemInfo_NotiPush>();
    RegisterCache<Velmor::Event::LimitedStageBuffItemSaleEvent_NotiPush>();
    RegisterCache<Velmor::Event::LimitedStageGameItemInfo_NotiPush>();
    RegisterCache<Velmor::Event::LimitedStageGameItemSaleEvent_NotiPush>();
    RegisterCache<Velmor::Event::LobbyEffectEvent_NotiPush>();
    // Observers run in the order they were added, inside one try block. If the second of three
    // throws a std::exception, the error is logged and the third is not called for this push,
    // while the cached copy stays in place.
    RegisterCache<Velmor::Mail::MailCountSyncPush>();
    RegisterCache<Velmor::Event::MainStageClearStampEvent_NotiPush>();
    RegisterCache<Velmor::Event::MainStageClearStampEvent_RewardPush>();
    RegisterCache<Velmor::Event::MainStageClearStampEvent_StagePush>();
    RegisterCache<Velmor::Game::MainStageConsecutiveFailuresCareContinueNotiPush>();
    RegisterCache<Velmor::Game::MainStageConsecutiveFailuresCareNotiPush>();
    RegisterCache<Velmor::Event::MecklouPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Game::MiniCharacterTicketAcquisitionPush>();
    RegisterCache<Velmor::Game::MiniCharacterTicketConfigPush>();
    RegisterCache<Velmor::System::MiniGameStatusPush>();
    RegisterCache<Velmor::Event::MovieOpeningPackageEvent_NotiPush>();
    RegisterCache<Velmor::Mission::NRUMission_NotiPush>();
    RegisterCache<Velmor::Mission::NRUMission_Push>();
    RegisterCache<Velmor::Store::NeverGiveUpComboPackageEvent_NotiPush>();
    // An observer for this or another type counts only if it is added after Awake has set
    // s_created; before that AddMessageObserver returns without keeping it.
    RegisterCache<Velmor::World::NewWorldNotiPush>();
    RegisterCache<Velmor::Event::NewYearDayPackageEvent_PopupNotiPush>();
    // The order of these lines says nothing about the order of arrival: the Clear push is listed
    // before the Start push merely by name. Code that depends on a sequence must work it out from
    // the messages themselves.
    RegisterCache<Velmor::Event::NewYearLotteryEvent_ClearPush>();
    RegisterCache<Velmor::Event::NewYearLotteryEvent_NotiPush>();
    RegisterCache<Velmor::Event::NewYearLotteryEvent_StartPush>();
    RegisterCache<Velmor::Event::NewYearPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::System::OAPopupNotiPush>();
    RegisterCache<Velmor::Event::OvvoFreePrizePromotionEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::OvvoStickerLoginStampEvent_NotiPush>();
    RegisterCache<Velmor::Event::OvvoStickerStageStampEvent_LastStageNotiPush>();
    RegisterCache<Velmor::Event::OvvoStickerStageStampEvent_PopupNotiPush>();
    // NetworkControl::Clear empties the cache and the observer lists but does not touch the
    // dispatchers registered here. A later push is therefore cached again without another
    // registration, while its observers have to be added anew.
    RegisterCache<Velmor::Store::PackageStorePush>();
    RegisterCache<Velmor::Event::PankoroMedalGachaLimitedProfilePhotoDecoEvent_NotiPush>();
    RegisterCache<Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush>();
    RegisterCache<Velmor::Store::PankoroMedalStorePush>();
    RegisterCache<Velmor::Event::PointBlockCollectNExchangeEvent_CollectedCntNotiPush>();
    RegisterCache<Velmor::Event::PointBlockCollectNExchangeEvent_NotiPush>();
    RegisterCache<Velmor::Event::PuzzleCheerUpPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::RainbowPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::RandomTimePassPackageEvent_NotiPush>();
    // Dispatch walks a copy of the observer list. An observer that removes itself does not disturb
    // the loop, and one added during the loop is first called at the next push of its type.
    RegisterCache<Velmor::Event::RazorivEvent_NextStageRewardNotiPush>();
    RegisterCache<Velmor::Event::RazorivEvent_RankingRewardPush>();
    RegisterCache<Velmor::Event::RazorivEvent_StageRewardNotiPush>();
    RegisterCache<Velmor::Event::RazorivEvent_StageRewardPush>();
    RegisterCache<Velmor::Event::RenewalPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::SpecialBlockBattleEvent_CollectedCntNotiPush>();
    RegisterCache<Velmor::Event::SpecialBlockBattleEvent_NotiPush>();
    RegisterCache<Velmor::Event::SpecialBlockBattleEvent_RewardPush>();
    RegisterCache<Velmor::Mission::SpecialDecoCollectionRewardPush>();
    RegisterCache<Velmor::Mission::SpecialDecoCostPush>();
    RegisterCache<Velmor::Event::SpecialPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::StageBuffItemDiscount_NotiPush>();
    RegisterCache<Velmor::Event::StageClearNGrowUpEvent_NotiPush>();
    RegisterCache<Velmor::Event::StageClearNGrowUpEvent_RewardNotiPush>();
    RegisterCache<Velmor::Event::StageClearPointNRoyalPassRewardEvent_ClearNotiPush>();
    RegisterCache<Velmor::Event::StageClearPointNRoyalPassRewardEvent_NotiPush>();
    RegisterCache<Velmor::Event::StageClearPointNRoyalPassRewardEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::StageContinueDiscount_NotiPush>();
    RegisterCache<Velmor::Event::StageGameItemDiscount_NotiPush>();
    RegisterCache<Velmor::Event::StageGiftBoxEvent_NotiPush>();
    RegisterCache<Velmor::Event::StageGroupRankMatchEvent_RankingRewardPush>();
    // GetCachedMessage can return null, for instance before the first push, so readers need a
    // fallback for that case; IsCachedMessage makes the same test.
    RegisterCache<Velmor::Social::StageMasterPush>();
    RegisterCache<Velmor::Event::StarGiftBoxEvent_NotiPush>();
    RegisterCache<Velmor::Event::StarTournamentEvent_NotiPush>();
    RegisterCache<Velmor::Event::StarTournamentEvent_PopupNotiPush>();
    RegisterCache<Velmor::Event::StarTournamentEvent_RegisterNotiPush>();
    RegisterCache<Velmor::Event::StartGemEvent_NotiPush>();
    RegisterCache<Velmor::Mission::StickerDecoIconPush>();
    RegisterCache<Velmor::Event::TilviStageEvent_DailyStampAttendanceNotiPush>();
    RegisterCache<Velmor::Event::TimePassPackageEvent_PopupNotiPush>();
    RegisterCache<Velmor::World::TodayKobbleGiftBoxPush>();
    RegisterCache<Velmor::Mission::TownPhotoSharingRewardStatusPush>();
    // Caching this push does not by itself remove a cached Ready push, as RegisterCache does
    // nothing beyond SetCache for its own type. A reader that finds both has to decide between
    // them, or call RemoveCachedMessage for the one it has finished with.
    RegisterCache<Velmor::Event::TreasureBasketEvent_ActivePush>();
    RegisterCache<Velmor::Event::TreasureBasketEvent_ReadyPush>();
    RegisterCache<Velmor::Event::TripleVictoriesEvent_ContinueNotiPush>();
    RegisterCache<Velmor::Event::TripleVictoriesEvent_VitoriesNotiPush>();
    // The town accessors all read this push. Without it worldTown, CurrentTown, openWorld and
    // openTownType give 1, openTown gives 3 and Towns gives null. With town types 2, 5 and 3 in
    // the push, CurrentTown takes 5 as the highest before converting it to an index. The pointer
    // from Towns shares ownership of the whole push, so the list stays valid even after the cache
    // lets go of it.
    RegisterCache<Velmor::World::WorldSyncPush>();
    RegisterCache<Velmor::Event::XMasEffectEvent_NotiPush>();
    RegisterCache<Velmor::Event::XMasGiftCollectEvent_CollectedGiftNotiPush>();
    // A push whose arrival must run a NetworkControl handler goes through RegisterApply instead.
    // There Apply catches and logs what the handler throws, whereas the dispatcher made here has
    // no try of its own and relies on the one in DispathObserver, which covers the observers but
    // not the copying.
    RegisterCache<Velmor::Event::XMasGiftCollectEvent_NotiPush>();
}
