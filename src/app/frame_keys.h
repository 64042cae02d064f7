// The keyboard shortcuts the frame takes before the system's accelerators: which key-downs are
// looked up among the menu bar's shortcuts, with which key and modifier word.  Portable; the
// Win32 loop reads the key states and performs the look-up.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kKeyHelp = 0x70;  // F1
inline constexpr std::int32_t kKeyBackspace = 8;
inline constexpr std::int32_t kKeyDelete = 0x2E;
inline constexpr std::int32_t kKeySpace = 0x20;

struct FrameKey {
    bool lookUp = false;  // look the key up among the shortcuts
    bool help = false;    // open the help file's index first
    std::int32_t key = 0;
    std::int32_t modifiers = 0;  // kShortcutShift, kShortcutCtrl, kShortcutAlt
};

// The modifier word from three key states as GetKeyState answers them (a signed short whose
// high bit says the key is down).
std::int32_t ShortcutModifiers(std::int16_t shift, std::int16_t ctrl, std::int16_t alt);
// What a key-down of `virtualKey` does with the given key states.
FrameKey TranslateFrameKey(std::int32_t virtualKey, std::int16_t shift, std::int16_t ctrl,
                           std::int16_t alt);
