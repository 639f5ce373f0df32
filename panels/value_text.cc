/* Value texts: formatting into bounded buffers and reading back. */
#include "panels/value_text.h"

#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Real element `index` (0..2) of a value.
double realElement(const ControlValue *v, int index) { return v->b.real[index < 0 || index > 2 ? 0 : index]; }

// snprintf that reports whether the whole text fitted.
bool fits(char *buffer, size_t size, const char *format, double x) {
    int n = std::snprintf(buffer, size, format, x);
    return n >= 0 && (size_t)n < size;
}

// A real in fixed form with `fixed`, or, when that does not fit, in the
// exponent form `exponent`, which is short enough for any buffer of the
// field size; cut to the buffer as a last resort.
void formatReal(char *buffer, size_t size, double x, const char *fixed, const char *exponent) {
    if (!fits(buffer, size, fixed, x)) std::snprintf(buffer, size, exponent, x);
}

int32_t parseInteger(const char *s) {
    while (std::isspace((unsigned char)*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t n = 0;
    for (; std::isdigit((unsigned char)*s); ++s) {
        n = n * 10 + (*s - '0');
        if (n > (int64_t)INT32_MAX + 1) n = (int64_t)INT32_MAX + 1;
    }
    if (negative) return (int32_t)(-n);
    return n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

// The longest leading decimal floating-point number of s (white space
// skipped, optional sign, digits with an optional point, an optional
// exponent), 0.0 when there is none, beyond the double range the largest
// finite number of its sign.  Hexadecimal forms, "inf" and "nan" are not
// decimal numbers and read as 0.0.
double parseReal(const char *s) {
    while (std::isspace((unsigned char)*s))
        ++s;
    const char *p = s;
    if (*p == '+' || *p == '-') ++p;
    const char *digits = p;
    while (std::isdigit((unsigned char)*p))
        ++p;
    bool any = p > digits;
    if (*p == '.') {
        const char *q = ++p;
        while (std::isdigit((unsigned char)*p))
            ++p;
        any = any || p > q;
    }
    if (!any) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (std::isdigit((unsigned char)*q)) {
            while (std::isdigit((unsigned char)*q))
                ++q;
            p = q;
        }
    }
    // A number beyond the double range is held as the largest finite one
    // of its sign, so that the field shows what the control holds (strtod
    // would give an infinity, shown as "inf" and read back as 0).
    double x = std::strtod(std::string(s, p).c_str(), nullptr);
    if (x > DBL_MAX) return DBL_MAX;
    if (x < -DBL_MAX) return -DBL_MAX;
    return x;
}

}  // namespace

void copyBoundedText(char *buffer, int32_t capacity, const char *text) {
    if (!buffer || capacity <= 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > (size_t)capacity - 1) n = (size_t)capacity - 1;
    if (n) std::memmove(buffer, text, n);
    buffer[n] = 0;
}

int formatValueInto(const ControlValue *value, int index, char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    switch (value->kind) {
    case VAL_TEXT:
        copyBoundedText(buffer, size > INT32_MAX ? INT32_MAX : (int32_t)size, value->a.text);
        return 1;
    case VAL_INT:
        std::snprintf(buffer, size, "%d", (int)value->a.integer);
        return 1;
    case VAL_INT3:
        std::snprintf(buffer, size, "%d", (int)qvIntElement(value, index));
        return 1;
    case VAL_REAL:
        formatReal(buffer, size, realElement(value, 0), "%.4f", "%.4e");
        return 1;
    case VAL_REAL3:
        formatReal(buffer, size, realElement(value, index), "%.4f", "%.4e");
        return 1;
    case VAL_LENGTH:
        formatReal(buffer, size, realElement(value, 0), "%.4f m", "%.4e m");
        return 1;
    case VAL_LENGTH3:
        formatReal(buffer, size, realElement(value, index), "%.4f m", "%.4e m");
        return 1;
    case VAL_PERCENT:
        formatReal(buffer, size, realElement(value, 0), "% 3.1f %%", "% .1e %%");
        return 1;
    default:
        return 0;
    }
}

void formatValueText(const ControlValue *value, int index, char *buffer) {
    formatValueInto(value, index, buffer, VALUE_CELL_BUFFER);
}

void parseValueFrom(const char *text, ControlValue *value, int index) {
    if (!text) text = "";
    switch (value->kind) {
    case VAL_TEXT:
        if (value->a.text && value->b.i.second > 0) copyBoundedText(value->a.text, value->b.i.second, text);
        break;
    case VAL_INT:
        value->a.integer = parseInteger(text);
        break;
    case VAL_INT3:
        if (index >= 0 && index <= 2) qvSetIntElement(value, index, parseInteger(text));
        break;
    case VAL_REAL:
    case VAL_LENGTH:
    case VAL_PERCENT:
        value->b.real[0] = parseReal(text);
        break;
    case VAL_REAL3:
    case VAL_LENGTH3:
        if (index >= 0 && index <= 2) value->b.real[index] = parseReal(text);
        break;
    default:
        break;
    }
}
