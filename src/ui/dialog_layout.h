// Where the program's dialogs and alerts put themselves and their parts: the metrics table the
// dialogs of every subsystem read, placing a dialog on the usable screen with the line count of
// its text, and the layouts of the alert, the question alert, the save and discard questions, the
// four-choice alert and the OK/Cancel message.
// Pure arithmetic on rectangles in pixels (right and bottom sides exclusive), so that every
// build gives the same layouts; the dialogs themselves are Win32 (dialog.h).  Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/screen_geometry.h"
#include "math/int_types.h"

// The dialog metrics, in this order.
enum DialogMetric : std::int32_t {
    kDialogMargin,        // 13
    kAlertIconLeft,       // 11
    kAlertLineHeight,     // 13
    kDialogMetric4,       // 20, not read
    kDialogMetric5,       // 17, not read
    kAlertIconHeight,     // 32
    kAlertIconWidth,      // 32
    kDialogButtonHeight,  // 28
    kDialogButtonWidth,   // 61
    kInformationIconId,   // 32516 (IDI_ASTERISK)
    kWarningIconId,       // 32515 (IDI_EXCLAMATION)
    kDialogButtonGap,     // 20
    kLongestShownName,    // 32: a longer name in a message is cut with "..."
    kDialogMetric14,      // 35, not read
    kSaveYesWidth,        // 80
    kSaveNoWidth,         // 64
    kSaveCancelWidth,     // 64
    kQuestionSideMargin,  // 30: the save and discard questions
    kQuestionButtonGap,   // 20
    kDiscardYesWidth,     // 64
    kDiscardNoWidth,      // 64
    kDialogMetricCount,
};
extern const std::int32_t gDialogMetrics[kDialogMetricCount];

// The narrowest text width an alert is laid out for, and the height it starts from.
inline constexpr std::int32_t kAlertMinimumTextWidth = 250;
inline constexpr std::int32_t kAlertBaseHeight = 110;

// Places a dialog of `width` x `height` in the middle of the usable `screen` and answers the
// number of lines a text `textWidth` pixels wide takes in it.  With a text (textWidth >= 1) the
// width is held to two thirds of the screen, at most 400, and the text's lines are nine tenths
// of what the width leaves beside an alert icon; without one (or without room for any text)
// the count is 1.
std::int32_t FitDialogRectOn(const IntRect& screen, IntRect* rect, std::int32_t width,
                             std::int32_t height, std::int32_t textWidth);

// Widens a question to its minimum width or to its text: 0 when the text fits one line of the
// label (the rectangles are widened to take it), 1 when it needs the two-line layout because the
// screen (`screenWidth` pixels) is too narrow for it.
std::int32_t FitQuestionRectsOn(std::int32_t screenWidth, IntRect* dialog, IntRect* label,
                                std::int32_t textWidth, std::int32_t minimumWidth);

// The alert for a text measured `textWidth` pixels wide (for a text of several lines, its widest
// line, with `breaks` the number of line breaks): the dialog on the screen, its line count, and
// in dialog coordinates the icon, the label and the "OK" button.
struct AlertLayout {
    IntRect dialog;
    std::int32_t lines = 0;
    IntRect icon;
    IntRect label;
    IntRect button;
};
AlertLayout LayoutAlert(const IntRect& screen, std::int32_t textWidth, std::int32_t breaks = 0);
// The lines of an alert's text, split at its line breaks ('\n').
std::vector<std::string> AlertTextLines(const char* text);
// The alert for a text that may hold line breaks: each line is measured on its own (the width of
// `measure`'s answer), the widest sets the width, and every line counts the lines it wraps into
// at that width, so that the label holds the whole text.
AlertLayout LayoutAlertText(const IntRect& screen, const char* text, const TextMeasurer& measure);

// The two buttons of a question alert in a dialog `width` x `height`: the first left of the
// middle, the second 20 pixels right of it.
void LayoutQuestionButtons(std::int32_t width, std::int32_t height, IntRect* first,
                           IntRect* second);

