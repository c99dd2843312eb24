/*
 * Runs the top bar with its gem, vix and heart counters and the bottom bar with its badges and
 * marks. Setters store event flags on a displayer or bar, and a refresh step then hides every mark
 * and shows the one that the flags together call for. Start publishes each bar as the instance and
 * makes sure its open and close clips exist before Animate plays them by name. The top bar's Start
 * also launches a routine for each bound counter that replays its sparkle. Most references may be
 * unbound, and the code then skips that part.
 */
#include "game/ui/menu_bars.h"

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/format.h"
#include "game/core/preferences.h"
#include "game/core/time_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/ui_anim_widgets.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
constexpr float kSlideSeconds = 0.3f;

// A slide of the bar's node between where it stands and `away` pixels off, when the bar's
// template brings no clip of that name.
void AddSlide(ClipPlayer& player, const std::string& name, Vec3 home, Vec3 away, bool in) {
    // A clip from the template wins over the built one, and a second call for the same name adds
    // nothing.
    if (player.HasClip(name)) return;
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->length = kSlideSeconds;
    ClipTrack track;
    track.property = TrackProperty::Position;
    // Both ends are full local positions, not offsets. With home at y 300 and away at y 460, an
    // opening slide runs from 460 to 300 and a closing one from 300 to 460, in 0.3 seconds.
    Vec3 from = in ? away : home, to = in ? home : away;
    track.keys = {{0, Vec4(from, 0), Ease::OutCubic}, {kSlideSeconds, Vec4(to, 0), Ease::Linear}};
    clip->tracks.push_back(track);
    player.AddClip(clip);
}

// The node is switched on before its clip starts, since HideTags leaves it inactive. With
// playUnlessPlaying set, a clip that is already running is not started again; otherwise Play is
// called regardless.
void Show(ClipPlayer* tag, bool playUnlessPlaying) {
    if (!tag) return;
    tag->GetNode()->SetActive(true);
    if (!playUnlessPlaying || !tag->IsPlaying()) tag->Play();
}
}  // namespace

// ---- displayers --------------------------------------------------------------------------------

void TopMenuDisplayer::Describe(Type<TopMenuDisplayer>& type) {
    type.Field("countLabel", &TopMenuDisplayer::countLabel)
        .Field("spriteAnimation", &TopMenuDisplayer::spriteAnimation);
}

// An atlas name that is not found leaves the sprite on the atlas it has.
void TopMenuDisplayer::SetSpriteAnimationAtlas(const std::string& atlasName) {
    if (VXUISpritePlayer* player = spriteAnimation.Get())
        if (auto* sprite = player->GetNode()->GetComponent<UISprite>())
            if (auto atlas = UIResources::FindAtlas(atlasName)) sprite->SetAtlas(atlas);
}

void TopMenuDisplayer::PlaySpriteAnimation() {
    if (VXUISpritePlayer* player = spriteAnimation.Get()) player->Play();
}

// Resets the player as well as stopping it, so this is more than a pause in place.
void TopMenuDisplayer::PauseSpriteAnimation() {
    if (VXUISpritePlayer* player = spriteAnimation.Get()) {
        player->Stop();
        player->Reset();
    }
}

bool TopMenuDisplayer::IsPlayingSpriteAnimation() const {
    VXUISpritePlayer* player = spriteAnimation.Get();
    return player && player->IsPlaying();
}

void TopMenuGemDisplayer::Describe(Type<TopMenuGemDisplayer>& type) {
    type.Base<TopMenuDisplayer>()
        .Field("bonusTag", &TopMenuGemDisplayer::bonusTag)
        .Field("bonusTagLabel", &TopMenuGemDisplayer::bonusTagLabel)
        .Field("heartTimeBonusTag", &TopMenuGemDisplayer::heartTimeBonusTag)
        .Field("presentEventTag", &TopMenuGemDisplayer::presentEventTag);
}

// Stops each clip as well as hiding its node, so that a tag shown later starts its clip anew.
void TopMenuGemDisplayer::HideTags() {
    for (auto* tag : {bonusTag.Get(), heartTimeBonusTag.Get(), presentEventTag.Get()}) {
        if (!tag) continue;
        tag->Stop();
        tag->GetNode()->SetActive(false);
    }
}

