// Small toolbox functions: strings with a length byte, questions about waiting input, points
// and rectangles relative to the current pane, the modifier word, two system metrics, the alert
// beep and the two sound resources loaded at start-up.  The first block is portable; the
// functions after it talk to the system (event_utilities_win32.cpp).
#pragma once

#include <cstdint>

#include "draw/drawable.h"
#include "math/int_types.h"

// Modifier word bits of mouse and key events.
inline constexpr std::int32_t kModifierButton = 1;
inline constexpr std::int32_t kModifierShift = 4;
inline constexpr std::int32_t kModifierCtrl = 8;  // also the right button
inline constexpr std::int32_t kModifierAlt = 0x12;
inline constexpr std::int32_t kModifierDoubleClick = 0x10000;

// In place: a NUL-terminated text becomes a length byte and its characters (the low byte of the
// length); answers the length.  The buffer must have room for one more byte.
std::int32_t CToCountedString(char* text);
// In place: a length byte and its characters become a NUL-terminated text.
void CountedToCString(char* text);

// Always 0: a long frame is never cut short for waiting input.
inline std::int32_t HasPendingInput() {
    return 0;
}
// Always 0: loops that run while the button is down end at once.
inline std::int32_t StillDown() {
    return 0;
}

// The modifier word of these key states.
std::int32_t ModifierWordOf(bool leftButton, bool rightButton, bool control, bool shift, bool alt);

// ---- system ----------------------------------------------------------------------------------

// The modifier word from the keyboard state (GetKeyState).
std::int32_t GetModifierState();
// The input kinds (1 keys, 4 buttons, 8 paint) of which a whole keystroke, click or paint waits.
std::uint32_t PendingInputKinds(std::uint32_t kinds);
// Removes waiting keystrokes, each with one mouse message, while both kinds are found; a
// pending quit request stays.
void DiscardInputEvents(std::uint32_t ignored);
// Client to screen coordinates of the current pane's window (unchanged without one).
void LocalToGlobal(IntPoint* point);
void GlobalToLocal(IntPoint* point);
// Both corners, through `window` or, for null, the current pane's window.
void LocalToGlobalRect(IntRect* rect, NativeWindow window);
std::int32_t GetScrollBarThickness();
std::int32_t GetCaptionHeight();
// Finds, loads and locks the "WAVE" resources 128 and 129 when they exist; 0.
std::int32_t LoadSoundResources();
void FreeSoundResources();
// Whether each sound resource was loaded.
bool SoundResourceLoaded(std::int32_t index);
// Kinds 0 and 2 are silent; any other gives the standard beep.
void PlayAlertBeep(std::int32_t kind);
// How many beeps PlayAlertBeep has given since the program started: what a test counts to see
// that a command sounds once.  Counted only in the display tests' executables
// (mw_ui_step_counts), never in the program.
std::int32_t AlertBeepCount();
// The screen within `screen` (screen coordinates) repainted, each window of this program in it
// frame and all: what a drawing straight on the screen covered (a drag's outline, a drop box)
// comes back whole, even where a window redrew under the drawing before it was inverted away.
void RedrawScreenRect(const IntRect& screen);
