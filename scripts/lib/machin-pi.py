# Prints pi to the number of places given (9999 by default), cut off, from Machin's formula in
# Python's integers with ten guard digits: the digits the checks hold the programs' output to,
# computed another way than the programs compute them.
import sys

sys.set_int_max_str_digits(0)


def arctan_inverse(x, one):  # one * atan(1/x)
    total = term = one // x
    k, sign = 1, -1
    while term:
        term //= x * x
        total += sign * (term // (2 * k + 1))
        k, sign = k + 1, -sign
    return total


places = int(sys.argv[1]) if len(sys.argv) > 1 else 9999
one = 10 ** (places + 10)
digits = str((16 * arctan_inverse(5, one) - 4 * arctan_inverse(239, one)) // 10 ** 10)
print(digits[0] + "." + digits[1:places + 1])