void TopMenuGemDisplayer::RefreshTag() {
    HideTags();
    // The flags add up as 0 or 1 each. Two or more events share the present tag: gem and item
    // together give 2, so presentEventTag shows even though no present event is on.
    int set = _bonusGemEvent + _bonusTimeHeartEvent + _bonusItemEvent + _bonusPresentEvent;
    auto tagSprite = [this](const char* name) {
        if (UISprite* sprite = bonusTagLabel.Get()) {
            sprite->SetSpriteName(name);
            sprite->MakePixelPerfect();
        }
    };
    if (set >= 2) {
        Show(presentEventTag.Get(), true);
    } else if (_bonusGemEvent) {
        // bonusTag serves both the gem and the item event, so its sprite must be set on each use
        // or it would keep the other event's picture.
        tagSprite("icon_font_bonus");
        Show(bonusTag.Get(), false);
    } else if (_bonusTimeHeartEvent) {
        Show(heartTimeBonusTag.Get(), false);
    } else if (_bonusPresentEvent) {
        Show(presentEventTag.Get(), false);
    } else if (_bonusItemEvent) {
        tagSprite("icon_font_event");
        Show(bonusTag.Get(), true);
    }
}

void TopMenuVixDisplayer::Describe(Type<TopMenuVixDisplayer>& type) { type.Base<TopMenuDisplayer>(); }

void TopMenuHeartDisplayer::Describe(Type<TopMenuHeartDisplayer>& type) {
    type.Base<TopMenuDisplayer>()
        .Field("remainTime", &TopMenuHeartDisplayer::remainTime)
        .Field("goUnlimited", &TopMenuHeartDisplayer::goUnlimited)
        .Field("goHeartEvent", &TopMenuHeartDisplayer::goHeartEvent)
        .Field("goHeartTime", &TopMenuHeartDisplayer::goHeartTime)
        .Field("goHeartFull", &TopMenuHeartDisplayer::goHeartFull);
}

// Negative time is shown as zero, while _timeLeftMs keeps the value as given. MSecConverter holds
// the time between calls, so SetMSec has to come before its parts are read. From one hour up the
// seconds are dropped: 26 hours reads "26H00M", and 5 minutes 7 seconds reads "05 : 07".
void TopMenuHeartDisplayer::SetTimeLeft(int64_t timeleft) {
    _timeLeftMs = timeleft;
    // The hours take the days in as well, so a wait past a day still reads in hours.
    MSecConverter::SetMSec(static_cast<double>(std::max<int64_t>(0, timeleft)));
    const int hours = MSecConverter::HoursSumDays(), minutes = MSecConverter::Minitues();
    std::string text = hours >= 1 ? Format("{0}H{1:00}M", hours, minutes)
                                  : Format("{0:00} : {1:00}", minutes, MSecConverter::Seconds());
    if (UILabel* label = remainTime.Get()) label->SetText(text);
}

void TopMenuHeartDisplayer::Update() {
    int now = static_cast<int>(Time::WallMillisUtc() / 1000 % 60);
    if (now != _lastNowSecond) _lastNowSecond = now;
}

// ---- top bar ------------------------------------------------------------------------------------------

void TopMenu::Describe(Type<TopMenu>& type) {
    type.Field("_gemDisplayer", &TopMenu::_gemDisplayer)
        .Field("_vixDisplayer", &TopMenu::_vixDisplayer)
        .Field("_heartDisplayer", &TopMenu::_heartDisplayer)
        .Field("_openMenuAnimation", &TopMenu::_openMenuAnimation)
        .Field("_gnbAtlas", &TopMenu::_gnbAtlas)
        .Method("OnVixStoreButtonClicked", &TopMenu::OnVixStoreButtonClicked)
        .Method("OnHeartStoreButtonClicked", &TopMenu::OnHeartStoreButtonClicked)
        .Method("OnGemStoreButtonClicked", &TopMenu::OnGemStoreButtonClicked)
        .Method("OnComboItemButtonClicked", &TopMenu::OnComboItemButtonClicked)
        .Method("OnSetupButtonClicked", &TopMenu::OnSetupButtonClicked);
}

