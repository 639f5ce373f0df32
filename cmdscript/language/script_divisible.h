// Whether an integer is a multiple of a constant divisor, without dividing:
// a remainder test "x % d == 0" costs one multiplication and a comparison.
// The divisor is split into its factors of 2, tested on the low bits, and
// its odd part, whose inverse modulo 2^32 maps the multiples of it within
// 32 bits onto one interval around 0 and every other number outside it.
#ifndef QV_CMDSCRIPT_SCRIPT_DIVISIBLE_H
#define QV_CMDSCRIPT_SCRIPT_DIVISIBLE_H

#include <stdint.h>

struct Divisibility {
    uint32_t lowBits;  // a multiple has these bits clear: the divisor's factors of 2
    uint32_t inverse;  // the odd part's inverse modulo 2^32
    uint32_t offset;   // multiples times the inverse, plus this, lie within [0, span]
    uint32_t span;
};

// For a divisor other than 0.
inline Divisibility divisibilityBy(int32_t divisor) {
    uint32_t size = divisor < 0 ? 0u - (uint32_t)divisor : (uint32_t)divisor;
    int shift = __builtin_ctz(size);
    uint32_t odd = size >> shift, inverse = odd;  // right to 3 bits; each step doubles them
    for (int i = 0; i < 4; i++)
        inverse *= 2 - odd * inverse;
    // The multiples k * odd within 32 bits: k from -(2^31 / odd) to (2^31 - 1) / odd.
    uint32_t below = 2147483648u / odd, above = 2147483647u / odd;
    return {(1u << shift) - 1, inverse, below, below + above};
}

inline bool divisible(int32_t x, const Divisibility &d) {
    uint32_t u = (uint32_t)x;
    return (u & d.lowBits) == 0 && u * d.inverse + d.offset <= d.span;
}

#endif
