// Four-character codes: 32-bit constants whose first letter is the most significant byte
// ('ORBT' = 0x4F524254).  They name commands, chunk tags, file types, creators and attachments.
#pragma once

#include <cstdint>
#include <string>

constexpr std::uint32_t FourCC(const char (&code)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The code as its four characters, for messages and tests.
inline std::string FourCCText(std::uint32_t code) {
    std::string text(4, ' ');
    for (int k = 0; k < 4; ++k)
        text[k] = static_cast<char>((code >> (24 - 8 * k)) & 0xFF);
    return text;
}
