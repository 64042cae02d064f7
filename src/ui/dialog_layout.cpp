/*
 * Turns a usable screen rectangle and measured text widths into the rectangles of dialogs and of
 * the parts inside them, without touching a window. Alerts go through FitDialogRectOn, which sizes
 * and centres the dialog and counts wrapped lines; the caller then grows the bottom edge by those
 * lines and places the parts from the final width and height. The save and discard questions start
 * at 0, are widened by FitQuestionRectsOn, get their buttons, and are centred last. Dialog
 * rectangles end up in screen coordinates, while icons, labels, fields and buttons count from the
 * dialog's own corner. The functions share just the constant metrics table and keep nothing
 * between calls.
 */
#include "ui/dialog_layout.h"

#include <algorithm>
#include <cstring>

// Values are matched to DialogMetric by position alone: entry 8, for example, is
// kDialogButtonWidth, 61. Insert or remove an entry in both places at once, since a value too few
// compiles and leaves the last metric 0.
const std::int32_t gDialogMetrics[kDialogMetricCount] = {
    13, 11, 13, 20, 17, 32, 32, 28, 61, 32516, 32515, 20, 32, 35, 80, 64, 64, 30, 20, 64, 64};

namespace {

// Caps the width only when there is text to wrap; a dialog placed by Centre keeps its own width.
constexpr std::int32_t kWidestDialog = 400;
// The save and discard questions share this size in their two-line form. Their fixed buttons end
// at 152, which leaves the usual 13 below them.
constexpr std::int32_t kTwoLineWidth = 370;
constexpr std::int32_t kTwoLineHeight = 165;

std::int32_t Metric(DialogMetric metric) {
    return gDialogMetrics[metric];
}

// What a dialog gives up beside its text: the margins, the icon and the icon's left edge.
std::int32_t AlertChrome() {
    // Comes to 2 * 13 + 32 + 11 = 69. LayoutAlert leaves exactly this much of the dialog's width
    // outside its label, so the two must change together.
    return 2 * Metric(kDialogMargin) + Metric(kAlertIconWidth) + Metric(kAlertIconLeft);
}

IntRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    IntRect rect;
    return rect.Set(left, top, right, bottom);
}

std::int32_t RectWidth(const IntRect& rect) {
    return rect.right - rect.left;
}

std::int32_t RectHeight(const IntRect& rect) {
    return rect.bottom - rect.top;
}

// Centres `dialog` on the screen with FitDialogRectOn (no text).
void Centre(const IntRect& screen, IntRect* dialog) {
    // A text width of 0 skips the width cap, so a dialog 440 wide stays 440. Width and height are
    // passed by value before the rectangle is overwritten.
    FitDialogRectOn(screen, dialog, RectWidth(*dialog), RectHeight(*dialog), 0);
}

}  // namespace

std::int32_t FitDialogRectOn(const IntRect& screen, IntRect* rect, std::int32_t width,
                             std::int32_t height, std::int32_t textWidth) {
    const std::int32_t screenWidth = RectWidth(screen);
    // Divides before doubling, so a screen 1024 wide gives 2 * 341 = 682, which the cap brings
    // down to 400.
    std::int32_t widest = 2 * (screenWidth / 3);
    if (widest > kWidestDialog) widest = kWidestDialog;
    std::int32_t lines = 1;
    if (textWidth >= 1) {
        if (width > widest) width = widest;
        std::int32_t available = width - AlertChrome();
        // A tenth is held back because words rarely fill a line to its end; the count is an
        // estimate from total width, not from real word breaks.
        available -= available / 10;
        // Without any room for text the count stays 1: counting lines of no width never ends.
        if (available > 0) {
            // With a dialog 400 wide, 331 is left beside the chrome and 298 after the tenth. A
            // text of 600 leaves 302, then 4, and so counts 3 lines.
            for (std::int32_t remaining = textWidth; available < remaining; ++lines)
                remaining -= available;
        }
    }
    // Position and size are halved separately, and the far edges are then derived from the near
    // ones, so odd sizes keep their exact width and height.
    rect->left = (screenWidth >> 1) - (width >> 1);
    rect->right = rect->left + width;
    rect->top = ((screen.top + screen.bottom) >> 1) - (height >> 1);
    rect->bottom = rect->top + height;
    return lines;
}

