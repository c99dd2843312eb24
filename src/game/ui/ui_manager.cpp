// The manager's layers: creating, placing, removing and stacking screens, depths, dimming
// and the input gates of the town and the board.
#include "game/ui/ui_manager.h"

#include <google/protobuf/message.h>
#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/anim/property.h"
#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/render/layers.h"
#include "engine/render/texture.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "game/core/player_place.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/popup_fit.h"
#include "game/ui/routine_guard.h"
#include "game/ui/side_screens.h"
#include "game/ui/tool_presence.h"
#include "game/ui/ui_anim_helpers.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
constexpr Vec2 kBlockerSize{1136, 800};
constexpr const char* kBlockerColor = "#FFFFFF01";  // invisible, yet hit by touches
constexpr Vec2 kVeilSize{4000, 4000};               // covers any window shape
// The screens the status bar's own counters open.
constexpr std::string_view kStatusBarShops[] = {"UI_HeartShop", "UI_IntegratedStore"};
// Whole screens drawn without a darkening sheet of their own, under which the bar goes as it
// does in the town (the character room opened from the start popup).
constexpr std::string_view kWholeScreens[] = {"UI_CharacterManage"};
constexpr int kDimRankPopupUI = 10000;
constexpr int kDimRankCommonUI = 20000;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
int BaseDepth(E_UI_LAYER layer) {
    switch (layer) {
        case E_UI_LAYER_COMMON: return 21;
        case E_UI_LAYER_QUEST: return 50;
        case E_UI_LAYER_POPUP: return 100;
        default: return 10;
    }
}
// The sorting order that lifts the common layer over every other layer, the popups' dim and
// their particles included.
constexpr int kCommonOnTopOrder = 10;
// The sorting order that puts a common screen's own inner panels under a main-layer screen and
// the dark sheet it stands on (which sorts at minus one).
constexpr int kUnderMainOrder = -2;
// Where the status bar stands over a popup that keeps it in sight while a message is open: high
// in that popup's band of ten, under the dark sheet that the next popup lays one below itself.
constexpr int kBesideKeeper = 8;
constexpr std::string_view kMainStatus = "UI_MainStatus";
UIPanel* RootPanel(Node* node) { return node ? node->GetComponent<UIPanel>() : nullptr; }
// A screen that takes every touch over what lies under it.
bool HoldsInput(Node* obj) {
    auto* screen = obj && !obj->IsDestroying() ? obj->GetComponent<UIBase>() : nullptr;
    return screen && RootPanel(obj) && screen->HasInputBlocker();
}
// One that darkens what lies under it, too.
bool Dims(Node* obj) {
    return HoldsInput(obj) && obj->GetComponent<UIBase>()->m_eCreateMode == E_UI_CREATE_MODE_ADDITIVE;
}
// How high a screen stands: by its camera (the common one over the popups' over the rest),
// then its sorting order, then its depth.
int StackRank(Node* obj) {
    // Looked up each time: the game may name its render layers after the first screen opened.
    const int popupLayer = Layers::NameToLayer("PopupUI");
    const int commonLayer = Layers::NameToLayer("CommonUI");
    auto* panel = RootPanel(obj);
    if (!panel) return 0;
    int rank = panel->Depth() + 1000 * panel->SortingOrder();
    if (popupLayer >= 0 && obj->Layer() == popupLayer)
        rank += kDimRankPopupUI;
    else if (commonLayer >= 0 && obj->Layer() == commonLayer)
        rank += kDimRankCommonUI;
    return rank;
}
// Popup clips fade the screen's root panel through its "color" alpha; the manager's own clips
// (the currency icon's landing glow) and the screens' fade widgets through theirs.
void RegisterWidgetProperties() {
    static bool done = false;
    if (done) return;
    done = true;
    Properties::Register<UIPanel>(
        "color", [](UIPanel& p) { return Vec4(1, 1, 1, p.Alpha()); }, [](UIPanel& p, Vec4 v) { p.SetAlpha(v.a); });
    Properties::Register<UIWidget>(
        "color", [](UIWidget& w) { return Vec4(w.GetColor()); },
        [](UIWidget& w, Vec4 v) { w.SetColor(engine::Color(v.x, v.y, v.z, v.w)); });
}
}  // namespace

const char* LayerName(E_UI_LAYER layer) {
    static const char* names[] = {"E_UI_LAYER_NONE",  "E_UI_LAYER_MAIN",  "E_UI_LAYER_COMMON",
                                  "E_UI_LAYER_QUEST", "E_UI_LAYER_POPUP", "E_UI_LAYER_MAX"};
    return layer >= 0 && layer <= E_UI_LAYER_MAX ? names[layer] : "E_UI_LAYER_?";
}

UIHooks& UIHooks::Get() {
    static UIHooks hooks;
    return hooks;
}

void UIManager::Describe(Type<UIManager>&) {}

