#pragma once
// The character gacha screen ("UI_Gacha", popup layer): the four paid draws with their prices
// and the running store events that change them, the draw itself and its reveal, the walk
// through the cards of a ten-draw, the one-more offer, the ticket draw the mailbox hands over
// and the first-draw lesson's free draw. The server decides every draw; the screen shows what
// the store's answer and the cached event pushes say.
//
// The lobby, the collection screen and the book send the store's enter request themselves,
// create the screen and call SetGachaInfo on it; RequestEnterGacha reopens or refreshes it
// (the completion other screens run when they leave it on the back list).
//
// States: NONE -> IDLE (store answer) or an opening (ticket draw); IDLE -> an opening (a draw
// answered OK, the lesson's draw); an opening -> a result (the opening clip's OnCardVisible);
// a result -> IDLE (back, or confirm on the last card) or an opening (one-more answered OK);
// the ticket result closes the screen.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "engine/core/routine.h"
#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"

namespace engine {
class Camera;
class SkeletonAnimation;
}  // namespace engine
namespace Velmor::Store {
class EnterCharacterGachaStoreRes;
class PlayCharacterGachaRes;
}  // namespace Velmor::Store
namespace Velmor::Struct {
class Period;
}
namespace Velmor::Event {
class CharacterGachaDiscount_NotiPush;
class CharacterGachaRatioUpEvent_NotiPush;
class CharacterGachaSetRatioUpEvent_NotiPush;
class CharacterGachaBonusEvent_NotiPush;
class CharacterGachaSecretToolRatioUpEvent_NotiPush;
class CharacterGachaAcitveSkillRatioUpEvent_NotiPush;
class CharacterGachaProductionSkillRatioUpEvent_NotiPush;
}  // namespace Velmor::Event
namespace Velmor::Mission {
class SecretToolAcquisitionPush;
}

// One draw offer: its button, its kind and its list price.
struct FriendsGachaInfo {
    engine::Ref<engine::Node> gameObject;  // none for the one-more offer
    Velmor::Enum::CharacterGachaType gachaType = Velmor::Enum::CHARACTER_GACHA_TYPE_UNUSED;
    Velmor::Enum::ItemType costType = Velmor::Enum::ItemType{};
    int32_t cost = 0;

    bool isNormalGacha() const {
        return gachaType == Velmor::Enum::NORMAL_GACHA || gachaType == Velmor::Enum::NORMAL_10_GACHA;
    }
    bool isPremiumGacha() const {
        return gachaType == Velmor::Enum::PREMIUM_GACHA || gachaType == Velmor::Enum::PREMIUM_10_GACHA;
    }
    bool is10Gacha() const {
        return gachaType == Velmor::Enum::NORMAL_10_GACHA || gachaType == Velmor::Enum::PREMIUM_10_GACHA;
    }
};

class UIGacha : public UIBaseOf<UIGacha> {
public:
    static void Describe(engine::Type<UIGacha>& type);
    UIGacha();
    ~UIGacha() override;

    // ---- entry -------------------------------------------------------------------------------
    // Opens the screen when none stands, then asks the store and fills it; `onClosed` is the
    // return of whoever stepped aside for it, run once the screen has closed.
    static void RequestEnterGacha(std::function<void()> onClosed = {});
    void SetGachaInfo(const Velmor::Store::EnterCharacterGachaStoreRes& res);
    E_GACHA_STATE GetGachaState() const { return m_eGachaState; }
    // Keeps a secret tool won with a character until that character's card shows.
    static void AddSecretToolAcquisitionPush(const Velmor::Mission::SecretToolAcquisitionPush& push);
    // The banner of a running banner push, under "Anchor_Left".
    void UpdateEventBanner();

    // ---- screen ------------------------------------------------------------------------------
    void InitUI() override;
    void Update() override;
    void OnBackButtonClicked() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    void OnDestroy() override;

    // ---- draw and reveal (ui_gacha_draw.cpp) -------------------------------------------------------
    void SetGachaState(E_GACHA_STATE state);
    void RequestPlayCharacterGacha(Velmor::Enum::CharacterGachaType type, bool oneMore);
    // The opening clip's event: the card is in view.
    void OnCardVisible();
    void CheckSecretTool(const CharacterCostumeInfo& info);
    engine::Routine PlayLoopAni(engine::Ref<engine::Animator> animator);
    engine::Routine WaitForClosePopups();
    // The answer of a draw, as the request's callback hands it (tests call it directly).
    void OnPlayAnswer(const Velmor::Store::PlayCharacterGachaRes& res, Velmor::Enum::CharacterGachaType type);