std::int32_t FitQuestionRectsOn(std::int32_t screenWidth, IntRect* dialog, IntRect* label,
                                std::int32_t textWidth, std::int32_t minimumWidth) {
    // The right edges passed in are overwritten here; of the caller's rectangles only left, top
    // and bottom matter. The label ends 10 short of the dialog.
    dialog->right = dialog->left + minimumWidth;
    label->right = dialog->left + minimumWidth - 10;
    // The comparison is strict: with the save question's minimum of 308 the label runs from 56 to
    // 298, so a text of 241 fits and one of 242 goes on to the widening below.
    if (textWidth + label->left < label->right) return 0;
    // Tests the width the dialog would need, 10 of right margin included. On answer 1 both
    // rectangles stay at the minimum width, and the callers replace them with the two-line ones.
    if (screenWidth < label->left + textWidth - dialog->left + 10) return 1;
    dialog->right = label->left + textWidth + 10;
    label->right = label->left + textWidth;
    return 0;
}

AlertLayout LayoutAlert(const IntRect& screen, std::int32_t textWidth, std::int32_t breaks) {
    AlertLayout layout;
    // Since a tenth is held back from the room, even this minimum counts 2 lines: the dialog is
    // 319 wide, which leaves 250 - 25 = 225 for a text of 250.
    if (textWidth < kAlertMinimumTextWidth) textWidth = kAlertMinimumTextWidth;
    layout.lines = FitDialogRectOn(screen, &layout.dialog, textWidth + AlertChrome(),
                                   kAlertBaseHeight, textWidth) +
                   breaks;
    // Only the bottom moves, so the top stays where a dialog of the base height was centred and
    // extra lines grow downwards. Two lines give a height of 110 + 13 + 4 = 127. This has to come
    // before the height is read for the button.
    layout.dialog.bottom += (layout.lines - 1) * Metric(kAlertLineHeight) + 4;
    const std::int32_t width = RectWidth(layout.dialog);
    const std::int32_t height = RectHeight(layout.dialog);
    const std::int32_t margin = Metric(kDialogMargin);
    const std::int32_t iconLeft = Metric(kAlertIconLeft);
    layout.icon = Rect(iconLeft, margin, iconLeft + Metric(kAlertIconWidth),
                       margin + Metric(kAlertIconHeight));
    const std::int32_t lineHeight = Metric(kAlertLineHeight);
    // The label's top centres one text line on the icon: ((32 - 13) >> 1) + 13 = 22. In a dialog
    // 319 wide with two lines it spans 56 to 306 across and 22 to 55 down.
    layout.label =
        Rect(layout.icon.right + margin, ((Metric(kAlertIconHeight) - lineHeight) >> 1) + margin,
             width - margin, lineHeight * layout.lines + 29);
    const std::int32_t buttonWidth = Metric(kDialogButtonWidth);
    const std::int32_t buttonBottom = height - margin;
    // Hangs from the bottom edge, so it follows the line count: in a dialog of 319 x 127 it spans
    // 129 to 190 across and 86 to 114 down.
    layout.button = Rect((width - buttonWidth) >> 1, buttonBottom - Metric(kDialogButtonHeight),
                         ((width - buttonWidth) >> 1) + buttonWidth, buttonBottom);
    return layout;
}

// Gives at least one line, even for an empty text, and LayoutAlertText relies on that. Empty lines
// are kept, so "a\n" gives "a" and "". The text must not be null.
std::vector<std::string> AlertTextLines(const char* text) {
    std::vector<std::string> lines;
    for (const char* line = text;;) {
        const char* end = std::strchr(line, '\n');
        lines.push_back(end ? std::string(line, end) : std::string(line));
        if (!end) break;
        line = end + 1;
    }
    return lines;
}

