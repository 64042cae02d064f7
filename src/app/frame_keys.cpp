/*
 * Decides from a key-down and three key states whether the frame looks the key up, and builds the
 * key and modifier word for it. F1, Backspace and Delete are looked up with any modifiers, other
 * keys only above Space and with Ctrl down.
 */
#include "app/frame_keys.h"

namespace {

bool IsDown(std::int16_t state) {
    // The low bit is only the toggle state: Caps Lock on but released gives 1, which is not down.
    return (static_cast<std::uint16_t>(state) & 0x8000) != 0;
}

// The character a punctuation key stands for in a shortcut, or the key itself.
std::int32_t ShortcutCharacter(std::int32_t key) {
    switch (key) {
        case 0xBA:
            return ';';
        case 0xBB:
            return '=';
        case 0xBC:
            return ',';
        case 0xBD:
            return '-';
        case 0xBE:
            return '.';
        case 0xBF:
            return '/';
        case 0xDB:
            return '[';
        case 0xDD:
            return ']';
        default:
            return key;
    }
}

}  // namespace

std::int32_t ShortcutModifiers(std::int16_t shift, std::int16_t ctrl, std::int16_t alt) {
    return (IsDown(shift) ? 0x2000 : 0) | (IsDown(ctrl) ? 0x4000 : 0) | (IsDown(alt) ? 0x8000 : 0);
}

FrameKey TranslateFrameKey(std::int32_t virtualKey, std::int16_t shift, std::int16_t ctrl,
                           std::int16_t alt) {
    FrameKey result;
    const bool special =
        virtualKey == kKeyHelp || virtualKey == kKeyBackspace || virtualKey == kKeyDelete;
    if (!special && !(virtualKey > kKeySpace && IsDown(ctrl))) return result;
    result.lookUp = true;
    result.help = virtualKey == kKeyHelp;
    // Delete shares Backspace's shortcut; Ctrl+Shift with key 0xBB gives '=' and modifiers 0x6000.
    result.key = virtualKey == kKeyDelete ? kKeyBackspace : ShortcutCharacter(virtualKey);
    result.modifiers = ShortcutModifiers(shift, ctrl, alt);
    return result;
}