UIManager* UIManager::instance() {
    if (UIManager* held = _instance.Get()) return held;
    if (auto& rootExists = UIHooks::Get().commonRootExists; rootExists && rootExists()) return nullptr;
    Node* node = Scenes::Persistent().CreateRoot("UIManager");
    return node->AddComponent<UIManager>();
}

void UIManager::Awake() {
    _instance = Ref<UIManager>(this);
    for (int layer = E_UI_LAYER_NONE; layer < E_UI_LAYER_MAX; ++layer) {
        m_dicUIObj[layer];
        m_dicUIReserved[layer];
    }
    if (node().Parent() == nullptr && node().GetScene() != &Scenes::Persistent()) Scenes::KeepAlive(GetNode());
    UITemplates::RegisterBuiltIns();
    UITemplates::InstallDecoder();
    RegisterWidgetProperties();
    UIResources::SetTextSource([](std::string_view key) { return YUUtils::GetText(key); });
    if (!UIResources::FindTexture("white")) UIResources::AddTexture("white", Texture::White());
    BuildSharedObjects();
}

void UIManager::OnDestroy() {
    if (_instance.SameAs(this)) _instance.Reset();
}

void UIManager::BuildSharedObjects() {
    Node* super = node().AddChild("SuperPanel");
    auto* superPanel = super->AddComponent<UIPanel>();
    superPanel->SetDepth(kSuperPanelDepth);
    superPanel->SetSortingOrder(kSuperPanelDepth);
    if (int layer = Layers::NameToLayer("CommonUI"); layer >= 0) super->SetLayer(layer);
    _superPanel = Ref<Node>(super);

    Node* dimming = node().AddChild("PanelDimming");
    dimming->AddComponent<UIPanel>();
    _dimmingPanel = Ref<Node>(dimming);
    Node* veil = nullptr;
    if (auto source = UITemplates::Find(UITemplates::kInputBlocker)) veil = Instantiate(*source, dimming);
    if (!veil) veil = dimming->AddChild("InputBlocker");
    veil->SetName("InputBlocker");
    auto* sprite = veil->GetComponentInChildren<UIWidget>(true);
    if (!sprite) sprite = veil->AddComponent<UITexture>();
    if (auto* texture = dynamic_cast<UITexture*>(sprite))
        if (auto black = UIResources::FindTexture(UITemplates::kBlackScreen)) texture->SetTexture(black);
    sprite->SetSize(kVeilSize);
    sprite->SetColor(engine::Color{1, 1, 1, kDimAlpha});  // the black sheet, see through at kDimAlpha
    sprite->SetDepth(-1);
    sprite->SetEnabled(false);
    _dimmingSprite = Ref<Node>(veil);
}

bool UIManager::IsInGameScene() {
    if (auto& inGame = UIHooks::Get().isInGameScene) return inGame();
    return Scenes::Find(kPuzzleScene) != nullptr;
}

UIPanel* UIManager::GetSuperPanel() const { return RootPanel(_superPanel.Get()); }
UIPanel* UIManager::DimmingPanel() const { return RootPanel(_dimmingPanel.Get()); }
UIWidget* UIManager::DimmingSprite() const {
    return _dimmingSprite ? _dimmingSprite->GetComponent<UIWidget>() : nullptr;
}

std::vector<Ref<Node>>* UIManager::List(E_UI_LAYER layer) {
    auto it = m_dicUIObj.find(layer);
    return it == m_dicUIObj.end() ? nullptr : &it->second;
}
const std::vector<Ref<Node>>* UIManager::List(E_UI_LAYER layer) const {
    auto it = m_dicUIObj.find(layer);
    return it == m_dicUIObj.end() ? nullptr : &it->second;
}

// ---- the normal input lock ----------------------------------------------------------------------

void UIManager::SetInputEnable(bool enable) {
    if (auto& hook = UIHooks::Get().setInputEnable)
        hook(enable);
    else
        s_inputEnabled = enable;
}

bool UIManager::IsInputEnable() {
    if (auto& hook = UIHooks::Get().isInputEnable) return hook();
    return s_inputEnabled;
}

// ---- creation ------------------------------------------------------------------------------------

void UIManager::Reserve(E_UI_LAYER layer, const std::string& resName) { m_dicUIReserved[layer].push_back(resName); }

void UIManager::Unreserve(E_UI_LAYER layer, const std::string& resName) {
    auto& list = m_dicUIReserved[layer];
    if (auto it = std::find(list.begin(), list.end(), resName); it != list.end()) list.erase(it);
}

void UIManager::MoveBackEntryToTop(const std::string& resName) {
    // Every entry of the name leaves the stack; the lowest returns at the top.
    std::optional<BackButtonUIInfo> lowest;
    for (int i = static_cast<int>(m_backButtonUIList.size()) - 1; i >= 0; --i) {
        if (m_backButtonUIList[i].strUIName != resName) continue;
        lowest = std::move(m_backButtonUIList[i]);
        m_backButtonUIList.erase(m_backButtonUIList.begin() + i);
    }
    if (lowest) m_backButtonUIList.push_back(std::move(*lowest));
}