AlertLayout LayoutAlertText(const IntRect& screen, const char* text, const TextMeasurer& measure) {
    const std::vector<std::string> lines = AlertTextLines(text);
    std::vector<std::int32_t> widths;
    for (const std::string& line : lines)
        widths.push_back(measure(line).h);
    // Can be dereferenced because the list is never empty. Among equal widths it is the first one.
    const auto widest = std::max_element(widths.begin(), widths.end());
    // Every line wraps on its own in the label, as wide as the widest line makes the dialog: the
    // widest counts its lines in LayoutAlert, each other line adds the lines it takes itself.
    const std::int32_t width = std::max(*widest, kAlertMinimumTextWidth) + AlertChrome();
    IntRect scratch;
    std::int32_t others = 0;
    // Compares positions, not widths, so a second line as wide as the widest is still counted. An
    // empty line has width 0 and counts 1. Widths 300, 0 and 100 on a screen 1024 wide give 2 for
    // the widest and 1 + 1 for the others, 4 in all.
    for (auto at = widths.begin(); at != widths.end(); ++at)
        if (at != widest) others += FitDialogRectOn(screen, &scratch, width, kAlertBaseHeight, *at);
    return LayoutAlert(screen, *widest, others);
}

// Splits the gap around the middle: in a dialog 319 x 127 the first button spans 88 to 149 and the
// second 169 to 230. The height must be the final one, after the lines have been added.
void LayoutQuestionButtons(std::int32_t width, std::int32_t height, IntRect* first,
                           IntRect* second) {
    const std::int32_t buttonWidth = Metric(kDialogButtonWidth);
    const std::int32_t bottom = height - Metric(kDialogMargin);
    const std::int32_t top = bottom - Metric(kDialogButtonHeight);
    const std::int32_t right = (width - Metric(kDialogButtonGap)) >> 1;
    *first = Rect(right - buttonWidth, top, right, bottom);
    const std::int32_t left = right + Metric(kDialogButtonGap);
    *second = Rect(left, top, left + buttonWidth, bottom);
}

QuestionAnswers QuestionAlertAnswers(std::int32_t flags) {
    QuestionAnswers answers;
    // The two flags act independently. With flags 3 the second button answers 1 and is the
    // default; with flags 1 it is the default but answers 0.
    if (flags & 2) {
        answers.first = 0;
        answers.second = 1;
    }
    answers.secondIsDefault = (flags & 1) != 0;
    return answers;
}

QuestionLayout LayoutSaveChanges(const IntRect& screen, std::int32_t screenWidth,
                                 std::int32_t textWidth) {
    QuestionLayout layout;
    // The widths of these two rectangles do not last: FitQuestionRectsOn resets both right edges,
    // and the two-line case replaces the rectangles whole.
    layout.dialog = Rect(0, 0, 310, 105);
    layout.label = Rect(56, 22, 390, 42);
    const std::int32_t gap = Metric(kQuestionButtonGap);
    // Sums to 60 + 40 + 80 + 64 + 64 = 308, the narrowest dialog for one line of text.
    const std::int32_t minimum = 2 * Metric(kQuestionSideMargin) + 2 * gap + Metric(kSaveYesWidth) +
                                 Metric(kSaveNoWidth) + Metric(kSaveCancelWidth);
    layout.twoLines =
        FitQuestionRectsOn(screenWidth, &layout.dialog, &layout.label, textWidth, minimum) != 0;
    if (layout.twoLines) {
        layout.dialog = Rect(0, 0, kTwoLineWidth, kTwoLineHeight);
        layout.label = Rect(56, 22, 360, 109);
        layout.buttons[0] = Rect(51, 124, 128, 152);
        layout.buttons[1] = Rect(159, 124, 220, 152);
        layout.buttons[2] = Rect(252, 124, 313, 152);
    } else {
        // The row is built outwards from "No", which sits on the middle. At the minimum width of
        // 308 the middle is 154, so "Yes" spans 22 to 102, "No" 122 to 186 and "Cancel" 206 to
        // 270.
        const std::int32_t centre = layout.dialog.left + RectWidth(layout.dialog) / 2;
        const std::int32_t yesRight = centre - Metric(kSaveNoWidth) / 2 - gap;
        layout.buttons[0] = Rect(yesRight - Metric(kSaveYesWidth), 64, yesRight, 92);
        layout.buttons[1] =
            Rect(centre - Metric(kSaveNoWidth) / 2, 64, centre + Metric(kSaveNoWidth) / 2, 92);
        const std::int32_t cancelLeft = centre + Metric(kSaveNoWidth) / 2 + gap;
        layout.buttons[2] = Rect(cancelLeft, 64, cancelLeft + Metric(kSaveCancelWidth), 92);
    }
    // Must stay last: the button arithmetic above needs dialog.left at 0, and centring moves it to
    // a screen position.
    Centre(screen, &layout.dialog);
    return layout;
}

