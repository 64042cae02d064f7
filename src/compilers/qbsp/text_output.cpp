// Text files of the compiler, built in memory.
#include "compilers/qbsp/text_output.h"

#include <charconv>
#include <cmath>

TextOutput& TextOutput::Integer(std::int64_t value, int width) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<int>(end.ptr - digits);
    if (width > length) text_.append(static_cast<std::size_t>(width - length), ' ');
    text_.append(digits, end.ptr);
    return *this;
}

TextOutput& TextOutput::Decimal(double value) {
    if (std::isnan(value)) {
        text_ += std::signbit(value) ? "-nan" : "nan";
        return *this;
    }
    // Room for the largest double written in full with six decimals.
    char digits[330];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    text_.append(digits, end.ptr);
    return *this;
}