void UIManager::TidyBackEntries(const std::string& resName) {
    std::erase_if(m_backButtonUIList, [](const BackButtonUIInfo& e) { return e.strUIName.empty(); });
    MoveBackEntryToTop(resName);
}

std::shared_ptr<const Node> UIManager::LoadTemplate(const std::string& resName, bool* fromBuiltIn) {
    return UITemplates::Lookup(resName, fromBuiltIn);
}

UIBase* UIManager::CreateUINow(E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode,
                               bool bIsPopupAni, bool bForcedToPopup) {
    if (resName.empty()) return nullptr;
    Reserve(layer, resName);
    SetInputEnable(false);
    MoveBackEntryToTop(resName);
    if (Node* prepared = TakePrepared(resName)) {
        TidyBackEntries(resName);  // every way of placing a screen, as CreateUI does
        Unreserve(layer, resName);
        SetInputEnable(true);
        return PlaceUI(prepared, layer, resName, createMode, bIsPopupAni, bForcedToPopup);
    }
    bool builtIn = false;
    auto source = LoadTemplate(resName, &builtIn);
    if (!source) {
        // The reservation goes too, so that the name can be asked for again.
        Unreserve(layer, resName);
        SetInputEnable(true);
        Log::Error("{}", "no screen template \"" + resName + "\"");
        return nullptr;
    }
    return CreateUI(*source, layer, resName, createMode, bIsPopupAni, bForcedToPopup);
}

Routine UIManager::CreateUIAsync(E_UI_LAYER layer, std::string resName, E_UI_CREATE_MODE createMode, bool bIsPopupAni,
                                 bool bForcedToPopup) {
    if (resName.empty()) co_return;
    Reserve(layer, resName);
    SetInputEnable(false);
    // Run under a caller's routine, the load dies with the caller's screen: the lock and the
    // reservation go with it, or no touch would ever land again and the name would stay
    // "being created" for good (openers test it before opening).
    Ref<UIManager> self(this);
    RoutineGuard pending([self, layer, resName] {
        if (!self) return;
        self->Unreserve(layer, resName);
        SetInputEnable(true);
    });
    bool builtIn = false;
    auto source = LoadTemplate(resName, &builtIn);
    // A load from the built-in resources completes in a later frame. The template is asked
    // for again then: a library prototype is only borrowed, and a login in that frame reloads
    // the library (the bundles' copies replace the built-in ones).
    if (builtIn) {
        co_await NextFrame();
        source = LoadTemplate(resName, &builtIn);
    }
    if (!source) {
        pending.Release();
        Log::Error("{}", "no screen template \"" + resName + "\"");
        co_return;
    }
    pending.Dismiss();  // placing releases both
    CreateUI(*source, layer, resName, createMode, bIsPopupAni, bForcedToPopup);
}

void UIManager::CreateUI(E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode, bool bIsPopupAni) {
    StartRoutine(CreateUIAsync(layer, resName, createMode, bIsPopupAni, false));
}

UIBase* UIManager::CreateUI(const Node& objUI, E_UI_LAYER layer, const std::string& resName,
                            E_UI_CREATE_MODE createMode, bool bIsPopupAni, bool bForcedToPopup) {
    TidyBackEntries(resName);

    // The screen's own set-up runs inside the instantiation, before it is placed.
    auto detached = CloneDetached(objUI);
    detached->SetName(resName);
    Node* obj = node().AdoptChild(std::move(detached));
    Ref<Node> objRef(obj);
    Unreserve(layer, resName);
    SetInputEnable(true);
    if (!objRef) return nullptr;
    return PlaceUI(obj, layer, resName, createMode, bIsPopupAni, bForcedToPopup);
}

