/*
 * Builds and runs the program's modal message dialogs on Windows. Each Run follows one path: a
 * layout is worked out from the usable screen, and mostly from the text's width, then the dialog
 * is created at the layout's size, its controls are added, and RunAndClose shows it and gives the
 * answer. That answer is the code handed to AddDialogButton with the button pressed, separate from
 * the control id passed beside it. A dialog that cannot be created answers 0 at once, so callers
 * must expect 0 even where no button carries it.
 */
#include <windows.h>

#include <cstring>
#include <new>
#include <string>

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

// Adapter for LayoutAlertText: only the width is measured and the height stays 0, so the layout
// must not take a line height from it.
IntPoint MeasureText(const std::string& text) {
    return IntPoint{TextWidth(text.c_str()), 0};
}

}  // namespace

std::int32_t K_AlertDialog::Run(const char* message) {
    const char* text = message ? message : "";
    const AlertLayout layout = LayoutAlertText(UsableScreen(), text, MeasureText);
    // Before a frame window exists (at start-up), the system's own box.
    K_WindowHost* frame = ShellActiveFrame();
    // Both tests are needed, as a frame object can exist before its window does. The 0 tells this
    // case from OK, which answers 1.
    if (!frame || !frame->Hwnd()) {
        MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // A frame is certain by here, so the flag that other dialogs work out from ShellActiveFrame()
    // is simply true.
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
    // The buttons are placed from the dialog's size, not its screen position: edges at 100 and 420
    // give a width of 320.
    LayoutQuestionButtons(Width(layout.dialog), Height(layout.dialog), &first, &second);
    const QuestionAnswers answers = QuestionAlertAnswers(flags);
    // One flag, negated here and plain below, makes exactly one of the two buttons the default.
    AddDialogButton(dialog, firstLabel, first, answers.first, K_Button::IdFromTitle(firstLabel),
                    group, !answers.secondIsDefault);
    AddDialogButton(dialog, secondLabel, second, answers.second, K_Button::IdFromTitle(secondLabel),
                    group, answers.secondIsDefault);
    return RunAndClose(dialog);
}

std::int32_t K_ChoiceAlert::Run(const char* message, const char* const* labels, std::int32_t count,
                                std::int32_t flags) {
    const char* text = message ? message : "";
    const ChoiceLayout layout = LayoutChoiceAlert(UsableScreen(), TextWidth(text), count);
    auto* dialog = NewDialog<K_ChoiceAlert>(layout.dialog, false);
    if (!dialog) return 0;
    AddLabel(dialog, layout.label, text);
    const std::int32_t defaultChoice = ChoiceAlertDefault(count, flags);
    // Codes and defaultChoice both count from 1: with three labels, k = 0, 1, 2 answer 1, 2, 3,
    // which leaves 0 for a dialog that was not created. The buttons share one control id, so only
    // the code tells them apart. `labels` must hold `count` entries, though an entry may be null
    // and gives a blank button.
    for (std::int32_t k = 0; k < count; ++k)
        AddDialogButton(dialog, labels[k] ? labels[k] : "", layout.buttons[k], k + 1,
                        kDefaultControlId, nullptr, k + 1 == defaultChoice);
    return RunAndClose(dialog);
}

std::int32_t K_TextureOverwriteDialog::Run(const char* textureName) {
    const TextureOverwriteLayout layout = LayoutTextureOverwrite(UsableScreen());
    auto* dialog =
        NewDialog<K_TextureOverwriteDialog>(layout.dialog, ShellActiveFrame() != nullptr);
    if (!dialog) return 0;
    // The temporary string lasts only until this statement ends.
    AddLabel(dialog, layout.label, TextureOverwriteText(textureName).c_str());
    AddDialogChoices(dialog, layout.choices);
    AddIcon(dialog, layout.icon, gDialogMetrics[kWarningIconId]);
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
    // Unlike K_ChoiceAlert, a null `labels` is accepted too: four blank buttons still answer 1 to
    // 4.
    for (std::int32_t k = 0; k < 4; ++k)
        AddDialogButton(dialog, labels && labels[k] ? labels[k] : "", layout.buttons[k], k + 1,
                        kDefaultControlId, nullptr, k + 1 == defaultChoice);
    return RunAndClose(dialog);
}

std::int32_t K_OkCancelMessage::Run(const char* message) {
    // The message is not measured here, so its length does not change the dialog's size.
    const OkCancelLayout layout = LayoutOkCancelMessage(UsableScreen());
    auto* dialog = NewDialog<K_OkCancelMessage>(layout.dialog, ShellActiveFrame() != nullptr);
    if (!dialog) return 0;
    AddIcon(dialog, layout.icon, gDialogMetrics[kWarningIconId]);
    AddLabel(dialog, layout.label, message ? message : "");
    K_Array* group = NewArray(0, kPointerSize, 4);
    AddDialogButton(dialog, "OK", layout.ok, 1, 1, group, true);
    // Cancel shares 0 with a dialog that could not be created, so a caller takes that failure as a
    // refusal.
    AddDialogButton(dialog, "Cancel", layout.cancel, 0, 2, group, false);
    return RunAndClose(dialog);
}
