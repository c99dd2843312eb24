/*
 * Checks the KRandom generator against published values, known sequences and the bounds and
 * averages of its draws. The generator is reached through static calls and keeps one shared state,
 * so each test seeds it first and then depends on the exact order of its draws. An extra or
 * missing draw shifts the later values.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "game/puzzle/k_random.h"

using game::puzzle::KRandom;

// The published first outputs of MT19937 with the reference seed 5489.
TEST(KRandom, GivesThePublishedMersenneTwisterValues) {
    KRandom::InitState(5489);
    EXPECT_EQ(KRandom::NextUInt(), 3499211612u);
    EXPECT_EQ(KRandom::NextUInt(), 581869302u);
    EXPECT_EQ(KRandom::NextUInt(), 3890346734u);
    // The 10000th output of a fresh seed-5489 generator is the standard's check value.
    KRandom::InitState(5489);
    uint32_t last = 0;
    // Three outputs were already taken, so without the second InitState this loop would end on
    // output 10003.
    for (int i = 0; i < 10000; ++i) last = KRandom::NextUInt();
    EXPECT_EQ(last, 4123659995u);
}

TEST(KRandom, SeedOneTwoThreeGivesTheKnownColours) {
    KRandom::InitState(123);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(KRandom::Range(0, 7));
    EXPECT_EQ(got, (std::vector<int>{4, 2, 1, 3, 5, 2}));
    EXPECT_EQ(KRandom::CallCount(), 6);
    EXPECT_EQ(KRandom::CurrentSeed(), 123);
}

TEST(KRandom, ReseedingRepeatsTheSequenceAndResetsTheCount) {
    KRandom::InitState(123);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(KRandom::Range(-3, 40));
    KRandom::InitState(123);
    EXPECT_EQ(KRandom::CallCount(), 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(KRandom::Range(-3, 40), first[i]);
}

TEST(KRandom, NarrowAndEmptyRanges) {
    KRandom::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(KRandom::Range(3, 4), 3);
    EXPECT_EQ(KRandom::Range(0, 1), 0);
    // Twenty draws from [3, 4) plus one from [0, 1) make 21: a range with one possible value still
    // counts.
    EXPECT_EQ(KRandom::CallCount(), 21);
    EXPECT_THROW(KRandom::Range(5, 5), std::invalid_argument);
    EXPECT_THROW(KRandom::Range(6, 5), std::invalid_argument);
    for (int i = 0; i < 200; ++i) {
        // The third argument lets the upper bound itself be drawn, so 4 is accepted here.
        int v = KRandom::Range(2, 4, true);
        EXPECT_TRUE(v >= 2 && v <= 4);
    }
}

TEST(KRandom, DistributionDrawsStayInTheirRanges) {
    KRandom::InitState(99);
    double poissonSum = 0, gammaSum = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        poissonSum += KRandom::valuePoisson(3.0);
        double g = KRandom::valueGamma(2.0);
        EXPECT_GT(g, 0);
        gammaSum += g;
        double norm = KRandom::valueNorm(0.2);
        EXPECT_TRUE(norm >= 0 && norm <= 1);
    }
    // A Poisson mean of 3 over 4000 draws has a standard error near 0.027, so 0.15 leaves over
    // five of them.
    EXPECT_NEAR(poissonSum / n, 3.0, 0.15);
    EXPECT_NEAR(gammaSum / n, 2.0, 0.15);
}