UIBase* UIManager::PlaceUI(Node* obj, E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode,
                           bool bIsPopupAni, bool bForcedToPopup) {
    Ref<Node> objRef(obj);
    UIBase* screen = obj->GetComponent<UIBase>();
    if (screen) {
        screen->m_uiLayer = layer;
        screen->m_eCreateMode = createMode;
        screen->m_bDoPopupAni = bIsPopupAni;
        screen->m_bForceToPopup = bForcedToPopup;
    }
    static const char* kMutesTown[] = {"ui_pankorogacha", "ui_charactermanage", "ui_gacha", "ui_friendsbook"};
    auto& hooks = UIHooks::Get();
    if (PlayerPlace::InTown() && hooks.setTownSoundMute)
        for (const char* name : kMutesTown)
            if (Lower(resName) == name) hooks.setTownSoundMute(true);
    obj->SetLocalScale(1.0f);

    switch (createMode) {
        case E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT:
        case E_UI_CREATE_MODE_ADDITIVE:
            if (screen)
                screen->SetInputBlocker(MakeInputBlocker(obj));
            else
                MakeInputBlocker(obj);
            AddUI(layer, obj, bForcedToPopup);
            if (createMode == E_UI_CREATE_MODE_ADDITIVE) RefreshDimming();
            break;
        case E_UI_CREATE_MODE_SINGLE: {
            auto* list = List(layer);
            while (list && !list->empty()) RemoveUI(layer, list->front().Get(), false);
            AddUI(layer, obj, bForcedToPopup);
            break;
        }
        case E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK: AddUI(layer, obj, bForcedToPopup); break;
    }
    // A popup taller than the window shows opens, and rests, at the size that fits it.
    if (objRef && (bForcedToPopup || layer == E_UI_LAYER_POPUP)) PopupFit::Fit(*obj);
    // A screen set up ahead started before it was placed: its opening clip plays now.
    if (screen && objRef && screen->HasStarted()) screen->PlayPopupOpen();
    if ((bForcedToPopup || layer == E_UI_LAYER_POPUP) && bIsPopupAni) Sound::Play("sfx_001");
    return objRef ? obj->GetComponent<UIBase>() : nullptr;
}

// ---- setting a screen up ahead ----------------------------------------------------------------------

void UIManager::PrepareUI(const std::string& resName) {
    if (resName.empty()) return;
    if (_prepared.name == resName && HasPreparedUI()) return;
    DropPrepared();
    _prepared.name = resName;
    _prepared.routine = StartRoutine(RunPreparation());
}

Routine UIManager::RunPreparation() {
    // Each step in a frame of its own: the caller's frame (a request's answer) stays as it was.
    co_await NextFrame();
    bool builtIn = false;
    auto source = LoadTemplate(_prepared.name, &builtIn);
    if (builtIn) {
        co_await NextFrame();
        source = LoadTemplate(_prepared.name, &builtIn);
    }
    if (!source) {
        // The ordinary creation reports the missing template when it is asked for.
        _prepared = {};
        co_return;
    }
    _prepared.copy = CloneDetached(*source);
    _prepared.copy->SetName(_prepared.name);
    co_await NextFrame();
    // Held back before it goes live, so that its first frame draws none of it.
    UIPanel::HoldBack(_prepared.copy.get(), true);
    _prepared.live = Ref<Node>(node().AdoptChild(std::move(_prepared.copy)));
    bool laidOut = false;
    for (int frame = 0; frame < kPreparedLifetime; ++frame) {
        co_await NextFrame();
        Node* live = _prepared.live.Get();
        if (!live) break;  // its set-up closed it
        if (!laidOut) laidOut = UILabel::PrepareUnder(*live, kPreparedGlyphsPerFrame);
    }
    // Nobody asked for it: it goes as it came, unseen.
    if (Node* live = _prepared.live.Get()) {
        UIPanel::HoldBack(live, false);
        Destroy(live);
    }
    _prepared = {};
}

Node* UIManager::TakePrepared(const std::string& resName) {
    if (resName.empty() || _prepared.name != resName || !HasPreparedUI()) return nullptr;
    StopRoutine(_prepared.routine);
    Node* obj = _prepared.live.Get();
    if (!obj && _prepared.copy) obj = node().AdoptChild(std::move(_prepared.copy));
    if (obj) UIPanel::HoldBack(obj, false);
    _prepared = {};
    return obj;
}

void UIManager::DropPrepared() {
    if (HasPreparedUI()) StopRoutine(_prepared.routine);
    if (Node* live = _prepared.live.Get()) {
        UIPanel::HoldBack(live, false);
        Destroy(live);
    }
    _prepared = {};
}

Node* UIManager::MakeInputBlocker(Node* screen) {
    Node* blocker = nullptr;
    if (auto source = UITemplates::Find(UITemplates::kInputBlocker)) blocker = Instantiate(*source, screen);
    if (!blocker) blocker = screen->AddChild("InputBlocker");
    blocker->SetName("InputBlocker");
    auto* sprite = blocker->GetComponentInChildren<UIWidget>(true);
    if (!sprite) sprite = blocker->AddComponent<UITexture>();
    if (auto* texture = dynamic_cast<UITexture*>(sprite))
        if (auto black = UIResources::FindTexture(UITemplates::kBlackScreen)) texture->SetTexture(black);
    sprite->SetSize(kBlockerSize);
    sprite->SetColor(UIBase::GetColorFromString(kBlockerColor));
    sprite->SetDepth(-1);
    auto* box = blocker->GetComponent<BoxCollider>();
    if (!box) box = blocker->AddComponent<BoxCollider>();
    box->SetSize(kBlockerSize);
    blocker->SetLayerRecursive(screen->Layer());
    return blocker;
}

