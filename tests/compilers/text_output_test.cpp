// The compiler's text files: numbers written as printf's "%i", "%5i" and "%f" write them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "compilers/qbsp/text_output.h"

namespace {

TEST(TextOutputTest, NumbersReadAsPrintfWritesThem) {
    // Halves are decided by the double's real value: 0.0000005 is stored slightly below the half
    // and gives 0, while 0.0000015 lies slightly above and rounds up. 1e20 is beyond the range of
    // a 64-bit integer.
    const struct {
        double value;
        const char* text;
    } decimals[] = {
        {0, "0.000000"},
        {-0.0, "-0.000000"},
        {64, "64.000000"},
        {0.1f, "0.100000"},
        {-32.0000005, "-32.000000"},  // just below the half, as a double
        {-32.0000006, "-32.000001"},
        {0.0000005, "0.000000"},
        {0.0000015, "0.000002"},
        {123456789.125, "123456789.125000"},
        {1e20, "100000000000000000000.000000"},
        {-0.70710677, "-0.707107"},
        {HUGE_VAL, "inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& d : decimals) {
        // Each row needs a new object, because the numbers are appended to what is already there.
        TextOutput text;
        EXPECT_EQ(text.Decimal(d.value).Str(), d.text) << d.value;
    }
    // The width is a minimum: 42 is padded to five places, but 123456 keeps all six digits.
    // INT32_MIN has no positive counterpart in 32 bits.
    const struct {
        std::int64_t value;
        int width;
        const char* text;
    } integers[] = {
        {0, 0, "0"},      {-17, 0, "-17"},       {42, 5, "   42"},
        {-1, 5, "   -1"}, {123456, 5, "123456"}, {INT32_MIN, 0, "-2147483648"},
    };
    for (const auto& i : integers) {
        TextOutput text;
        EXPECT_EQ(text.Integer(i.value, i.width).Str(), i.text) << i.value;
    }
    TextOutput line;
    line.Integer(3).Text(" : ").Decimal(1.5).Text("\n");
    EXPECT_EQ(line.Str(), "3 : 1.500000\n");
}

}  // namespace
