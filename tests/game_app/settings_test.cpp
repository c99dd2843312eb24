// The settings screen, the language popup and the colour-blindness popup by taps and drags
// against the local server: what they set survives a second start, a language change
// redraws the texts with every glyph present, and the colour filter changes the picture.

#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "app_fixture.h"
#include "engine/content/file_notices.h"
#include "engine/content/preference_file.h"
#include "engine/platform/audio.h"
#include "engine/ui/button.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/app/color_blindness.h"
#include "game/app/font_switch.h"
#include "game/app/my_application.h"
#include "game/app/setting_services.h"
#include "game/app/shell_screens.h"
#include "game/app/shell_widgets.h"
#include "game/app/sound_manager.h"
#include "game/app/ui_login.h"
#include "game/app/ui_private_setting_popup.h"
#include "game/app/ui_select_language_popup.h"
#include "game/app/ui_setting.h"
#include "game/app/user_profile_manager.h"
#include "game/core/game_option_manager.h"
#include "game/kit/kit_tables.h"

namespace app_test {
namespace {

class Settings : public AppTest {
protected:
    UISetting* OpenSettings() {
        UISetting::Open();
        Seconds(0.6f);
        EXPECT_TRUE(RunUntil([] { return UISetting::instance && !UISetting::instance->IsWaitingForOptions(); }));
        Frames(2);
        return UISetting::instance;
    }
    bool ToggleShown(int n) { return UISetting::instance && UISetting::instance->Toggles()[n - 1].enable(); }
    // Every character of every visible label has a glyph in the label's font.
    static std::string MissingGlyphs(engine::Node* root) {
        std::string missing;
        for (auto* label : root->GetComponentsInChildren<engine::UILabel>()) {
            if (!label->GetNode()->ActiveInHierarchy()) continue;
            std::string family = label->Font().empty() ? "default" : label->Font();
            for (char32_t c : engine::ToUtf32(label->ProcessedText()))
                if (c > U' ' && !engine::Fonts::HasCharacter(family, c))
                    missing += label->GetNode()->Name() + ":" + engine::ToUtf8(std::u32string(1, c)) + " ";
        }
        return missing;
    }
};

TEST_F(Settings, TogglesSurviveARestartAndDriveTheSound) {
    Preferences::SetString("Localization", "EN");
    UISetting* screen = OpenSettings();
    ASSERT_TRUE(screen);
    EXPECT_EQ(Text(screen, "LabelTitle"), "Settings");
    // The version, and under it the build's phase and revision, a released build's too.
    EXPECT_EQ(Text(screen, "LabelGameVersion"), "Version " + MyApplication::version());
    EXPECT_EQ(Text(screen, "LabelRevision"), "release." + MyApplication::revision());
    EXPECT_TRUE(screen->GetControl("Toggles")->ActiveInHierarchy());
    // Defaults: music and effects on, messenger messages and the public profile as the
    // server holds them.
    EXPECT_TRUE(ToggleShown(1));
    EXPECT_TRUE(ToggleShown(2));
    EXPECT_TRUE(ToggleShown(4));

    auto* sound = SoundManager::instance();
    ASSERT_TRUE(sound);
    ASSERT_TRUE(Tap(screen, "ToggleButton (1)"));
    EXPECT_FALSE(ToggleShown(1));
    EXPECT_EQ(sound->m_fBGMVolume, 0);
    EXPECT_EQ(root->gameOptionManager->GetOption(E_GAMEOPTION_BGM_SOUND), 0);
    ASSERT_TRUE(Tap(screen, "ToggleButton (2)"));
    EXPECT_FALSE(ToggleShown(2));
    EXPECT_EQ(sound->m_fEffVolume, 0);
    // An effect still plays, at volume 0.
    auto* effect = sound->PlayEffSound("sfx_button");
    if (effect) EXPECT_EQ(effect->Volume(), 0);

    // Local notifications: off at once, with its message.
    ASSERT_TRUE(Tap(screen, "ToggleButton (4)"));
    EXPECT_EQ(TopMessageText(), "Reminders turned off.");
    ASSERT_TRUE(ConfirmMessage());
    EXPECT_FALSE(SettingServices::NotificationEnabled());

    // Push notices off while night notices are on: both go off.
    ASSERT_TRUE(Tap(screen, "ToggleButton (6)"));
    ASSERT_TRUE(ConfirmMessage());
    EXPECT_TRUE(ToggleShown(6));
    bool pushWasOn = ToggleShown(5);
    ASSERT_TRUE(Tap(screen, "ToggleButton (5)"));
    EXPECT_EQ(TopMessageText(), pushWasOn ? "Push notices turned off." : "Push notices turned on.");
    ASSERT_TRUE(ConfirmMessage());
    if (pushWasOn) {
        EXPECT_FALSE(ToggleShown(5));
        EXPECT_FALSE(ToggleShown(6));
        EXPECT_EQ(Preferences::GetInt("Toggle (6)"), 0);
    }
    // The push settings are the kit's (here the device's): the game's push options keep their
    // defaults, untouched.
    GameOptionManager options;
    EXPECT_EQ(options.GetOption(E_GAMEOPTION_MABREL_PUSH), 1);
    EXPECT_EQ(options.GetOption(E_GAMEOPTION_NIGHT_PUSH), 0);
    // A refused kit change shows its error and keeps the toggle.
    SettingServices::s_forcedPushError = "The push service is busy.";
    bool before = ToggleShown(6);
    ASSERT_TRUE(Tap(screen, "ToggleButton (6)"));
    EXPECT_EQ(TopMessageText(), "The push service is busy.");
    EXPECT_EQ(ToggleShown(6), before);
    SettingServices::s_forcedPushError.clear();
    ASSERT_TRUE(ConfirmMessage());

    // Messenger messages are the server's: the answer flips the toggle.
    bool ovvo = ToggleShown(3);
    ASSERT_TRUE(Tap(screen, "ToggleButton (3)"));
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_EQ(ToggleShown(3), !ovvo);
    ASSERT_TRUE(ConfirmMessage());

    // A guest's public-profile tap sends nothing and offers the account link.
    ASSERT_TRUE(Tap(screen, "ToggleButton (7)"));
    EXPECT_FALSE(net->IsSending());
    EXPECT_EQ(TopMessageText(), "Link an account to use this option.");
    ASSERT_TRUE(ConfirmMessage());

    // The user key is copied only when the popup is confirmed: the small question has its
    // one OK and the close button, and closing it copies nothing.
    SettingServices::CopyToClipboard("nothing yet");
    ASSERT_TRUE(Tap(screen, "Button_Copy"));
    EXPECT_EQ(TopMessageText(), "Copy your player number?");
    {
        UIMessagePopup* question = AwaitMessage();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->popupData->eSizeState, E_MSG_POPUP_STATE_SMALL);
        EXPECT_TRUE(question->GetControl("Confirm_Button")->ActiveInHierarchy());
        EXPECT_FALSE(question->GetControl("Lhs")->ActiveInHierarchy());
        ASSERT_TRUE(Tap(question, "Close_Button"));
        Seconds(0.4f);
    }
    EXPECT_EQ(SettingServices::LastCopied(), "nothing yet");
    ASSERT_TRUE(Tap(screen, "Button_Copy"));
    ASSERT_TRUE(ConfirmMessage());
    EXPECT_EQ(SettingServices::LastCopied(), PlatformManager::instance().userKey());

