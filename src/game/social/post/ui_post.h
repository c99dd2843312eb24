#pragma once
// The mailbox ("UI_Post", popup layer): the gift box and the post box, each a pooled list of
// mails with their countdowns, two sort orders, a receive button per mail and a receive-all
// button per box. The gift box also carries rows the client makes from cached pushes: the
// rewarded-advert offer and the two discount coupons.
//
// The screen keeps the last `EnterMailBoxRes` and edits it as mails are taken; it asks the
// server again only after a receive-all or an advert. Rows hold copies of their mails, never
// pointers into the kept reply.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Mail.pb.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

class UIPost : public UIBaseOf<UIPost> {
public:
    static void Describe(engine::Type<UIPost>& type);

    // One list row.
    struct UIListPostData : UIListBaseInfo {
        Velmor::Enum::MailBoxType mailBoxType = Velmor::Enum::GIFT_BOX;
        Velmor::Struct::Mail mail;
        bool isAdvertisement = false;
        int64_t expireAtMillis = 0;  // game clock (UTC ms): when the reply's countdown ends
    };

    static constexpr int kListPool = 20;
    static constexpr int kSenderNameLimit = 9;
    // The count turns red from this many mails, and the warning shows from the second; both
    // are fixed whatever the capacity.
    static constexpr int kRedCount = 40;
    static constexpr int kWarningCount = 45;
    static constexpr float kReceiveAnimSeconds = 0.8f;
    static constexpr const char* kCouponTitleKey = "1.1.0_package_heartticket_2";
    // While the mailbox stands the open status bar counts decoration bells and a ticket draw
    // keeps the music playing; true when it is made, false when it goes. Filled by the lobby.
    static inline std::function<void(bool open)> onMailboxOpen;

    // ---- what the buttons and the reply set ------------------------------------------------------
    int currentTap() const { return _currentTap; }
    void currentTap(int tab);
    int currentSort() const { return _currentSort; }
    void currentSort(int sort);

    void RequestRefresh();
    void SetInfo(const Velmor::Mail::EnterMailBoxRes& res);
    void ReceiveMail(const Velmor::Struct::Mail& mail, engine::Node* row);
    void RefreshRemoveMail(int64_t mailId);
    void OnClickedAdvertisement(const std::string& adId);

    // ---- rules the rows follow (also read by tests) ----------------------------------------------------
    // "{0}/{1}" with the count red from kRedCount on, blue below.
    static std::string CountText(int count, int maxCount);
    static bool ShowsWarning(int count) { return count >= kWarningCount; }
    // Whether receive-all may take anything: a mail that is neither a heart nor a ticket.
    static bool CanReceiveAll(const google::protobuf::RepeatedPtrField<Velmor::Struct::Mail>& mails);
    // Sort 0: newest (highest id) first; sort 1: soonest expiry first.
    static void SortMails(std::vector<Velmor::Struct::Mail>& mails, int sort);
    // The countdown's text for what is left: days and hours from one whole day on, else hours
    // and minutes; "00:00:00" once nothing is left.
    static std::string RemainText(int64_t remainMillis);
    // The title of a DIRECT mail in the player's language ("en", "ja", "zh"), empty otherwise.
    static std::string GetAdminText(const std::string& data, const std::string& languageCode);
    // The picture of a coupon mail's row (a content path without extension); empty for other mails.
    static std::string CouponTexture(Velmor::Enum::MailType type);
    // A row's reward: its icon or its own picture ("Texture_Char") and its count.
    static void DrawReward(engine::Node* row, const Velmor::Struct::Reward& reward, Velmor::Enum::MailType type,
                           bool giftBox);

    const std::vector<Velmor::Struct::Mail>& giftMails() const { return _giftMails; }
    const std::vector<Velmor::Struct::Mail>& postMails() const { return _postMails; }
    // The gift box's coupon rows, made from the coupon notices of the last reply.
    const std::vector<Velmor::Struct::Mail>& couponMails() const { return _giftMailsEvent; }
    const Velmor::Mail::EnterMailBoxRes& enterMailBoxRes() const { return _enterMailBoxRes; }

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

private:
    // Shows a box: the last reply (`reply`), or the kept one after a mail left it.
    void Fill(const Velmor::Mail::EnterMailBoxRes& res, bool reply);
    void BuildLists();
    void ResetScrolls();
    void UpdateMailCount();
    void UpdateReceiveAll();
    void UpdateListItem(engine::Node* obj, UIListBaseInfo& info);
    void DrawMail(engine::Node* row, const UIListPostData& data);
    const Velmor::Struct::UserProfile* SenderProfile(const std::string& userKey) const;
    std::string SenderName(const std::string& userKey) const;
    static bool GachaLessonDone();
    void CheckGachaLesson(const Velmor::Struct::Mail& mail, engine::Ref<engine::Node> row);
    void SendReceive(Velmor::Struct::Mail mail, engine::Ref<engine::Node> row, bool animate);
    void AfterReceive(const Velmor::Struct::Mail& mail, const Velmor::Struct::Reward& given,
                      engine::Ref<engine::Node> row, bool animate);
    void ReceiveAll();
    void KeepAdvert();
    void StopCountdown(engine::Node* row);
    engine::Routine UpdateRemainTime(engine::Ref<engine::Node> row, int64_t remainMills);
    engine::Routine RemoveAfterAnimation(int64_t mailId);

    int _currentTap = 0, _currentSort = 0;
    bool _shownOnce = false;
    std::vector<engine::Ref<engine::Node>> _tapGroup, _sortGroup;
    engine::Ref<engine::Node> _golistViewGift, _golistViewPost;
    UIListBase _listViewGift, _listViewPost;
    std::vector<Velmor::Struct::Mail> _giftMails, _postMails;
    std::vector<Velmor::Struct::Mail> _adMails, _giftMailsEvent;
    Velmor::Mail::EnterMailBoxRes _enterMailBoxRes;
    // Game clock (UTC ms) when the kept reply came, and when the coupon rows were made.
    int64_t _replyAtMillis = 0, _couponsAtMillis = 0;
    // Mails whose receipt was sent: a second press waits for the first.
    std::vector<int64_t> _receiving;
    // The running countdown of each row object, stopped when the row is filled again.
    std::map<const engine::Node*, engine::RoutineHandle> _countdowns;
};
