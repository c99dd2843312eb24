#pragma once
// The profile card of a player ("UI_PopupUserProfile", popup layer): name, picture or photo
// decoration, badge, title tag, stage, stars, decoration points, equipped characters and the
// gift waiting in the player's heart tree. Another player's card offers a visit and a look at
// that player's character book; the own card offers the badge and photo inventories.
//
// The card asks the server nothing itself: an opener fills the class-wide ProfileInfo and
// opens the template. Screens that list players (the leaderboards, the visitor book, the
// event leaderboards) go through Open, which asks for the profile and does both.

#include <functional>
#include <optional>
#include <string>

#include "game/platform/user_profile_manager.h"
#include "game/ui/ui_base.h"

namespace Velmor::Social {
class GetUserProfileRes;
class GetUserCharacterCollectionRes;
}  // namespace Velmor::Social

class UIPopupUserProfile : public UIBaseOf<UIPopupUserProfile> {
public:
    static void Describe(engine::Type<UIPopupUserProfile>& type);

    // What the card shows; kept for the whole process, overwritten by every opener.
    static inline UserProfileInfo ProfileInfo;

    static constexpr int kNameLimit = 9;

    // What an opener knows of the player before asking.
    struct OpenArgs {
        std::string userKey;
        // The profile to show; none: the own profile for the own key, else the game friend's.
        std::optional<Velmor::Struct::UserProfile> profile;
        // The player's tree holds no gift for the viewer (the opener's list says so).
        bool noHeartTreeGift = false;
        // The reply's own word on the gift decides instead of the opener's list.
        bool giftFromReply = false;
    };
    // Sends GetUserProfileReq, fills ProfileInfo from the reply and opens the card on top of
    // the popup layer. Input is locked while the request is out and given back on every end.
    static void Open(const OpenArgs& args);
    // ProfileInfo from a reply (a copy of the profile is kept: the card never points into
    // another screen's records).
    static void Fill(const OpenArgs& args, const Velmor::Social::GetUserProfileRes& res);

    // Redraws after an equip in the inventories, without touching ProfileInfo.
    void SetChangeBadge(int badgeDecoId);
    void SetChangeProfile(int profileDecoId);

    // The shelf under an equipped character, by its grade; empty for an unknown grade.
    static std::string GetCharacterGrade(int grade);
    // A shelf character was tapped: the characters' library opens its detail card here.
    static inline std::function<void(int costumeId)> onCharacterTapped;
    // The shown player's character book arrived (`own`: the card is the local player's): the
    // characters' library opens the book of it.
    static inline std::function<void(const Velmor::Social::GetUserCharacterCollectionRes&, bool own)> onCharacterBook;

    bool IsOwnCard() const;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

private:
    void Draw();
    void DrawCharacters();
    void RequestShowFriends(engine::Node* button);
};

// A popup with nothing of its own; nothing opens it.
class UIPopupGuestBook : public UIBaseOf<UIPopupGuestBook> {
public:
    static void Describe(engine::Type<UIPopupGuestBook>& type);
};
