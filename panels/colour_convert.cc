/* Packed colours, the HSV conversion and the typed clamp. */
#include "panels/colour_convert.h"

// Packs colour components into one word, converts hue, saturation and value to RGB, and holds
// numbers within limits. The functions keep no state; results depend only on the arguments. The
// clamp for a typed value picks the member to change from the value's kind, then hands it to the
// integer or the double helper.
uint32_t packedColour(int32_t red, int32_t green, int32_t blue) {
    return ((uint32_t)(red & 255) << 16) | ((uint32_t)(blue & 255) << 8) | (uint32_t)(green & 255);
}

void hsvToRgb(int32_t hue, int32_t saturation, int32_t value, int32_t rgb[3]) {
    const double unit = 0.00392156862745098;  // 1 / 255
    double h = hue * unit, s = saturation * unit, v = value * unit;
    if (h >= 1.0) h -= (double)(int64_t)h;
    double r = 0, g = 0, b = 0;
    if (v > 0) {
        // The hue circle is cut into six sectors, with f the position inside one. Hue 64,
        // saturation 128, value 255 gives h * 6 of about 1.506, so sector 1 with f about 0.506; q
        // is about 0.746 and red comes out as 190, the fraction being cut off.
        int i = (int)(h * 6);
        double f = h * 6 - i;
        double p = v - v * s, t = (v * s) * f + p, q = v - (v * s) * f;
        switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        case 5:
            r = v, g = p, b = q;
            break;
        default:
            break;
        }
    }
    rgb[0] = (int32_t)(r * 255);
    rgb[1] = (int32_t)(g * 255);
    rgb[2] = (int32_t)(b * 255);
}

int32_t clampInteger(int32_t n, int32_t minimum, int32_t maximum) {
    if (n > maximum) return maximum;
    if (n < minimum) return minimum;
    return n;
}

int32_t limitToRange(int32_t n, int32_t minimum, int32_t maximum) {
    // The order matters only when the limits cross: for 7 with minimum 10 and maximum 5 this gives
    // 10, while clampInteger returns 5.
    if (n > maximum) n = maximum;
    if (n < minimum) n = minimum;
    return n;
}

namespace {

double clampDouble(double d, int32_t minimum, int32_t maximum) {
    // The negated test also catches NaN, which d > maximum would let through.
    if (!(d <= (double)maximum)) return maximum;
    if (d < (double)minimum) return minimum;
    return d;
}

}  // namespace

void clampValueElement(ControlValue *value, int index, int32_t minimum, int32_t maximum) {
    switch (value->kind) {
    case VAL_INT:
        value->a.integer = clampInteger(value->a.integer, minimum, maximum);
        break;
    case VAL_INT3:
        // An index outside 0..2 leaves the value unchanged.
        if (index >= 0 && index < 3)
            qvSetIntElement(value, index, clampInteger(qvIntElement(value, index), minimum, maximum));
        break;
    case VAL_REAL:
    case VAL_LENGTH:
    case VAL_PERCENT:
        value->b.real[0] = clampDouble(value->b.real[0], minimum, maximum);
        break;
    case VAL_REAL3:
    case VAL_LENGTH3:
        if (index >= 0 && index < 3)
            value->b.real[index] = clampDouble(value->b.real[index], minimum, maximum);
        break;
    default:
        break;
    }
}
