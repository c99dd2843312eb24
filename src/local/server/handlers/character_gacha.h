#pragma once
// The character gacha's rules: what each draw costs and how it picks its characters.
//
// "friends_gacha_data" prices the draws ("gacha_normal", "gacha_premium" and their ten-draws
// "..._10") and names the tables they draw with: a single draw picks a grade by the weights of
// its grade table ("gacha_vik_data", "gacha_gem_data", out of 10000) and then one kind of that
// grade; a ten-draw picks one row of its set table ("..._set_data": up to three grades with a
// count of cards each) and then one kind per card. The fixed draws of the character tickets
// pick with the premium grades among one main character's kinds.
//
// The kinds drawn are the published plain kinds of the five main characters. Within a grade
// every kind weighs the same, unless a running boost raises some: the set boost the kinds of
// its set, the skill and secret boosts the kinds with a production skill, an active skill or
// a secret tool, each by its multiple. The rate-up raises grades A and S. The rates the server
// reports are those of this model, so what the player reads is what the draws do.
//
// Player field "gacha": {"storeId", "visits", "events" (the running gacha events at the visit),
// "oneMore" (the draw type the last draw offered once more), "rng" (the draws' generator, first
// seeded by the scenario's "gachaSeed"), "bonus" ({"<event>": {"normal", "premium"}: paid
// single draws towards the free one)}.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/Struct.pb.h"
#include "local/server/handler.h"

namespace local::gacha {

struct Offer {
    int type = 0;
    int priceType = 0;
    int price = 0;
    int retryPrice = 0;
    bool ten = false;
    bool premium = false;
};
// The offer of a paid draw type, or null.
const Offer* FindOffer(const HandlerContext& ctx, int type);

struct Model {
    struct Card {
        int kind = 0;
        int weight = 0;
        bool boosted = false;
    };
    struct Set {
        int weight = 0;
        std::vector<std::pair<int, int>> counts;  // (grade, cards)
    };
    std::vector<std::pair<int, int>> gradeWeights;  // single draws: (grade, weight)
    std::vector<Set> sets;                          // ten-draws
    std::vector<std::vector<Card>> pool;            // by grade, N to S
    std::vector<bool> gradeBoosted;                 // by grade
    bool ten = false;

    // The grade a card of `grade` is drawn from: the nearest grade below with kinds, else above.
    int Resolve(int grade) const;
};
// The draw as it stands now, running boosts included; an empty pool for a type it does not know.
Model ModelOf(const HandlerContext& ctx, int type);
// Each kind's share of the cards, in per cent, with its grade and boost mark.
std::vector<Velmor::Struct::CharacterGachaRatio> Ratios(const Model& model);

// SplitMix64: small, and its whole state fits the player's record.
struct Random {
    uint64_t state = 0;
    uint64_t Next();
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
};
// The kinds of one play, in card order; empty when the pool is.
std::vector<int> Draw(const Model& model, Random& random);

}  // namespace local::gacha
