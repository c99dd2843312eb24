// The official-account invitation and the store review.
#include "game/platform/oa_popup.h"

#include <chrono>

#include "content/System.pb.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/content/resource_manager.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/push_cache.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/app_identity.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/device.h"
#include "game/platform/platform_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Invites the player to follow an official account and asks for a store rating, each through a
// popup. Both forms of RequestEnter end in Enter, which sends a guest straight to the link and
// otherwise creates the popup and gives it a picture and the link. A confirm click asks the server
// through OAManager; a positive answer marks the account as followed, closes the popup and opens
// the link. The store review picks its texts and pictures from the player's progress and sends a
// top rating on to the store page.
MABREL_COMPONENT(OAManager)
MABREL_COMPONENT(UIPopupOASimple)
MABREL_COMPONENT(UIPopupStoreReview)

namespace {

constexpr int kPictureWidth = 638, kPictureHeight = 462;

// An empty link or a device without an activity makes this a no-op, so callers pass links on
// untested.
void OpenURL(const std::string& url) {
    if (url.empty()) return;
    if (auto& activity = device::Get().activity) activity->OpenURL(url);
}

double UtcSeconds() { return std::chrono::duration<double>(TimeManager::UtcNow().time_since_epoch()).count(); }

// Null when either the control or its texture component is missing; callers then leave the picture
// alone.
engine::UITexture* TextureOf(UIBase& screen, std::string_view name) {
    engine::Node* node = screen.GetControl(name);
    return node ? node->GetComponent<engine::UITexture>() : nullptr;
}

std::string Language() {
    auto* user = UserDataManager::instance();
    return user ? user->GetLocalization() : std::string();
}

// No flow of the game asks for the store review (the quest's review prompt is a screen of its
// own); it opens by its template name.
const bool kStoreReviewOpener = [] {
    // The constant exists to run this registration during static initialization; UIManager is not
    // touched until the screen is asked for.
    Screens::Register("UI_PopupStoreReview", [](const Screens::Request&) {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupStoreReview", E_UI_CREATE_MODE_ADDITIVE);
    });
    return true;
}();

}  // namespace

// ---- follow status ----------------------------------------------------------------------------------

void OAManager::Start() {
    // A node with a parent is left where it is, and one already in the persistent scene is not
    // moved again.
    if (GetNode()->Parent() == nullptr && GetNode()->GetScene() != &engine::Scenes::Persistent())
        engine::Scenes::KeepAlive(GetNode());
}

// Without a network manager, unanswered runs before this method returns, so a caller must have its
// state ready before calling. Either callback may be empty.
void OAManager::OASimpleLogin(std::function<void(bool)> next, std::function<void()> unanswered) {
    auto* net = Velmor::NetworkManager::Find();
    if (!net) {
        if (unanswered) unanswered();
        return;
    }
    net->Request<Velmor::System::OAFollowRes>(
        Velmor::System::OAFollowReq(),
        [next](const Velmor::System::OAFollowRes& res) {
            if (next) next(res.result());
        },
        Velmor::OnUnanswered([unanswered](Velmor::RequestEnd) {
            if (unanswered) unanswered();
        }));
}

// ---- the invitation ---------------------------------------------------------------------------------------

