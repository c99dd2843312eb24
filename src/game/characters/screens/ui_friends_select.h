#pragma once
// The home selection screen: one entry per row of the friends table, each with the friend
// drawn live, the land of its home, a silhouette while the home is closed, a flag once it
// is completed, a speech balloon and a button that plays the friend's clip. Picking an open
// entry highlights it; the start button asks with the row's own words and then moves to
// the town.
//
// No flow of the game names it: a scene or a quest step's screen name opens it, and it
// registers itself on the main layer as it is created. It sends no request.

#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/render_texture.h"
#include "game/ui/ui_base.h"

struct FriendsdataSQLData;
class UICharacterRenderTexture;
class VideoPlayer;
namespace engine {
class UIGrid;
class UIRoot;
}  // namespace engine

class UIFriendsSelect : public UIBaseOf<UIFriendsSelect> {
public:
    static void Describe(engine::Type<UIFriendsSelect>& type);

    static constexpr const char* kTemplate = "UI_FriendsSelect";
    // Balloons count down only for the first entries; later ids keep theirs.
    static constexpr int kBalloonIds = 5;
    static constexpr float kBalloonSeconds = 2, kBalloonHandover = 0.1f, kBalloonFade = 0.3f;

    void InitUI() override;
    void Start() override;
    void Update() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // A start question or the town's preload that the screen's end cuts short gives input back.
    void OnDestroy() override;

    // Whether a row's home can be picked: open, available to a first choice or after one
    // cleared house, and enough houses cleared.
    static bool IsOpen(const FriendsdataSQLData& row, int clearedHouses);
    // The closed entry's picture: a question mark for id 9, else the numbered silhouette.
    static std::string LockedSprite(int id);

    void MakeCharacterList();
    void RefreshEffect();
    void ShowMsgBalloon(int id, bool show);
    void OnMakeLetterCharacters();
    engine::Routine PreloadWorldScene();

    int Selected() const { return m_nSelectedCharacter; }
    float BalloonTimer(int id) const;

    // ---- template settings --------------------------------------------------------------------
    engine::Ref<engine::Node> CharacterGroup;
    engine::Ref<engine::Node> objCharacterOri;
    engine::Ref<engine::UIGrid> gridCharacterGroup;
    std::string ambientSound;  // looped while nothing is picked
    engine::Ref<VideoPlayer> videoPlayer;
    engine::Ref<engine::UIRoot> uiRoot;

private:
    void ReportClicks(engine::Node* entry, int id);
    void SetVideoButtonsTappable(bool tappable);
    void OnPreparedVideo();
    engine::Routine PlayPreparedVideo();
    void StopVideo();
    void Confirm();
    // What the start does once confirmed: back to the town that stands under the screen, or
    // into the town scene.
    void MoveOn();
    // The town's input, held from the start question to the move to the town.
    void HoldInput(bool hold);
    void BindClips();
    bool _inputHeld = false;
    bool _statusBarShown = false;  // the bar was shown while this screen stands: hide it again
    bool _toStandingTown = false;  // the start closed the screen over the town's ending flow

    int m_nSelectedCharacter = -1;
    std::map<int, std::shared_ptr<const FriendsdataSQLData>> m_dicFriendsData;
    std::map<int, engine::Ref<engine::Node>> m_dicFriendsObj;
    std::map<int, engine::Ref<engine::Node>> m_dicCreatedCharacter;
    std::map<int, engine::Ref<UICharacterRenderTexture>> m_dicRenderTexCharacter;
    std::map<int, float> m_dicMsgBalloonCounter;
    engine::RenderTexturePtr videoTarget;
};