    // ---- class-wide inputs -------------------------------------------------------------------------
    // A ticket draw the mailbox made: the ticket and the character it won.
    static inline Velmor::Enum::CharacterGachaTicketItemSId m_eGachaTicketID =
        Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED;
    static inline int64_t m_nGachaTicketResultUUID = 0;
    static inline int32_t m_nGachaTicketResultCostumeID = 0;
    // The card on show is new to the collection.
    static inline bool m_bNew = false;
    // The first-draw lesson waits for the normal single draw.
    static inline bool bTutorialPurchase = false;
    // The mailbox is open: the screen leaves the music alone.
    static inline bool isLobbyBGM = false;
    static inline std::vector<std::shared_ptr<Velmor::Mission::SecretToolAcquisitionPush>> lstReserved;
    static constexpr const char* kTemplate = "UI_Gacha";
    // The bonus event's words in their deep blue balloon, with a darker blue rim: the free
    // draw's line in pale gold, the count's in pale blue.
    static constexpr const char* kBonusFreeInk = "#FFFD40";
    static constexpr const char* kBonusCountInk = "#BEF5FF";
    static constexpr const char* kBonusRim = "#0040B7";
    // The balloon's words: the count over the free draw's line stand around the balloon body's
    // middle; the free draw's line alone rises into that middle.
    static void PlaceBonusWords(engine::Node* badge, bool oneLine);
    // The return of whoever stepped aside for the screen.
    static inline std::function<void()> onClosed;

    // ---- state (read by the lessons and the tests) -------------------------------------------------
    E_GACHA_STATE m_eGachaState = E_GACHA_STATE_NONE;
    Velmor::Enum::CharacterGachaType m_eGachaType = Velmor::Enum::CHARACTER_GACHA_TYPE_UNUSED;
    engine::Ref<engine::Node> goResultEffect;
    bool m_bPopupWaiting = false;
    FriendsGachaInfo premiumInfo, normalInfo, premium10Info, normal10Info, oneMoreInfo;
    std::vector<CharacterRef> lstResultInfo;  // won characters not yet dismissed, in the server's order
    std::map<engine::Node*, engine::RoutineHandle> dicCoroutine;  // one countdown per badge
    std::vector<bool> lstResultNew;                               // parallel to lstResultInfo
    CharacterRef resultInfo;
    std::string storeID;
    std::shared_ptr<Velmor::Event::CharacterGachaDiscount_NotiPush> discountPush;
    std::shared_ptr<Velmor::Event::CharacterGachaRatioUpEvent_NotiPush> chanceUpPush;
    std::shared_ptr<Velmor::Event::CharacterGachaSetRatioUpEvent_NotiPush> setRatioUpPush;
    std::shared_ptr<Velmor::Event::CharacterGachaBonusEvent_NotiPush> bonusEventPush;
    std::shared_ptr<Velmor::Event::CharacterGachaSecretToolRatioUpEvent_NotiPush>
        characterGachaSecretToolRatioUpEvent_NotiPush;
    std::shared_ptr<Velmor::Event::CharacterGachaAcitveSkillRatioUpEvent_NotiPush>
        characterGachaAcitveSkillRatioUpEvent_NotiPush;
    std::shared_ptr<Velmor::Event::CharacterGachaProductionSkillRatioUpEvent_NotiPush>
        characterGachaProductionSkillRatioUpEvent_NotiPush;
    std::string strSetUpNameNormal;
    std::string strSetUpNamePremium;
    engine::Ref<engine::SkeletonAnimation> gachaSpineEff;
    engine::Ref<engine::Camera> spineCamera;

private:
    // ---- offers (ui_gacha.cpp) ---------------------------------------------------------------------
    void UpdateInfo();
    void UpdateOffer(FriendsGachaInfo& offer);
    void UpdateTutorial();
    void SetTutorialInfo();
    // A badge's countdown to the period's end; `reload` asks the store again when it ends.
    void UpdateTime(const Velmor::Struct::Period& period, engine::Node* badge, const std::string& yellow,
                    const std::string& red, bool reload);
    void StopCountdown(engine::Node* badge);
    // An event's end asks the store again (one already ended when shown, once a screen); an
    // opening or a result waits for idle.
    void ReloadForEndedEvent(bool alreadyEnded);
    void OnClickClose();
    void OpenRates();
    void OpenBook();
    void OpenCollection();
    void Unlock();

    // ---- draw (ui_gacha_draw.cpp) --------------------------------------------------------------------
    void OnBuyGacha(const FriendsGachaInfo& offer, bool oneMore);
    void OnTutorialGacha();
    void ShowSpineAnim(const std::string& name, bool loop);
    engine::Node* SetCardInfo(engine::Node* parent);
    void UpdateArrow(engine::Node* arrow, engine::Node* priceLabel, engine::Node* priceObj);
    void PrepareOpening(const char* moneySprite);
    void PlayOpening();
    void SetOneMore(bool premiumFamily);
    void OnConfirm();
    void OnBack();
    void ShowResultCard();
    void StartTicketDraw();

    bool _firstFrameDone = false;
    bool _reloadedForEnded = false;  // an event shown after its end already asked the store
    bool _reloadWaiting = false;     // a countdown ended during a draw: reload at idle
    bool _tutorialAsked = false;     // the lesson was asked once this visit
    bool _inputLocked = false;       // the opening holds the input lock
    bool _sending = false;           // a draw request is on its way
    std::string _oneMoreChanceKey;   // the text key of the one more's rate badge in the template
};
