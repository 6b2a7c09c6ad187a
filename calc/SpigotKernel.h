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
// k + 1. So pass j + 1 can work on place k one step after pass j has left it: if pass j + i
// ("lane" i of a band of passes) is at place p + i while pass j is at place p, no lane waits
// for another within a step, and the lanes of a step are independent. A band of P passes then
// runs as a wave: lane i handles places p + i for p falling by one each step, so the lanes of
// one step touch P neighbouring places, one SIMD vector's worth per W lanes. Each step of each
// lane is the plain step at the same place, on the same values, in the same order for that
// place as in the plain routine, so every remainder and every accumulator is the same.
//
// The arithmetic is done in doubles, exactly: every value is an integer below 2^31 (see
// PiDigits.cpp), far inside the 2^53 that a double holds exactly, so products and sums are
// exact. So it does not matter whether the compiler fuses a product and a sum into one
// multiply-add (it does where the CPU has them, as for AVX2 and NEON): the exact result is an
// integer a double holds, rounded once or twice it stays itself. The one inexact operation is
// the quotient, d div m taken as trunc(d * inv[k]); see BiasedReciprocal in PiDigits.cpp for
// why it is exact.

#include <cstdint>

#include "calc/Spigot.h"

namespace calc::spigot {

// Each file that includes this gets its own copy of everything below (hence the unnamed
// namespace): the linker must not pick a copy compiled for AVX-512 for the baseline's use.
namespace {

// One plain step at place k for a single lane, in memory.
inline void ScalarStep(double& d, const Tables& t, int32_t k) {
    const double x = d * k + t.r[k] * 10000.0;
    const double q = static_cast<double>(static_cast<int32_t>(x * t.inv[k]));
    t.r[k] = x - q * t.divisor[k];
    d = q;
}

// V is a vector of W doubles. Each instruction set brings the two operations it does best:
// Quotient(x, inv) is trunc(x * inv) in each lane; ShiftUp(below, v) is the vector whose lane 0
// is lane W - 1 of `below` and whose lanes 1..W-1 are lanes 0..W-2 of v. A band is U vectors,
// so P = U * W passes run together; the path's BandShape gives W and U.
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
        for (int32_t first = 0; first < t.passes; first += P) {
            const int lanes = t.passes - first < P ? t.passes - first : P;
            RunBand(t, t.top - 14 * first, lanes, t.finalD + first);
        }
    }

private:
    // Lane i (pass first + i) starts at place top0 - 14 i with d = 0: the plain routine's
    // first step of a pass is the general step with no accumulator to carry in. At step s
    // lane i is at place top0 - s + i, so it is busy for 15 i <= s <= top0 - 1 + i. A full
    // band runs as vectors; the last, short band runs lane by lane.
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
        V d[U];        // each lane's accumulator
        V written[U];  // what each lane wrote in the last step, at its place then
        V top[U];      // each lane's top place
    };

    // All steps of a full band. Remainders that one lane hands to the next stay in registers;
    // only lane P - 1, the last pass of the band to visit a place, writes its remainder back
    // for the next band.
    static void RunVectorSteps(const Tables& t, int32_t top0, double* d) {
        State state{};  // zeroed: the vectors that join later are copied before they are set
        for (int u = 0; u < U; ++u) {
            V top{};  // built whole: GCC takes a lane store into the struct for a read of it
            for (int l = 0; l < W; ++l) top[l] = top0 - 14 * (u * W + l);
            state.top[u] = top;
            state.d[u] = V{};
        }
        state.written[0] = Load(t.r + top0 + 1);
        // Lane i is busy from its top place, where lane 0 is at top0 - 15 i, down to place 1,
        // where lane 0 is at 1 - i. A lane that is not busy passes the remainder it reads on
        // unchanged, so the steps in which some lanes are idle (all lanes but 0 at first, all
        // but P - 1 at last) run as vectors too.
        const int32_t allBusy = top0 - 15 * (P - 1);
        Starting<1>(t, state, top0, top0, allBusy < 0 ? 0 : allBusy);
        Steps<false, U>(t, state, allBusy, 0);
        Steps<true, U>(t, state, 0, 1 - P);
        for (int u = 0; u < U; ++u) Store(d + u * W, state.d[u]);
    }

    // The first steps of a band, lane 0 at places high down to last + 1, with vectors
    // 0..Active-1 taking part. Vector u joins when its first lane starts, when lane 0 is at
    // top0 - 15 u W; until then nothing in it would change, and the top lane of the vectors
    // below writes each of its remainders back, where the newcomer then reads them.
    template <int Active>
    static void Starting(const Tables& t, State& state, int32_t high, int32_t top0, int32_t last) {
        const int32_t joins = top0 - 15 * Active * W;
        const int32_t low = Active < U && joins > last ? joins : last;
        Steps<true, Active>(t, state, high, low);
        if constexpr (Active < U) {
            state.written[Active] = Load(t.r + low + 1 + Active * W);
            Starting<Active + 1>(t, state, low, top0, last);
        }
    }

    // Lane 0 at places high down to low + 1, vectors 0..Active-1 taking part; Masked when some
    // of their lanes are idle. (The state is copied into locals so that the compiler keeps it
    // in registers.)
    template <bool Masked, int Active>
    static void Steps(const Tables& t, State& state, int32_t high, int32_t low) {
        V d[U], written[U], top[U];
        for (int u = 0; u < U; ++u) {
            d[u] = state.d[u];
            written[u] = state.written[u];
            top[u] = state.top[u];
        }
        for (int32_t p = high; p > low; --p) {
            V below = {};
            below[W - 1] = t.r[p];  // lane 0's place, untouched by this band so far
            for (int u = 0; u < Active; ++u) {
                // What the lane below wrote at each lane's place in the last step.
                const V r = ShiftUp(below, written[u]);
                below = written[u];
                const V x = d[u] * Load(t.place + p + u * W) + r * 10000.0;
                const V q = Quotient(x, Load(t.inv + p + u * W));
                const V remainder = x - q * Load(t.divisor + p + u * W);
                if constexpr (Masked) {
                    const V k = Load(t.place + p + u * W);
                    const auto busy = (k >= 1.0) & (k <= top[u]);
                    written[u] = busy ? remainder : r;
                    d[u] = busy ? q : d[u];
                } else {
                    written[u] = remainder;
                    d[u] = q;
                }
            }
            t.r[p + Active * W - 1] = written[Active - 1][W - 1];
        }
        for (int u = 0; u < U; ++u) {
            state.d[u] = d[u];
            state.written[u] = written[u];
        }
    }
};

}  // namespace
}  // namespace calc::spigot
