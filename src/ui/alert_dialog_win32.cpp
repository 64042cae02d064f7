#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "core/memory_status.h"
#include "draw/port_win32.h"
#include "ui/alert_dialog.h"
#include "ui/dialog_parts_win32.h"
#include "ui/icon_control.h"
#include "ui/window_host.h"

using namespace dialog_parts;

namespace {

std::int32_t Width(const IntRect& rect) {
    return rect.right - rect.left;
}

std::int32_t Height(const IntRect& rect) {
    return rect.bottom - rect.top;
}

// The default button of a choice alert: the second, or a later one its flag names (the last of
// those set wins, as each is applied in turn).
std::int32_t DefaultChoice(std::int32_t count, std::int32_t flags) {
    std::int32_t choice = 2;
    const std::int32_t bits[] = {0, 0, 0, 4, 8, 0x40, 0x80};
    for (std::int32_t k = 3; k <= count; ++k)
        if (flags & bits[k]) choice = k;
    return choice;
}

// The layout of an alert whose text may hold line breaks: each line is measured on its own.
AlertLayout LayoutAlertLines(const char* text) {
    std::int32_t widest = 0;
    std::int32_t breaks = 0;
    for (const char* line = text;; ++breaks) {
        const char* end = std::strchr(line, '\n');
        const std::string piece = end ? std::string(line, end) : std::string(line);
        const std::int32_t width = TextWidth(piece.c_str());
        if (width > widest) widest = width;
        if (!end) break;
        line = end + 1;
    }
    return LayoutAlert(UsableScreen(), widest, breaks);
}

}  // namespace

std::int32_t K_AlertDialog::Run(const char* message) {
    const char* text = message ? message : "";
    const AlertLayout layout = LayoutAlertLines(text);
    // Before a frame window exists (at start-up), the system's own box.
    K_WindowHost* frame = ShellActiveFrame();
    if (!frame || !frame->Hwnd()) {
        MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    auto* dialog = NewDialog<K_AlertDialog>(layout.dialog, true);
    if (!dialog) return 0;
    AddIcon(dialog, layout.icon, gDialogMetrics[kInformationIconId]);
    AddLabel(dialog, layout.label, text);
    AddDialogButton(dialog, "OK", layout.button, 1, 1, nullptr, true);
    return RunAndClose(dialog);
}

std::int32_t K_QuestionAlert::Run(const char* message, const char* secondLabel,
                                  const char* firstLabel, std::int32_t flags) {
    const char* text = message ? message : "";
    const AlertLayout layout = LayoutAlert(UsableScreen(), TextWidth(text));
    auto* dialog = NewDialog<K_QuestionAlert>(layout.dialog, ShellActiveFrame() != nullptr);
    if (!dialog) return 0;
    AddIcon(dialog, layout.icon, gDialogMetrics[kWarningIconId]);
    AddLabel(dialog, layout.label, text);
    K_Array* group = NewArray(0, kPointerSize, 4);
    IntRect first, second;
    LayoutQuestionButtons(Width(layout.dialog), Height(layout.dialog), &first, &second);
    const bool swapped = (flags & 2) != 0;
    const bool secondIsDefault = (flags & 1) != 0;
    AddDialogButton(dialog, firstLabel, first, swapped ? 0 : 1, K_Button::IdFromTitle(firstLabel),
                    group, !secondIsDefault);
    AddDialogButton(dialog, secondLabel, second, swapped ? 1 : 0,
                    K_Button::IdFromTitle(secondLabel), group, secondIsDefault);
    return RunAndClose(dialog);
}

std::int32_t K_ChoiceAlert::Run(const char* message, const char* const* labels, std::int32_t count,
                                std::int32_t flags) {
    const char* text = message ? message : "";
    std::int32_t measured = TextWidth(text);
    if (measured < 400) measured = 400;
    const std::int32_t width = measured + 24;
    const std::int32_t baseHeight = count > 3 ? 88 : 72;
    IntRect rect;
    const std::int32_t lines = FitDialogRectOn(UsableScreen(), &rect, width, baseHeight, width);
    rect.bottom += 16 * lines - 16;
    auto* dialog = NewDialog<K_ChoiceAlert>(rect, false);
    if (!dialog) return 0;
    const std::int32_t w = Width(rect);
    const std::int32_t h = Height(rect);
    const std::int32_t labelRight = count > 3 ? w - 10 : w - ((w - 380) >> 1);
    AddLabel(dialog, Rect(23, 13, labelRight, 16 * lines + 16), text);
    const std::int32_t defaultChoice = DefaultChoice(count, flags);
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t column = k % 3;
        const std::int32_t bottom = k < 3 ? h - 10 : h - 39;
        const std::int32_t right = w - 10 - 130 * column;
        AddDialogButton(dialog, labels[k] ? labels[k] : "",
                        Rect(right - 120, bottom - 20, right, bottom), k + 1, kDefaultControlId,
                        nullptr, k + 1 == defaultChoice);
    }
    return RunAndClose(dialog);
}

