#include "calc/PiDigits.h"

#include <memory>
#include <new>

#include "rtl/Format.h"

namespace calc {

#if defined(__SANITIZE_ADDRESS__)
#define CALCPI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALCPI_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// d div m for integers 0 <= d < 2^31, 1 <= m < 2^17, as trunc(d * inv) with inv =
// BiasedReciprocal(m): how the spigot's kernel divides. Why it is exact: inv is 1/m enlarged by
// about 2^-40 relative (the rounding of the two operations that make it, and of the product, is
// below 2^-51 relative), so d * inv lies at or above d / m = q + f / m (0 <= f < m) and exceeds
// it by less than d / m * 2^-39 < 2^31 / m * 2^-39 = 2^-8 / m, less than the 1 / m that
// separates it from q + 1. Truncation therefore gives q.
double BiasedReciprocal(int32_t m) { return 1.0 / m * (1.0 + 0x1p-40); }

// The spigot's tables (see spigot::Tables) and the passes' results. In the product they share
// one block: one allocation, which the allocator can hand back next time without the system
// having to supply fresh pages. Under AddressSanitizer each gets a block of its own, so that a
// step past one table's padding is reported instead of landing in the next table. Each table
// starts on a cache line, so that none of the kernel's row vectors straddles two lines (a
// load across lines costs two); every value is written before it is read, so none is cleared.
class TableBlock {
public:
    enum Table { kR, kInv, kRows, kResults, kTables };

    explicit TableBlock(const size_t (&lengths)[kTables]) {
        size_t total = 0;
        for (size_t i = 0; i < kTables; ++i) {
            offsets_[i] = total;
            total += (lengths[i] + kLineDoubles - 1) / kLineDoubles * kLineDoubles;
#ifdef CALCPI_ADDRESS_SANITIZER
            apart_[i] = Allocate(lengths[i]);
#endif
        }
#ifndef CALCPI_ADDRESS_SANITIZER
        shared_ = Allocate(total);
#endif
    }
    double* operator[](Table i) {
#ifdef CALCPI_ADDRESS_SANITIZER
        return apart_[i].get();
#else
        return shared_.get() + offsets_[i];
#endif
    }

private:
    static constexpr size_t kLine = 64;
    static constexpr size_t kLineDoubles = kLine / sizeof(double);
    struct Free {
        void operator()(double* p) const { ::operator delete(p, std::align_val_t{kLine}); }
    };
    using Block = std::unique_ptr<double[], Free>;
    static Block Allocate(size_t length) {
        return Block(static_cast<double*>(::operator new(length * sizeof(double), std::align_val_t{kLine})));
    }

    [[maybe_unused]] size_t offsets_[kTables];  // apart, each table knows its own
#ifdef CALCPI_ADDRESS_SANITIZER
    Block apart_[kTables];
#else
    Block shared_;
#endif
};

}  // namespace

// The spigot (Rabinowitz and Wagon, in its compact base-10000 form) holds pi as remainders
// r[1..c] in a mixed radix whose place values are 1/3, 2/5, 3/7, ...: pi = 2 + 1/3 (2 + 2/5
// (2 + 3/7 (2 + ...))), so every place starts at 2 (times 1000, to bring the first group out
// as 3141 rather than 3). A pass multiplies every place by 10000 and carries from the highest
// place down to the lowest; what falls out of the lowest place is the next four decimals.
// Fourteen terms are enough for four more decimals (each term adds log10(2) ~ 0.3 digit), so a
// pass retires the top 14 places. In its plain form, for count / 4 + 1 groups:
//
//     c = 14 * (count / 4 + 1);  r[1..c] = 2000;  e = 0
//     while c != 0:
//         d = 0
//         for k = c down to 1:
//             d = d * k + r[k] * 10000;  r[k] = d mod (2k - 1);  d = d div (2k - 1)
//         c = c - 14
//         emit the group e + d div 10000, as four digits;  e = d mod 10000
//
// At k = c the step reduces to d = r[c] * 10000, since d starts at 0. The passes run
// interleaved, on SIMD vectors: see SpigotKernel.h for how and why that changes no value.
//
// A group is emitted one pass late, when the next pass's carry (d div 10000) has been added.
// The last pass's carry is computed from the fewest terms, though, and for a few counts it is
// one short: the last digit then comes out one too small (for counts 359, 1607, 5167, 7831 and
// 9983 below 10000). So the routine makes one pass more than the groups it needs, whose
// carry completes the last needed group, and leaves that extra group's digits unused.
//
// For a count up to 9999 (at most 35000 places) every intermediate value stays below 2^31:
// the accumulator entering a place is under about 20000 (each place multiplies it by
// k / (2k - 1), about one half, and adds less than 10000), and a remainder is under 2k - 1 or
// the starting 2000, so with at most 14 * 2501 places d * k + r[k] * 10000 stays under
// 20000 * 35014 + 70028 * 10000 = 1.4e9.
// Every operand is non-negative, so div and mod are the plain truncating ones.
std::vector<int32_t> PiDigitGroups(int32_t count, spigot::Path path) {
    const int32_t passes = count / 4 + 2;
    const int32_t top = 14 * passes;
    // Each flat table reaches kTablePadding places beyond both ends (see spigot::Tables).
    const int32_t pad = spigot::kTablePadding;
    const auto flat = static_cast<size_t>(pad + 1 + top + pad);
    const auto rows = static_cast<size_t>(spigot::RowsLength(spigot::BandOf(path), top));
    TableBlock block({flat, flat, rows, static_cast<size_t>(passes)});
    double* const r = block[TableBlock::kR] + pad;
    double* const inv = block[TableBlock::kInv] + pad;
    double* const finalD = block[TableBlock::kResults];
    for (int32_t k = -pad; k <= top + pad; ++k) {
        r[k] = 2000.0 * 10000.0;
        inv[k] = k >= 1 && k <= top ? BiasedReciprocal(2 * k - 1) : 0.0;
    }

    spigot::RunPasses({r, inv, block[TableBlock::kRows], top, passes, finalD}, path);

    std::vector<int32_t> groups;
    groups.reserve(static_cast<size_t>(passes));
    int32_t e = 0;  // the low four digits held back from the previous pass
    for (int32_t pass = 0; pass < passes; ++pass) {
        const auto d = static_cast<int32_t>(finalD[pass]);
        groups.push_back(e + d / 10000);
        e = d % 10000;
    }
    return groups;
}

rtl::String PiDigitsText(const std::vector<int32_t>& groups, int32_t count) {
    if (count < 3) return u"3.14";

    rtl::String digits;
    for (const int32_t group : groups) digits += rtl::FormatNumber(u"0000", group);
    // digits starts with the integer part 3 (the first group is 3141); "3." replaces it. The
    // last group is the extra one and always lies beyond the decimals asked for.
    return u"3." + digits.substr(1, static_cast<size_t>(count));
}

rtl::String CalcPIDigits(int32_t count) {
    if (count < 3) return u"3.14";
    return PiDigitsText(PiDigitGroups(count), count);
}

}  // namespace calc