void UIManager::AddUI(E_UI_LAYER layer, Node* objAdd, bool bForcedToPopup) {
    if (!objAdd) return;
    UIBase* screen = objAdd->GetComponent<UIBase>();
    if (screen) screen->m_uiLayer = layer;
    if ((layer == E_UI_LAYER_POPUP || bForcedToPopup) && (!screen || screen->m_bDoPopupAni) &&
        !objAdd->GetComponent<ClipPlayer>()) {
        auto* player = objAdd->AddComponent<ClipPlayer>();
        if (auto open = AnimationLibrary::FindClip(UITemplates::kPopupOpenClip)) player->AddClip(open, "popup_open");
        if (auto close = AnimationLibrary::FindClip(UITemplates::kPopupCloseClip))
            player->AddClip(close, "popup_close");
        if (screen) screen->m_bMainUIPopup = true;
    }
    // A screen stands once in its layer, however often it is added (the login adds itself
    // each time its steps start again): a second entry would have the back key close it.
    if (auto* list = List(layer);
        list && std::none_of(list->begin(), list->end(), [&](const Ref<Node>& r) { return r.SameAs(objAdd); }))
        list->push_back(Ref<Node>(objAdd));
    RefreshDepth(layer);
}

// ---- removal -----------------------------------------------------------------------------------------

void UIManager::RemoveUI(E_UI_LAYER layer, Node* objRemove, bool bRemoveNow) {
    auto* list = List(layer);
    if (list) {
        // A dead entry is erased by identity, so that "remove the first" loops end.
        if (auto it = std::find_if(list->begin(), list->end(),
                                   [&](const Ref<Node>& r) { return objRemove ? r.SameAs(objRemove) : !r; });
            it != list->end())
            list->erase(it);
    }
    // A screen on its way out opens nothing more over what shows after it.
    if (UIBase* leaving = objRemove ? objRemove->GetComponent<UIBase>() : nullptr) SideScreens::LetGo(*leaving);
    if (objRemove && !objRemove->IsDestroying()) {
        UIBase* screen = objRemove->GetComponent<UIBase>();
        bool animate = screen ? screen->m_bDoPopupAni : true;
        bool forced = screen ? screen->m_bForceToPopup : false;
        if (bRemoveNow || !animate || (!forced && layer != E_UI_LAYER_POPUP)) {
            Destroy(objRemove);
        } else if (screen) {
            auto* player = objRemove->GetComponent<ClipPlayer>();
            if (player && player->HasClip("popup_close")) {
                float length = player->Length("popup_close");
                if (Node* blocker = objRemove->FindDeep("InputBlocker")) {
                    // The blocker keeps catching touches at the popup's depth while it closes.
                    Node* temp = node().AddChild("TempPanel");
                    auto* tempPanel = temp->AddComponent<UIPanel>();
                    if (auto* own = RootPanel(objRemove)) {
                        tempPanel->SetDepth(own->Depth());
                        tempPanel->SetSortingOrder(own->SortingOrder());
                        tempPanel->SetAlpha(own->Alpha());
                    }
                    temp->SetLayer(objRemove->Layer());
                    blocker->SetParent(temp);
                    // The blocker fades out with the popup it stood for.
                    TweenAlpha::Begin(temp, length, 0.f);
                    Destroy(temp, length);
                }
                Sound::Play("sfx_002");
                StartRoutine(CloseWithClip(Ref<Node>(objRemove), length));
            } else {
                Destroy(objRemove);
            }
        }
        // Without a screen base a popup stays alive: the common popup reuses its object.
    }
    RefreshDepth(layer);
    RefreshDimming();
}

Routine UIManager::CloseWithClip(Ref<Node> screen, float length) {
    SetInputEnable(false);
    // The clip fades the popup: its widgets are redrawn whenever the alpha moves.
    if (Node* obj = screen.Get(); obj && !obj->GetComponent<UIAnimHelper>()) obj->AddComponent<UIAnimHelper>();
    if (auto* player = screen ? screen->GetComponent<ClipPlayer>() : nullptr) player->Play("popup_close");
    co_await Seconds(length);
    if (Node* obj = screen.Get()) Destroy(obj);
    SetInputEnable(true);
}

void UIManager::RemoveUI(E_UI_LAYER layer, const std::string& resName) {
    if (Node* obj = GetUIObject(layer, resName)) RemoveUI(layer, obj, false);
}

void UIManager::RemoveUIAll(E_UI_LAYER layer) {
    auto* list = List(layer);
    while (list && !list->empty()) RemoveUI(layer, list->front().Get(), false);
}

void UIManager::CloseUIAll() {
    auto* list = List(E_UI_LAYER_POPUP);
    while (list && !list->empty()) RemoveUI(E_UI_LAYER_POPUP, list->front().Get(), true);
}