void UIPopupOASimple::RequestEnter(const nlohmann::ordered_json& json) {
    // A key that is missing or holds something other than a string reads as empty text. With both
    // empty, the popup falls back to a built-in picture and has no link to open.
    auto text = [&](const char* key) {
        auto it = json.find(key);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    Enter(text("popupImgUrl"), text("linkUrl"), "EVENT_BANNER");
}

void UIPopupOASimple::RequestEnter(const Velmor::System::OAPopupNotiPush& push) {
    Enter(push.imgurl(), push.linkurl(), push.aftertutorial() ? "AFTER_TUTORIAL" : "OA_NOT_FOLLOW");
}

void UIPopupOASimple::Enter(const std::string& imageUrl, const std::string& link, const std::string& where) {
    // A guest gets no popup and no POPUP_SHOW event. The lobby's login step then finds no popup
    // instance and drops its notice itself.
    if (PlatformManager::instance().IsGuestLogin(false)) {
        OpenURL(link);
        return;
    }
    auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupOASimple", E_UI_CREATE_MODE_ADDITIVE);
    if (auto* popup = dynamic_cast<UIPopupOASimple*>(ui)) popup->SetTexture(imageUrl, link);
    // Outlives this call: OnClicked sends the same label again with the closing or follow event.
    location = where;
    MetrovaManager::SendMetrovaAddOA("POPUP_SHOW", location, 0);
}

// No language counts as English. Any other unlisted language gives an empty name, which SetTexture
// takes as the sign to keep the template's picture.
std::string UIPopupOASimple::BuiltinPicture(const std::string& language) {
    if (language.empty() || language == "EN") return "img_OA_Simple_Addition_EN.png";
    if (language == "TW") return "img_OA_Simple_Addition_TW.png";
    if (language == "JP") return "img_OA_Simple_Addition_JP.png";
    return "";
}

void UIPopupOASimple::SetTexture(const std::string& imageUrl, const std::string& link) {
    // Kept before the widget is looked up, so the confirm button still has its link when the
    // picture widget is missing.
    strLinkUrl = link;
    engine::UITexture* picture = TextureOf(*this, "Texture_OASimple");
    if (!picture) return;
    if (imageUrl.empty()) {
        std::string file = BuiltinPicture(Language());
        if (file.empty()) return;  // the template's own picture
        auto bytes = ResourceManager::Load("Textures/" + file);
        // A file that cannot be loaded clears the widget, unlike an unlisted language, which
        // leaves it untouched.
        picture->SetTexture(bytes ? engine::Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size()))
                                  : nullptr);
        return;
    }
    // The shared download (its time-out, its check that the answer is a picture); a failed one
    // leaves the picture empty.
    const auto& download = UIHooks::Get().downloadTexture;
    if (!download) {
        picture->SetTexture(nullptr);
        return;
    }
    // The download may finish after the popup is gone, so the callback tests this reference and
    // looks the widget up afresh instead of keeping the pointer found above.
    engine::Ref<UIPopupOASimple> self(this);
    download(imageUrl, kPictureWidth, kPictureHeight, [self](std::shared_ptr<engine::Texture> texture) {
        if (engine::UITexture* target = self ? TextureOf(*self, "Texture_OASimple") : nullptr)
            target->SetTexture(std::move(texture));
    });
}

void UIPopupOASimple::InitUI() {
    // The same test as in OnClicked, so the label matches what the button does: for a follower it
    // just closes the popup.
    bool following = OAManager::instance()->oaStatus == OAManager::FRIEND_OA;
    SetLabelText("Label_Confirm", YUUtils::GetText(following ? "text_oasimple_popup_2" : "text_oasimple_popup_1"));
    startTime = UtcSeconds();
}

// Counts from InitUI; the cast cuts the fraction, so 2.7 seconds report as 2.
int UIPopupOASimple::SecondsOpen() const { return static_cast<int>(UtcSeconds() - startTime); }

void UIPopupOASimple::OnDestroy() {
    // Tied to destruction, so the notice goes whichever way the popup ends. The lobby's login step
    // sets the flag; a popup opened without it leaves a waiting notice in the cache.
    if (dropNoticeOnClose) PushCache::Remove<Velmor::System::OAPopupNotiPush>();
    UIBaseOf<UIPopupOASimple>::OnDestroy();
}

void UIPopupOASimple::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    bool following = OAManager::instance()->oaStatus == OAManager::FRIEND_OA;
    if (name == "Confirm_Button" && !following) {
        // Stops a second request while the first is pending. It must precede OASimpleLogin, whose
        // unanswered callback can run at once and turn clicks back on; set afterwards, it would
        // leave the popup locked.
        SetClickable(false);
        engine::Ref<UIPopupOASimple> self(this);
        OAManager::instance()->OASimpleLogin(
            [self](bool result) {
                engine::Log::Error("************************** OASimpleLogin :{}", result ? "True" : "False");
                // Recorded before the popup is tested, so a follow counts even when the popup has
                // gone in the meantime.
                if (result) OAManager::instance()->oaStatus = OAManager::FRIEND_OA;
                if (!self) return;
                // A refused follow is reported as POPUP_CLOSE and closes the popup as well,
                // without opening the link.
                MetrovaManager::SendMetrovaAddOA(result ? "ADD_OA" : "POPUP_CLOSE", location, self->SecondsOpen());
                // Copied out first, because the popup's members may not outlive OnCloseUI.
                std::string link = self->strLinkUrl;
                self->OnCloseUI();
                if (result) OpenURL(link);
            },
            // A follow that ends without its answer (an error, a time-out, a cleared queue)
            // leaves the popup usable: the player may try again or close it.
            [self] {
                if (self) self->SetClickable(true);
            });
    } else if (name == "Confirm_Button" || name == "Close_Button") {
        // A confirm click gets here only when the account is already followed, so no request is
        // sent.
        MetrovaManager::SendMetrovaAddOA("POPUP_CLOSE", location, SecondsOpen());
        OnCloseUI();
    }
}