QuestionLayout LayoutDiscardChanges(const IntRect& screen, std::int32_t screenWidth,
                                    std::int32_t textWidth) {
    QuestionLayout layout;
    layout.dialog = Rect(0, 0, 320, 105);
    layout.label = Rect(56, 22, 410, 42);
    const std::int32_t gap = Metric(kQuestionButtonGap);
    // Comes to 60 + 64 + 64 + 20 = 208. The gap is centred, so at this width the buttons span 30
    // to 94 and 114 to 178, with the side margin of 30 left on both sides.
    const std::int32_t minimum =
        2 * Metric(kQuestionSideMargin) + Metric(kDiscardYesWidth) + Metric(kDiscardNoWidth) + gap;
    layout.twoLines =
        FitQuestionRectsOn(screenWidth, &layout.dialog, &layout.label, textWidth, minimum) != 0;
    if (layout.twoLines) {
        layout.dialog = Rect(0, 0, kTwoLineWidth, kTwoLineHeight);
        layout.label = Rect(56, 22, 360, 109);
        // Only the first two button rectangles are filled for this question, in both forms;
        // DiscardChangesChoices reads no others.
        layout.buttons[0] = Rect(98, 124, 159, 152);
        layout.buttons[1] = Rect(191, 124, 252, 152);
    } else {
        const std::int32_t centre = layout.dialog.left + RectWidth(layout.dialog) / 2;
        const std::int32_t yesRight = centre - gap / 2;
        layout.buttons[0] = Rect(yesRight - Metric(kDiscardYesWidth), 64, yesRight, 92);
        const std::int32_t noLeft = centre + gap / 2;
        layout.buttons[1] = Rect(noLeft, 64, noLeft + Metric(kDiscardNoWidth), 92);
    }
    Centre(screen, &layout.dialog);
    return layout;
}

namespace {

constexpr std::int32_t kChoiceButtonWidth = 120;
constexpr std::int32_t kChoiceButtonHeight = 20;
// A button's 120 plus a gap of 10.
constexpr std::int32_t kChoiceButtonStep = 130;
constexpr std::int32_t kChoiceMinimumText = 400;
constexpr std::int32_t kFourChoiceMargin = 13;
constexpr std::int32_t kFourChoiceMinimumText = 250;
// Four buttons, the three gaps between them and a margin on either side.
constexpr std::int32_t kFourChoiceButtonsWidth =
    2 * kFourChoiceMargin + 3 * kChoiceButtonStep + kChoiceButtonWidth;

}  // namespace