void TopMenu::Start() {
    _instance = Ref<TopMenu>(this);
    if (!_openMenuAnimation) _openMenuAnimation = Ref<ClipPlayer>(node().GetComponent<ClipPlayer>());
    if (ClipPlayer* player = _openMenuAnimation.Get()) {
        // The resting place is read before any slide is played, as both built clips are measured
        // from it. The top bar leaves upwards by 160.
        Vec3 home = player->GetNode()->LocalPosition();
        AddSlide(*player, "top_menu_open", home, home + Vec3(0, 160, 0), true);
        AddSlide(*player, "top_menu_close", home, home + Vec3(0, 160, 0), false);
    }
    for (TopMenuDisplayer* d :
         {static_cast<TopMenuDisplayer*>(_heartDisplayer.Get()), static_cast<TopMenuDisplayer*>(_gemDisplayer.Get()),
          static_cast<TopMenuDisplayer*>(_vixDisplayer.Get())}) {
        if (!d) continue;
        if (!_gnbAtlas.empty()) d->SetSpriteAnimationAtlas(_gnbAtlas);
        // Brings each counter to rest before the routines below start its sparkle.
        d->PauseSpriteAnimation();
    }
    if (_heartDisplayer) StartRoutine(PlayEffect_Heart());
    if (_gemDisplayer) StartRoutine(PlayEffect_Gem());
    if (_vixDisplayer) StartRoutine(PlayEffect_Vix());
}

void TopMenu::OnDestroy() {
    _gemDisplayer.Reset(), _vixDisplayer.Reset(), _heartDisplayer.Reset(), _openMenuAnimation.Reset();
}

// The routine holds its own reference to the displayer and tests it after every wait, so it ends
// by itself once the displayer is gone. A sparkle still running when the wait ends is left to
// finish, and the next try comes after another random wait.
Routine TopMenu::PlayEffect(Ref<TopMenuDisplayer> displayer) {
    // Each counter sparkles now and then, at its own irregular pace.
    while (displayer) {
        if (!displayer->IsPlayingSpriteAnimation()) displayer->PlaySpriteAnimation();
        co_await Seconds(Random::Range(kSparkleMin, kSparkleMax));
    }
}

// Puts the bar on the first frame of the opposite clip and stops whatever is running before the
// wanted clip starts, so a half-finished slide does not carry over into the new one. The callers
// therefore pass the pair crosswise: opening rewinds the close clip.
void TopMenu::Animate(const char* rewind, const char* play) {
    ClipPlayer* player = _openMenuAnimation.Get();
    if (!player) return;
    player->Sample(rewind, 0);
    player->Stop();
    player->Play(play);
}

void TopMenu::SetEnable(bool bEnable) { bEnable ? OnOpenTopMenu() : OnCloseTopMenu(); }
void TopMenu::OnOpenTopMenu() { Animate("top_menu_close", "top_menu_open"); }
void TopMenu::OnCloseTopMenu() { Animate("top_menu_open", "top_menu_close"); }

void TopMenu::SetGemCount(int count) {
    GemDisplayer* gem = _gemDisplayer.Get();
    if (!gem) return;
    // The number is kept on the displayer even when there is no label to show it.
    gem->_count = count;
    if (UILabel* label = gem->countLabel.Get()) label->SetText(std::to_string(count));
}

void TopMenu::SetVixCount(int count) {
    if (VixDisplayer* vix = _vixDisplayer.Get())
        if (UILabel* label = vix->countLabel.Get()) label->SetText(std::to_string(count));
}

// Both flags are replaced together, so a caller changing one must pass the present state of the
// other. The item and present flags are left as they were and still count in RefreshTag.
void TopMenu::SetGemBonusEvent(bool gem, bool timeHeart) {
    if (GemDisplayer* d = _gemDisplayer.Get())
        d->_bonusGemEvent = gem, d->_bonusTimeHeartEvent = timeHeart, d->RefreshTag();
}

void TopMenu::SetItemBonusEvent(bool item) {
    if (GemDisplayer* d = _gemDisplayer.Get()) d->_bonusItemEvent = item, d->RefreshTag();
}

void TopMenu::SetPresentEvent(bool present) {
    if (GemDisplayer* d = _gemDisplayer.Get()) d->_bonusPresentEvent = present, d->RefreshTag();
}

// Hides the tags but keeps the event flags: IsOpenItemEvent and IsOpenPresentEvent answer as
// before, and the next event setter works out the tag from the kept flags.
void TopMenu::InitBonusEvent() {
    if (GemDisplayer* d = _gemDisplayer.Get()) d->HideTags();
}