void UIManager::CloseUINow(E_UI_LAYER layer, const std::string& name) {
    if (Node* obj = GetUIObject(layer, name))
        if (auto* screen = obj->GetComponent<UIBase>()) screen->OnCloseUINow();
}

void UIManager::RemoveUIAllForce() {
    for (auto& [layer, list] : m_dicUIObj) {
        for (auto& ref : list)
            if (Node* obj = ref.Get()) {
                if (auto* screen = obj->GetComponent<UIBase>()) SideScreens::LetGo(*screen);
                Destroy(obj);
            }
        list.clear();
    }
}

void UIManager::OnSceneMove() {
    if (auto* sprite = DimmingSprite()) sprite->SetEnabled(false);
    // Errors stay queued: their sender waits for the answer.
    std::erase_if(m_PopupDataQueue, [](const std::shared_ptr<PopupData>& d) { return !d || !d->mustAnswer; });
    RemoveUIAllForce();
    // A back close after the move must not revive a screen of the old scene.
    m_backButtonUIList.clear();
    if (MessagePopupManager::Exists()) MessagePopupManager::instance()->RemoveAllPopup();
    // The status bar shows fresh counts in the next scene.
    if (UserDataManager* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    // No covering left over from the old scene stays on the new one.
    if (auto& clearFade = UIHooks::Get().clearLeftoverScreenFade) clearFade();
}

// ---- queries ---------------------------------------------------------------------------------------------

Node* UIManager::GetUIObject(E_UI_LAYER layer, int layerNum) {
    auto* list = List(layer);
    if (!list || layerNum < 0 || layerNum >= static_cast<int>(list->size())) return nullptr;
    return (*list)[layerNum].Get();
}

Node* UIManager::GetUIObject(E_UI_LAYER layer, const std::string& resName) {
    auto* list = List(layer);
    if (!list || list->empty()) return nullptr;
    Node* found = nullptr;
    for (auto& ref : *list)
        if (Node* obj = ref.Get(); obj && EqualsIgnoreCase(obj->Name(), resName)) found = obj;
    std::erase_if(*list, [](const Ref<Node>& r) { return !r; });
    return found;
}

UIBase* UIManager::GetUIBase(E_UI_LAYER layer, const std::string& resName) {
    Node* obj = GetUIObject(layer, resName);
    return obj ? obj->GetComponent<UIBase>() : nullptr;
}

int UIManager::GetUICount(E_UI_LAYER layer) const {
    auto* list = List(layer);
    return list ? static_cast<int>(list->size()) : 0;
}

int UIManager::GetUICountAll() const {
    int count = 0;
    for (int layer = E_UI_LAYER_NONE; layer < E_UI_LAYER_MAX; ++layer) count += GetUICount(E_UI_LAYER(layer));
    return count;
}

int UIManager::GetPopupUICount() const {
    int count = 0;
    for (auto& [layer, list] : m_dicUIObj)
        for (auto& ref : list)
            if (Node* obj = ref.Get())
                if (auto* screen = obj->GetComponent<UIBase>(); screen && RootPanel(obj) && screen->HasInputBlocker())
                    ++count;
    return count;
}

bool UIManager::IsUIReserved(E_UI_LAYER layer, const std::string& resName) const {
    auto it = m_dicUIReserved.find(layer);
    if (it == m_dicUIReserved.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::string& n) { return EqualsIgnoreCase(n, resName); });
}

void UIManager::SetVisibleUI(E_UI_LAYER layer, int layerNum, bool bVisible) {
    if (Node* obj = GetUIObject(layer, layerNum)) obj->SetActive(bVisible);
}

void UIManager::SetVisibleUIAll(E_UI_LAYER layer, bool bVisible) {
    if (auto* list = List(layer))
        for (auto& ref : *list)
            if (Node* obj = ref.Get()) obj->SetActive(bVisible);
}

// ---- stacking ----------------------------------------------------------------------------------------------

void UIManager::MoveToTop(UIBase* uiBase) {
    if (!uiBase) return;
    auto* list = List(uiBase->m_uiLayer);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const Ref<Node>& r) { return r.SameAs(uiBase->GetNode()); });
    if (it != list->end() && it + 1 != list->end()) {
        Ref<Node> moved = *it;
        list->erase(it);
        list->push_back(moved);
    }
    RefreshDepth(uiBase->m_uiLayer);
    RefreshDimming();
}

void UIManager::MoveLayer(E_UI_LAYER eTargetLayer, UIBase* uiBase) {
    if (!uiBase) return;
    E_UI_LAYER from = uiBase->m_uiLayer;
    if (auto* list = List(from)) std::erase_if(*list, [&](const Ref<Node>& r) { return r.SameAs(uiBase->GetNode()); });
    uiBase->m_uiLayer = eTargetLayer;
    if (auto* list = List(eTargetLayer)) list->push_back(Ref<Node>(uiBase->GetNode()));
    RefreshDepth(from);
    RefreshDepth(eTargetLayer);
    RefreshDimming();
}

