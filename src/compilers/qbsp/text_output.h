// The text of one of the compiler's text files (portals, clip hulls), built in memory and written
// in one piece.  Numbers come out as printf's "%i" and "%f" give them in the C locale, formatted
// by the standard library's exact conversions instead of the C runtime's printf, which is many
// times slower on some systems.
#pragma once

#include <cstdint>
#include <string>

class TextOutput {
public:
    // "%i", or "%5i" with a width: right-aligned in `width` characters.
    TextOutput& Integer(std::int64_t value, int width = 0);
    // "%f": six decimals.
    TextOutput& Decimal(double value);
    TextOutput& Text(const char* text) {
        text_ += text;
        return *this;
    }

    // The text with "\n" line ends; OutputFile::WriteText writes it with this system's.
    const std::string& Str() const { return text_; }

private:
    std::string text_;
};
