/*
 * Decides which keys press a default button, checks the text and values of number fields, and
 * supplies the wording and buttons of the save and discard questions. The button lists pair a
 * QuestionLayout's rectangles with answers and control ids, ready for AddDialogChoices.
 */
#include "ui/dialog_rules.h"

#include <cstdio>
#include <cstdlib>

#include "ui/dialog.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::int32_t kReturnKey = 13;
constexpr std::int32_t kApplyKey = '+';
constexpr std::int32_t kYesId = 6;
constexpr std::int32_t kNoId = 7;
constexpr std::int32_t kCancelId = 2;

// Whether the text is a number, spaces around it, that is 0 ("0", "-0", " 0.0 "): "abc", or an
// infinity a runtime does not read, reads as 0 too and is no number.
bool IsZeroNumber(const char* text) {
    if (!text) return false;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod leaves end at the start when it read no number, which tells "abc" from a real 0.
    if (end == text) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0' && value == 0;
}

}  // namespace

bool DialogKeyPressesDefault(std::int32_t key, std::int32_t modifiers) {
    // Only the low byte counts, so higher bits in the key do not matter: 0x1C0D still reads as 13.
    const std::int32_t low = key & 0xFF;
    return !(modifiers & kModifierAlt) && (low == kReturnKey || low == kApplyKey);
}

bool WholeNumberWithin(const char* text, std::int32_t minimum, std::int32_t maximum) {
    if (!text) return false;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    std::int64_t value = 0;
    const char* digits = text;
    // Past ten digits no value lies within a 32-bit range: stop before the sum can overflow.
    for (; *text >= '0' && *text <= '9' && text - digits < 11; ++text)
        value = value * 10 + (*text - '0');
    // Refuses a bare sign and a twelfth digit, leading zeros included. Eleven digits fit easily in
    // 64 bits.
    if (text == digits || (*text >= '0' && *text <= '9')) return false;
    while (isSpace(*text))
        ++text;
    if (*text) return false;
    // Negating in 64 bits lets -2147483648 be reached.
    if (negative) value = -value;
    return value >= minimum && value <= maximum;
}

bool RealWithin(double value, double minimum, double maximum, bool zeroRefused) {
    // Written as a negated "within" so that not-a-number, which fails both comparisons, is
    // refused.
    if (!(value >= minimum && value <= maximum)) return false;
    return !(zeroRefused && value == 0);
}

std::string RealRangeAlert(const char* name, const char* text, double minimum, double maximum,
                           bool zeroRefused) {
    // Both forms take the same three arguments, so one call serves either.
    const char* form = zeroRefused && IsZeroNumber(text) ? "%s cannot be 0. (%f to %f, not 0)"
                                                         : "%s out of range. (%f to %f)";
    char alert[400];
    // Cuts a message that is too long to 399 characters and still ends it properly.
    std::snprintf(alert, sizeof alert, form, name ? name : "", minimum, maximum);
    return alert;
}

std::string SaveChangesText(const std::string& name, bool twoLines) {
    // The flag should be the twoLines of the layout that placed the label, so that the break
    // matches its height.
    return twoLines ? "Save changes to:\n\"" + name + "\"?" : "Save changes to \"" + name + "\"?";
}

std::string DiscardChangesText(const std::string& name) {
    return "Discard changes to \"" + name + "\"?";
}

std::array<DialogChoice, 3> SaveChangesChoices(const QuestionLayout& layout) {
    // The order follows the layout's buttons from left to right.
    return {DialogChoice{"&Yes", layout.buttons[0], kSaveChangesSave, kYesId, true, false},
            DialogChoice{"&No", layout.buttons[1], kSaveChangesDiscard, kNoId, false, false},
            DialogChoice{"Cancel", layout.buttons[2], kSaveChangesCancel, kCancelId, false, true}};
}

std::array<DialogChoice, 2> DiscardChangesChoices(const QuestionLayout& layout) {
    return {DialogChoice{"&Yes", layout.buttons[0], 1, kYesId, true, false},
            DialogChoice{"&No", layout.buttons[1], 0, kNoId, false, false}};
}
