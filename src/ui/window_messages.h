// The program's own window messages, numbered in one list so that no two can collide: each one
// is named here with what it asks, and the check below refuses a number given twice.  Portable
// (the numbers only; the windows that post and take them are Win32).
#pragma once

#include <cstdint>
#include <iterator>

// The first number the system leaves to a program's own messages (WM_USER).
inline constexpr std::uint32_t kFirstOwnMessage = 0x400;

// A pane's self-posted message for continuous mouse feedback.
inline constexpr std::uint32_t kMouseFeedbackMessage = kFirstOwnMessage + 42;
// The command channel to a frame: the command's code in lParam.
inline constexpr std::uint32_t kCommandMessage = kFirstOwnMessage + 100;
// Posted to a palette or bar to give the activation back to the main frame.
inline constexpr std::uint32_t kReturnActivationMessage = 3025;
// Posted to a shown bar after a focus change: the bars are put back above their frame.
inline constexpr std::uint32_t kRestackBarsMessage = 3026;
// Posted to a frame when a menu of its bar closed: a title left selected alone is let go.
inline constexpr std::uint32_t kEndBareMenuBarMessage = 3027;

namespace window_messages {

inline constexpr std::uint32_t kAll[] = {kMouseFeedbackMessage, kCommandMessage,
                                         kReturnActivationMessage, kRestackBarsMessage,
                                         kEndBareMenuBarMessage};

constexpr bool AllDistinct() {
    for (std::uint32_t i = 0; i < std::size(kAll); ++i)
        for (std::uint32_t j = i + 1; j < std::size(kAll); ++j)
            if (kAll[i] == kAll[j]) return false;
    return true;
}

static_assert(AllDistinct(), "two of the program's window messages share a number");

}  // namespace window_messages
