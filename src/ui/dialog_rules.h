// The dialogs' rules that need no window: which keys press a dialog's default button, and the
// texts and answers of the save and discard questions.  The dialogs (dialog.h) ask them; their
// layouts are dialog_layout.h.  Portable.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/dialog_layout.h"

// Return and '+' press a dialog's default button, unless Alt is held.
bool DialogKeyPressesDefault(std::int32_t key, std::int32_t modifiers);

// Whether a number field's text is a whole number from `minimum` to `maximum`: decimal digits
// after an optional sign, with spaces around them.  Any other text ("abc", "", "12x", "1.5") is
// no number the field can hand on, and is refused as a value out of the range is.
bool WholeNumberWithin(const char* text, std::int32_t minimum, std::int32_t maximum);

// Whether a real number field's value lies from `minimum` to `maximum`; with `zeroRefused`, 0 is
// refused too.  Not-a-number lies within no range.
bool RealWithin(double value, double minimum, double maximum, bool zeroRefused);
// The alert of a real number field whose text RealWithin refuses (read as atof reads it),
// naming what is refused: a number that is 0 where 0 is refused ("%s cannot be 0. (%f to %f,
// not 0)"); any other text, a number out of the range or no number at all, the range ("%s out
// of range. (%f to %f)").
std::string RealRangeAlert(const char* name, const char* text, double minimum, double maximum,
                           bool zeroRefused);

// The save question's text for a document name: on one line, or with the name on a line of its
// own in the two-line layout.
std::string SaveChangesText(const std::string& name, bool twoLines);
std::string DiscardChangesText(const std::string& name);

// The save question's answers in its layout's buttons: "&Yes" saves (the default), "&No"
// discards, "Cancel" cancels (and needs memory); the ids are the system's Yes, No and Cancel.
std::array<DialogChoice, 3> SaveChangesChoices(const QuestionLayout& layout);
// The discard question's: "&Yes" (1, the default) and "&No" (0).
std::array<DialogChoice, 2> DiscardChangesChoices(const QuestionLayout& layout);
