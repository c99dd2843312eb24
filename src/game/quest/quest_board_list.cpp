// The quest tab of the board: the episode's groups with their costs, check marks and start
// buttons, the advertisement row, the episode's completion bar, and the removal of finished
// rows that ends an episode with its clear screen.
#include <algorithm>

#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/admob_manager.h"
#include "game/quest/quest_clips.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_utils.h"
#include "game/quest/ui_clear_screens.h"
#include "game/quest/ui_quest.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_pic_loader.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;

namespace {

// The advertisement row shares the list with the quest groups, which are keyed by their row id. A
// group with id 0 would collide with it, since PushQuestInfo returns early for a key that is
// already in the list.
constexpr int kAdvertisementKey = 0;
constexpr float kRemoveSlide = 700;
constexpr float kProgressSpeed = 0.005f;
constexpr int kRowsPerPage = 10;
// The row template's body goes by another name, so that a lookup of a row's
// "Button_QuestList" (the first lesson's focus) finds a real row, never the template.
constexpr const char* kTemplateBody = "Button_QuestList_Template";
const engine::Color kCostInk(0x5A / 255.f, 0x53 / 255.f, 0x47 / 255.f, 1);

int CurrentWorld() { return WorldControl::worldType(); }
// Falls back to town 1 while there is no VXCommon, so callers get a usable number instead of
// having to check for a missing object.
int CurrentTown() {
    VXCommon* common = VXCommon::Existing();
    return common ? static_cast<int>(common->selectTown()) : 1;
}
// Parses a list separated by semicolons. "3;0;x;7" gives 3, 7 without zeros and 3, 0, 7 with them.
// Parts that do not parse are dropped either way, so positions in the result match the text only
// when every part is a number.
std::vector<int> Numbers(const std::string& text, bool keepZeros) {
    std::vector<int> out;
    for (const auto& part : engine::Split(text, ';')) {
        auto value = engine::ParseInt(part);
        if (!value || (*value == 0 && !keepZeros)) continue;
        out.push_back(*value);
    }
    return out;
}
// The fallback is the answer when there is no user data, and it is also handed to the lookup.
// AddAllAvailableQuest passes ADDED for the episode's own groups but STARTQUEST for the groups
// they depend on.
E_QUEST_LIST_TYPE GroupState(int id, E_QUEST_LIST_TYPE fallback) {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GetEPQuestState(id, fallback) : fallback;
}
// The status bar's clicks, through its screen base (the bar lives in the lobby's library).
void StatusClickable(bool on) {
    if (UIManager* ui = UIManager::instance())
        if (UIBase* bar = ui->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus")) bar->SetClickable(on);
}
// The hook is optional: while none is installed the call does nothing.
void ShowNormalBells(bool redraw) {
    if (auto& show = QuestHooks::Get().showNormalBells) show(redraw);
}
void SetY(engine::Node* node, float y) {
    if (!node) return;
    engine::Vec3 p = node->LocalPosition();
    node->SetLocalPosition(engine::Vec3(p.x, y, p.z));
}
// The board's easing of a row that slides away: a keyed curve of (time, value, in and out
// tangents), a small step back before the slide, drawn as cubic Hermite pieces between keys.
struct CurveKey {
    // Tangents are slopes in value per unit of time. RemoveEase reads the out tangent of the
    // earlier key and the in tangent of the later one, so the first key's in tangent and the last
    // key's out tangent have no effect.
    float time, value, inTangent, outTangent;
};
constexpr CurveKey kRemoveCurve[] = {{0, 0, -1, -1.5f}, {0.5f, -0.05f, 1, 1}, {1, 1, 1, 1}};
// Times at or before the first key give 0 and times past the last give 1. Between them the result
// may leave that range: at t = 0.25, halfway through the first piece, it is about -0.18, which is
// the step back.
float RemoveEase(float t) {
    const auto& keys = kRemoveCurve;
    if (t <= keys[0].time) return keys[0].value;
    for (size_t i = 1; i < std::size(keys); ++i) {
        const CurveKey &a = keys[i - 1], &b = keys[i];
        if (t > b.time) continue;
        // s runs from 0 to 1 inside the piece, while the tangents are per unit of t. That is why
        // both tangent terms below are multiplied by span; without it, pieces of different length
        // would bend by the wrong amount.
        const float span = b.time - a.time, s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
               (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
    }
    return keys[std::size(keys) - 1].value;
}
// Returns null only for a null node: a missing player is added, and the quest clips are registered
// on every call. Callers that have already checked the node can therefore call Play on the result
// directly.
engine::ClipPlayer* Clips(engine::Node* node) {
    if (!node) return nullptr;
    auto* player = node->GetComponent<engine::ClipPlayer>();
    if (!player) player = node->AddComponent<engine::ClipPlayer>();
    QuestClips::Register(*player);
    return player;
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------

void UIQuest::InitQuestTab() {
    // These two fields choose which groups the tab lists. When the world on show comes before the
    // selected town's world, the tab is fixed to episode 5 and to the friend index derived from
    // that world; otherwise it follows the current episode, at least 1.
    const int w = CurrentWorld(), s = CurrentTown();
    if (w < Extension::ToWorldType(s)) {
        m_nEpisodeNum = 5;
        m_nFriendID = Extension::ToFriendsIndex(w, 9);
    } else {
        m_nEpisodeNum = std::max(1, UserDataManager::GetCurrentEpisode());
        m_nFriendID = s;
    }
    // The episode and friend above are worked out on every call, but everything below runs once. A
    // second pass would start AddAllAvailableQuest again and fill the scene queues twice.
    if (isQuestInit) return;
    isQuestInit = true;

    m_QuestList.uiRoot = this;
    m_QuestList.ListOriName = "ListViewOri";
    m_QuestList.BtnName = "QuestDeck";
    m_QuestList.ListGridName = "QuestGrid";
    m_QuestList.ScrollViewName = "QuestListView";
    m_QuestList.MaxObjectInPage = kRowsPerPage;
    // The downcast is unchecked. It holds because both places that add to this list, PushQuestInfo
    // and the advertisement branch of AddAllAvailableQuest, add a QuestInfoList; a new kind of row
    // has to derive from it too.
    m_QuestList.setInfo = [this](engine::Node* row, UIListBaseInfo& info) {
        SetQuestInfo(row, static_cast<QuestInfoList&>(info));
    };
    m_QuestList.Init(GetControl("QuestListViewRoot"), 0);
    // Only the body directly under the template is renamed. SetQuestInfo gives the real name back
    // to each row when it is first drawn.
    if (engine::Node* root = GetControl("QuestListViewRoot"))
        if (engine::Node* ori = YUUtils::FindGameObject(root, "ListViewOri"))
            if (engine::Node* body = ori->Find("Button_QuestList")) body->SetName(kTemplateBody);

    // The bar's fill takes the bar's own size (the template sized only its back).
    if (engine::Node* bar = GetControl("Progress_EpisodeComplete"))
        if (auto* back = bar->GetComponent<engine::UIWidget>())
            if (auto* fill = YUUtils::FindComponent<engine::UIWidget>(bar, "Foreground")) fill->SetSize(back->Size());
    SetLabelText("Label_Quest", GetText("TEXT_QUEST"));
    SetActive("Sprite_NoQuest", false);
    SetActive("Button_NextWorld", false);
    SetLabelText("Label_NoQuest", "");
    SetLabelText("Label_NoQuestDesc", "");

    if (auto row = QuestTables::ClearEpisode(m_nFriendID, m_nEpisodeNum)) {
        SetLabelText("Label_SubTitle", GetText(row->text_1));
        ShowPicture("Texture_Pic2", row->pic_1);
    }
    // The card's heading is the board's own mark, the same in every language.
    SetLabelText("Label_QuestTitle", "EPISODE." + std::to_string(m_nEpisodeNum));
    SetLabelText("Label_Title", YUUtils::GetTextFormat("TEXT_QUEST_TITLE", m_nEpisodeNum));
    StartRoutine(AddAllAvailableQuest());
    if (auto* panel = GetNode()->GetComponent<engine::UIPanel>()) panel->SetAlpha(0);
    if (engine::Node* present = GetControl("PresentGroup")) {
        // Kept because UpdateQuestProgressAsync plays the clear clip on this same player once the
        // bar is full, and skips that step when there is no player.
        clearEpisodeCutscene = Clips(present);
        clearEpisodeCutscene->Play(QuestClips::kPresentIdle);
    }
}

void UIQuest::ShowPicture(const std::string& objName, const std::string& path) {
    // A picture the sheet lacks leaves the template's own.
    const std::string name = QuestTables::SheetPicture(path);
    if (!name.empty()) SetSpriteName(objName, name);
}

// ---- the list ------------------------------------------------------------------------------------

int UIQuest::DoneCount(const EpisodequestdataSQLData& row) {
    UserDataManager* user = UserDataManager::instance();
    int done = 0;
    for (int id : Numbers(row.quest_ids, false)) {
        // Counts only the unbroken run from the start, because the result also serves as the index
        // of the current quest. With quests 11, 12, 13 of which 11 and 13 are done, the answer is
        // 1 and 12 is current. Without user data it is 0.
        if (!user || user->GetQuestState(id, E_QUEST_LIST_TYPE_STARTQUEST) < E_QUEST_LIST_TYPE_WAIT_REMOVE) break;
        ++done;
    }
    return done;
}

// Does nothing when the group is already listed, so a row keeps the progress it was first pushed
// with.
void UIQuest::PushQuestInfo(const EpisodequestdataSQLData& row, int doneCount) {
    if (m_QuestList.GetInfo(row.id)) return;
    auto info = std::make_shared<QuestInfoList>();
    QuestInfoList& q = *info;
    q.nEpisodeQuestID = row.id;
    q.questList = Numbers(row.quest_ids, false);
    // Equals the size of questList when every quest of the group is done, one past the last entry.
    // Code that uses it as an index must clamp it first, as SetQuestInfo, RequestEnterQuest and
    // OnStartButton do.
    q.nCurQuestProgressIndex = doneCount;
    q.eQuestListType = E_QUEST_LIST_TYPE_STARTQUEST;
    q.strQuestDesc = GetText(row.description);
    q.strQuestMsg = GetText(row.quest_desc);
    q.questCharacter = static_cast<E_FRIENDS_INDEX>(row.quest_character);
    // Zeros are kept here, unlike in the quest ids, because SetQuestInfo picks a picture by
    // position; dropping a zero would shift the later entries onto the wrong quest.
    q.nRewardIDList = Numbers(row.variation_ids, true);
    m_QuestList.AddInfo(row.id, info);
}

// Builds the tab in a fixed order: sort the groups by state, ask the server for prices, add the
// advertisement, then play the removals and additions. Rows are drawn only in that last step, once
// the prices are known.
Routine UIQuest::AddAllAvailableQuest() {
    RemainQuestCount = CompletedQuestCount = 0;
    const int w = CurrentWorld();
    std::vector<std::shared_ptr<EpisodequestdataSQLData>> rows;
    for (const auto& row : QuestTables::EpisodeGroups())
        if (Extension::ToWorldType(row->friend_id) == w && row->friend_id == m_nFriendID &&
            row->episode == m_nEpisodeNum)
            rows.push_back(row);
    // Groups waiting for removal are pushed first and without the condition check below, since
    // they need a row on the board before it can be seen leaving.
    for (const auto& row : rows)
        if (GroupState(row->id, E_QUEST_LIST_TYPE_ADDED) == E_QUEST_LIST_TYPE_WAIT_REMOVE)
            PushQuestInfo(*row, DoneCount(*row));
    for (const auto& row : rows) {
        E_QUEST_LIST_TYPE st = GroupState(row->id, E_QUEST_LIST_TYPE_ADDED);
        if (st == E_QUEST_LIST_TYPE_COMPLETEQUEST) {
            ++CompletedQuestCount;
            continue;
        }
        // Counted before the condition check, so groups that are still locked belong to the total.
        // The completion bar then measures the whole episode and not just the rows on show.
        ++RemainQuestCount;
        if (st == E_QUEST_LIST_TYPE_WAIT_REMOVE) removeSceneQueue.push_back(row->id);
        auto types = engine::Split(row->condition_type, ';');
        // Only the first condition type is looked at. For type 1, every group named in
        // condition_value must have reached at least WAIT_REMOVE; parts that are not numbers are
        // ignored, and an empty list counts as met.
        if (!types.empty() && engine::ParseInt(types[0]).value_or(0) == 1) {
            bool met = true;
            for (const auto& part : engine::Split(row->condition_value, ';'))
                if (auto id = engine::ParseInt(part))
                    met = met && GroupState(*id, E_QUEST_LIST_TYPE_STARTQUEST) >= E_QUEST_LIST_TYPE_WAIT_REMOVE;
            if (!met) continue;
        }
        // A newly added group is only queued, so that Refresh_QuestListAsync can bring it in with
        // its animation. One waiting for removal already got its row in the first pass.
        if (st == E_QUEST_LIST_TYPE_ADDED)
            addedSceneQueue.push_back(row->id);
        else if (st != E_QUEST_LIST_TYPE_WAIT_REMOVE)
            PushQuestInfo(*row, DoneCount(*row));
    }
    // Groups waiting for removal still count as remaining here. With 3 completed and 2 remaining,
    // one of them waiting, the bar starts at 3/5 and UpdateQuestProgressAsync later takes it to
    // 4/5.
    RemovedQuest = static_cast<int>(removeSceneQueue.size());
    float x = CompletedQuestCount == 0 ? 0.0f
                                       : static_cast<float>(CompletedQuestCount) /
                                             static_cast<float>(CompletedQuestCount + RemainQuestCount);
    SetLabelText("Label_ProgressQuestComplete",
                 engine::Format("{0}%", ProgressPercent(CompletedQuestCount, CompletedQuestCount + RemainQuestCount)));
    SetProgressBarValue(GetNode(), "Progress_EpisodeComplete", x);
    // Must finish before the list is drawn: rows take their cost from the answer, and a quest
    // without a known price is shown at 1.
    co_await RequestEnterQuest();
    // The push is removed from the cache once its row exists, so the same message is not turned
    // into a row again.
    if (auto ad = NetworkControl::GetCachedMessage<Velmor::System::AdQuestBoardNotiPush>()) {
        auto info = std::make_shared<QuestInfoList>();
        info->questListItemType = QuestListItemType::Advertisement;
        info->questAdId = ad->adid();
        m_QuestList.AddInfo(kAdvertisementKey, info);
        NetworkControl::RemoveCachedMessage<Velmor::System::AdQuestBoardNotiPush>();
    }
    co_await Refresh_QuestListAsync();
}

Routine UIQuest::RequestEnterQuest() {
    Velmor::Mission::EnterQuestBoardReq req;
    for (int key : m_QuestList.GetKeyList()) {
        auto* row = dynamic_cast<QuestInfoList*>(m_QuestList.GetInfo(key));
        if (!row || row->questList.empty()) continue;
        const auto& list = row->questList;
        int p = row->nCurQuestProgressIndex;
        // One quest is sent per group, the one that can be started next. A finished group has no
        // next quest, so its last one stands in, the same choice SetQuestInfo makes for the cost.
        req.add_questsubids(p < static_cast<int>(list.size()) ? list[p] : list.back());
    }
    // Added groups have no row yet and so are not among the keys above. Their first quest is asked
    // for here, otherwise they would enter the board without a price.
    for (int id : addedSceneQueue)
        if (auto row = QuestTables::EpisodeGroup(id)) req.add_questsubids(row->quest_id_1);
    // Lowered before the request goes out, so that an answer arriving at once is not overwritten.
    // The loop at the end leaves only when this is set, so both the reply and the end handler must
    // set it.
    _pricesAnswered = false;
    // Refused, dropped or cleared, the board still lists its quests with the prices it knew;
    // the server checks each price again when a quest is reported.
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::EnterQuestBoardRes>(
        req, {this, [this](const Velmor::Mission::EnterQuestBoardRes& res) { OnPricesReply(res); }},
        {this, [this](Velmor::RequestEnd) { _pricesAnswered = true; }});
    while (!_pricesAnswered) co_await NextFrame();
}

void UIQuest::OnPricesReply(const Velmor::Mission::EnterQuestBoardRes& res) {
    // Each answer replaces the whole table. A quest the new answer leaves out goes back to the
    // default of GetSubQuestPrice, not to its earlier price.
    m_dicQuestPrice.clear();
    for (const auto& [id, cost] : res.questsubidcostbellmap()) m_dicQuestPrice[id] = cost;
    _pricesAnswered = true;
}

int UIQuest::GetSubQuestPrice(int questId) const {
    auto it = m_dicQuestPrice.find(questId);
    // A quest without a known price costs 1, both on the row and when OnStartButton charges for
    // it.
    return it == m_dicQuestPrice.end() ? 1 : it->second;
}

// ---- drawing a row ----------------------------------------------------------------------------------

void UIQuest::SetQuestInfo(engine::Node* obj, QuestInfoList& info) {
    // Runs on a row's first drawing only: once the body carries the real name, the lookup of the
    // template name finds nothing and the line is skipped.
    if (engine::Node* body = obj ? obj->Find(kTemplateBody) : nullptr) body->SetName("Button_QuestList");
    engine::Node* b = YUUtils::FindGameObject(obj, "Button_QuestList");
    if (!b) return;
    if (info.questListItemType == QuestListItemType::Advertisement) {
        // Row objects are reused, so a quest may have been drawn in this one before. Whatever a
        // quest row shows has to be switched off here, and the quest branch hides the
        // advertisement in return.
        YUUtils::SetEnable(b, "Advertisement", true);
        YUUtils::SetEnable(b, "CheckObj", false);
        YUUtils::SetEnable(b, "Button_StartQuest", false);
        YUUtils::SetEnable(b, "CompleteGroup", false);
        YUUtils::SetEnable(b, "QuestCheckGrid", false);
        YUUtils::SetEnable(b, "Label_CheckCount", false);
        YUUtils::SetEnable(b, "Label_Desc", false);
        // The advert's own picture, not what a quest row drawn here before left in the slot.
        if (engine::Node* icon = YUUtils::FindGameObject(b, "Texture_Icon"))
            if (auto* loader = icon->GetComponent<WorldObjectPicLoader>()) loader->spriteName.clear();
        SetSprite(b, "Texture_Icon", "icon_store_advert");
        SetLabelText(b, "Label_Advertisement",
                     "[c43b7a]" + GetText("text_ad_quest_1") + "\n[e273b3]" + GetText("text_ad_quest_2"));
        SetLabelText(b, "Label_ButtonAd", GetText("text_ad_common_1"));
        return;
    }
    YUUtils::SetEnable(b, "Advertisement", false);
    YUUtils::SetEnable(b, "Label_Desc", true);
    const int n = static_cast<int>(info.questList.size());
    const int p = info.nCurQuestProgressIndex;
    // The progress index is clamped because it equals n once all quests are done. OnStartButton
    // repeats this calculation, so the two must stay alike for the charge to match the number on
    // the row.
    const int cost = n > 0 ? GetSubQuestPrice(info.questList[std::min(p, n - 1)]) : 0;
    SetPriceTypeSprite(b, "Sprite_Cost", E_PRICE_TYPE_MATERIAL);
    SetLabelText(b, "Label_CostValue", std::to_string(cost));
    SetLabelText(b, "Label_Desc", info.strQuestDesc);
    SetY(YUUtils::FindGameObject(b, "Label_Desc"), n == 1 ? 36 : 44);
    YUUtils::SetEnable(b, "Button_StartQuest", true);
    if (engine::Node* start = YUUtils::FindGameObject(b, "Button_StartQuest"))
        Clips(start)->Play(QuestClips::kStartButtonIdle);
    engine::Node* checkTemplate = YUUtils::FindGameObject(b, "CheckObj");
    if (checkTemplate) checkTemplate->SetActive(false);

    engine::Node* grid = YUUtils::FindGameObject(b, "QuestCheckGrid");
    engine::Node* count = YUUtils::FindGameObject(b, "Label_CheckCount");
    if (n > 1 && grid && checkTemplate) {
        const bool twoLines = info.strQuestDesc.find('\n') != std::string::npos;
        // A description of two lines takes more height, so the marks and their count sit 10 units
        // lower.
        const float y = twoLines ? 10 : 20;
        grid->SetActive(true);
        grid->SetLocalPosition(engine::Vec3(-112, y, 0));
        if (count) count->SetActive(true);
        while (grid->ChildCount() > 0) engine::DestroyImmediate(grid->Child(grid->ChildCount() - 1));
        // Starts at the true progress and is set one lower when the newest mark has not been shown
        // yet. With 2 of 3 done and the second mark new, the label reads "1/3" until CheckAction
        // writes "2/3".
        int counter = p;
        for (int i = 0; i < n; ++i) {
            engine::Node* check = YUUtils::MakeCloneObject(checkTemplate, grid, false);
            check->SetName("Check_" + std::to_string(i));
            check->SetLocalPosition(engine::Vec3(0));
            check->SetLocalScale(1);
            check->SetActive(true);
            engine::Node* mark = YUUtils::FindGameObject(check, "Sprite_Check");
            if (mark) mark->SetActive(i < p);
            // Only the newest mark can be animated; earlier ones appear at full size. The stored
            // flag, one per quest id, tells whether this mark has already had its animation.
            if (i < p && mark && i == p - 1 &&
                PlayerPrefsSecure::GetInt("QUESTCHECK_" + std::to_string(info.questList[i]), 0) == 0) {
                mark->SetLocalScale(0);  // pops in with the check animation
                counter = i;
            }
        }
        // The clones were all placed at the origin, so the layout has to run after the loop to
        // spread them out.
        if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
        if (p > 0) Sound::Play("sfx_021");
        if (count) {
            SetLabelText(count, engine::Format("{0}/{1}", std::max(0, counter), n));
            // The label's x starts from the grid's own -112, moves 28 for each mark and leaves 12
            // more as a gap. Three marks put it at 84 - 112 + 12 = -16.
            count->SetLocalPosition(engine::Vec3(static_cast<float>(n * 28 - 112 + 12), y, 0));
        }
        if (p > 0) {
            std::string key = "QUESTCHECK_" + std::to_string(info.questList[std::min(p - 1, n - 1)]);
            if (PlayerPrefsSecure::GetInt(key, 0) == 0) {
                // Set before the animation starts, so another drawing of this row neither hides
                // the mark nor starts CheckAction again. It must come after the loop above, which
                // reads the same flag to decide whether to hide the mark.
                PlayerPrefsSecure::SetInt(key, 1, true);
                StartRoutine(CheckAction(info, engine::Ref<engine::Node>(obj)));
            }
        }
    } else {
        if (grid) grid->SetActive(false);
        if (count) count->SetActive(false);
    }
    // The picture follows the current quest but stays inside both lists. With progress 3, 4
    // pictures and 3 quests it is min(3, 3, 2) = 2; if either list is empty it is -1 and the icon
    // is left alone.
    const int m = std::min({p, static_cast<int>(info.nRewardIDList.size()) - 1, n - 1});
    if (m >= 0) QuestTables::ShowVariationPicture(YUUtils::FindGameObject(b, "Texture_Icon"), info.nRewardIDList[m]);
}

// The info is taken by value and the row as a Ref, because the list may drop either while this
// routine waits. The row is therefore tested again after each pause before it is touched.
Routine UIQuest::CheckAction(QuestInfoList info, engine::Ref<engine::Node> obj) {
    co_await Seconds(0.5f);
    if (!obj) co_return;
    const int p = info.nCurQuestProgressIndex, n = static_cast<int>(info.questList.size());
    engine::Node* check = YUUtils::FindGameObject(obj.Get(), "Check_" + std::to_string(p - 1));
    engine::Node* mark = check ? YUUtils::FindGameObject(check, "Sprite_Check") : nullptr;
    if (mark) {
        // SetQuestInfo left this mark at scale 0, so it swells to 1.4 and then settles at 1. Each
        // tween is given its full 0.15 seconds before the next one begins.
        auto* up = engine::TweenScale::Begin(mark, 0.15f, engine::Vec3(1.4f, 1.4f, 1));
        up->ease = engine::Ease::OutQuad;
        co_await Seconds(0.15f);
        if (!obj) co_return;
        auto* down = engine::TweenScale::Begin(mark, 0.15f, engine::Vec3(1, 1, 1));
        down->ease = engine::Ease::OutQuad;
    }
    co_await Seconds(0.15f);
    if (!obj) co_return;
    if (engine::Node* count = YUUtils::FindGameObject(obj.Get(), "Label_CheckCount")) {
        SetLabelText(count, engine::Format("{0}/{1}", std::max(0, p), n));
        engine::TweenScale::Begin(count, 0.15f, engine::Vec3(1.4f, 1.4f, 1))->ease = engine::Ease::OutQuad;
        co_await Seconds(0.15f);
        if (!obj) co_return;
        engine::TweenScale::Begin(count, 0.15f, engine::Vec3(1, 1, 1))->ease = engine::Ease::OutQuad;
    }
}

// ---- presenting ---------------------------------------------------------------------------------------

void UIQuest::Refresh_QuestList() {
    m_QuestList.Refresh();
    engine::Log::Info("GetInfoCount : {}", m_QuestList.GetInfoCount());
    CheckRemainQuest();
}

Routine UIQuest::Refresh_QuestListAsync() {
    // OnStartButton refuses clicks while this is false, so no quest can be started from a row that
    // is about to leave or move. It is raised again only after both queues are played out.
    m_bClickable = false;
    m_QuestList.Refresh(true);
    bool removed = false, added = false;
    while (!removeSceneQueue.empty()) {
        int id = removeSceneQueue.front();
        removeSceneQueue.pop_front();
        // The group is stored as completed before its animation, not after. If the board goes away
        // during the scene, the next build counts the group as completed and does not queue the
        // removal again.
        if (UserDataManager* user = UserDataManager::instance())
            user->SetEPQuestState(id, E_QUEST_LIST_TYPE_COMPLETEQUEST);
        co_await RemoveQuestItemGracefullyAsync(id);
        co_await Seconds(0.2f);
        removed = true;
    }
    // The pause and redraw matter only when rows are left on the board; on an empty list the first
    // new row enters without delay.
    if (!addedSceneQueue.empty() && m_QuestList.GetInfoCount() > 0) {
        co_await Seconds(0.5f);
        m_QuestList.Refresh();
    }
    while (!addedSceneQueue.empty()) {
        int id = addedSceneQueue.front();
        addedSceneQueue.pop_front();
        // Moves the group out of ADDED, so the next time the board is built it is listed directly
        // instead of being brought in again.
        if (UserDataManager* user = UserDataManager::instance())
            user->SetEPQuestState(id, E_QUEST_LIST_TYPE_STARTQUEST);
        auto row = QuestTables::EpisodeGroup(id);
        if (!row) continue;
        PushQuestInfo(*row, 0);
        m_QuestList.Refresh();
        if (engine::Node* obj = m_QuestList.GetObj(id))
            if (engine::Node* b = YUUtils::FindGameObject(obj, "Button_QuestList"))
                Clips(b)->Play(QuestClips::kButtonAdd);
        Sound::Play("sfx_015");
        added = true;
    }
    CheckRemainQuest();
    // After removals alone the remaining rows move up. Clicks stay blocked until the top row is
    // within 0.1 of its place, for at most 50 checks of 0.1 seconds, about 5 seconds.
    if (removed && !added && m_QuestList.GetInfoCount() > 0) {
        for (int i = 0; i < 50; ++i) {
            engine::Node* first = m_QuestList.GetRankedObj(0);
            if (!first || first->LocalPosition().y >= -0.1f) break;
            co_await Seconds(0.1f);
        }
    }
    m_bClickable = true;
    _listReady = true;
}

void UIQuest::RemoveQuestItemGracefully(int key) {
    engine::Node* obj = m_QuestList.GetObj(key);
    if (!obj) return;
    // The object is fetched and queued before its info leaves the list, because the key is what
    // finds it. OnRemoveItem takes objects from the front, so they are returned in the order they
    // were queued.
    m_RemoveListQueue.emplace_back(obj);
    m_QuestList.RemoveInfoFromList(key);
    engine::Vec3 at = obj->LocalPosition();
    // The row's tweens may be the list's own, left with a step delay by its last layout: the
    // slide and the fade start now, from the start of the curve and from full.
    auto* slide = engine::TweenPosition::Begin(obj, 0.5f, at - engine::Vec3(kRemoveSlide, 0, 0));
    slide->delay = 0;
    slide->curve = RemoveEase;
    slide->ResetToBeginning();
    auto* fade = engine::TweenAlpha::Begin(obj, 0.5f, 0);
    fade->delay = 0;
    fade->from = 1;
    fade->ResetToBeginning();
    engine::Ref<UIQuest> self(this);
    // This timer equals the length of the slide, so the list closes the gap once the row is out.
    // The object itself is handed back by the second timer at 1.3 seconds.
    Extension::DelayInvoke(
        this,
        [self] {
            if (self) self->Refresh_QuestList();
        },
        0.5f);
    Extension::DelayInvoke(
        this,
        [self] {
            if (self) self->OnRemoveItem();
        },
        1.3f);
}

void UIQuest::OnRemoveItem() {
    if (m_RemoveListQueue.empty()) return;
    engine::Ref<engine::Node> obj = m_RemoveListQueue.front();
    // Taken off the queue before the null check, so an object that has already been destroyed uses
    // up its own turn and does not block those behind it.
    m_RemoveListQueue.pop_front();
    if (!obj) return;
    // The object goes back to be used for another row, which must not inherit the slide's target
    // or its easing.
    if (auto* tween = obj->GetComponent<engine::TweenPosition>()) engine::DestroyImmediate(tween);
    m_QuestList.ReturnObject(obj.Get());
}

Routine UIQuest::RemoveQuestItemGracefullyAsync(int key) {
    engine::Node* obj = m_QuestList.GetObj(key);
    auto* info = dynamic_cast<QuestInfoList*>(m_QuestList.GetInfo(key));
    // Read before the info is removed below, since the pointer may not outlive that call; only
    // this flag is used afterwards.
    const bool multi = info && info->questList.size() > 1;
    engine::Ref<engine::Node> ref(obj);
    if (obj) m_RemoveListQueue.emplace_back(obj);
    m_QuestList.RemoveInfoFromList(key);
    // A group of several quests may still be playing its last check mark. CheckAction needs 0.5 +
    // 3 × 0.15 = 0.95 seconds to reach its final tween, so the row waits about that long before it
    // leaves.
    if (multi) co_await Seconds(1);
    if (ref) {
        if (engine::Node* b = YUUtils::FindGameObject(ref.Get(), "Button_QuestList"))
            Clips(b)->Play(QuestClips::kButtonRemove);
        if (!multi) {
            YUUtils::SetEnable(ref.Get(), "QuestCheckGrid", false);
            SetLabelText(ref.Get(), "Label_CheckCount", std::string());
        }
    }
    Sound::Play("sfx_020");
    co_await Seconds(1);
    if (multi && ref) {
        YUUtils::SetEnable(ref.Get(), "QuestCheckGrid", false);
        SetLabelText(ref.Get(), "Label_CheckCount", std::string());
    }
    // The target counts the whole batch of removals, so the first one takes the bar to its final
    // value and the later ones find it already there.
    co_await UpdateQuestProgressAsync();
    m_QuestList.Refresh();
    OnRemoveItem();
    if (RemovedQuest != RemainQuestCount) co_return;

    // Every unfinished group of the episode was waiting for removal: the episode is over.
    if (WorldControl* world = WorldControl::instance())
        for (int i = 1; i <= 5; ++i) world->PlayFriendsAction(i, E_WORLDPLAYER_STATE_IDLE_1);
    bool nextEpisode = false;
    // The table decides which clear screen follows: if this friend has a group in the next episode
    // only the episode is over, otherwise the house is finished.
    for (const auto& row : QuestTables::EpisodeGroups())
        nextEpisode = nextEpisode || (row->friend_id == m_nFriendID && row->episode == m_nEpisodeNum + 1);
    UIManager* ui = UIManager::instance();
    if (nextEpisode) {
        // The index is stored before the screen is created, so the screen can read it from the
        // start.
        if (auto row = QuestTables::ClearEpisode(CurrentTown(), UserDataManager::GetCurrentEpisode()))
            UIClearEpisode::ClearedEpisodeIndex = row->id;
        engine::Log::Info("Clear Episode UI Created!");
        if (ui) ui->CreateUINow(E_UI_LAYER_COMMON, "UI_ClearEpisode", E_UI_CREATE_MODE_ADDITIVE);
        OnCloseUI();
    } else {
        UIClearHouse::ClearedCharacterIndex = CurrentTown();
        if (ui) co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_ClearHouse", E_UI_CREATE_MODE_ADDITIVE);
        OnCloseUI();
    }
}

Routine UIQuest::UpdateQuestProgressAsync() {
    const int den = CompletedQuestCount + RemainQuestCount, num = CompletedQuestCount + RemovedQuest;
    // The zero cases are settled first, which keeps an episode without groups from dividing by
    // zero. The value reaches 1 only when the completed and removed groups together make up the
    // whole total.
    float f = den == 0 || num == 0 ? 0.0f : static_cast<float>(num) / static_cast<float>(den);
    co_await SetProgressBarValueAsync(engine::Ref<engine::Node>(GetNode()), "Progress_EpisodeComplete", f,
                                      kProgressSpeed);
    SetLabelText("Label_ProgressQuestComplete", engine::Format("{0}%", ProgressPercent(num, den)));
    if (f >= 1 && clearEpisodeCutscene) {
        clearEpisodeCutscene->Play(QuestClips::kPresentClear);
        while (clearEpisodeCutscene && clearEpisodeCutscene->IsPlaying()) co_await NextFrame();
    }
}

void UIQuest::CheckRemainQuest() {
    // The advertisement counts as a row, so while it is listed the empty message stays hidden even
    // if no quest is left.
    if (m_QuestList.GetInfoCount() > 0) {
        SetActive("Sprite_NoQuest", false);
        SetActive("Button_NextWorld", false);
        SetLabelText("Label_NoQuest", "");
        SetLabelText("Label_NoQuestDesc", "");
        return;
    }
    SetActive("Sprite_NoQuest", true);
    // An empty list has three messages, depending on whether the world on show lies before, at or
    // after the selected town's world. The button to another world appears only when the two
    // differ.
    const int w = CurrentWorld(), a = Extension::ToWorldType(CurrentTown());
    const char* title = w < a ? "text_quest_world_fin_2" : w == a ? "text_fin_quest_popup_1" : "text_quest_world_fin_4";
    const char* desc = w < a ? "text_quest_world_fin_3" : w == a ? "text_fin_quest_popup_2" : "text_quest_world_fin_5";
    SetLabelText("Label_NoQuest", GetText(title));
    SetLabelText("Label_NoQuestDesc", GetText(desc));
    SetActive("Button_NextWorld", w != a);
}

// ---- the advertisement row ------------------------------------------------------------------------------

void UIQuest::OnClickedAdvertisement(const QuestInfoList& info) {
    engine::Log::Info("OnClickedAdvertisement");
    AdmobManager* ads = AdmobManager::instance();
    if (!ads) return;
    engine::Ref<UIQuest> self(this);
    // Copied because the callback runs after the advertisement, when the row that info refers to
    // may be gone. The board is held as a Ref for the same reason.
    std::string adId = info.questAdId;
    ads->Show(AdmobType::Quest, [self, adId] {
        Velmor::System::AdQuestBoardRewardReq req;
        req.set_adid(adId);
        Velmor::NetworkManager::Instance().Request<Velmor::System::AdQuestBoardRewardRes>(
            req,
            {self.Get(), [self](const Velmor::System::AdQuestBoardRewardRes& res) {
                 if (!self) return;
                 // An empty next id means there are no more advertisements, so the row goes, and
                 // the empty message is shown if it was the last one. Otherwise the row stays and
                 // its next click uses the new id.
                 if (res.nextadid().empty()) {
                     self->m_QuestList.RemoveInfo(kAdvertisementKey, true);
                     if (self->m_QuestList.GetInfoCount() == 0) self->CheckRemainQuest();
                 } else if (auto* row = dynamic_cast<QuestInfoList*>(self->m_QuestList.GetInfo(kAdvertisementKey))) {
                     row->questAdId = res.nextadid();
                 }
                 if (MessagePopupManager* popups = MessagePopupManager::instance())
                     popups->PushMessage(GetText("text_ad_common_popup_1"));  // the small popup
             }});
    });
}

// ---- starting a quest --------------------------------------------------------------------------------------

void UIQuest::OnStartButton(int slot) {
    auto* row = dynamic_cast<QuestInfoList*>(m_QuestList.GetInfo(slot));
    // The advertisement row never has quests, so it is turned away here as well.
    if (!row || row->questList.empty() || !m_bClickable) return;
    const QuestInfoList& r = *row;
    // The status bar is blocked from here until StartQuest frees it. The branch for too little
    // money has to free it itself, because it never gets that far.
    StatusClickable(false);
    const int n = static_cast<int>(r.questList.size());
    const int price = GetSubQuestPrice(r.questList[std::min(r.nCurQuestProgressIndex, n - 1)]);
    UserDataManager* user = UserDataManager::instance();
    if (!user || user->GetMoney(E_PRICE_TYPE_MATERIAL) < price) {
        StatusClickable(true);
        if (UIManager* ui = UIManager::instance())
            ui->CreateUI(E_UI_LAYER_POPUP, "UI_PopupEmptyBell", E_UI_CREATE_MODE_ADDITIVE);
        return;
    }
    Sound::Play("sfx_001");
    m_ePreMaterialMode = static_cast<int>(user->GetMaterialValueMode());
    user->SetMaterialValueMode(E_MATERIAL_VALUE_MODE_MATERIAL);
    // The real balance drops at once, while the count on screen follows later, when the flight
    // ends. Both ways out of this method must therefore lower the display by the same price.
    user->AddRealMoney(E_PRICE_TYPE_MATERIAL, -price);
    _startPending = true;
    m_bClickable = false;
    // The group and quest are copied into members because StartQuest runs after the flight, when
    // the row's info may no longer exist.
    EpisodeID = r.nEpisodeQuestID;
    QuestIdx = r.nCurQuestProgressIndex;
    engine::Node* rowObj = m_QuestList.GetObj(slot);
    startQuestObject = rowObj ? YUUtils::FindGameObject(rowObj, "Button_StartQuest") : nullptr;
    ShowNormalBells(false);
    UIManager* ui = UIManager::instance();
    engine::Node* cost = rowObj ? YUUtils::FindGameObject(rowObj, "Sprite_Cost") : nullptr;
    // Without the UI or a cost icon there is nothing for the flight to go to, so the display is
    // lowered and the quest starts straight away.
    if (!ui || !cost) {
        user->SetDisplayBellCount(user->GetBellDisplayCount() - price);
        ShowNormalBells(true);
        StartQuest();
        return;
    }
    engine::Ref<UIQuest> self(this);
    engine::Node* costValue = YUUtils::FindGameObject(rowObj, "Label_CostValue");
    // The label's place and style are captured as plain values, so the callback that dresses the
    // flying amount does not depend on the row still being there.
    const bool hasCostLabel = costValue != nullptr;
    // The row's own price, from its icon, where the flown amount lands (world units).
    const engine::Vec2 costOffset =
        costValue ? engine::Vec2(costValue->Position()) - engine::Vec2(cost->Position()) : engine::Vec2(0);
    auto* costText = costValue ? costValue->GetComponent<engine::UILabel>() : nullptr;
    const engine::Vec2 costSize = costText ? costText->Size() : engine::Vec2(0);
    const int costFont = costText ? costText->FontSize() : 0;
    const engine::TextAlign costAlign = costText ? costText->Alignment() : engine::TextAlign::Center;
    StartRoutine(ui->MoveMoneyEffect(
        E_PRICE_TYPE_MATERIAL, ui->GetPricePos(E_PRICE_TYPE_MATERIAL), cost->Position(), engine::Vec2(0),
        engine::Vec2(0), price, 0.35f, UIAction([self] {
            if (self) self->PlayStartQuestScene();
        }),
        UIAction([self, price] {
            // The shown balance is corrected even if the board has gone, because the money is
            // already spent. Only the start of the quest needs the board.
            if (UserDataManager* u = UserDataManager::instance())
                u->SetDisplayBellCount(u->GetBellDisplayCount() - price);
            ShowNormalBells(true);
            if (self) self->StartQuest();
        }),
        [hasCostLabel, costOffset, costSize, costFont, costAlign](engine::Node* particle) {
            if (!hasCostLabel) return;
            auto* label = YUUtils::FindComponent<engine::UILabel>(particle, "Label_Cost");
            if (!label) return;
            label->SetEffect(engine::TextEffect::None);
            label->SetColor(kCostInk);
            // The amount glows over the row's own price under "Start", as the row writes it,
            // not above the icon, where it stood over the button's word as it swelled in.
            engine::Node& node = label->node();
            if (engine::Node* glow = node.Parent()) {
                // The offset was measured in world units, so it is added to the glow's world
                // position and then converted to its local space, where the label is placed.
                const engine::Vec2 at = glow->WorldToLocal(engine::Vec2(glow->Position()) + costOffset);
                node.SetLocalPosition(engine::Vec3(at, node.LocalPosition().z));
            }
            if (costSize.x > 0) label->SetSize(costSize);
            if (costFont > 0) label->SetFontSize(costFont);
            label->SetAlignment(costAlign);
        },
        false));
}

void UIQuest::PlayStartQuestScene() {
    if (!startQuestObject) return;
    if (engine::Node* parent = startQuestObject->Parent()) Clips(parent)->Play(QuestClips::kButtonAccept);
    Sound::Play("sfx_016");
}

void UIQuest::StartQuest() {
    // Leaves without doing anything when no quest has been chosen: group ids start above 0 and the
    // progress index is never negative.
    if (EpisodeID <= 0 || QuestIdx < 0) return;
    _startPending = false;
    // Not tied to this board, which closes a few lines below. The status bar must become clickable
    // again even after the board is gone.
    Extension::DelayInvoke([] { StatusClickable(true); }, 1.0f);
    // Runs on QuestUtils and not on this board, so that closing the board does not end the
    // routine.
    if (QuestUtils* utils = QuestUtils::instance()) utils->StartRoutine(utils->OnStartQuest(EpisodeID, QuestIdx));
    OnCloseUI();
}

void UIQuest::StartGame() {
    if (UIManager* ui = UIManager::instance()) {
        // A popup still open from an earlier call is removed first, so there is one at a time and
        // the hook fills a new one.
        ui->RemoveUI(E_UI_LAYER_POPUP, "ui_gamestart");
        engine::Log::Info("Start Game!!!");
        UIBase* popup = ui->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE);
        if (auto& fill = QuestHooks::Get().fillStartPopup; popup && fill) fill(popup);
    }
    OnCloseUI();
}

std::string UIQuest::GetCharacterSpriteName(int index) {
    // The picture numbers do not follow the index: 2 maps to 04 and 3 to 02. Any index outside 2
    // to 5 gets the first picture.
    switch (index) {
        case 2: return "icon_quest_kobTalk_04";
        case 3: return "icon_quest_kobTalk_02";
        case 4: return "icon_quest_kobTalk_05";
        case 5: return "icon_quest_kobTalk_03";
        default: return "icon_quest_kobTalk_01";
    }
}

int UIQuest::GetCurFriendsEpisodeCount() {
    // Counts the clear rows of the selected town. The result stays 0 when the table is not
    // available.
    int count = 0;
    if (auto* master = SQLiteDataManager::instance().GetMasterData<ClearepisodedataMaster>())
        for (const auto& [id, row] : master->GetDataList())
            if (auto typed = std::dynamic_pointer_cast<ClearepisodedataSQLData>(row);
                typed && typed->friendnum == CurrentTown())
                ++count;
    return count;
}
