#pragma once
// The spigot's passes, interleaved so that a CPU can work on many of them at once. Included only
// by the source files of the paths (SpigotPortable.cpp, SpigotSse2.cpp, SpigotAvx2.cpp,
// SpigotAvx512.cpp, SpigotNeon.cpp), each compiled for its own instruction set; hence no
// standard-library templates here, whose instances could be shared with code compiled for the
// baseline.
//
// The plain spigot (see PiDigits.cpp) makes its passes one after another. Pass j starts at the
// top place c_j = top - 14 j and works down to place 1, doing at each place k
//
//     d = d * k + r[k] * 10000;  r[k] = d mod (2k - 1);  d = d div (2k - 1)
//
// Pass j + 1 needs two things at place k: r[k] as pass j left it, and its own d from place
// k + 1. So pass j + 1 can work on place k once pass j has left it: if pass j + i ("lane" i of
// a band of P passes) is at place p + G i while pass j is at place p, no lane waits for another
// within a step, and the lanes of a step are independent. The band then runs as a wave: in each
// step lane i works on place p + G i, for p falling by one each step, and pass j + 1 reaches a
// place G steps after pass j. Each step of each lane is the plain step at the same place, on the
// same values, in the same order for that place as in the plain routine, so every remainder and
// every accumulator is the same.
//
// Here each place keeps its remainder times 10000, R[k] = 10000 r[k], the form the next pass
// adds in, so that a step is
//
//     x = d * k + R[k];  q = x div m;  R[k] = 10000 x - q * 10000 m;  d = q      (m = 2k - 1)
//
// Two chains of latency run through the steps: a lane's d from place to place (a multiply-add,
// a multiply and the rounding each step) and the remainder from pass to pass (those and one
// more multiply-add). A CPU has a few cycles' latency per operation and two or more vector
// pipes, so it needs many vectors' steps in flight at once to keep its pipes busy. Hence the
// layout, and the gap G = kPassGap (Spigot.h): the remainder one pass leaves is taken up by the
// next only G steps later, so its chain has G steps' time.
//
// The band is U vectors of W lanes (P = U W passes); lane l of vector u runs pass u + U l:
//
//     vector 0: passes 0, U, 2U, ...       vector 1: passes 1, U + 1, 2U + 1, ...   ...
//
// so vector u's lanes stand at places p + G (u + U l) in the step where pass 0 is at p. What a
// vector leaves at its places is what vector u + 1 (the next passes, lane for lane) takes up G
// steps later, at the same places, without moving between lanes; it waits in a slot in memory
// (a register each would be too many). Only what vector U - 1 leaves crosses to the next lane
// of vector 0, one shift a step, lane 0 of vector 0 taking the remainder the band before left
// in the flat table R. Each vector's d stays in a register.
//
// A vector's places are not contiguous in the flat tables, so the kernel first lays the
// constants out in rows: row k holds, for each lane l, at place k + G U l,
//
//     place   k, k + G U, k + 2 G U, ...   inv     their biased reciprocals
//     -10000 m for m = 2 (k + G U l) - 1, the divisors scaled to R's unit and negated
//
// and vector u reads row p + G u in the step where pass 0 is at p: one vector load each.
//
// The arithmetic is done in doubles, exactly: every value is an integer below 2^53 (x below
// 2^31, see PiDigits.cpp, and 10000 x below 2^45), which a double holds exactly, so products
// and sums are exact. So it does not matter whether the compiler fuses a product and a sum into
// one multiply-add (it does where the CPU has them, as for AVX2 and NEON): the exact result is
// an integer a double holds, rounded once or twice it stays itself. The one inexact operation
// is the quotient, d div m taken as trunc(d * inv[k]); see BiasedReciprocal in PiDigits.cpp for
// why it is exact.

#include <cstdint>

#include "calc/Spigot.h"

namespace calc::spigot {

// Each file that includes this gets its own copy of everything below (hence the unnamed
// namespace): the linker must not pick a copy compiled for AVX-512 for the baseline's use.
namespace {

// One plain step at place k for a single lane, in memory.
inline void ScalarStep(double& d, const Tables& t, int32_t k) {
    const double x = d * k + t.r[k];
    const double q = static_cast<double>(static_cast<int32_t>(x * t.inv[k]));
    t.r[k] = (x - q * (2.0 * k - 1.0)) * 10000.0;
    d = q;
}

// V is a vector of W doubles. Each instruction set brings the two operations it does best:
// Quotient(x, inv) is trunc(x * inv) in each lane; ShiftUp(below, v) is the vector whose lane 0
// is lane W - 1 of `below` and whose lanes 1..W-1 are lanes 0..W-2 of v. The path's BandShape
// gives W and U.
template <class V, V (*Quotient)(V, V), V (*ShiftUp)(V, V), BandShape kBand>
class Wave {
public:
    static constexpr int W = kBand.width;
    static constexpr int U = kBand.vectors;
    static constexpr int P = kBand.Passes();
    static_assert(sizeof(V) == W * sizeof(double));
    static_assert(PlacesBelowZero(kBand) <= kTablePadding && PlacesAboveTop(kBand) <= kTablePadding,
                  "the tables' padding must cover the band's reach");

    static void Run(const Tables& t) {
        LayRows(t);
        for (int32_t first = 0; first < t.passes; first += P) {
            const int lanes = t.passes - first < P ? t.passes - first : P;
            RunBand(t, t.top - 14 * first, lanes, t.finalD + first);
        }
    }

private:
    static constexpr int G = kPassGap;
    // A row: place, inv and -10000 m, each a vector (see the top of this file).
    static constexpr int kRow = 3 * W;
    static constexpr int kPlace = 0, kInv = W, kNegScaledDivisor = 2 * W;
    static constexpr int32_t kLowestRow = -PlacesBelowZero(kBand);

