#include "MachinPi.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kBase = 1000000000;  // nine decimal digits a limb

// A non-negative fixed-point number: limbs[0] is the integer part, limbs[i] the i-th group of
// nine decimals.
using Fixed = std::vector<uint64_t>;

void DivideBy(Fixed& x, uint64_t divisor) {
    uint64_t remainder = 0;
    for (uint64_t& limb : x) {
        const uint64_t current = remainder * kBase + limb;
        limb = current / divisor;
        remainder = current % divisor;
    }
}

void MultiplyBy(Fixed& x, uint64_t factor) {
    uint64_t carry = 0;
    for (size_t i = x.size(); i-- > 0;) {
        const uint64_t current = x[i] * factor + carry;
        x[i] = current % kBase;
        carry = current / kBase;
    }
    x[0] += carry * kBase;  // the integer part is not bounded by the base
}

void Add(Fixed& x, const Fixed& y) {
    uint64_t carry = 0;
    for (size_t i = x.size(); i-- > 0;) {
        x[i] += y[i] + carry;
        carry = i > 0 && x[i] >= kBase ? 1 : 0;
        if (carry) x[i] -= kBase;
    }
}

// x - y, for x >= y.
void Subtract(Fixed& x, const Fixed& y) {
    uint64_t borrow = 0;
    for (size_t i = x.size(); i-- > 0;) {
        const uint64_t take = y[i] + borrow;
        borrow = x[i] < take ? 1 : 0;
        x[i] = x[i] + borrow * kBase - take;
    }
}

bool IsZero(const Fixed& x) {
    for (const uint64_t limb : x)
        if (limb != 0) return false;
    return true;
}

// atan(1/x) = 1/x - 1/(3x^3) + 1/(5x^5) - ...
Fixed ArctanOfInverse(uint64_t x, size_t limbs) {
    Fixed sum(limbs, 0);
    Fixed power(limbs, 0);  // 1 / x^(2k+1)
    power[0] = 1;
    DivideBy(power, x);
    for (uint64_t k = 0; !IsZero(power); ++k) {
        Fixed term = power;
        DivideBy(term, 2 * k + 1);
        if (k % 2 == 0) Add(sum, term);
        else Subtract(sum, term);
        DivideBy(power, x * x);
    }
    return sum;
}

}  // namespace

std::string MachinPi(int decimals) {
    // Three guard limbs: the truncation errors of the series stay far below the last decimal.
    const size_t limbs = 1 + static_cast<size_t>(decimals) / 9 + 1 + 3;
    Fixed pi = ArctanOfInverse(5, limbs);
    MultiplyBy(pi, 16);
    Fixed small = ArctanOfInverse(239, limbs);
    MultiplyBy(small, 4);
    Subtract(pi, small);

    std::string text = std::to_string(pi[0]);
    for (size_t i = 1; i < limbs; ++i) {
        std::string group = std::to_string(pi[i]);
        text += std::string(9 - group.size(), '0') + group;
    }
    return text.substr(0, 1 + static_cast<size_t>(decimals));
}