Routine UIManager::ChangeLayerWhenReady(E_UI_LAYER oriLayer, std::string strUIName, std::string strLayerName) {
    for (;;) {
        if (Node* obj = GetUIObject(oriLayer, strUIName)) {
            obj->SetLayerRecursive(Layers::NameToLayer(strLayerName));
            co_return;
        }
        co_await NextFrame();
    }
}

bool UIManager::WaitsForAnswer(const Node* screen) {
    const auto* popup = screen && !screen->IsDestroying() ? screen->GetComponent<UIMessagePopup>() : nullptr;
    return popup && popup->Data() && popup->Data()->mustAnswer && !popup->Data()->answered;
}

Node* UIManager::TopOf(E_UI_LAYER layer) {
    auto* list = List(layer);
    if (!list || list->empty()) return nullptr;
    for (auto& ref : *list)
        if (WaitsForAnswer(ref.Get())) return ref.Get();
    return list->back().Get();
}

void UIManager::RefreshDepth(E_UI_LAYER layer) {
    auto* list = List(layer);
    if (list) {
        int base = BaseDepth(layer);
        int waiting = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            Node* obj = (*list)[i].Get();
            if (!obj) {
                Log::Error("{}", "UI Layer : " + std::string(LayerName(layer)) + " Index : " + std::to_string(i) +
                                     " is null!!!");
                continue;
            }
            if (auto* panel = RootPanel(obj)) {
                // A screen lifted over the top panel (a lesson's dialog or guide page over its
                // overlay) keeps its place there.
                if (panel->SortingOrder() > kSuperPanelDepth) continue;
                // An error waiting for its answer stays over every screen opened after it (a
                // collection that a late answer opens): under one, nothing would answer it and
                // the requests behind it would wait for ever.
                int depth = WaitsForAnswer(obj) ? MessagePopupManager::kErrorPopupDepth + 10 * waiting++
                                                : base + 10 * static_cast<int>(i);
                const int was = panel->Depth();
                panel->SetDepth(depth);
                panel->SetSortingOrder(0);
                // Panels inside the screen (scroll views) draw over its own widgets, within
                // the screen's band of ten; a screen that moves down the stack (the screens
                // under it closed) takes its band along, or its lists would draw over the
                // popups opened above it. A screen placed for the first time still holds its
                // template's depths, which are no band: its panels take the band in the
                // template's order, so a strip over a list stays over it.
                const bool placed = was >= base;
                int inner = 0;
                for (auto* nested : obj->GetComponentsInChildren<UIPanel>(true)) {
                    if (nested == panel) continue;
                    if (placed && nested->Depth() > was && nested->Depth() <= was + 9)
                        nested->SetDepth(nested->Depth() - was + depth);
                    else if (nested->Depth() <= depth)
                        nested->SetDepth(depth + std::min(++inner, 9));
                }
            }
        }
    }
    RefreshCommonOrder();
    RefreshInputGates();
}

// The status bar stays over a screen that keeps it on top and over the shops its own counters
// open there (the heart shop, the store), so that they answer taps; any other darkening popup
// stacked above that screen (a boost's offer, an event's page over the start popup) darkens
// the bar with the rest, and a whole screen above it covers the bar.
bool UIManager::CoversStatusBar(int keeperRank) {
    for (auto& [layer, list] : m_dicUIObj) {
        if (layer == E_UI_LAYER_COMMON) continue;
        for (auto& ref : list) {
            Node* obj = ref.Get();
            if (!obj || obj->IsDestroying()) continue;  // a dead entry waits for the next name lookup
            const bool whole = std::ranges::find(kWholeScreens, obj->Name()) != std::end(kWholeScreens);
            if (!(Dims(obj) || (whole && HoldsInput(obj))) || StackRank(obj) <= keeperRank) continue;
            if (obj->GetComponent<UIBase>()->KeepsCommonUIOnTop()) continue;
            if (std::ranges::find(kStatusBarShops, obj->Name()) != std::end(kStatusBarShops)) continue;
            return true;
        }
    }
    return false;
}

