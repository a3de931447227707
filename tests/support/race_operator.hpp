// What a test's operator does beside random keys: the riders out on the
// course, so that no more finishes are recorded than riders started, and the
// tidy-up before a stop that a random stream seldom reaches by itself.
#pragma once

#include <random>
#include <vector>

// A key of a random operator's mix and how often it comes.
struct WeightedKey {
    int key;
    int weight;
};

// One key of the mix, drawn by its weight.
template <size_t N>
int pick_key(const WeightedKey (&mix)[N], std::mt19937& random) {
    int total = 0;
    for (const WeightedKey& w : mix) total += w.weight;
    int n = static_cast<int>(random() % static_cast<unsigned>(total));
    for (const WeightedKey& w : mix) {
        if (n < w.weight) return w.key;
        n -= w.weight;
    }
    return mix[0].key;
}

// Entrants whose start time has come on the lap clock.
int riders_started();

// The operator tidies up and stops the lap: every recorded finish gets an
// entrant who had started by then, each once, numbers typed ahead are
// removed, and F9 and A stop the measurement. The riders given, in the
// finish log's order, go to riders. False when the finishes cannot all be
// given a rider, so the lap goes on.
bool tidy_up_and_stop(std::vector<int>& riders);