FourChoiceLayout LayoutFourChoiceAlert(const IntRect& screen, std::int32_t textWidth) {
    FourChoiceLayout layout;
    if (textWidth < kFourChoiceMinimumText) textWidth = kFourChoiceMinimumText;
    const std::int32_t measured = textWidth + 24;
    // The lines are counted at the text-limited width, before the dialog is widened for its
    // buttons. The minimum text gives measured 274 in a dialog 324 wide, with 230 of room, so 2
    // lines.
    layout.lines = FitDialogRectOn(screen, &layout.dialog, measured + 50, 72, measured);
    layout.dialog.bottom += 16 * layout.lines - 16;
    // The width is at most 400 here, so the dialog is always laid out afresh across, centred the
    // same way as in FitDialogRectOn. Top and bottom stay as they are.
    if (RectWidth(layout.dialog) < kFourChoiceButtonsWidth) {
        std::int32_t width = kFourChoiceButtonsWidth;
        if (width > RectWidth(screen)) width = RectWidth(screen);
        layout.dialog.left = (RectWidth(screen) >> 1) - (width >> 1);
        layout.dialog.right = layout.dialog.left + width;
    }
    const std::int32_t width = RectWidth(layout.dialog);
    const std::int32_t height = RectHeight(layout.dialog);
    layout.label = Rect(23, 13, width - kFourChoiceMargin, 16 * layout.lines + 16);
    for (std::int32_t k = 0; k < 4; ++k) {
        // Counts from the right: at a width of 536 the first button spans 403 to 523 and the
        // fourth 13 to 133. The button tops stay 10 below the label for whatever line count, as
        // both move by 16 a line.
        const std::int32_t right = width - kFourChoiceMargin - kChoiceButtonStep * k;
        layout.buttons[k] =
            Rect(right - kChoiceButtonWidth, height - 30, right, height - 30 + kChoiceButtonHeight);
    }
    return layout;
}

std::int32_t FourChoiceDefault(std::int32_t flags) {
    std::int32_t choice = 2;  // the first, then the second, are made default in turn
    if (flags & 4) choice = 3;
    if (flags & 8) choice = 4;
    return choice;
}

ChoiceLayout LayoutChoiceAlert(const IntRect& screen, std::int32_t textWidth, std::int32_t count) {
    ChoiceLayout layout;
    // At least 424, so the width cap in FitDialogRectOn always applies; on a screen 600 wide or
    // more the dialog comes out at 400.
    const std::int32_t width = std::max(textWidth, kChoiceMinimumText) + 24;
    const std::int32_t baseHeight = count > 3 ? 88 : 72;
    layout.lines = FitDialogRectOn(screen, &layout.dialog, width, baseHeight, width);
    layout.dialog.bottom += 16 * layout.lines - 16;
    const std::int32_t w = RectWidth(layout.dialog);
    const std::int32_t h = RectHeight(layout.dialog);
    const std::int32_t labelRight = count > 3 ? w - 10 : w - ((w - 380) >> 1);
    layout.label = Rect(23, 13, labelRight, 16 * layout.lines + 16);
    for (std::int32_t k = 0; k < count; ++k) {
        // There are two rows and no more, so count must not exceed 6: a seventh button would take
        // the fourth one's place. At a width of 400 the three columns end at 390, 260 and 130.
        const std::int32_t bottom = k < 3 ? h - 10 : h - 39;
        const std::int32_t right = w - 10 - kChoiceButtonStep * (k % 3);
        layout.buttons.push_back(
            Rect(right - kChoiceButtonWidth, bottom - kChoiceButtonHeight, right, bottom));
    }
    return layout;
}

std::int32_t ChoiceAlertDefault(std::int32_t count, std::int32_t flags) {
    // Indexed by button number, with the first three entries unused. The loop's limit of 6 keeps
    // the index inside the table, and its limit of count ignores flags for buttons that are not
    // there: count 3 with flags 8 answers 2.
    const std::int32_t bits[] = {0, 0, 0, 4, 8, 0x40, 0x80};
    std::int32_t choice = 2;
    for (std::int32_t k = 3; k <= count && k <= 6; ++k)
        if (flags & bits[k]) choice = k;
    return choice;
}