// ---- the store review ---------------------------------------------------------------------------------------

UIPopupStoreReview* UIPopupStoreReview::instance() {
    // The result may be null, and the log entry does not prevent that: callers have to test it.
    if (!_instance) engine::Log::Info("UIPopupStoreReview instance is null");
    return _instance;
}

std::string UIPopupStoreReview::StorePage() { return app_identity::StorePage(); }

void UIPopupStoreReview::Awake() {
    _instance = this;
    UIBase::Awake();
}

void UIPopupStoreReview::OnDestroy() {
    // If a newer popup has taken over the pointer, destroying the older one must not clear it.
    if (_instance == this) _instance = nullptr;
    UIBase::OnDestroy();
}

void UIPopupStoreReview::InitUI() {
    SetLabelText("Label_Bad", YUUtils::GetText("TEXT_STORE_REVIEW_BTN_1"));
    SetLabelText("Label_Later", YUUtils::GetText("TEXT_STORE_REVIEW_BTN_2"));
    SetLabelText("Label_VeryGood", YUUtils::GetText("TEXT_STORE_REVIEW_BTN_3"));
    // The player's name in its own colour, the rest in the label's (the shared setter keeps
    // the two runs apart, so neither takes the other's tint).
    SetLabelText("Label_UserName", YUUtils::GetText("TEXT_STORE_REVIEW_USERNAME"), false, "C9853BFF");
    int clearedHouses = PlayerPrefsSecure::GetInt("cleared_house", 0);  // the common root's count
    // Both conditions are needed: no cleared house in episode 2 picks the first variant, while one
    // cleared house in episode 2, or none in episode 3, picks the second.
    bool tobbo = clearedHouses == 0 && UserDataManager::GetCurrentEpisode() == 2;
    SetLabelText("Label_Message",
                 YUUtils::GetText(tobbo ? "TEXT_STORE_REVIEW_MESSAGE_01" : "TEXT_STORE_REVIEW_MESSAGE_02"));
    SetSpriteName("Sprite_Char", tobbo ? "store_review_cha_tobbo_01" : "store_review_cha_pelmy_01");
    // Follows the name change so that it works on the picture just chosen.
    if (engine::Node* node = GetControl("Sprite_Char"))
        if (auto* sprite = node->GetComponent<engine::UISprite>()) sprite->MakePixelPerfect();
    const char* arm = tobbo ? "store_review_cha_tobbo_02" : "store_review_cha_pelmy_02";
    SetSpriteName("Sprite_LeftArm", arm);
    SetSpriteName("Sprite_RightArm", arm);
}

void UIPopupStoreReview::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Bad") {
        // The help board hook may be unset; the popup closes either way.
        if (s_openHelpBoard) s_openHelpBoard();
        OnCloseUI();
    } else if (name == "Button_Later") {
        OnCloseUI();
    } else if (name == "Button_VeryGood") {
        // Written and saved before the store page opens, so the mark survives if the game ends
        // while the player is away. The other two buttons leave it unset.
        Preferences::SetInt("StoreReview", 1);
        Preferences::Save();
        engine::Ref<UIPopupStoreReview> self(this);
        // Closing is left to the action handed over, which tests the reference because the popup
        // may be gone by the time it runs.
        UIManager::instance()->OpenDeepLink(StorePage(), UIAction([self] {
                                                if (self) self->OnCloseUI();
                                            }));
    }
}