// The answers of a question alert's two buttons by its flags: flag 2 swaps them (the first then
// answers 0 and the second 1), flag 1 makes the second the default instead of the first.
struct QuestionAnswers {
    std::int32_t first = 1;
    std::int32_t second = 0;
    bool secondIsDefault = false;
};
QuestionAnswers QuestionAlertAnswers(std::int32_t flags);

// The save-changes (three buttons) and discard (two buttons) questions for a text measured
// `textWidth` pixels wide: the dialog on the screen, the label and the buttons in dialog
// coordinates, and whether the name took the two-line layout.
struct QuestionLayout {
    IntRect dialog;
    IntRect label;
    bool twoLines = false;
    IntRect buttons[3];
};
QuestionLayout LayoutSaveChanges(const IntRect& screen, std::int32_t screenWidth,
                                 std::int32_t textWidth);
QuestionLayout LayoutDiscardChanges(const IntRect& screen, std::int32_t screenWidth,
                                    std::int32_t textWidth);

// The four-choice alert for a text measured `textWidth` pixels wide (taken as at least 250): no
// icon, the label above four 120 x 20 buttons along the bottom, the first at the right.  Four
// buttons need 536 pixels with their margins, more than the 400 the text width allows a dialog:
// the dialog is widened to hold them (as far as the screen is wide), so that none lies outside.
struct FourChoiceLayout {
    IntRect dialog;
    std::int32_t lines = 0;
    IntRect label;
    IntRect buttons[4];
};
FourChoiceLayout LayoutFourChoiceAlert(const IntRect& screen, std::int32_t textWidth);
// Which of the four is the default button: the second, the third with flag 4, the fourth with
// flag 8 (the later wins).  Answers its number from 1.
std::int32_t FourChoiceDefault(std::int32_t flags);

// The choice alert for a text measured `textWidth` pixels wide (taken as at least 400) with
// `count` labelled buttons (3 or 6): no icon, the label over the buttons, which stand 120 x 20
// in rows of three from the right, the first row at the bottom.  The answer of button k is k + 1.
struct ChoiceLayout {
    IntRect dialog;
    std::int32_t lines = 0;
    IntRect label;
    std::vector<IntRect> buttons;
};
ChoiceLayout LayoutChoiceAlert(const IntRect& screen, std::int32_t textWidth, std::int32_t count);
// Which button of a choice alert of `count` is the default: the second, or a later one its flag
// names (4 the third, 8 the fourth, 0x40 the fifth, 0x80 the sixth; the last of those set wins).
// Answers its number from 1.
std::int32_t ChoiceAlertDefault(std::int32_t count, std::int32_t flags);

// One answer of a dialog: its button's title, place, answer and control id.
struct DialogChoice {
    const char* title = nullptr;
    IntRect rect;
    std::int32_t result = 0;  // what Run answers
    std::int32_t id = 0;      // the control id
    bool isDefault = false;
    bool needsMemory = false;  // disabled while memory is low
};
// The texture-overwrite question: its fixed dialog (440 x 138) centred across the screen and
// its bottom 100 pixels above the screen's middle, the warning icon, the label, and the five
// answers.
struct TextureOverwriteLayout {
    IntRect dialog;
    IntRect icon;
    IntRect label;
    DialogChoice choices[5];
};
TextureOverwriteLayout LayoutTextureOverwrite(const IntRect& screen);
// The question's text for a texture name (null reads as empty).
std::string TextureOverwriteText(const char* textureName);

// A prompt `widening` pixels wider than the name prompt (200 x 122, placed on the screen): its
// label, its field (a short one or the full width), "OK" and, 20 pixels right of it, "Cancel".
struct PromptLayout {
    IntRect dialog;
    IntRect label;
    IntRect field;
    IntRect ok;
    IntRect cancel;
};
PromptLayout LayoutPrompt(const IntRect& screen, std::int32_t widening, bool shortField);

// The OK/Cancel message: the one-line save question's fixed dialog (310 x 105) centred on the
// screen, the warning icon, the label beside it, "OK" (61 wide) ending 10 left of the middle and
// "Cancel" starting 10 right of it.
struct OkCancelLayout {
    IntRect dialog;
    IntRect icon;
    IntRect label;
    IntRect ok;
    IntRect cancel;
};
OkCancelLayout LayoutOkCancelMessage(const IntRect& screen);