bool TopMenu::IsOpenItemEvent() const { return _gemDisplayer && _gemDisplayer->_bonusItemEvent; }
bool TopMenu::IsOpenPresentEvent() const { return _gemDisplayer && _gemDisplayer->_bonusPresentEvent; }

// Returns the label's text as last formatted, such as "05 : 07", not a number; it is empty when
// the heart counter or its label is unbound.
std::string TopMenu::GetHeartTimeLeft() const {
    if (HeartDisplayer* heart = _heartDisplayer.Get())
        if (UILabel* label = heart->remainTime.Get()) return label->Text();
    return {};
}

// Outside the game scene the answer is always yes. Inside it, the start or the result popup must
// be open, and with no popup anchor the answer is no.
bool TopMenu::ShoudOpenTopMenuPopup() const {
    if (!UIManager::IsInGameScene()) return true;
    PopupAnchor* anchor = PopupAnchor::Exists() ? PopupAnchor::instance() : nullptr;
    return anchor && (anchor->IsOpen(PopupType::GameStartPopup) || anchor->IsOpen(PopupType::GameResultPopup));
}

void TopMenu::OnVixStoreButtonClicked() {
    // The alert is only for the game scene with neither of those two popups open; in every other
    // case this handler does nothing.
    if (!UIManager::IsInGameScene() || ShoudOpenTopMenuPopup()) return;
    if (MessagePopupManager* popups = MessagePopupManager::instance())
        popups->PushMessage(YUUtils::GetText("ingame_heart_vix_alert"), {}, {}, "", "");
}

// ---- bottom bar ---------------------------------------------------------------------------------------

void BottomMenu::NewGiftNotification::SetEnable(bool b) {
    if (Node* sprite = NotificationSprite.Get()) sprite->SetActive(b);
}

// The presence of the key is the whole record; the stored value is not read here. The key is the
// popup type's name, so changing that name would make the mark come back for players who had
// already cleared it.
bool BottomMenu::NewContentMarkManager::HasKey(PopupType popupType) const {
    return Preferences::HasKey(PopupTypeName(popupType));
}

void BottomMenu::NewContentMarkManager::DisableNewMark(PopupType popupType) {
    // Once the key exists there is nothing to write and no mark to change, so repeated calls cost
    // one lookup.
    if (HasKey(popupType)) return;
    Preferences::SetInt(PopupTypeName(popupType), 1);
    RefreshNewContentMark();
}

void BottomMenu::NewContentMarkManager::RefreshNewContentMark() {
    for (auto& [type, mark] : _dicNewContentMarks)
        if (Node* node = mark.Get()) node->SetActive(!HasKey(type));
}

void BottomMenu::Describe(Type<BottomMenu>& type) {
    type.Field("_selectLevelAnimation", &BottomMenu::_selectLevelAnimation)
        .Field("_mailCountBG", &BottomMenu::_mailCountBG)
        .Field("_mailCount", &BottomMenu::_mailCount)
        .Field("_gachaSaleMark", &BottomMenu::_gachaSaleMark)
        .Field("_gachaEventMark", &BottomMenu::_gachaEventMark)
        .Field("_gachaEventMark_Fix", &BottomMenu::_gachaEventMark_Fix)
        .Field("_gachaEventMark_Double", &BottomMenu::_gachaEventMark_Double)
        .Field("_serverTypeLabel", &BottomMenu::_serverTypeLabel)
        .Method("OnNoticeButtonClicked", &BottomMenu::OnNoticeButtonClicked)
        .Method("OnAchievementButtonClicked", &BottomMenu::OnAchievementButtonClicked)
        .Method("OnRankingButtonClicked", &BottomMenu::OnRankingButtonClicked)
        .Method("OnMailButtonClicked", &BottomMenu::OnMailButtonClicked)
        .Method("OnNavigationButtonClicked", &BottomMenu::OnNavigationButtonClicked)
        .Method("OnInviteFriendButtonClicked", &BottomMenu::OnInviteFriendButtonClicked)
        .Method("OnCharacterGachaButtonClicked", &BottomMenu::OnCharacterGachaButtonClicked)
        .Method("OnCharacterCollectionButtonClicked", &BottomMenu::OnCharacterCollectionButtonClicked);
}

