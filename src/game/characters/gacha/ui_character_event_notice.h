#pragma once
// The picture of a running gacha event ("UI_CharacterEventNotice", common layer), with a way to
// its detail page when it has one. The gacha fills the inputs from the event's banner notice
// when it builds its banner, and opens the screen from that banner.

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine {
class Texture;
class UITexture;
}  // namespace engine

class UICharacterEventNotice : public UIBaseOf<UICharacterEventNotice> {
public:
    static void Describe(engine::Type<UICharacterEventNotice>& type);
    static constexpr const char* kTemplate = "UI_CharacterEventNotice";
    static constexpr int kPictureWidth = 642, kPictureHeight = 466;

    static inline std::string _imgURL;                    // the notice picture's address
    static inline std::string _linkURL;                   // the detail page; empty when the event has none
    static inline std::shared_ptr<engine::Texture> _tex;  // the picture, once downloaded

    // The banner's event: its addresses, and the picture's download into `_tex` when the
    // address is new (a picture kept for the same address is not fetched again).
    static void SetEvent(const std::string& imgURL, const std::string& linkURL);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

private:
    void ShowNotice();
    // Downloads `_imgURL` into `_tex` unless that download runs already; the widget waiting
    // for it, if any, shows the picture when it arrives.
    static void FetchPicture();

    static inline bool s_fetching = false;
    static inline std::string s_fetchingURL;
    static inline engine::Ref<engine::UITexture> s_waiting;
};