    ASSERT_TRUE(Tap(screen, "Button_Close"));
    Seconds(0.5f);
    EXPECT_FALSE(UISetting::instance);

    Restart();
    sound = SoundManager::instance();
    EXPECT_EQ(sound->GetBGMVolume(), 0);
    screen = OpenSettings();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(ToggleShown(1));
    EXPECT_FALSE(ToggleShown(2));
    EXPECT_FALSE(ToggleShown(4));
    EXPECT_EQ(ToggleShown(3), !ovvo);  // the server kept it too
    // Music back on: volume 1 at once.
    ASSERT_TRUE(Tap(screen, "ToggleButton (1)"));
    EXPECT_TRUE(ToggleShown(1));
    EXPECT_EQ(sound->m_fBGMVolume, 1);
}

TEST_F(Settings, OptionsStayHiddenUntilTheServerAnswersOrTheRequestEnds) {
    server.reset();  // no network
    UISetting::Open();
    Seconds(1);
    ASSERT_TRUE(UISetting::instance);
    EXPECT_TRUE(UISetting::instance->IsWaitingForOptions());
    EXPECT_FALSE(UISetting::instance->GetControl("Toggles")->ActiveInHierarchy());
    EXPECT_TRUE(ToggleShown(1));  // the local ones are set already
    // The request ends unanswered (the queue cleared, as after a give-up): the toggles come
    // back with what was stored, rather than staying hidden for the life of the screen.
    net->ClearQueue();
    Frames(3);
    EXPECT_FALSE(UISetting::instance->IsWaitingForOptions());
    EXPECT_TRUE(UISetting::instance->GetControl("Toggles")->ActiveInHierarchy());
}

// The profile cards' switch: hidden until the server's option is in; a request that ends
// unanswered shows it with the choice stored last instead of leaving the card without one.
TEST_F(Settings, TheProfileSwitchComesBackWhenItsRequestEndsUnanswered) {
    UISetting::setProfilePublic(true);
    server.reset();  // no network
    engine::Node* card = root->GetNode()->AddChild("ProfileSetting");
    card->AddChild("LabeL_ProfileSetting")->AddComponent<engine::UILabel>();
    engine::Node* button = card->AddChild("Button_ProfileSetting");
    button->AddComponent<engine::UIButton>();
    engine::Node* sprite = button->AddChild("Sprite_Profile_Setting");
    sprite->AddComponent<engine::UISprite>()->SetSpriteName("btn_setting_off");
    auto* setting = card->AddComponent<UIProfilePrivateSetting>();
    Seconds(1);
    EXPECT_FALSE(sprite->ActiveSelf());
    net->ClearQueue();
    Frames(3);
    EXPECT_TRUE(sprite->ActiveSelf());
    EXPECT_TRUE(setting->isEnable());
    EXPECT_EQ(sprite->GetComponent<engine::UISprite>()->SpriteName(), "btn_setting_on");
}

TEST_F(Settings, APublicProfileChoiceShowsHowOthersSeeIt) {
    Preferences::SetString("Localization", "EN");
    SettingServices::s_guest = false;  // signed in with the messenger
    UserProfileManager::instance().myFenwaProfile.emplace().set_displayname("Marigold Tanaka");
    UISetting* screen = OpenSettings();
    ASSERT_TRUE(screen);
    bool wasPublic = ToggleShown(7);
    ASSERT_TRUE(Tap(screen, "ToggleButton (7)"));
    ASSERT_TRUE(Idle());
    Seconds(0.5f);
    EXPECT_EQ(ToggleShown(7), !wasPublic);
    UIBase* popup = Popup("UI_PrivateSettingPopup");
    ASSERT_TRUE(popup);
    if (wasPublic) {
        EXPECT_EQ(Text(popup, "Label_Message"), "Your profile is now private.");
        EXPECT_EQ(Text(popup, "Label_Username"), "M***");
        EXPECT_EQ(popup->GetControl("Profile")->LocalPosition().y, 20);
    } else {
        EXPECT_EQ(Text(popup, "Label_Message"), "Your profile is now public.");
        EXPECT_EQ(Text(popup, "Label_Username"), "Marigold T...");
        EXPECT_EQ(popup->GetControl("Profile")->LocalPosition().y, 10);
    }
    Shot("ui_private_setting_popup.png");
    ASSERT_TRUE(Tap(popup, "Confirm_Button"));
    Seconds(0.5f);
    EXPECT_FALSE(Popup("UI_PrivateSettingPopup"));
}

TEST_F(Settings, LanguageChangeDuringTheGameRestartsInTheNewLanguage) {
    Preferences::SetString("Localization", "EN");
    UISetting* screen = OpenSettings();
    ASSERT_TRUE(screen);
    Shot("ui_setting.png");
    ASSERT_TRUE(Tap(screen, "Button_Language"));
    Seconds(0.6f);
    auto* popup = UISelectLanguagePopup::instance;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->LanguageCode(), "EN");
    // The language already stored: the popup closes, nothing restarts.
    ASSERT_TRUE(Tap(popup, "Confirm_Button"));
    Seconds(0.5f);
    EXPECT_FALSE(UISelectLanguagePopup::instance);
    EXPECT_FALSE(TopMessage());