void BottomMenu::Start() {
    _instance = Ref<BottomMenu>(this);
    if (!_selectLevelAnimation) _selectLevelAnimation = Ref<ClipPlayer>(node().GetComponent<ClipPlayer>());
    if (ClipPlayer* player = _selectLevelAnimation.Get()) {
        Vec3 home = player->GetNode()->LocalPosition();
        // The bottom bar leaves downwards, so its away position is 160 below home, the reverse of
        // the top bar.
        AddSlide(*player, "startgame_open_bottom_menu", home, home - Vec3(0, 160, 0), true);
        AddSlide(*player, "startgame_close_bottom_menu", home, home - Vec3(0, 160, 0), false);
    }
    // Brings the marks in line with the flags as they stand, rather than with whatever the
    // template left switched on.
    RefreshGachaMark();
}

void BottomMenu::OnDestroy() {
    _selectLevelAnimation.Reset(), _mailCountBG.Reset(), _mailCount.Reset();
    _gachaSaleMark.Reset(), _gachaEventMark.Reset(), _gachaEventMark_Fix.Reset(), _gachaEventMark_Double.Reset();
    _serverTypeLabel.Reset();
    _harvestProductNotification.NotificationSprite.Reset();
    _achievementRewardNotification.NotificationSprite.Reset();
    _newContentMarkManager._achievementNewSprite.Reset();
    _newContentMarkManager._dicNewContentMarks.clear();
}

// The badge shows from one mail up. At zero or below it is hidden and the label keeps its old
// number, which the next positive count overwrites. The second argument is ignored.
void BottomMenu::SetMailCount(int count, bool) {
    if (Node* bg = _mailCountBG.Get()) bg->SetActive(count >= 1);
    if (count < 1) return;
    if (UILabel* label = _mailCount.Get()) label->SetText(std::to_string(count));
}

void BottomMenu::RefreshGachaMark() {
    // All four marks go off first, so at most one is showing at the end.
    for (auto* mark : {&_gachaSaleMark, &_gachaEventMark, &_gachaEventMark_Fix, &_gachaEventMark_Double})
        if (Node* n = mark->Get()) n->SetActive(false);
    int set = _isSetGachaSaleEvent + _isSetGachaProbabilityUpEvent + _isSetGachaStampEvent + _isSetGachaFixEvent +
              _isSetGachaDoubleEvent;
    Node* show = nullptr;
    // The general event mark stands for any mix of two or more events, and for the probability and
    // stamp events even alone. Sale with fix gives 2 and shows it, while sale alone shows the sale
    // mark. An unbound mark is not replaced by another: nothing shows then.
    if (set >= 2 || _isSetGachaProbabilityUpEvent || _isSetGachaStampEvent)
        show = _gachaEventMark.Get();
    else if (_isSetGachaSaleEvent)
        show = _gachaSaleMark.Get();
    else if (_isSetGachaFixEvent)
        show = _gachaEventMark_Fix.Get();
    else if (_isSetGachaDoubleEvent)
        show = _gachaEventMark_Double.Get();
    if (show) show->SetActive(true);
}

void BottomMenu::Animate(const char* rewind, const char* play) {
    ClipPlayer* player = _selectLevelAnimation.Get();
    if (!player) return;
    player->Sample(rewind, 0);
    player->Stop();
    // A null name means only rewind and stop, as SetEnable asks for.
    if (play) player->Play(play);
}

void BottomMenu::SetEnable(bool bEnable) {
    // Sets the first frame of the open clip without playing it. With the built slide that frame is
    // the away position, 160 below home, whichever value bEnable has.
    Animate("startgame_open_bottom_menu", nullptr);
    node().SetActive(bEnable);
}

void BottomMenu::OnOpenGameStartPopup() { Animate("startgame_close_bottom_menu", "startgame_open_bottom_menu"); }
void BottomMenu::OnCloseGameStartPopup() { Animate("startgame_open_bottom_menu", "startgame_close_bottom_menu"); }
void BottomMenu::OnNoticeButtonClicked() { Log::Info("OnClickedButton_Notice"); }

MABREL_COMPONENT(TopMenuDisplayer)
MABREL_COMPONENT(TopMenuGemDisplayer)
MABREL_COMPONENT(TopMenuVixDisplayer)
MABREL_COMPONENT(TopMenuHeartDisplayer)
MABREL_COMPONENT(TopMenu)
MABREL_COMPONENT(BottomMenu)
