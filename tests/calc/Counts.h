#pragma once
// The counts the digit tests check. Every count from 1 to 9999 where a count costs little (the
// native optimised build); where it costs much more (under the sanitizers, Wine or an
// instruction emulator), the counts where a fault is most likely to show, and a seeded sample
// of the rest.

#include <cstdint>
#include <string>
#include <vector>

namespace counts {

// The counts where the digit routine's structure changes, whatever the build:
// - 1, 2, 3, 4 (the short results and the first groups), 9998 and 9999 (the largest);
// - the five counts where a spigot making no extra pass ends one digit low;
// - for every path's band of P passes: where the number of passes reaches P - 1, P, P + 1,
//   2P - 1, 2P, 2P + 1 (so that a band is one short of full, exactly full, or spills one pass
//   into a short band), where it reaches the largest multiple of P the counts reach, and where
//   each vector of the first band has all its lanes started; each with the counts one below and one
//   above, since a count runs count / 4 + 2 passes and a new pass starts at every multiple of 4.
std::vector<int> TellingCounts();

// The five counts where the plain spigot, with exactly the passes needed for the groups it
// emits (no extra pass to complete the last group's carry), ends one digit low.
extern const int kShortCarryCounts[5];

// The seed of the sample: CALCPI_COUNT_SEED from the environment when set (a decimal number,
// to replay a failure), else a fixed one.
uint32_t SampleSeed();

// `size` counts drawn from 1..9999 by a generator seeded with `seed`; the same on every
// platform and standard library.
std::vector<int> Sample(uint32_t seed, int size);

// What the sweeps check: every count 1..9999 when `every` is true; else the telling counts and
// a sample drawn with SampleSeed(), in increasing order without repeats. Every count may be
// shared among processes: CALCPI_SWEEP_PART=i/n in the environment keeps the counts whose
// number of groups q = count / 4 has q mod n == i (each part then has its share of the large
// counts, and of each number of passes).
std::vector<int> ToSweep(bool every);

// Whether this build sweeps every count (CALCPI_COUNTS=all when it was configured), unless
// CALCPI_COUNTS in the environment says "all" or "table".
bool SweepEveryCount();

// How the sweep ran, for the test's log: "every count" or "the table and the sample of seed N".
std::string Describe(bool every);

}  // namespace counts