TextureOverwriteLayout LayoutTextureOverwrite(const IntRect& screen) {
    TextureOverwriteLayout layout;
    layout.dialog = Rect(0, 0, 440, 138);
    Centre(screen, &layout.dialog);
    // Centre is used for left and right only; top and bottom are replaced here. On a screen 768
    // high the dialog spans 146 to 284.
    layout.dialog.bottom = RectHeight(screen) / 2 - 100;
    layout.dialog.top = layout.dialog.bottom - 138;
    layout.icon = Rect(11, 13, 43, 45);
    layout.label = Rect(60, 20, 425, 60);
    // The third value is the answer and the fourth the control id, and the two differ: "No"
    // answers 3 under id 7. "Yes to All" is the default, and "Skip Texture" is the one that needs
    // memory.
    layout.choices[0] = {"&Yes", Rect(15, 90, 85, 118), 1, 6, false, false};
    layout.choices[1] = {"Yes to &All", Rect(95, 90, 165, 118), 2, 11, true, false};
    layout.choices[2] = {"&No", Rect(175, 90, 245, 118), 3, 7, false, false};
    layout.choices[3] = {"No to A&ll", Rect(255, 90, 325, 118), 4, 10, false, false};
    layout.choices[4] = {"&Skip Texture", Rect(335, 90, 425, 118), 5, 2, false, true};
    return layout;
}

std::string TextureOverwriteText(const char* textureName) {
    return std::string("There is already a texture named \"") + (textureName ? textureName : "") +
           "\" in the current directory.  Do you want to overwrite it?";
}

PromptLayout LayoutPrompt(const IntRect& screen, std::int32_t widening, bool shortField) {
    PromptLayout layout;
    layout.dialog = Rect(0, 0, 200 + widening, 122);
    Centre(screen, &layout.dialog);
    layout.label = Rect(11, 13, 200, 26);
    // The widening stretches the field and shifts the buttons right, but leaves the label's width
    // alone.
    layout.field = Rect(11, 33, (shortField ? 44 : 189) + widening, 53);
    const std::int32_t okLeft = 23 + widening;
    const std::int32_t buttonWidth = Metric(kDialogButtonWidth);
    layout.ok = Rect(okLeft, 81, okLeft + buttonWidth, 109);
    // Unwidened, the buttons span 23 to 84 and 116 to 177, with 23 on either side. Widened by 100,
    // "OK" starts at 123 and "Cancel" follows 20 after it, at 204.
    const std::int32_t cancelLeft = widening ? okLeft + buttonWidth + 20 : 116;
    layout.cancel = Rect(cancelLeft, 81, cancelLeft + buttonWidth, 109);
    return layout;
}

OkCancelLayout LayoutOkCancelMessage(const IntRect& screen) {
    OkCancelLayout layout;
    // Its own row, wider than the save question's: the label takes three lines beside the icon.
    layout.dialog = Rect(0, 0, 394, 105);
    const std::int32_t width = RectWidth(layout.dialog);
    const std::int32_t margin = Metric(kDialogMargin);
    const std::int32_t iconLeft = Metric(kAlertIconLeft);
    layout.icon = Rect(iconLeft, margin, iconLeft + Metric(kAlertIconWidth),
                       margin + Metric(kAlertIconHeight));
    layout.label = Rect(68, 13, 384, 61);
    // At a width of 394 the middle is 197, so "OK" spans 126 to 187 and "Cancel" 207 to 268.
    const std::int32_t centre = width / 2;
    const std::int32_t buttonWidth = Metric(kDialogButtonWidth);
    const std::int32_t half = Metric(kDialogButtonGap) / 2;
    layout.ok = Rect(centre - half - buttonWidth, 64, centre - half, 92);
    layout.cancel = Rect(centre + half, 64, centre + half + buttonWidth, 92);
    Centre(screen, &layout.dialog);
    return layout;
}