    ASSERT_TRUE(Tap(screen, "Button_Language"));
    Seconds(0.6f);
    popup = UISelectLanguagePopup::instance;
    ASSERT_TRUE(Tap(popup, "Button_ChineseTraditional"));
    EXPECT_EQ(popup->LanguageCode(), "TW");
    Shot("ui_select_language_popup.png");
    ASSERT_TRUE(Tap(popup, "Confirm_Button"));
    Seconds(0.5f);
    // Looked up after the code was stored: already in the new language.
    EXPECT_EQ(TopMessageText(), "將切換為繁體中文並重新啟動遊戲。");
    EXPECT_EQ(MissingGlyphs(TopMessage()->GetNode()), "");
    ASSERT_TRUE(ConfirmMessage());
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sceneLoads.back(), "LoginScene");

    Restart();
    EXPECT_EQ(Preferences::GetString("Localization"), "TW");
    screen = OpenSettings();
    ASSERT_TRUE(screen);
    EXPECT_EQ(Text(screen, "LabelTitle"), "設定");
    EXPECT_EQ(Text(screen, "LabelLanguage"), "語言設定");
    EXPECT_EQ(MissingGlyphs(screen->GetNode()), "");
}

TEST_F(Settings, LanguageChoiceAtTheFirstStartRedrawsEveryLabel) {
    // The login scene's language check: no language stored yet, so the popup opens in the
    // device's language, with it chosen.
    Preferences::DeleteKey("Localization");
    struct DeviceLocale {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        DeviceLocale() {
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
                const char* value = std::getenv(name);
                saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
                unsetenv(name);
            }
            setenv("LANG", "ko_KR.UTF-8", 1);
        }
        ~DeviceLocale() {
            for (auto& [name, value] : saved) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    } deviceLocale;
    // The kit answers only when pumped, so the login that goes on after the popup waits at
    // the kit's start-up instead of racing this test on the kit's own thread.
    Orvane::OrvanePINVOKE::Desktop_setManualPump(1);
    struct AutoPump {
        ~AutoPump() { Orvane::OrvanePINVOKE::Desktop_setManualPump(0); }
    } autoPump;
    engine::Scenes::Register("LoginScene", [](engine::Scene& scene) {
        engine::Node* login = scene.CreateRoot("UILogin");
        login->AddComponent<engine::UIRoot>();
        shell::AddPanel(login, 0);
        login->AddComponent<UILogin>();
    });
    engine::Scenes::LoadNow("LoginScene");
    Seconds(1);
    auto* popup = UISelectLanguagePopup::instance;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->LanguageCode(), "KR");
    EXPECT_EQ(Text(popup, "Label_Title"), "언어 선택");
    // Only the confirm button stores: the back key closes the popup with nothing stored, and
    // the login goes on in the device's language.
    ASSERT_TRUE(Tap(popup, "Button_English"));
    BackKey();
    Seconds(0.5f);
    EXPECT_FALSE(UISelectLanguagePopup::instance);
    EXPECT_EQ(Preferences::GetString("Localization"), "");
    EXPECT_EQ(TopMessage(), nullptr);
    shell::OpenLanguagePopup();
    Seconds(0.5f);
    popup = UISelectLanguagePopup::instance;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->LanguageCode(), "KR");
    // A label that shows a text key, as the screens' labels do.
    auto* probe = popup->GetNode()->AddChild("Label_Probe")->AddComponent<engine::UILabel>();
    probe->SetKey("text_setting_16");
    EXPECT_EQ(probe->Text(), "설정");
    for (auto [button, code, title, confirm] :
         {std::tuple{"Button_Japanese", "JP", "設定", "言語を日本語に設定しました。"},
          std::tuple{"Button_English", "EN", "Settings", "The language is now English."},
          std::tuple{"Button_ChineseTraditional", "TW", "設定", "語言已設定為繁體中文。"},
          std::tuple{"Button_Korean", "KR", "설정", "언어가 한국어"}}) {
        ASSERT_TRUE(Tap(popup, button));
        ASSERT_TRUE(Tap(popup, "Confirm_Button"));
        Seconds(0.4f);
        EXPECT_EQ(Preferences::GetString("Localization"), code);
        EXPECT_EQ(probe->Text(), title);
        EXPECT_TRUE(TopMessageText().starts_with(confirm)) << TopMessageText();
        EXPECT_EQ(MissingGlyphs(TopMessage()->GetNode()), "");
        EXPECT_EQ(MissingGlyphs(popup->GetNode()), "");
        // The confirmation's OK closes the popup; the login goes on once it has closed.
        ASSERT_TRUE(ConfirmMessage());
        Seconds(0.3f);
        EXPECT_FALSE(UISelectLanguagePopup::instance);
        if (std::string(code) != "KR") {
            // The settings button opens it again over the login screen, on the choice made.
            shell::OpenLanguagePopup();
            Seconds(0.5f);
            popup = UISelectLanguagePopup::instance;
            ASSERT_TRUE(popup);
            EXPECT_EQ(popup->LanguageCode(), code);
            probe = popup->GetNode()->AddChild("Label_Probe")->AddComponent<engine::UILabel>();
            probe->SetKey("text_setting_16");
            EXPECT_EQ(probe->Text(), title);
        }
    }
    // The login went on to the kit's start-up and waits there with nothing over it.
    EXPECT_EQ(TopMessage(), nullptr);
    EXPECT_TRUE(Orvane::KitLibrary::Sdk()->isInitializing());
}

