/*
 * Turns the gacha tables of the master image into a weighted model of one draw type, then either
 * plays that model or reports its rates. The parsed tables are shared between calls, so ModelOf
 * copies the weights it needs and applies the running boosts to the copy. Ratios and Draw both
 * read the finished model, so a change to how one weighs or skips grades must be made in the other
 * too. Draw also advances the caller's Random, whose state the caller must store for the next play
 * to continue the sequence.
 */
#include "local/server/handlers/character_gacha.h"

#include <algorithm>
#include <map>

#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/scenario_pushes.h"

namespace local::gacha {

namespace {

namespace ch = local::character;

// Grades index the pool and the share vectors directly, from 0 up to S, hence the one extra slot.
constexpr int kGrades = ch::kGradeS + 1;
constexpr int kCardsOfTen = 10;
// A rate-up doubles the weights of grades A and S; a set boost triples its set's kinds.
constexpr int kRatioUpMultiple = 2;
constexpr int kFirstBoostedGrade = 3;
constexpr int kSetMultiple = 3;

// A row names both of its tables: single draws use `table`, ten-draws use `setTable`.
struct GachaRow {
    std::string key;
    int priceType = 0, price = 0, retryPrice = 0;
    std::string table, setTable;
};

struct Tables {
    std::vector<GachaRow> rows;
    std::map<std::string, std::vector<std::pair<int, int>>> grades;  // table -> (grade, weight)
    std::map<std::string, std::vector<Model::Set>> sets;             // table -> sets
    std::vector<Offer> offers;
};

// The grade and set tables the rows may name; any other name draws nothing.
constexpr const char* kGradeTables[] = {"gacha_vik_data", "gacha_gem_data"};
constexpr const char* kSetTables[] = {"gacha_vik_set_data", "gacha_gem_set_data"};

// Ties a draw type to its row's key name, since the rows themselves carry no type.
struct OfferKey {
    int type;
    const char* key;
    bool ten, premium;
};
constexpr OfferKey kOfferKeys[] = {
    {Velmor::Enum::NORMAL_GACHA, "gacha_normal", false, false},
    {Velmor::Enum::PREMIUM_GACHA, "gacha_premium", false, true},
    {Velmor::Enum::NORMAL_10_GACHA, "gacha_normal_10", true, false},
    {Velmor::Enum::PREMIUM_10_GACHA, "gacha_premium_10", true, true},
};

const Tables& Read(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<Tables>(contentDir, [](const MasterImage& db, Tables& t) {
        db.Select(
            "select keyname, price_type, price_value, retry_price, table_name, set_table_name from "
            "friends_gacha_data",
            [&](sqlite3_stmt* s) {
                t.rows.push_back({MasterImage::Text(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                  sqlite3_column_int(s, 3), MasterImage::Text(s, 4), MasterImage::Text(s, 5)});
            });
        // SQL cannot bind a table name as a parameter, so it is joined into the text from the
        // constant list, not from the rows. The order by id matters: Draw walks these entries in
        // sequence, so another order would give other cards for the same generator state.
        for (const char* table : kGradeTables)
            db.Select((std::string("select rarity, gacha_prob from ") + table + " order by id").c_str(),
                      [&](sqlite3_stmt* s) {
                          t.grades[table].emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int(s, 1));
                      });
        for (const char* table : kSetTables)
            db.Select((std::string("select grade_1, count_1, grade_2, count_2, grade_3, count_3, gacha_prob from ") +
                       table + " order by id")
                          .c_str(),
                      [&](sqlite3_stmt* s) {
                          Model::Set set;
                          // Grades and counts alternate in the columns: i = 1 reads its grade from
                          // column 2 and its count from column 3. A pair with count 0 is an unused
                          // slot and is left out.
                          for (int i = 0; i < 3; ++i)
                              if (sqlite3_column_int(s, 2 * i + 1) > 0)
                                  set.counts.emplace_back(sqlite3_column_int(s, 2 * i),
                                                          sqlite3_column_int(s, 2 * i + 1));
                          set.weight = sqlite3_column_int(s, 6);
                          t.sets[table].push_back(set);
                      });
        // Runs after the rows are read, because offers are joined from them. A key without a row
        // yields no offer, and FindOffer then answers null for that type.
        for (const OfferKey& k : kOfferKeys)
            for (const GachaRow& row : t.rows)
                if (row.key == k.key)
                    t.offers.push_back({k.type, row.priceType, row.price, row.retryPrice, k.ten, k.premium});
    });
}
[[maybe_unused]] const bool kWarmed = AddTableWarmUp([](const std::filesystem::path& dir) { (void)Read(dir); });

const GachaRow* Row(const Tables& t, const char* key) {
    for (const GachaRow& row : t.rows)
        if (row.key == key) return &row;
    return nullptr;
}

// The multiple of a running boost notice for the draw's family; 0 when none runs.
int Multiple(const HandlerContext& ctx, const char* type, bool premium) {
    // A missing field gives 0 just as a missing notice does, and ModelOf's boost ignores any
    // multiple below 1.
    const Json* body = RunningPushBody(ctx, std::string("Velmor.Event.") + type);
    if (!body) return 0;
    return body->value(premium ? "premiumMultiple" : "normalMultiple", 0);
}

}  // namespace

// The stored state resumes the sequence, so changing a constant or a shift changes the coming
// draws of players already seeded. The unsigned arithmetic wraps on purpose.
uint64_t Random::Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

const Offer* FindOffer(const HandlerContext& ctx, int type) {
    for (const Offer& offer : Read(ctx.contentDir).offers)
        if (offer.type == type) return &offer;
    return nullptr;
}

// With kinds only in grades 1 and 3, grade 2 resolves to 1, grade 3 to itself, and grade 0, having
// nothing below, to 1. The answer is -1 when the whole pool is empty.
int Model::Resolve(int grade) const {
    for (int g = std::clamp(grade, 0, kGrades - 1); g >= 0; --g)
        if (!pool[static_cast<size_t>(g)].empty()) return g;
    for (int g = grade + 1; g < kGrades; ++g)
        if (!pool[static_cast<size_t>(g)].empty()) return g;
    return -1;
}

// Every early return leaves the pool sized but empty, and Ratios and Draw turn that into an empty
// result.
Model ModelOf(const HandlerContext& ctx, int type) {
    Model model;
    model.pool.resize(kGrades);
    model.gradeBoosted.resize(kGrades, false);
    const Tables& t = Read(ctx.contentDir);
    const Offer* offer = FindOffer(ctx, type);
    // The ticket types must stay consecutive and in the order of the main character types: the
    // filter below maps KOBBLE_FIX to type 1, the next value to type 2, and so on.
    const bool fixed = type >= Velmor::Enum::KOBBLE_FIX && type <= Velmor::Enum::BORVIK_FIX;
    if (!offer && !fixed) return model;
    const bool premium = fixed || offer->premium;
    const GachaRow* row = fixed ? Row(t, "gacha_premium") : nullptr;
    for (const OfferKey& k : kOfferKeys)
        if (offer && k.type == offer->type) row = Row(t, k.key);
    if (!row) return model;
    model.ten = offer && offer->ten;
    if (model.ten) {
        // Copied, not referenced: the boosts below multiply these weights, and on the shared
        // tables they would pile up with each call.
        auto it = t.sets.find(row->setTable);
        if (it != t.sets.end()) model.sets = it->second;
    } else {
        auto it = t.grades.find(row->table);
        if (it != t.grades.end()) model.gradeWeights = it->second;
    }

    // Boosts run for the normal or the premium draws; the ticket draws take none.
    int setNo = 0, secret = 0, production = 0, active = 0;
    bool ratioUp = false;
    if (!fixed) {
        if (const Json* body = RunningPushBody(ctx, "Velmor.Event.CharacterGachaRatioUpEvent_NotiPush"))
            ratioUp = body->value(premium ? "premium" : "normal", false);
        if (const Json* body = RunningPushBody(ctx, "Velmor.Event.CharacterGachaSetRatioUpEvent_NotiPush"))
            setNo = body->value(premium ? "premiumSetNo" : "normalSetNo", 0);
        secret = Multiple(ctx, "CharacterGachaSecretToolRatioUpEvent_NotiPush", premium);
        production = Multiple(ctx, "CharacterGachaProductionSkillRatioUpEvent_NotiPush", premium);
        active = Multiple(ctx, "CharacterGachaAcitveSkillRatioUpEvent_NotiPush", premium);
    }
    // Weights are relative, so doubling one does not double its chance: 9000 for grade 2 and 1000
    // for grade 3 become 9000 and 2000, which lifts grade 3 from 10% to about 18.2%.
    if (ratioUp) {
        for (auto& [grade, weight] : model.gradeWeights)
            if (grade >= kFirstBoostedGrade) weight *= kRatioUpMultiple;
        // A set is doubled once as a whole, however many of its cards are of a boosted grade.
        for (Model::Set& set : model.sets)
            if (std::ranges::any_of(set.counts, [](auto& c) { return c.first >= kFirstBoostedGrade; }))
                set.weight *= kRatioUpMultiple;
        for (int g = kFirstBoostedGrade; g < kGrades; ++g) model.gradeBoosted[static_cast<size_t>(g)] = true;
    }

    for (const ch::Kind& kind : ch::Tables(ctx).kinds) {
        if (kind.closed || kind.special != 0 || kind.type < ch::kFirstMainType || kind.type > ch::kLastMainType)
            continue;
        if (fixed && kind.type != type - Velmor::Enum::KOBBLE_FIX + 1) continue;
        // Keeps the grade a valid index into the pool.
        if (kind.grade < 0 || kind.grade >= kGrades) continue;
        Model::Card card{kind.id, 1, false};
        // Boosts multiply together: a kind of the boosted set with a secret multiple of 2 weighs 1
        // * 3 * 2 = 6. A multiple of 1 changes nothing and so sets no mark.
        auto boost = [&card](bool applies, int multiple) {
            if (!applies || multiple < 1) return;
            card.weight *= multiple;
            card.boosted = card.boosted || multiple > 1;
        };
        const int skillType = kind.mainSkill / 10000;
        boost(setNo > 0 && kind.setNo == setNo, kSetMultiple);
        boost(kind.secret, secret);
        boost(skillType == Velmor::Enum::PRODUCTION_SKILL, production);
        boost(skillType == Velmor::Enum::ACTIVE_SKILL, active);
        model.pool[static_cast<size_t>(kind.grade)].push_back(card);
    }
    return model;
}

std::vector<Velmor::Struct::CharacterGachaRatio> Ratios(const Model& model) {
    // Each grade's share of the cards, after grades without kinds hand theirs on.
    std::vector<double> share(kGrades, 0.0);
    // A set with weight 1 of 4 holding two cards of a grade adds 0.25 * 2 / 10 = 0.05 to that
    // grade. The shares add up to 1 only if each set's counts sum to ten.
    if (model.ten) {
        int total = 0;
        for (const Model::Set& set : model.sets) total += set.weight;
        for (const Model::Set& set : model.sets)
            for (auto [grade, count] : set.counts)
                if (int g = model.Resolve(grade); g >= 0 && total > 0)
                    share[static_cast<size_t>(g)] += double(set.weight) / total * count / kCardsOfTen;
    } else {
        // Unlike in a ten-draw, a grade without kinds drops out of the total, which spreads its
        // weight over the others in proportion: 7000, 2000 and an empty 1000 give 7000/9000 and
        // 2000/9000.
        int total = 0;
        for (auto [grade, weight] : model.gradeWeights)
            if (model.Resolve(grade) == grade) total += weight;
        for (auto [grade, weight] : model.gradeWeights)
            if (model.Resolve(grade) == grade && total > 0) share[static_cast<size_t>(grade)] += double(weight) / total;
    }
    std::vector<Velmor::Struct::CharacterGachaRatio> out;
    for (int g = 0; g < kGrades; ++g) {
        const auto& cards = model.pool[static_cast<size_t>(g)];
        int weights = 0;
        for (const Model::Card& c : cards) weights += c.weight;
        if (share[static_cast<size_t>(g)] <= 0 || weights == 0) continue;
        for (const Model::Card& c : cards) {
            Velmor::Struct::CharacterGachaRatio r;
            r.set_charitemuid(c.kind);
            r.set_grade(static_cast<Velmor::Enum::CharacterGrade>(g));
            // A grade share of 0.2 and a card weighing 3 of 12 give 5 per cent.
            r.set_ratio(share[static_cast<size_t>(g)] * c.weight / weights * 100.0);
            r.set_ratioup(c.boosted || model.gradeBoosted[static_cast<size_t>(g)]);
            out.push_back(r);
        }
    }
    return out;
}

std::vector<int> Draw(const Model& model, Random& random) {
    // Picks by walking the weights: with 1, 3, 1 and r = 2, the first card takes r down to 1,
    // which falls within the second card's 3. The 0 stands for no kind.
    auto pick = [&](int grade) {
        const int g = model.Resolve(grade);
        if (g < 0) return 0;
        const auto& cards = model.pool[static_cast<size_t>(g)];
        int total = 0;
        for (const Model::Card& c : cards) total += c.weight;
        uint64_t r = random.Below(static_cast<uint64_t>(total));
        for (const Model::Card& c : cards) {
            if (r < static_cast<uint64_t>(c.weight)) return c.kind;
            r -= static_cast<uint64_t>(c.weight);
        }
        return cards.back().kind;
    };
    std::vector<int> kinds;
    if (model.ten) {
        int total = 0;
        for (const Model::Set& set : model.sets) total += set.weight;
        // Also covers an empty set list, for which back() below would be undefined.
        if (total <= 0) return kinds;
        uint64_t r = random.Below(static_cast<uint64_t>(total));
        const Model::Set* chosen = &model.sets.back();
        for (const Model::Set& set : model.sets) {
            if (r < static_cast<uint64_t>(set.weight)) {
                chosen = &set;
                break;
            }
            r -= static_cast<uint64_t>(set.weight);
        }
        // Lays the counts out as one entry per card: (1, 8) and (3, 2) become eight 1s and two 3s.
        // Ten cards take 20 generator steps: one for the set, nine for the shuffle, ten for the
        // kinds.
        std::vector<int> grades;
        for (auto [grade, count] : chosen->counts) grades.insert(grades.end(), static_cast<size_t>(count), grade);
        // The better cards come anywhere among the ten, not always last.
        for (size_t i = grades.size(); i > 1; --i) std::swap(grades[i - 1], grades[random.Below(i)]);
        for (int grade : grades) kinds.push_back(pick(grade));
    } else {
        int total = 0;
        for (auto [grade, weight] : model.gradeWeights)
            if (model.Resolve(grade) == grade) total += weight;
        if (total <= 0) return kinds;
        uint64_t r = random.Below(static_cast<uint64_t>(total));
        for (auto [grade, weight] : model.gradeWeights) {
            // Must skip the same grades as the total above, since r was drawn below that total.
            if (model.Resolve(grade) != grade) continue;
            if (r < static_cast<uint64_t>(weight)) {
                kinds.push_back(pick(grade));
                break;
            }
            r -= static_cast<uint64_t>(weight);
        }
    }
    // Resolve fails only when no grade has kinds, so a play comes out either whole or empty.
    std::erase(kinds, 0);
    return kinds;
}

}  // namespace local::gacha
