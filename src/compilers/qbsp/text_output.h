// The text of one of the compiler's text files (portals, clip hulls), built in memory and written
// in one piece.  Numbers come out as printf's "%i" and "%f" give them in the C locale, formatted
// by the standard library's exact conversions instead of the C runtime's printf, which is many
// times slower on some systems.
#pragma once

#include <cstdint>
#include <cstdio>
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

    const std::string& Str() const { return text_; }
    // Writes the text to `file`, opened in binary mode, with the line ends a text-mode file has
    // on this system ("\r\n" on Windows): the C runtime's own translation writes line by line
    // there.  False when the file takes less.
    bool WriteTo(std::FILE* file) const;

private:
    std::string text_;
};
