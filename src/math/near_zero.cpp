/*
 * Tests values against one shared, adjustable tolerance and steps over an optional character in a
 * text stream.
 */
#include "math/near_zero.h"

#include <cctype>
#include <cmath>
#include <istream>

double gNearZeroTolerance = 0.0001;

void SetNearZeroTolerance(double x) {
    gNearZeroTolerance = std::fabs(x);
}

std::int32_t IsNearZero(float x) {
    return !(std::fabs(static_cast<double>(x)) > gNearZeroTolerance);
}

std::int32_t IsNearZeroDouble(double x) {
    return IsNearZero(static_cast<float>(x));
}

std::istream& SkipOptionalCharacter(std::istream& stream, char ch) {
    using Traits = std::istream::traits_type;
    for (;;) {
        const Traits::int_type next = stream.peek();
        // End of input is tested before the conversion to a character, since it is not one.
        if (Traits::eq_int_type(next, Traits::eof())) return stream;
        if (!std::isspace(static_cast<unsigned char>(Traits::to_char_type(next)))) break;
        stream.get();
    }
    // A different character stays unread, but the white space before it is gone.
    if (Traits::eq_int_type(stream.peek(), Traits::to_int_type(ch))) stream.get();
    return stream;
}