    static const double* RowOf(const Tables& t, int32_t k) { return t.rows + (k - kLowestRow) * kRow; }

    // The remainders in flight: what vector u leaves in the step where pass 0 is at p waits in
    // slot p + G u (of a ring small enough to stay in the first-level cache) until vector u + 1
    // takes it up G steps later. Slots p .. p + G U are in use at a time.
    static constexpr int kSlots = 64;
    static_assert(G * U < kSlots);

    // The rows from the lowest any vector reads (the last step's vector 0) up to the highest
    // (the first step's vector U - 1, at row top + G (U - 1)).
    static void LayRows(const Tables& t) {
        double* row = t.rows;
        for (int32_t k = kLowestRow; k <= t.top + G * (U - 1); ++k, row += kRow) {
            for (int l = 0; l < W; ++l) {
                const int32_t place = k + G * U * l;
                row[kPlace + l] = place;
                row[kInv + l] = t.inv[place];
                row[kNegScaledDivisor + l] = -10000.0 * (2.0 * place - 1.0);
            }
        }
    }

    // Lane i (pass first + i) starts at place top0 - 14 i with d = 0: the plain routine's
    // first step of a pass is the general step with no accumulator to carry in. A full band
    // runs as vectors; the last, short band runs lane by lane, lane i at place top0 - s + i in
    // step s, so busy for 15 i <= s <= top0 - 1 + i.
    static void RunBand(const Tables& t, int32_t top0, int lanes, double* d) {
        if (lanes == P) return RunVectorSteps(t, top0, d);
        for (int i = 0; i < lanes; ++i) d[i] = 0.0;
        for (int32_t s = 0; s <= top0 - 2 + lanes; ++s) {
            for (int i = 0; i < lanes; ++i) {
                const int32_t place = top0 - s + i;
                if (place >= 1 && place <= top0 - 14 * i) ScalarStep(d[i], t, place);
            }
        }
    }

    static V Load(const double* p) {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    static void Store(double* p, V v) { __builtin_memcpy(p, &v, sizeof v); }

    struct State {
        V d[U];              // each lane's accumulator
        V top[U];            // each lane's top place
        V inFlight[kSlots];  // the remainders on their way from one vector to the next
        double* Slot(int32_t k) { return reinterpret_cast<double*>(&inFlight[k & (kSlots - 1)]); }
    };

    // All steps of a full band, pass 0 at places top0 down to 1 - G (P - 1), where the last
    // pass makes its last step at place 1; lane i starts when pass 0 is at top0 - (14 + G) i.
    // A lane not yet started or already done passes the remainder it takes up on unchanged and
    // keeps its d, so the steps in which some lanes are idle (at the start until the last lane
    // starts, at the end once lane 0 has finished) run as vectors too, masked.
    static void RunVectorSteps(const Tables& t, int32_t top0, double* d) {
        State state{};  // zeroed: what idle lanes pass on before their first step is never used
        for (int u = 0; u < U; ++u) {
            V top{};  // built whole: GCC takes a lane store into the struct for a read of it
            for (int l = 0; l < W; ++l) top[l] = top0 - 14 * (u + U * l);
            state.top[u] = top;
        }
        const int32_t allBusy = top0 - (14 + G) * (P - 1);  // pass 0's place when the last lane starts
        const int32_t unmasked = allBusy > 0 ? allBusy : 0;
        Steps<true>(t, state, top0, unmasked);
        Steps<false>(t, state, unmasked, 0);
        Steps<true>(t, state, 0, -G * (P - 1));
        for (int u = 0; u < U; ++u)
            for (int l = 0; l < W; ++l) d[u + U * l] = state.d[u][l];
    }

    // The steps with pass 0 at places high down to low + 1; Masked when some lanes are idle.
    // (The d are copied into locals so that the compiler keeps them in registers, and the loops
    // over the vectors unrolled, or GCC leaves them in memory.)
    template <bool Masked>
    static void Steps(const Tables& t, State& state, int32_t high, int32_t low) {
        V d[U], top[U];
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) {
            d[u] = state.d[u];
            top[u] = state.top[u];
        }
        const double* row = RowOf(t, high);
        for (int32_t p = high; p > low; --p, row -= kRow) {
            // Vector 0 takes up what vector U - 1 left G steps ago, one lane up, and in lane 0
            // what the band before left at pass 0's place.
            V below = {};
            below[W - 1] = t.r[p];
            const V intoFirst = ShiftUp(below, Load(state.Slot(p + G * U)));
#pragma GCC unroll 16
            for (int u = 0; u < U; ++u) {
                double* const waiting = state.Slot(p + G * u);
                // What vector u - 1 left at these places G steps ago.
                const V in = u == 0 ? intoFirst : Load(waiting);
                Step<Masked>(row + G * u * kRow, in, d[u], waiting, top[u]);
            }
            t.r[p + G * (P - 1)] = state.Slot(p + G * (U - 1))[W - 1];  // the band's last pass, for the next band
        }
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) state.d[u] = d[u];
    }

    // One vector's step at its row: `in` is what the passes before left at its places, and
    // what this one leaves there waits in the row for the next.
    template <bool Masked>
    static void Step(const double* row, V in, V& d, double* left, V top) {
        const V place = Load(row + kPlace);
        const V x = d * place + in;
        const V q = Quotient(x, Load(row + kInv));
        const V r = q * Load(row + kNegScaledDivisor) + x * 10000.0;
        if constexpr (Masked) {
            const auto busy = (place >= 1.0) & (place <= top);
            Store(left, busy ? r : in);
            d = busy ? q : d;
        } else {
            Store(left, r);
            d = q;
        }
    }
};

}  // namespace
}  // namespace calc::spigot
