// The block record of the stage file, and copying a block into another cell.
#include <charconv>
#include <stdexcept>

#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/goals/mission_control.h"

namespace game::puzzle {

namespace {

using Json = nlohmann::ordered_json;

// A small fixed table that pairs enum values with their stage file names. It is searched in both
// directions: Name turns a value into text for GetBlockData, and ByName below turns text into a
// value for SetBlockData, so a spelling changed here changes reading and writing together.
template <class E, size_t N>
struct Names {
    std::array<std::pair<E, const char*>, N> items;
    const char* Name(E v) const {
        // A linear search over a handful of entries. A value that is not listed gives an empty
        // string, never null, so the result can always be stored as JSON text.
        for (auto& [e, n] : items)
            if (e == v) return n;
        return "";
    }
};

// MAX is left out of this table on purpose of use: it has no name to read, and
// Name(SwitchState::MAX) gives an empty string. The foot state table below leaves out its MAX in
// the same way.
constexpr Names<SwitchState, 5> kSwitch{{{{SwitchState::NONE, "NONE"},
                                          {SwitchState::NEUTRAL, "NEUTRAL"},
                                          {SwitchState::NORMAL, "NORMAL"},
                                          {SwitchState::NEUTRAL_REVERSED, "NEUTRAL_REVERSED"},
                                          {SwitchState::REVERSED, "REVERSED"}}}};
constexpr Names<E_FOOT_STATE, 4> kFootState{{{{E_FOOT_STATE::EMPTY, "EMPTY"},
                                              {E_FOOT_STATE::FOOT, "FOOT"},
                                              {E_FOOT_STATE::COVERED, "COVERED"},
                                              {E_FOOT_STATE::RIBBON, "RIBBON"}}}};
constexpr Names<E_FOOT_SET, 3> kFootSet{
    {{{E_FOOT_SET::NONE, "NONE"}, {E_FOOT_SET::EMPTY, "EMPTY"}, {E_FOOT_SET::FOOT, "FOOT"}}}};
constexpr Names<E_POPCORNPOT_STAT, 4> kPot{{{{E_POPCORNPOT_STAT::EMPTY, "EMPTY"},
                                             {E_POPCORNPOT_STAT::FILLED, "FILLED"},
                                             {E_POPCORNPOT_STAT::COVERED, "COVERED"},
                                             {E_POPCORNPOT_STAT::POP, "POP"}}}};

// Accepts the text only when the whole of it is one decimal int. "7" gives 7 and "-3" gives -3,
// while "7x" stops after the first character, so the end pointer does not match and the result is
// nullopt. Empty text, a leading space and a value too large for int also give nullopt.
std::optional<int> ParseNumber(const std::string& text) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// A member name in exact case, or a decimal number.
template <class E, class Parse>
E ReadEnum(const Json& info, const char* key, E fallback, Parse parse) {
    // The fallback covers only an absent key. A key that is present must hold a JSON string, since
    // get<std::string>() throws for other types; a number therefore has to be written as text,
    // such as "2".
    auto it = info.find(key);
    if (it == info.end()) return fallback;
    const std::string text = it->get<std::string>();
    // Names are tried before numbers, so the numeric form is reached only by text that the parser
    // does not know. This is what lets the reader take back the decimal values NameOrNumber
    // writes.
    if (auto v = parse(text)) return *v;
    if (auto n = ParseNumber(text)) return static_cast<E>(*n);
    // Text that is neither a name nor a number stops the load with the key and the text in the
    // message, instead of quietly becoming the fallback.
    throw std::invalid_argument(std::string("unknown ") + key + " " + text);
}

// Turns a table into the parse function ReadEnum expects. The returned lambda keeps a reference to
// the table, so the table must outlive it; the ones above have static storage and do.
template <class E, size_t N>
auto ByName(const Names<E, N>& names) {
    return [&names](const std::string& text) -> std::optional<E> {
        for (auto& [e, n] : names.items)
            if (text == n) return e;
        return std::nullopt;
    };
}

// As with ReadEnum, the fallback stands in for a missing key only. A key that holds text makes
// get<int>() throw.
int ReadInt(const Json& info, const char* key, int fallback) {
    auto it = info.find(key);
    return it == info.end() ? fallback : it->get<int>();
}
bool ReadBool(const Json& info, const char* key, bool fallback) {
    auto it = info.find(key);
    return it == info.end() ? fallback : it->get<bool>();
}

// A member's name; a value without one (a kind that carries a second kind's bits) as its
// decimal number, which the reader takes back.
template <class E>
std::string NameOrNumber(E value) {
    // An empty name is the sign that the value has none of its own, which selects the decimal
    // form.
    const std::string_view name = Name(value);
    return name.empty() ? std::to_string(static_cast<int>(value)) : std::string(name);
}

}  // namespace

// Restores a block from its record: the category first, then the feature, then the details of that
// feature's part, and the bubble last. "Category" is required and at() throws without it; the
// other keys have fallbacks, so a short record with only a category is valid.
void Block::SetBlockData(const Json& info) {
    const std::string cat = info.at("Category").get<std::string>();
    // "Matchable" is compared before the general parser runs and is stored as Popcorn.
    // GetBlockData writes the name of the stored category, so this word is not preserved by a load
    // and save.
    if (cat == "Matchable") {
        _category = Category::Popcorn;
    } else {
        _category = ReadEnum(info, "Category", Category::None, [](const std::string& t) { return ParseCategory(t); });
    }
    UpdateCategory();
    if (info.contains("Feature")) {
        const FeatureCategory f = ReadEnum(info, "Feature", FeatureCategory::None,
                                           [](const std::string& t) { return ParseFeatureCategory(t); });
        // The feature must be set before the switch, which tests the member _feature and not the
        // local f.
        SetFeature(f);
        switch (_feature) {
            // These kinds have no details to read from the record, so redrawing the block is
            // enough.
            case FeatureCategory::Ribbon:
            case FeatureCategory::StripeNS:
            case FeatureCategory::StripeEW: UpdateBlockSprite(); break;
            case FeatureCategory::Special: MakeFeatureSpecial(false); break;
            case FeatureCategory::RandomBox: MakeFeatureRandomBox(); break;
            case FeatureCategory::Fake: MakeFeatureFake(); break;
            case FeatureCategory::Event: MakeFeatureEvent(); break;
            case FeatureCategory::Sushi: MakeFeatureSushi(); break;
            case FeatureCategory::Star: MakeFeatureStar(Category::None); break;
            // Without a "Timer" the bomb starts at 10. The record has no key for the colour the
            // bomb replaced, so None is passed, whereas DuplicateBlock can hand over the source's.
            case FeatureCategory::Bomb: MakeFeatureBomb(ReadInt(info, "Timer", 10), Category::None); break;
            case FeatureCategory::Switch:
                MakeFeatureSwitch(ReadEnum(info, "SwitchState", SwitchState::NORMAL, ByName(kSwitch)),
                                  ReadBool(info, "DoNotMakeNeutral", false));
                break;
            case FeatureCategory::Number:
                // The part has to exist before its list can be filled, so it is built with the
                // number 1 and SetNumberData then puts in the real list. With no "BlockNumber" key
                // the text stays empty, which stands for one hidden number.
                MakeFeatureNumberBlock(1);
                if (NumberBlock* n = blockNumber()) {
                    // A list is written as text ("3;7"); a single number may also stand as a number.
                    const auto it = info.find("BlockNumber");
                    std::string numbers;
                    if (it != info.end())
                        numbers = it->is_number_integer() ? std::to_string(it->get<int>()) : it->get<std::string>();
                    n->SetNumberData(numbers);
                }
                break;
            case FeatureCategory::Foot:
                // The last argument is true when a foot block comes from a record and false when
                // DuplicateBlock copies one; keep the two calls apart when changing either.
                MakeFeatureFootBlock(ReadEnum(info, "FootState", E_FOOT_STATE::RIBBON, ByName(kFootState)),
                                     ReadEnum(info, "SetState", E_FOOT_SET::NONE, ByName(kFootSet)),
                                     ReadBool(info, "HasFoot", false), true);
                break;
            case FeatureCategory::PopcornPot:
                MakeFeaturePopcornPot(ReadEnum(info, "PopcornState", E_POPCORNPOT_STAT::EMPTY, ByName(kPot)));
                break;
            case FeatureCategory::Cooler:
                MakeFeatureCooler(ReadEnum(info, "Direction", VXDirection::South,
                                           [](const std::string& t) { return ParseDirection(t); }),
                                  ReadInt(info, "Turn", 5));
                break;
            case FeatureCategory::Dice: MakeFeatureDice(ReadInt(info, "Durability", 6)); break;
            default: break;
        }
    }
    // Read outside the feature branch, because a bubble can lie over a block of any kind, a plain
    // one included.
    SetIsBubbled(ReadBool(info, "Bubbled", false));
}

// Writes the record SetBlockData reads, with the same keys. Details are written only if the
// feature's part exists; otherwise the key is left out and the reader's fallback applies, so a
// bomb without its timer part would load with 10.
Json Block::GetBlockData() const {
    Json r = Json::object();
    r["Category"] = NameOrNumber(_category);
    // A plain block gets no "Feature" key at all, and the reader then skips its whole feature
    // branch.
    if (_feature != FeatureCategory::None) {
        r["Feature"] = NameOrNumber(_feature);
        switch (_feature) {
            case FeatureCategory::Bomb:
                if (BombTimer* b = bombTimer()) r["Timer"] = b->timer();
                break;
            case FeatureCategory::Switch:
                if (SwitchBlock* s = GetSwitch()) {
                    r["SwitchState"] = kSwitch.Name(s->state());
                    r["DoNotMakeNeutral"] = s->doNotMakeNeutral();
                }
                break;
            case FeatureCategory::Number:
                // The list is written as text even for a single number, so 7 becomes "7"; the
                // reader accepts both forms.
                if (NumberBlock* n = blockNumber()) r["BlockNumber"] = n->GetNumberData();
                break;
            case FeatureCategory::Foot:
                if (Foot* f = footBlock()) {
                    r["FootState"] = kFootState.Name(f->state());
                    r["SetState"] = kFootSet.Name(f->setState());
                    r["HasFoot"] = f->hasFoot();
                }
                break;
            case FeatureCategory::PopcornPot:
                if (PopcornPot* p = GetPopcornPot()) r["PopcornState"] = kPot.Name(p->stat());
                break;
            case FeatureCategory::Cooler:
                if (Cooler* c = cooler()) {
                    r["Direction"] = std::string(Name(c->direction()));
                    // This is the turn count the cooler started with, not what is left of it: the
                    // record describes a fresh block. DuplicateBlock, which copies a block in
                    // play, carries the remaining turns over as well.
                    r["Turn"] = c->initRemainTurn();
                }
                break;
            case FeatureCategory::Dice:
                if (DiceBlock* d = diceBlock()) r["Durability"] = d->durability();
                break;
            default: break;
        }
    }
    r["Bubbled"] = _isBubbled;
    return r;
}

// Makes this block a copy of `source`: shared state first, then the part for its kind, then the
// picture. A null source leaves this block unchanged.
void Block::DuplicateBlock(Block* source) {
    if (!source) return;
    SetCategory(source->category());
    SetFeature(source->feature());
    SetIsBubbled(source->isBubbled());
    if (auto* board = GameUIControl::instance) {
        GameUIControl::BlockRef src(source);
        // The burst-twice mark moves with the block instead of being copied: the source leaves the
        // set and this block enters it, and this block's burst control shows that it is ready.
        if (board->_hashBlockToBurstTwice.Contains(src)) {
            board->_hashBlockToBurstTwice.Remove(src);
            if (_burstControl) _burstControl->ShowReadyToBurst();
            board->_hashBlockToBurstTwice.Add(GameUIControl::BlockRef(this));
        }
    }
    switch (source->feature()) {
        case FeatureCategory::Star: {
            StarBlock* s = source->GetStar();
            MakeFeatureStar(s ? s->prevCategory() : Category::None);
            break;
        }
        case FeatureCategory::Fake: MakeFeatureFake(); break;
        case FeatureCategory::Bomb:
            // The bomb is copied with its current timer and the colour it had before, so the
            // countdown goes on from where the source stood.
            if (BombTimer* b = source->bombTimer()) MakeFeatureBomb(b->timer(), b->prevCategory());
            break;
        case FeatureCategory::Sushi:
            MakeFeatureSushi();
            // Building the sushi part does not take the source's progress, so the count and state
            // are copied afterwards, and only when both parts exist.
            if (SushiBlock* mine = GetSushi(), *theirs = source->GetSushi(); mine && theirs) {
                mine->SetSushiCount(theirs->sushiCount());
                mine->SetState(theirs->state());
            }
            break;
        case FeatureCategory::Switch:
            if (SwitchBlock* s = source->GetSwitch()) MakeFeatureSwitch(s->state(), s->doNotMakeNeutral());
            break;
        case FeatureCategory::Number:
            if (NumberBlock* n = source->blockNumber()) {
                // The order matters: the part is built, its list is copied through the same text
                // form the record uses, and then the state, colour, shown number and hidden flag
                // are laid over it. The category is set again because it must follow the building
                // and the state change.
                MakeFeatureNumberBlock(1);
                if (NumberBlock* mine = blockNumber()) mine->SetNumberData(n->GetNumberData());
                SetNumberState(static_cast<int>(n->state()));
                SetCategory(source->category());
                SetNBlockNumber(n->number());
                SetBHideNumber(n->bHideNumber());
                // The goal is told last, when the copy is complete, and gets both blocks: the one
                // being replaced and its successor.
                if (auto* goals = MissionControl::instance) goals->SetChangeNumberBlock(source, this);
            }
            break;
        case FeatureCategory::Foot:
            if (Foot* f = source->footBlock()) MakeFeatureFootBlock(f->state(), f->setState(), f->hasFoot(), false);
            break;
        case FeatureCategory::Event: MakeFeatureEvent(); break;
        case FeatureCategory::PopcornPot:
            if (PopcornPot* p = source->GetPopcornPot()) MakeFeaturePopcornPot(p->stat());
            break;
        case FeatureCategory::Cooler:
            if (Cooler* c = source->cooler()) {
                // The cooler is built with its starting turn count, then the turns still left are
                // set on the new part. A source that started at 5 and has 2 left gives a copy with
                // the same two values.
                MakeFeatureCooler(c->direction(), c->initRemainTurn());
                if (Cooler* mine = cooler()) mine->SetRemainTurn(c->remainTurn());
            }
            break;
        case FeatureCategory::Dice:
            if (DiceBlock* d = source->diceBlock()) MakeFeatureDice(d->durability());
            break;
        default: break;
    }
    // Drawn at the end, since the choice of picture depends on the category, the feature and, for
    // a foot block, the state of its part.
    UpdateBlockSprite();
}

}  // namespace game::puzzle
