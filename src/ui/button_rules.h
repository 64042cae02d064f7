// The button family's rules that need no window: the style bits each kind's window is made with
// (the system's values), the scroll-bar button's page and the position a scroll request moves it
// to, and a title copied into a caller's buffer.  The buttons (button.h) make their windows and
// answer their requests with them.  Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

inline constexpr std::uint32_t kStyleDefaultPush = 0x1;    // BS_DEFPUSHBUTTON
inline constexpr std::uint32_t kStyleCheckBox = 0x2;       // BS_CHECKBOX
inline constexpr std::uint32_t kStyleRadioButton = 0x4;    // BS_RADIOBUTTON
inline constexpr std::uint32_t kStyleGroupBox = 0x7;       // BS_GROUPBOX
inline constexpr std::uint32_t kStyleButtonTypes = 0xF;    // BS_TYPEMASK
inline constexpr std::uint32_t kStyleComboBox = 0x230203;  // a drop-down list, sorted, scrolling
inline constexpr std::uint32_t kStyleListBox = 0xA00001;   // notifying, with a border and a bar
inline constexpr std::uint32_t kStyleExtendedListBox = 0xA00801;  // and several selected

// A button begins its group (kStyleGroup) when it has no group, its group is empty, or it is the
// group's first member; else 0.
std::uint32_t ButtonGroupStyle(const K_Array* group, const void* button);
// The kinds over the group bit `base`: a push button is a tab stop, and the default one says so;
// a check box is a tab stop; a radio button is one only when it begins its group.
std::uint32_t PushButtonStyle(std::uint32_t base, bool isDefault);
std::uint32_t CheckBoxStyle(std::uint32_t base);
std::uint32_t RadioButtonStyle(std::uint32_t base);
// A group box paints only its frame and title.
bool IsGroupBoxStyle(std::uint32_t style);

// The scroll-bar button's page: half its owner pane's shorter side.
std::int32_t ScrollButtonPageStep(const IntRect& ownerFrame);
// The position a scroll request (a scroll-bar code) moves the button from `position` to, kept
// inside its range (a range upside down holds only its minimum); false for a request that does
// nothing.  `track` is the thumb's place for the thumb's requests.
bool ScrollButtonTarget(std::int32_t request, std::int32_t position, std::int32_t lineStep,
                        std::int32_t pageStep, std::int32_t track, std::int32_t minimum,
                        std::int32_t maximum, std::int32_t* target);

// Copies `title` (null reads as empty) into `buffer`, cut to `capacity` - 1 characters and
// ended; nothing for a null buffer or no room.
void CopyButtonTitle(const char* title, char* buffer, std::size_t capacity);
