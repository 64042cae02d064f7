/*
 * Converts text in place between NUL-terminated and length-byte form, and packs button and key
 * states into one modifier word.
 */
#include "ui/event_utilities.h"

#include <cstring>

std::int32_t CToCountedString(char* text) {
    const std::size_t length = std::strlen(text);
    std::memmove(text + 1, text, length);
    // Lengths above 255 wrap: 300 is stored as 44.
    text[0] = static_cast<char>(length & 0xFF);
    return static_cast<std::int32_t>(length);
}

void CountedToCString(char* text) {
    // Unsigned, so a length byte of 200 does not turn negative.
    const std::size_t length = static_cast<unsigned char>(text[0]);
    std::memmove(text, text + 1, length);
    text[length] = '\0';
}

std::int32_t ModifierWordOf(bool leftButton, bool rightButton, bool control, bool shift, bool alt) {
    std::int32_t word = 0;
    if (leftButton) word |= kModifierButton;
    if (rightButton || control) word |= kModifierCtrl;
    if (shift) word |= kModifierShift;
    if (alt) word |= kModifierAlt;
    return word;
}
