#pragma once
// The overtake screen: after a main-stage clear that passed a friend's progress, the stage,
// the two players and an offer to brag to the friend. Closing it goes on as the player chose
// on the clear screen: the town, the next stage or the same stage again.
//
// The clear screen fills the shared fields (the profiles and the stage) from the clear reply
// and sets the mode before it opens this screen; portraits may arrive before or after.

#include <memory>

#include "common/Struct.pb.h"
#include "game/ui/ui_base.h"

namespace engine {
class Texture;
}

enum E_RESULT_LEVELUP_MODE {
    E_RESULT_LEVELUP_MODE_GO_TO_LOBBY = 0,
    E_RESULT_LEVELUP_MODE_NEXT_STAGE = 1,
    E_RESULT_LEVELUP_MODE_RETRY_STAGE = 2,
};

class UIResultLevelUp : public UIBaseOf<UIResultLevelUp> {
public:
    static void Describe(engine::Type<UIResultLevelUp>& type);

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The back key closes, as the close button does.
    void OnBackButtonClicked() override { MoveToLobby(); }

    // Goes on by the mode: the town, or the ready request of the next or the same stage.
    void MoveToLobby();
    void PlayLevel(bool bNext);
    void GotoLobby();

    // The friend's profile for a user key; none when the player has no such friend.
    static std::shared_ptr<Velmor::Struct::UserProfile> FindFriendProfile(const std::string& userKey);
    // Opens the screen in `mode` over the clear screen.
    static UIResultLevelUp* Open(E_RESULT_LEVELUP_MODE mode);

    // Fills the shared fields for a clear that passed `overtakenUserKey` (none: no friend) and
    // starts the download of the two portraits that have a picture and no photo decoration.
    static void SetOvertakeInfo(int clearedStage, const std::string& overtakenUserKey);
    // The downloaded portraits, kept until the screen is destroyed and shown at once when it
    // is open.
    static void SetMyPortrait(std::shared_ptr<engine::Texture> tex);
    static void SetOvertakenPortrait(std::shared_ptr<engine::Texture> tex);
    static inline std::shared_ptr<engine::Texture> texMyPortrait;
    static inline std::shared_ptr<engine::Texture> texOvertakenPortait;
    static constexpr int kPortraitSize = 75;

    static inline int stageNo = 0;
    static inline E_RESULT_LEVELUP_MODE m_eLevelUpUIMode = E_RESULT_LEVELUP_MODE_GO_TO_LOBBY;
    static inline Velmor::Struct::UserProfile MyProfile;
    static inline std::shared_ptr<Velmor::Struct::UserProfile> OverTakenUserProfile;

private:
    std::string FriendName() const;
    // Puts a portrait on its texture over the template's stand-in picture.
    static void ShowPortrait(const char* texture, const char* standIn, const std::shared_ptr<engine::Texture>& tex);
    bool _going = false;  // one way on, however often the buttons are tapped
};