void UIManager::RefreshCommonOrder() {
    bool onTop = false, question = false;
    int keeperRank = 0;
    Node* keeper = nullptr;
    E_UI_LAYER keeperLayer = E_UI_LAYER_MAIN;
    for (auto& [layer, list] : m_dicUIObj) {
        if (layer == E_UI_LAYER_COMMON) continue;
        for (auto& ref : list) {
            Node* obj = ref.Get();
            if (!obj || obj->IsDestroying()) continue;
            auto* screen = obj->GetComponent<UIBase>();
            if (screen && screen->KeepsCommonUIOnTop()) {
                if (!onTop || StackRank(obj) > keeperRank) keeper = obj, keeperLayer = static_cast<E_UI_LAYER>(layer);
                keeperRank = onTop ? std::max(keeperRank, StackRank(obj)) : StackRank(obj);
                onTop = true;
            }
            question = question || obj->GetComponent<UIMessagePopup>();
        }
    }
    // A message is answered before anything else: under it the bar takes no tap, or each tap
    // on a counter would open another message under the bar. The bar then stands just over
    // the popup that keeps it in sight, so that its counts stay in sight under the message's
    // dark sheet (a boost's price asked against the gems) while the message and whatever else
    // lies above that popup cover it.
    const bool beside = onTop && question && keeper && keeperLayer == E_UI_LAYER_POPUP;
    onTop = onTop && !question && !CoversStatusBar(keeperRank);
    // Only the screens' root panels are lifted: what a screen keeps on panels of its own (the
    // status bar's gift boxes) stays under the popups.
    const int besideDepth = beside && RootPanel(keeper) ? RootPanel(keeper)->Depth() + kBesideKeeper : 0;
    int index = 0;
    for (auto& ref : m_dicUIObj[E_UI_LAYER_COMMON]) {
        Node* obj = ref.Get();
        if (auto* panel = RootPanel(obj)) {
            panel->SetSortingOrder(onTop ? kCommonOnTopOrder : 0);
            // Only the bar moves beside the popup; back from there it takes its own place again.
            if (obj->Name() == kMainStatus && (beside || panel->Depth() >= BaseDepth(E_UI_LAYER_POPUP)))
                panel->SetDepth(beside ? besideDepth : BaseDepth(E_UI_LAYER_COMMON) + 10 * index);
        }
        ++index;
    }
    // A screen of the main layer that holds the input (a stage's result over the board) lies
    // under the bar, which keeps its counts in sight for the rewards flying to them; the panels
    // a common screen keeps of its own (the gift boxes) go under that screen and its dark sheet
    // with the rest of the board, drawn first by the screen's camera.
    Node* cover = nullptr;
    for (auto& ref : m_dicUIObj[E_UI_LAYER_MAIN]) {
        Node* obj = ref.Get();
        auto* screen = obj && !obj->IsDestroying() ? obj->GetComponent<UIBase>() : nullptr;
        if (screen && screen->HasInputBlocker()) cover = obj;
    }
    for (auto& ref : m_dicUIObj[E_UI_LAYER_COMMON]) {
        Node* obj = ref.Get();
        if (!obj) continue;
        UIPanel* root = RootPanel(obj);
        for (auto* nested : obj->GetComponentsInChildren<UIPanel>(true)) {
            if (nested == root || (nested->SortingOrder() != 0 && nested->SortingOrder() != kUnderMainOrder)) continue;
            nested->node().SetLayerRecursive(cover ? cover->Layer() : obj->Layer());
            nested->SetSortingOrder(cover ? kUnderMainOrder : 0);
        }
    }
}

void UIManager::RefreshInputGates() {
    auto& hooks = UIHooks::Get();
    if (PlayerPlace::InTown() && !ToolPresence::Has(ToolEditor::Quest) && hooks.setTownInputEnabled) {
        bool enabled =
            GetUICount(E_UI_LAYER_POPUP) == 0 && GetUICount(E_UI_LAYER_MAIN) + GetUICount(E_UI_LAYER_QUEST) == 1;
        hooks.setTownInputEnabled(enabled);
    }
    // The board's switch belongs to its turn controller: the hook does nothing without one (outside
    // a stage). The stage editor switches the board itself.
    if (hooks.setPuzzleInputEnabled && !ToolPresence::Has(ToolEditor::Stage))
        hooks.setPuzzleInputEnabled(GetUICountAll() == 0);
}

void UIManager::RefreshDimming() {
    UIBase* winner = nullptr;
    int best = 0;
    for (int layer = E_UI_LAYER_NONE; layer < E_UI_LAYER_MAX; ++layer) {
        for (auto& ref : m_dicUIObj[layer]) {
            Node* obj = ref.Get();
            if (!Dims(obj)) continue;
            int rank = StackRank(obj);
            if (!winner || rank > best) {
                winner = obj->GetComponent<UIBase>();
                best = rank;
            }
        }
    }
    if (winner)
        winner->SetDimming(true);
    else if (auto* sprite = DimmingSprite())
        sprite->SetEnabled(false);
}

void UIManager::OnReceivePacket(const google::protobuf::Message& msg) {
    // A snapshot: a listener may open or close screens.
    std::vector<Ref<Node>> all;
    for (auto& [layer, list] : m_dicUIObj) all.insert(all.end(), list.begin(), list.end());
    for (auto& ref : all)
        if (Node* obj = ref.Get())
            if (auto* screen = obj->GetComponent<UIBase>()) screen->OnReceivePacket(msg);
}

MABREL_COMPONENT(UIManager)
