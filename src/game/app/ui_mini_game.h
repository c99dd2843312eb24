#pragma once
// The three-page introduction of the mini-game, and its entry that the login calls: the
// entry lets the login go on at once and shows nothing. The screen itself pages through a
// picture and two texts per page; skip or start leaves it and reports completion.
//
// ClientProfile is a copy of the kit's profile of one user, kept per messenger friend by the
// friend-invitation screen.

#include <functional>
#include <string>
#include <vector>

#include "game/ui/ui_base.h"

class UIMiniGame : public UIBaseOf<UIMiniGame> {
public:
    static void Describe(engine::Type<UIMiniGame>& type) { type.Base<UIBase>(); }

    struct CartoonData {
        std::string title, character, script, spirteName;
    };

    // Calls `onCompleted` at once; nothing is shown.
    static void ShowMiniGame(std::function<void()> onCompleted);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void UpdatePage(int index);
    int CurrentIndex() const { return currentIndex; }

    static inline std::function<void()> _onCompleted;
    static constexpr int kPageCount = 3;

private:
    int currentIndex = 0;
    std::vector<CartoonData> list;
};

struct KitUserProfile {
    std::string userKey, displayName, pictureUrl;
    int providerId = 0;
    std::string providerKey;
};

struct ClientProfile {
    std::string userKey;
    std::string displayName;
    std::string pictureUrl;
    int providerId = 0;  // the sign-in provider; the guest provider is 1
    std::string providerKey;
    explicit ClientProfile(const KitUserProfile& profile)
        : userKey(profile.userKey),
          displayName(profile.displayName),
          pictureUrl(profile.pictureUrl),
          providerId(profile.providerId),
          providerKey(profile.providerKey) {}
};