// A language's font resource lists its faces by file; faces whose file is not installed are
// left out and the rest keep their order and collection index.
TEST(FontResources, FacesComeInTheirOrderWithoutTheMissingFiles) {
    auto dir = std::filesystem::temp_directory_path() / "mabrel_font_faces";
    std::filesystem::create_directories(dir);
    for (const char* name : {"first.otf", "second.ttc"}) std::ofstream(dir / name) << "x";
    nlohmann::json font = {{"faces",
                            {{{"file", (dir / "second.ttc").string()}, {"index", 3}},
                             {{"file", (dir / "absent.otf").string()}},
                             {{"file", (dir / "first.otf").string()}},
                             {{"index", 1}}}}};
    auto faces = shell::FontFacesOf(font);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].path, (dir / "second.ttc").string());
    EXPECT_EQ(faces[0].index, 3);
    EXPECT_EQ(faces[1].path, (dir / "first.otf").string());
    EXPECT_EQ(faces[1].index, 0);
    EXPECT_TRUE(shell::FontFacesOf(nlohmann::json::object()).empty());
    std::filesystem::remove_all(dir);
}

// Each preference is in the file once it is set, as a start after a kill reads it, and a set
// to the value held writes nothing new; a save that fails is made again at the next set, even
// of the value that memory holds already.
TEST(FilePreferencesTest, EverySetIsInTheFileAndAFailedSaveIsMadeAgain) {
    const auto dir = std::filesystem::temp_directory_path() / "mabrel_file_preferences";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "preferences.json";
    auto inFile = [&](std::string_view key) {
        engine::PreferenceFile read(file);
        read.Load();
        return read.GetString(key, "(absent)");
    };
    shell::InstallFilePreferences(dir);
    Preferences::SetString("Localization", "JP");
    Preferences::SetInt("BGMSound", 0);
    EXPECT_EQ(inFile("Localization"), "JP");
    EXPECT_EQ(inFile("BGMSound"), "0");
    const auto written = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, written - std::chrono::hours(1));
    Preferences::SetString("Localization", "JP");
    Preferences::Save();
    EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1));

    // A folder where the file goes: the save fails and the change stays to be written.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "in the way");
    Preferences::SetString("Localization", "EN");
    std::filesystem::remove_all(file);
    Preferences::SetString("Localization", "EN");
    EXPECT_EQ(inFile("Localization"), "EN");
    EXPECT_EQ(inFile("BGMSound"), "0");
    Preferences::DeleteKey("BGMSound");
    EXPECT_EQ(inFile("BGMSound"), "(absent)");

    engine::TakeFileNotices();
    Preferences::Install(std::make_shared<MemoryPreferences>());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app_test
