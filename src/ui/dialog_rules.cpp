#include "ui/dialog_rules.h"

#include "ui/dialog.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::int32_t kReturnKey = 13;
constexpr std::int32_t kApplyKey = '+';
constexpr std::int32_t kYesId = 6;
constexpr std::int32_t kNoId = 7;
constexpr std::int32_t kCancelId = 2;

}  // namespace

bool DialogKeyPressesDefault(std::int32_t key, std::int32_t modifiers) {
    const std::int32_t low = key & 0xFF;
    return !(modifiers & kModifierAlt) && (low == kReturnKey || low == kApplyKey);
}

std::string SaveChangesText(const std::string& name, bool twoLines) {
    return twoLines ? "Save changes to:\n\"" + name + "\"?" : "Save changes to \"" + name + "\"?";
}

std::string DiscardChangesText(const std::string& name) {
    return "Discard changes to \"" + name + "\"?";
}

std::array<DialogChoice, 3> SaveChangesChoices(const QuestionLayout& layout) {
    return {DialogChoice{"&Yes", layout.buttons[0], kSaveChangesSave, kYesId, true, false},
            DialogChoice{"&No", layout.buttons[1], kSaveChangesDiscard, kNoId, false, false},
            DialogChoice{"Cancel", layout.buttons[2], kSaveChangesCancel, kCancelId, false, true}};
}

std::array<DialogChoice, 2> DiscardChangesChoices(const QuestionLayout& layout) {
    return {DialogChoice{"&Yes", layout.buttons[0], 1, kYesId, true, false},
            DialogChoice{"&No", layout.buttons[1], 0, kNoId, false, false}};
}
