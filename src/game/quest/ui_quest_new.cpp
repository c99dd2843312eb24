// The new-quest banner and the store of the board's new marks.
#include "engine/anim/clip_player.h"
#include "engine/values/text.h"
#include "game/core/extension.h"
#include "game/core/preferences.h"
#include "game/quest/quest_clips.h"
#include "game/quest/quest_utils.h"
#include "game/quest/ui_quest.h"
#include "game/ui/yu_utils.h"

using engine::Routine;
using engine::Seconds;

// ---- the banner ------------------------------------------------------------------------------

void UIQuestNew::Describe(engine::Type<UIQuestNew>& type) { type.Base<UIBase>(); }

// The clips are registered before Play starts, because the routine plays and measures them by
// name. A node without a ClipPlayer gets its texts but no routine.
void UIQuestNew::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_NewQuest", GetText("TEXT_QUEST_NEW"));
    SetLabelText("Label_Title", GetText("TEXT_QUEST_NEW_TITLE"));
    _animator = GetNode()->GetComponent<engine::ClipPlayer>();
    if (_animator) {
        QuestClips::Register(*_animator);
        StartRoutine(Play());
    }
}

Routine UIQuestNew::Play() {
    _animator->Play(QuestClips::kQuestNew);
    // The banner stays two seconds past the end of its clip: a clip of 1.5 seconds delays the
    // closing by 3.5.
    co_await Seconds(_animator->Length(QuestClips::kQuestNew) + 2.0f);
    OnEndAnimation();
}

void UIQuestNew::OnEndAnimation() {
    if (!_animator) return OnCloseUINow();
    _animator->Play(QuestClips::kQuestNewOut);
    // The banner may be gone before the delay ends, so the callback holds a Ref and tests it; a
    // bare this could dangle.
    engine::Ref<UIQuestNew> self(this);
    Extension::DelayInvoke(
        [self] {
            if (self) self->OnCloseUINow();
        },
        _animator->Length(QuestClips::kQuestNewOut));
}

// The quest's place in quest_ids is the index looked up in variation_ids. With quest_ids
// "11;12;13", quest 12 gives index 1. A quest that is not listed keeps index 0, and an unknown
// episode leaves the banner unchanged.
void UIQuestNew::SetEpisodeQuestID(int epiQuestID, int questID) {
    auto row = QuestTables::EpisodeGroup(epiQuestID);
    if (!row) return;
    auto pieces = engine::Split(row->quest_ids, ';');
    int index = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (engine::ParseInt(pieces[i]).value_or(-1) == questID) {
            index = static_cast<int>(i);
            break;
        }
    QuestTables::ShowVariationPicture(YUUtils::FindGameObject(GetNode(), "Texture_Object"),
                                      YUUtils::GetIndexFromString(index, row->variation_ids));
    SetLabelText("Label_QuestName", GetText(row->quest_name));
}

MABREL_COMPONENT(UIQuestNew)

// ---- new marks ---------------------------------------------------------------------------------

namespace {
constexpr const char* kNewSecretTools = "SecretTool_New_ObjectIDs";
constexpr const char* kNewSpecialDecos = "SpecialDeco_New_ObjectIDs";
constexpr const char* kShowedSpecialDecos = "SpecialDeco_Showed_ObjectIDs";
}  // namespace

UIQuestData& UIQuestData::instance() {
    static UIQuestData data;
    return data;
}

// Ids come out in ascending order, each followed by a comma: 7 and 3 give "3,7,".
std::string UIQuestData::Write(const std::set<int>& ids) {
    std::string out;
    for (int id : ids) out += std::to_string(id) + ",";
    return out;
}

// Pieces that do not parse as a number are dropped, and repeated ids collapse in the set.
std::set<int> UIQuestData::Read(const std::string& text) {
    std::set<int> ids;
    for (const auto& part : engine::Split(text, ','))
        if (auto id = engine::ParseInt(part)) ids.insert(*id);
    return ids;
}

// Replaces all three sets, so marks added since the last Save are lost.
void UIQuestData::Load() {
    _newSecretTools = Read(Preferences::GetString(kNewSecretTools));
    _newSpecialDecoes = Read(Preferences::GetString(kNewSpecialDecos));
    _showedSpecialDecoes = Read(Preferences::GetString(kShowedSpecialDecos));
}

// Adding and removing marks touches only the sets in memory; they reach the preferences here.
void UIQuestData::Save() const {
    Preferences::SetString(kNewSecretTools, Write(_newSecretTools));
    Preferences::SetString(kNewSpecialDecos, Write(_newSpecialDecoes));
    Preferences::SetString(kShowedSpecialDecos, Write(_showedSpecialDecoes));
    Preferences::Save();
}

void UIQuestData::AddNewSpecialDeco(int decoId) {
    if (!_showedSpecialDecoes.count(decoId)) _newSpecialDecoes.insert(decoId);
}

// erase returns 0 for an id that was not marked new, so such an id is not recorded as showed
// either.
void UIQuestData::RemoveNewSpecialDeco(int decoId) {
    if (_newSpecialDecoes.erase(decoId)) _showedSpecialDecoes.insert(decoId);
}