std::int32_t K_TextureOverwriteDialog::Run(const char* textureName) {
    IntRect rect = Rect(0, 0, 440, 138);
    FitDialogRectOn(UsableScreen(), &rect, 440, 138, 0);
    const IntRect screen = UsableScreen();
    rect.bottom = Height(screen) / 2 - 100;
    rect.top = rect.bottom - 138;
    auto* dialog = NewDialog<K_TextureOverwriteDialog>(rect, ShellActiveFrame() != nullptr);
    if (!dialog) return 0;
    const std::string text = std::string("There is already a texture named \"") +
                             (textureName ? textureName : "") +
                             "\" in the current directory.  Do you want to overwrite it?";
    AddLabel(dialog, Rect(60, 20, 425, 60), text.c_str());
    struct Choice {
        const char* title;
        IntRect rect;
        std::int32_t result, id;
    };
    const Choice choices[] = {{"&Yes", Rect(15, 90, 85, 118), 1, 6},
                              {"Yes to &All", Rect(95, 90, 165, 118), 2, 11},
                              {"&No", Rect(175, 90, 245, 118), 3, 7},
                              {"No to A&ll", Rect(255, 90, 325, 118), 4, 10},
                              {"&Skip Texture", Rect(335, 90, 425, 118), 5, 2}};
    K_Array* group = NewArray(0, kPointerSize, 4);
    for (const Choice& choice : choices) {
        K_DialogButton* button = AddDialogButton(dialog, choice.title, choice.rect, choice.result,
                                                 choice.id, group, choice.result == 2);
        if (button && choice.result == 5 && LowMemoryLevel() >= 2) button->SetEnabled(0);
    }
    AddIcon(dialog, Rect(11, 13, 43, 45), gDialogMetrics[kWarningIconId]);
    return RunAndClose(dialog);
}

std::int32_t K_FourChoiceAlert::Run(const char* message, const char* const labels[4],
                                    std::int32_t flags) {
    const char* text = message ? message : "";
    const FourChoiceLayout layout = LayoutFourChoiceAlert(UsableScreen(), TextWidth(text));
    auto* dialog = NewDialog<K_FourChoiceAlert>(layout.dialog, false);
    if (!dialog) return 0;
    AddLabel(dialog, layout.label, text);
    const std::int32_t defaultChoice = FourChoiceDefault(flags);
    for (std::int32_t k = 0; k < 4; ++k)
        AddDialogButton(dialog, labels && labels[k] ? labels[k] : "", layout.buttons[k], k + 1,
                        kDefaultControlId, nullptr, k + 1 == defaultChoice);
    return RunAndClose(dialog);
}

std::int32_t K_OkCancelMessage::Run(const char* message) {
    const OkCancelLayout layout = LayoutOkCancelMessage(UsableScreen());
    auto* dialog = NewDialog<K_OkCancelMessage>(layout.dialog, ShellActiveFrame() != nullptr);
    if (!dialog) return 0;
    AddIcon(dialog, layout.icon, gDialogMetrics[kWarningIconId]);
    AddLabel(dialog, layout.label, message ? message : "");
    K_Array* group = NewArray(0, kPointerSize, 4);
    AddDialogButton(dialog, "OK", layout.ok, 1, 1, group, true);
    AddDialogButton(dialog, "Cancel", layout.cancel, 0, 2, group, false);
    return RunAndClose(dialog);
}
